// The fast scramble and recency decoders against their plain scalar forms
// (tests/support/ReferenceStages.h) over random, encoded, damaged and edge
// inputs: the same bytes, the same failures.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

#include "resource/PackCoding.h"
#include "tests/support/ReferenceStages.h"
#include "tools/lib/PackEncoders.h"

namespace {

using tooling::Bytes;
using Decoder = bool (*)(const uint8_t*, uint32_t, StageBuffer*);

std::optional<Bytes> Decode(Decoder decoder, const Bytes& in) {
    StageBuffer out;
    static const uint8_t kEmpty[1] = {0};
    if (!decoder(in.empty() ? kEmpty : in.data(), static_cast<uint32_t>(in.size()), &out)) return std::nullopt;
    EXPECT_EQ(out.bytes[out.size], 0);
    return Bytes(out.bytes.get(), out.bytes.get() + out.size);
}

// Both recency decoders (with SIMD where the processor has it, and
// without) give what the reference gives.
void ExpectRecencyAsReference(const Bytes& in, const char* what) {
    std::optional<std::vector<uint8_t>> expected =
        reference::RecencyDecode(in.empty() ? nullptr : in.data(), static_cast<uint32_t>(in.size()));
    std::optional<Bytes> fast = Decode(RecencyDecode, in);
    std::optional<Bytes> portable = Decode(RecencyDecodePortable, in);
    ASSERT_EQ(fast.has_value(), expected.has_value()) << what << ", " << in.size() << " bytes";
    ASSERT_EQ(portable.has_value(), expected.has_value()) << what << ", " << in.size() << " bytes";
    if (expected) {
        ASSERT_EQ(*fast, *expected) << what;
        ASSERT_EQ(*portable, *expected) << what;
    }
}

void PutBe32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Appends fields to `out` most significant bit first; Finish pads the last
// byte with zeros.
struct BitWriter {
    Bytes& out;
    uint64_t acc = 0;
    int bits = 0;
    void Put(uint32_t value, int count) {
        acc = (acc << count) | value;
        bits += count;
        while (bits >= 8) {
            out.push_back(static_cast<uint8_t>(acc >> (bits - 8)));
            bits -= 8;
        }
    }
    // Elias gamma: as many zeros as v has bits after its top one, then v.
    void Gamma(uint32_t v) {
        const int width = 31 - __builtin_clz(v);
        Put(0, width);
        Put(v, width + 1);
    }
    void Finish() {
        if (bits > 0) out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
        bits = 0;
    }
};

// Data whose recency coding uses every rank and literal: runs, a few values
// cycling, more than 15 values cycling (each one pushed out before it
// returns), and noise.
Bytes MixedData(std::mt19937& rng, size_t size) {
    Bytes out;
    while (out.size() < size) {
        switch (rng() % 4) {
            case 0: out.insert(out.end(), 1 + rng() % 40, static_cast<uint8_t>(rng())); break;
            case 1: {
                int values = 1 + static_cast<int>(rng() % 15);
                for (int i = 0; i < 60; ++i) out.push_back(static_cast<uint8_t>(rng() % values));
                break;
            }
            case 2:
                for (int i = 0; i < 50; ++i) out.push_back(static_cast<uint8_t>(i % 17 + 100));
                break;
            default:
                for (int i = 0; i < 30; ++i) out.push_back(static_cast<uint8_t>(rng()));
        }
    }
    out.resize(size);
    return out;
}

TEST(RecencyDifferential, EncodedDataOfEverySizeAndItsTruncationsDecodeAsTheReference) {
    std::mt19937 rng(7);
    for (size_t size : {0u, 1u, 2u, 5u, 6u, 7u, 11u, 12u, 13u, 31u, 64u, 100u, 1000u, 4099u, 70000u}) {
        Bytes plain = MixedData(rng, size);
        Bytes coded = tooling::RecencyEncode(plain);
        ExpectRecencyAsReference(coded, "encoded");
        ASSERT_EQ(Decode(RecencyDecode, coded), plain);
        // Cut short at every length near the end (and a few before): the
        // item that reaches past the end fails in both.
        for (size_t cut = 1; cut <= std::min<size_t>(coded.size(), 24); ++cut)
            ExpectRecencyAsReference(Bytes(coded.begin(), coded.end() - static_cast<ptrdiff_t>(cut)), "truncated");
        // A declared size larger or smaller than what was coded.
        for (int delta : {-3, -1, 1, 2, 9}) {
            Bytes resized = coded;
            uint32_t n = static_cast<uint32_t>(static_cast<int64_t>(size) + delta < 0 ? 0 : size + delta);
            for (int i = 0; i < 4; ++i) resized[i] = static_cast<uint8_t>(n >> (24 - 8 * i));
            ExpectRecencyAsReference(resized, "resized");
        }
    }
}

TEST(RecencyDifferential, RandomAndDamagedStreamsDecodeAsTheReference) {
    std::mt19937 rng(11);
    // Random bits under a header that asks for as many bytes as they could
    // hold at most: ranks above the count, gamma codes of four zeros or more
    // and literals the list already holds all come up.
    for (int round = 0; round < 3000; ++round) {
        size_t bits = rng() % 200;
        Bytes in;
        uint32_t n = static_cast<uint32_t>(rng() % (bits * 4 + 2) / 2 + (round % 3 == 0 ? 0 : bits / 9));
        PutBe32(in, n);
        for (size_t i = 0; i < bits; ++i) in.push_back(static_cast<uint8_t>(rng() & (round % 2 ? 0xFF : 0xC7)));
        ExpectRecencyAsReference(in, "random");
    }
    // Encoded streams with flipped bits.
    for (int round = 0; round < 400; ++round) {
        Bytes coded = tooling::RecencyEncode(MixedData(rng, 20 + rng() % 300));
        for (int flips = 1 + static_cast<int>(rng() % 3); flips > 0; --flips)
            coded[4 + rng() % (coded.size() - 4)] ^= static_cast<uint8_t>(1u << (rng() % 8));
        ExpectRecencyAsReference(coded, "flipped");
    }
}

TEST(RecencyDifferential, LiteralsTheListHoldsAndRanksItDoesNotHold) {
    // Hand-made streams the writer never makes. Bits: 0 + 8 bits for a
    // literal, 1 + gamma for a rank.
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, int>> fields;  // value, bit count
        uint32_t n;
    } cases[] = {
        {"a literal twice", {{0, 1}, {'A', 8}, {0, 1}, {'A', 8}, {1, 1}, {1, 1}}, 3},
        {"a literal held at rank 2", {{0, 1}, {'A', 8}, {0, 1}, {'B', 8}, {0, 1}, {'A', 8}, {1, 1}, {2, 3}}, 4},
        {"rank 1 of an empty list", {{1, 1}, {1, 1}}, 1},
        {"rank 2 of a list of one", {{0, 1}, {'x', 8}, {1, 1}, {2, 3}}, 2},
        {"a gamma code of four zeros", {{0, 1}, {'x', 8}, {1, 1}, {16, 9}}, 2},
    };
    for (const Case& c : cases) {
        Bytes in;
        PutBe32(in, c.n);
        BitWriter w{in};
        for (auto [value, count] : c.fields) w.Put(value, count);
        w.Finish();
        // The same padded to the length where the fast loop runs.
        ExpectRecencyAsReference(in, c.what);
        Bytes padded = in;
        padded.resize(in.size() + 16, 0);
        ExpectRecencyAsReference(padded, c.what);
    }
    // Many values, each literal repeated after 1 to 20 others: the list
    // holds it or has pushed it out.
    std::mt19937 rng(5);
    for (int round = 0; round < 200; ++round) {
        Bytes in;
        std::vector<uint32_t> fields;
        uint32_t n = 0;
        BitWriter w{in};
        PutBe32(in, 0);
        for (int i = 0; i < 300; ++i, ++n) {
            w.Put(0, 1);
            w.Put(rng() % 24, 8);
        }
        w.Finish();
        for (int i = 0; i < 4; ++i) in[i] = static_cast<uint8_t>(n >> (24 - 8 * i));
        ExpectRecencyAsReference(in, "repeated literals");
    }
}

TEST(RecencyDifferential, OneOddItemAfterTheListIsFullDecodesAsTheReference) {
    // The writer's coding of 20 values cycling (the list is full after the
    // first 15), then of 15, with one item at position `at` replaced: a literal the list
    // holds (at its newest, a middle or its next-to-oldest rank), or a gamma code of
    // four zeros (rank 16). Every position over two dozen items puts the odd
    // item at each place of a group of items decoded together.
    for (int odd = 0; odd < 4; ++odd) {
        for (uint32_t at = 20; at < 50; ++at) {
            Bytes in;
            BitWriter w{in};
            const uint32_t n = 400;
            PutBe32(in, n);
            RecencyList list;
            for (uint32_t i = 0; i < n; ++i) {
                // After the odd item 15 values cycle, each at rank 15 when
                // it comes back, so that a list moved otherwise shows.
                const uint8_t v = static_cast<uint8_t>(0x41 + i % (i < at ? 20 : 15));
                if (i == at) {
                    if (odd == 3) {
                        w.Put(1, 1);
                        w.Gamma(16);
                        continue;
                    }
                    // Ranks 1, 8 and 14 of the list as it is (a literal equal to
                    // rank 15 gives what pushing it would).
                    const uint8_t held = list.ValueAt(odd == 0 ? 1 : odd == 1 ? 8 : 14);
                    w.Put(0, 1);
                    w.Put(held, 8);
                    list.UpdateRecency(held);
                    continue;
                }
                const int rank = list.RankOf(v);
                if (rank != 0) {
                    w.Put(1, 1);
                    w.Gamma(static_cast<uint32_t>(rank));
                } else {
                    w.Put(0, 1);
                    w.Put(v, 8);
                }
                list.UpdateRecency(v);
            }
            w.Finish();
            in.resize(in.size() + 8, 0);
            std::optional<Bytes> expected = Decode(RecencyDecodePortable, in);
            ASSERT_EQ(expected.has_value(), odd != 3) << odd << " at " << at;
            ExpectRecencyAsReference(in, "odd item");
        }
    }
}

TEST(RecencyDifferential, OddItemsAtEveryBitOffsetAndOutputCapsDecodeAsTheReference) {
    // After a full list, runs of ordinary items of every code length (ranks
    // 1 to 15 and literals it does not hold) with an odd item at a random
    // place: a held literal at any rank, a gamma code of four zeros, or none.
    // The random lengths put the odd item, the items that cross a refill of
    // the bit buffer and the end of the input at every bit offset; the
    // declared size cuts the output at every count near the end.
    std::mt19937 rng(13);
    for (int round = 0; round < 600; ++round) {
        Bytes in;
        BitWriter w{in};
        PutBe32(in, 0);
        RecencyList list;
        uint32_t items = 0;
        auto literal = [&](uint8_t v) {
            w.Put(0, 1);
            w.Put(v, 8);
            list.UpdateRecency(v);
            ++items;
        };
        for (int i = 0; i < 15; ++i) literal(static_cast<uint8_t>(0x30 + i));
        const uint32_t count = 20 + rng() % 120;
        const uint32_t oddAt = rng() % count;
        const int odd = static_cast<int>(rng() % 3);
        for (uint32_t i = 0; i < count; ++i) {
            if (i == oddAt && odd == 1) {
                literal(list.ValueAt(1 + static_cast<int>(rng() % 15)));
            } else if (i == oddAt && odd == 2) {
                w.Put(1, 1);
                w.Gamma(16 + rng() % 16);
                ++items;
            } else if (rng() % 3 == 0) {
                uint8_t v;
                do v = static_cast<uint8_t>(rng());
                while (list.RankOf(v) != 0);
                literal(v);
            } else {
                const int rank = 1 + static_cast<int>(rng() % 15);
                const uint8_t v = list.ValueAt(rank);
                w.Put(1, 1);
                w.Gamma(static_cast<uint32_t>(rank));
                list.UpdateRecency(v);
                ++items;
            }
        }
        w.Finish();
        // Padding after the stream, from none to more than a refill reads.
        in.resize(in.size() + rng() % 12, static_cast<uint8_t>(rng()));
        const uint32_t sizes[] = {items, items - 1 - static_cast<uint32_t>(rng() % 30),
                                  items + 1 + static_cast<uint32_t>(rng() % 3)};
        for (uint32_t n : sizes) {
            for (int i = 0; i < 4; ++i) in[i] = static_cast<uint8_t>(n >> (24 - 8 * i));
            ExpectRecencyAsReference(in, "odd item in a full list");
        }
    }
}

TEST(RecencyDifferential, BitReaderAndListMatchTheReference) {
    std::mt19937 rng(3);
    Bytes data(64);
    for (uint8_t& b : data) b = static_cast<uint8_t>(rng() & rng());
    for (int round = 0; round < 200; ++round) {
        size_t size = rng() % data.size();
        BitReader fast(data.data(), size);
        reference::BitReader plain(data.data(), size);
        for (;;) {
            uint32_t a = 0, b = 0;
            bool okFast, okPlain;
            if (rng() % 2) {
                int k = static_cast<int>(rng() % 34) - 1;
                okFast = fast.GetBits(k, &a);
                okPlain = plain.GetBits(k, &b);
            } else {
                uint32_t max = rng() % 3 == 0 ? 0xFFFFFFFFu : rng() % 40;
                okFast = fast.GetGamma(&a, max);
                okPlain = plain.GetGamma(&b, max);
            }
            ASSERT_EQ(okFast, okPlain);
            if (!okFast) break;
            ASSERT_EQ(a, b);
        }
    }
    RecencyList list;
    reference::RecencyList expected;
    for (int i = 0; i < 20000; ++i) {
        uint8_t v = static_cast<uint8_t>(i % 7 == 0 ? rng() : rng() % 20);
        ASSERT_EQ(list.RankOf(v), expected.RankOf(v));
        list.UpdateRecency(v);
        expected.UpdateRecency(v);
        ASSERT_EQ(list.Count(), expected.Count());
        for (int rank = 1; rank <= expected.Count(); ++rank) ASSERT_EQ(list.ValueAt(rank), expected.ValueAt(rank));
    }
}

TEST(ScrambleDifferential, EverySizeAndRandomWordsDescrambleAsTheReference) {
    std::mt19937 rng(9);
    for (size_t size = 0; size < 300; ++size) {
        Bytes data(size);
        for (uint8_t& b : data) b = static_cast<uint8_t>(rng());
        Bytes expected = data;
        reference::DescrambleDwords(expected.data(), static_cast<uint32_t>(expected.size()));
        DescrambleDwords(data.data(), static_cast<uint32_t>(data.size()));
        ASSERT_EQ(data, expected) << size;
    }
    // A large buffer, unaligned, and words that rotate the key by every count.
    Bytes big(1u << 20);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i % 4 == 0 ? rng() : i * 37);
    for (size_t offset : {0u, 1u, 3u}) {
        Bytes a(big.begin() + static_cast<ptrdiff_t>(offset), big.end());
        Bytes b = a;
        reference::DescrambleDwords(b.data(), static_cast<uint32_t>(b.size()));
        DescrambleDwords(a.data(), static_cast<uint32_t>(a.size()));
        ASSERT_EQ(a, b) << offset;
    }
}

}  // namespace
