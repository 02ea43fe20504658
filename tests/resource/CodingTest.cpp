#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "resource/MemoryFile.h"
#include "resource/PackArchive.h"
#include "resource/PackCoding.h"
#include "tests/support/TempGame.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/PackEncoders.h"

namespace {

using tooling::Bytes;

Bytes B(std::initializer_list<int> v) {
    Bytes out;
    for (int x : v) out.push_back(static_cast<uint8_t>(x));
    return out;
}

Bytes Str(std::string_view s) { return Bytes(s.begin(), s.end()); }

using Decoder = bool (*)(const uint8_t*, uint32_t, StageBuffer*);

std::optional<Bytes> Decode(Decoder decoder, const Bytes& in) {
    StageBuffer out;
    if (!decoder(in.data(), static_cast<uint32_t>(in.size()), &out)) {
        EXPECT_EQ(out.bytes, nullptr);
        return std::nullopt;
    }
    EXPECT_EQ(out.bytes[out.size], 0) << "decoded bytes end in a NUL";
    return Bytes(out.bytes.get(), out.bytes.get() + out.size);
}

TEST(Recency, GammaCodes) {
    // 1 | 010 | 011 | 00100 | 0001111 -> 1, 2, 3, 4, 15
    Bytes bits = B({0b10100110, 0b01000001, 0b11100000});
    BitReader reader(bits.data(), bits.size());
    uint32_t v = 0;
    for (uint32_t expected : {1u, 2u, 3u, 4u, 15u}) {
        ASSERT_TRUE(reader.GetGamma(&v));
        EXPECT_EQ(v, expected);
    }
    ASSERT_TRUE(reader.GetBits(5, &v));
    EXPECT_EQ(v, 0u);
    EXPECT_FALSE(reader.GetBits(1, &v));
}

TEST(Recency, TheSequenceAbaIsTwoLiteralsAndRankTwo) {
    // 0 01000001 | 0 01000010 | 1 010, padded with zeros.
    const Bytes coded = B({0, 0, 0, 3, 0x20, 0x90, 0xA8});
    EXPECT_EQ(Decode(RecencyDecode, coded), Str("ABA"));
    EXPECT_EQ(tooling::RecencyEncode(Str("ABA")), coded);
}

TEST(Recency, TheSixteenthDistinctValuePushesTheOldestOut) {
    RecencyList list;
    for (int v = 0; v < 16; ++v) list.UpdateRecency(static_cast<uint8_t>(v));
    EXPECT_EQ(list.Count(), 15);
    EXPECT_EQ(list.RankOf(0), 0);
    EXPECT_EQ(list.RankOf(1), 15);
    EXPECT_EQ(list.RankOf(15), 1);
    list.UpdateRecency(5);  // moves to the front, the others newer than it move down
    EXPECT_EQ(list.RankOf(5), 1);
    EXPECT_EQ(list.RankOf(15), 2);
    EXPECT_EQ(list.RankOf(6), 11);
    EXPECT_EQ(list.RankOf(4), 12);
    EXPECT_EQ(list.Count(), 15);
}

TEST(Range, TheModelIsHalvedWhenTheTotalReaches65536) {
    RangeModel model;
    EXPECT_EQ(model.Total(), 257u);
    for (int i = 0; i < 7; ++i) model.UpdateRangeModel(0);  // 8
    for (int i = 0; i < 3; ++i) model.UpdateRangeModel(1);  // 4
    model.UpdateRangeModel(2);                              // 2
    model.UpdateRangeModel(3);
    model.UpdateRangeModel(3);  // 3
    for (int i = 0; i < 6; ++i) model.UpdateRangeModel(4);  // 7
    // Raise symbol 255 until the total reaches 65536 and the model is halved.
    for (;;) {
        uint32_t t = model.Total();
        model.UpdateRangeModel(255);
        if (model.Total() < t) break;
    }
    EXPECT_EQ(model.Freq(0), 5u);
    EXPECT_EQ(model.Freq(1), 3u);
    EXPECT_EQ(model.Freq(2), 1u);
    EXPECT_EQ(model.Freq(3), 1u);
    EXPECT_EQ(model.Freq(4), 3u);
    EXPECT_EQ(model.Freq(5), 1u);
    // 257 + 19 updates before, 65536 - 276 updates of symbol 255.
    EXPECT_EQ(model.Freq(255), ((1u + 65536 - 276) >> 1) | 1u);
    uint32_t sum = 0;
    for (int s = 0; s < RangeModel::kSymbols; ++s) {
        EXPECT_EQ(model.Cum(s), sum);
        sum += model.Freq(s);
    }
    EXPECT_EQ(model.Total(), sum);
}

TEST(Range, ARunOfUpdatesAtOnceEqualsTheUpdatesOneByOne) {
    // Symbols at the edges of the model's groups, and a run whose last
    // update brings the total (261 after the first four) to 65536, where
    // the model is halved.
    const struct {
        int symbol;
        uint32_t repeats;
    } cases[] = {{0, 5}, {15, 300}, {16, 1}, {255, 4000}, {256, 7}, {100, 65536 - 261}};
    for (const auto& c : cases) {
        RangeModel one, run;
        for (int s : {3, 40, 200, 3}) {
            one.UpdateRangeModel(s);
            run.UpdateRangeModel(s);
        }
        for (uint32_t i = 0; i < c.repeats; ++i) one.UpdateRangeModel(c.symbol);
        run.AddRun(c.symbol, c.repeats);
        EXPECT_EQ(run.Total(), one.Total()) << c.symbol;
        for (int s = 0; s < RangeModel::kSymbols; ++s) {
            EXPECT_EQ(run.Freq(s), one.Freq(s)) << c.symbol << " " << s;
            EXPECT_EQ(run.Cum(s), one.Cum(s)) << c.symbol << " " << s;
        }
    }
}

TEST(Lzss, AReferenceToPositionZeroAtTheStartGivesZeros) {
    EXPECT_EQ(Decode(LzssDecode, B({0, 0, 0, 3, 0x00, 0x00, 0x00})), Bytes(3, 0));
    // A literal, then a reference to the ring's write start (0xFEE) of
    // length 4 repeating it: b1 = 0xEE, b2 = 0xF1.
    EXPECT_EQ(Decode(LzssDecode, B({0, 0, 0, 5, 0x01, 'x', 0xEE, 0xF1})), Str("xxxxx"));
}

TEST(Lzss, TheRingIsResetForEveryMember) {
    // A member that references the ring before writing anything reads zeros,
    // whatever the member decoded before it left in the ring.
    ASSERT_TRUE(Decode(LzssDecode, tooling::LzssEncode(Bytes(5000, 0x77))));
    EXPECT_EQ(Decode(LzssDecode, B({0, 0, 0, 18, 0x00, 0xF0, 0xFF})), Bytes(18, 0));
}

TEST(Bwt, WorkedExamples) {
    EXPECT_EQ(Decode(InverseBwt, B({'n', 'n', 'b', 'a', 'a', 'a', 0, 0, 0, 3})), Str("banana"));
    EXPECT_EQ(Decode(InverseBwt, B({0, 0, 0, 0})), Bytes());
    EXPECT_EQ(*tooling::BwtEncode(Str("banana")), B({'n', 'n', 'b', 'a', 'a', 'a', 0, 0, 0, 3}));
}

TEST(Scramble, KeyRuleAndTrailingBytes) {
    Bytes plain = Str("0123456789");
    Bytes coded = plain;
    tooling::ScrambleDwords(coded.data(), coded.size());
    // The first word is XORed with the initial key of a two-word buffer.
    uint32_t key = 0x3C6EF372u ^ (2u * 0x9E3779B1u);
    EXPECT_EQ(coded[0], static_cast<uint8_t>('0' ^ (key & 0xFF)));
    EXPECT_EQ(coded[3], static_cast<uint8_t>('3' ^ (key >> 24)));
    EXPECT_EQ(coded[8], '8');
    EXPECT_EQ(coded[9], '9');
    DescrambleDwords(coded.data(), static_cast<uint32_t>(coded.size()));
    EXPECT_EQ(coded, plain);
}

Bytes WithSize(uint32_t n, Bytes rest) {
    Bytes out = B({static_cast<int>(n >> 24), static_cast<int>((n >> 16) & 255), static_cast<int>((n >> 8) & 255),
                   static_cast<int>(n & 255)});
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

TEST(Stages, MalformedStreamsFail) {
    Bytes rangeEmpty = tooling::RangeEncode({});
    Bytes endTooEarly = rangeEmpty;
    endTooEarly[3] = 1;
    Bytes rangeCut = tooling::RangeEncode(Bytes(4000, 'q'));
    rangeCut.resize(rangeCut.size() / 2);
    Bytes rangeLong = tooling::RangeEncode(Str("some ordinary text to be cut"));
    rangeLong.resize(12);
    Bytes bigBlock(kMaxBwtBlock + 5, 0);
    const struct {
        const char* what;
        Decoder decoder;
        Bytes input;
    } cases[] = {
        {"recency shorter than its header", RecencyDecode, B({0, 0, 1})},
        {"recency size beyond its input", RecencyDecode, WithSize(17, B({0, 0}))},
        {"recency size 4 GiB", RecencyDecode, WithSize(0xFFFFFFFF, B({0}))},
        {"recency rank with an empty list", RecencyDecode, WithSize(1, B({0xC0}))},
        {"recency rank beyond the list", RecencyDecode, WithSize(2, B({0x20, 0xA0}))},
        {"recency gamma running off the end", RecencyDecode, WithSize(1, B({0x80}))},
        {"recency stream ends early", RecencyDecode, WithSize(3, B({0x20, 0x90}))},
        {"range shorter than its header", RangeDecode, B({0, 0, 0, 1, 0, 0, 0})},
        {"range size 4 GiB", RangeDecode, WithSize(0xFFFFFFFF, B({0, 0, 0, 0}))},
        {"range value outside the model", RangeDecode, WithSize(1, B({0xFF, 0xFF, 0xFF, 0xFF}))},
        {"range end symbol before the size", RangeDecode, endTooEarly},
        {"range stream cut in half", RangeDecode, rangeCut},
        {"range stream cut short", RangeDecode, rangeLong},
        {"lzss shorter than its header", LzssDecode, B({0, 0})},
        {"lzss size beyond its input", LzssDecode, WithSize(1000, B({0xFF, 1, 2}))},
        {"lzss size 4 GiB", LzssDecode, WithSize(0xFFFFFFFF, B({0xFF}))},
        {"lzss stream ends early", LzssDecode, WithSize(5, B({0xFF, 'a', 'b'}))},
        {"lzss reference cut in half", LzssDecode, WithSize(3, B({0x00, 0x00}))},
        {"bwt shorter than its index", InverseBwt, B({0, 0, 0})},
        {"bwt index outside the block", InverseBwt, B({'a', 'b', 'c', 0, 0, 0, 3})},
        {"bwt index far outside", InverseBwt, B({'a', 0xFF, 0xFF, 0xFF, 0xFF})},
        {"bwt block over 8 MiB", InverseBwt, bigBlock},
    };
    for (const auto& c : cases) EXPECT_FALSE(Decode(c.decoder, c.input)) << c.what;
    // Exactly 8 MiB is still a block.
    Bytes maxBlock(kMaxBwtBlock + 4, 0);
    EXPECT_TRUE(Decode(InverseBwt, maxBlock));
}

// The stages exactly as their algorithms are written (a ring of 4096 bytes,
// a model searched from symbol 0 upward, a walk over the T table), for the
// decoders to be compared with on damaged and hostile streams.
namespace reference {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

std::optional<Bytes> Range(const Bytes& in) {
    if (in.size() < 8) return std::nullopt;
    uint32_t n = Be32(in.data());
    if (uint64_t(n) > uint64_t(in.size() - 8) * 1536 + 4096 || n > kMaxResourceSize) return std::nullopt;
    uint32_t code = Be32(in.data() + 4), low = 0, range = 0xFFFFFFFFu;
    size_t pos = 8;
    std::vector<uint32_t> freq(257, 1);
    Bytes out;
    while (out.size() < n) {
        uint32_t total = 0;
        for (uint32_t f : freq) total += f;
        uint32_t r = range / total, v = (code - low) / r, cum = 0;
        int s = 0;
        while (s < 257 && cum + freq[size_t(s)] <= v) cum += freq[size_t(s++)];
        if (s >= 256) return std::nullopt;
        out.push_back(uint8_t(s));
        low += r * cum;
        range = r * freq[size_t(s)];
        ++freq[size_t(s)];
        if (total + 1 >= 0x10000u)
            for (uint32_t& f : freq) f = (f >> 1) | 1u;
        if (out.size() == n) break;
        while ((low >> 24) == ((low + range) >> 24)) {
            if (pos >= in.size()) return std::nullopt;
            code = (code << 8) | in[pos++];
            low <<= 8;
            range <<= 8;
        }
        while (range < 0x10000u) {
            if (pos >= in.size()) return std::nullopt;
            range = 0x1000000u - ((low & 0xFFFFu) << 8);
            code = (code << 8) | in[pos++];
            low <<= 8;
        }
    }
    return out;
}

std::optional<Bytes> Lzss(const Bytes& in) {
    if (in.size() < 4) return std::nullopt;
    uint32_t n = Be32(in.data());
    if (uint64_t(n) > uint64_t(in.size() - 4) * 9) return std::nullopt;
    uint8_t ring[4096] = {};
    uint32_t w = 4078;
    size_t pos = 4;
    Bytes out;
    auto put = [&](uint8_t b) {
        out.push_back(b);
        ring[w] = b;
        w = (w + 1) & 4095;
    };
    while (out.size() < n && pos < in.size()) {
        uint8_t flags = in[pos++];
        for (int bit = 0; bit < 8 && out.size() < n; ++bit) {
            if ((flags >> bit) & 1) {
                if (pos >= in.size()) break;
                put(in[pos++]);
            } else {
                if (pos + 2 > in.size()) {
                    pos = in.size();
                    break;
                }
                uint32_t p = in[pos] | ((in[pos + 1] & 0xF0u) << 4), length = (in[pos + 1] & 0x0Fu) + 3;
                pos += 2;
                for (uint32_t i = 0; i < length && out.size() < n; ++i) put(ring[(p + i) & 4095]);
            }
        }
    }
    if (out.size() < n) return std::nullopt;
    return out;
}

std::optional<Bytes> Bwt(const Bytes& in) {
    if (in.size() < 4 || in.size() - 4 > kMaxBwtBlock) return std::nullopt;
    uint32_t m = uint32_t(in.size() - 4), idx = Be32(in.data() + m);
    if (m > 0 && idx >= m) return std::nullopt;
    std::vector<uint32_t> count(256, 0), t(m);
    for (uint32_t i = 0; i < m; ++i) ++count[in[i]];
    for (int c = 1; c < 256; ++c) count[size_t(c)] += count[size_t(c - 1)];
    for (uint32_t i = m; i-- > 0;) t[--count[in[i]]] = i;
    Bytes out(m);
    for (uint32_t j = 0, p = m ? t[idx] : 0; j < m; ++j, p = t[p]) out[j] = in[p];
    return out;
}

}  // namespace reference

Bytes Noise(size_t size, uint32_t seed, int bits = 8) {
    Bytes out(size);
    for (uint8_t& b : out) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>((seed >> 16) & ((1u << bits) - 1));
    }
    return out;
}

TEST(Stages, DamagedStreamsDecodeAsTheAlgorithmsSay) {
    // Valid streams with bytes changed or cut, and plain noise with a size:
    // each decoder fails exactly when the algorithm does, and otherwise
    // gives its bytes.
    std::vector<Bytes> plain = {Bytes(70000, 'z'), Noise(5000, 7, 2), Noise(3000, 8)};
    Bytes text;
    for (int i = 0; i < 2000; ++i) text.push_back(static_cast<uint8_t>("abracadabra "[i % 12]));
    plain.push_back(text);
    int seed = 1;
    for (const Bytes& p : plain) {
        using Reference = std::optional<Bytes> (*)(const Bytes&);
        const struct {
            Decoder decoder;
            Reference ref;
            Bytes stage;
        } stages[] = {{RangeDecode, reference::Range, tooling::RangeEncode(p)},
                      {LzssDecode, reference::Lzss, tooling::LzssEncode(p)}};
        for (const auto& [decoder, ref, stage] : stages) {
            for (int variant = 0; variant < 12; ++variant) {
                Bytes damaged = stage;
                Bytes noise = Noise(8, uint32_t(++seed));
                if (variant < 8) {
                    damaged[4 + (noise[0] | noise[1] << 8) % (damaged.size() - 4)] ^= uint8_t(noise[2] | 1);
                } else if (variant < 10) {
                    damaged.resize(4 + (noise[3] | noise[4] << 8) % (damaged.size() - 4));
                } else {
                    damaged = WithSize(uint32_t(p.size()), Noise(p.size() / 3 + 20, uint32_t(seed)));
                }
                EXPECT_EQ(Decode(decoder, damaged), ref(damaged)) << p.size() << " variant " << variant;
            }
        }
    }
}

TEST(Lzss, EveryDistanceAndLengthCopiesAsByteAfterByte) {
    // References of every distance (1 to 4096) and length (3 to 18), from
    // one before the output's start to far into it, between runs of 0 to 8
    // literals: a decoder that copies a reference by blocks must give the
    // bytes a byte-by-byte copy gives, overlapping patterns included, in
    // the bulk of a member and in its last bytes.
    Bytes items;  // the groups, without the size
    uint32_t j = 0, seed = 5;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    for (uint32_t round = 0; round < 2; ++round) {
        for (uint32_t distance = 1; distance <= 4096; distance += distance < 40 ? 1 : 1 + next() % 13) {
            for (uint32_t length = 3; length <= 18; ++length) {
                // A group: some literals, then references as the flag bits say.
                const uint32_t literals = next() % 9;
                uint8_t flags = 0;
                Bytes group;
                for (int bit = 0; bit < 8; ++bit) {
                    if (uint32_t(bit) < literals || (bit > 0 && bit < 7 && next() % 3 == 0)) {
                        flags = uint8_t(flags | 1u << bit);
                        group.push_back(uint8_t(next()));
                        ++j;
                        continue;
                    }
                    const uint32_t d = bit + 1 == 8 ? distance : 1 + next() % std::min<uint32_t>(4096, j + 2);
                    const uint32_t cell = (4078u + j - (d & 4095u)) & 4095u;
                    const uint32_t l = bit + 1 == 8 ? length : 3 + next() % 16;
                    group.push_back(uint8_t(cell));
                    group.push_back(uint8_t((cell >> 4 & 0xF0) | (l - 3)));
                    j += l;
                }
                items.push_back(flags);
                items.insert(items.end(), group.begin(), group.end());
            }
        }
    }
    const Bytes member = WithSize(j, items);
    const auto expected = reference::Lzss(member);
    ASSERT_TRUE(expected);
    EXPECT_EQ(Decode(LzssDecode, member), expected);
    // The same member cut short at every byte of its last groups, with the
    // size it had: the decoder fails as the reference does.
    for (size_t cut = member.size() - 200; cut < member.size(); cut += 7) {
        const Bytes shorter(member.begin(), member.begin() + cut);
        EXPECT_EQ(Decode(LzssDecode, shorter), reference::Lzss(shorter)) << cut;
    }
}

TEST(Bwt, LargeBlocksAndTablesOfSeveralCyclesWalkAsTheAlgorithmSays) {
    // Large blocks are walked in pieces side by side; the result is the one
    // walk from the primary index, also for blocks that are no transform of
    // anything (their table falls into several cycles, and the walk repeats
    // the cycle it starts in).
    Bytes text;
    for (int i = 0; text.size() < 600000; ++i) {
        std::string line = "line " + std::to_string(i * 7919 % 1013) + " of the case file\r\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    std::optional<Bytes> coded = tooling::BwtEncode(text);
    ASSERT_TRUE(coded);
    EXPECT_EQ(Decode(InverseBwt, *coded), text);
    for (uint32_t seed : {1u, 2u, 3u}) {
        Bytes block = Noise(300000 + seed, seed, seed == 3 ? 1 : 8);
        Bytes index = Noise(4, seed * 77);
        uint32_t idx = (uint32_t(index[0]) << 16 | uint32_t(index[1]) << 8 | index[2]) % uint32_t(block.size());
        block.insert(block.end(), {uint8_t(idx >> 24), uint8_t(idx >> 16), uint8_t(idx >> 8), uint8_t(idx)});
        EXPECT_EQ(Decode(InverseBwt, block), reference::Bwt(block)) << seed;
    }
    // All bytes equal: every row is a cycle of its own.
    Bytes same(400004, 'q');
    same[400000] = 0;
    same[400001] = 3;
    EXPECT_EQ(Decode(InverseBwt, same), Bytes(400000, 'q'));
}

TEST(Stages, SizesAboveTheCapFailBeforeAnythingIsDecoded) {
    // A member of 1 MB that asks the range stage for more than the cap: all
    // zeros decode as the likeliest symbol for ever, so without the cap this
    // would give some 1.5 GB of zeros.
    Bytes hostile = WithSize(kMaxResourceSize + 1, Bytes((1u << 20) - 4, 0));
    EXPECT_FALSE(Decode(RangeDecode, hostile));
    EXPECT_FALSE(Decode(LzssDecode, WithSize(kMaxResourceSize + 1, Bytes(30u << 20, 0xFF))));
    StageBuffer buffer;
    EXPECT_FALSE(AllocateStageBuffer(&buffer, kMaxResourceSize + 1ull));
    EXPECT_FALSE(AllocateStageBuffer(&buffer, 0xFFFFFFF0ull));
    // The bound on the output per input byte leaves room for the most a
    // member really reaches: a long run of one value, over 900 bytes per
    // byte.
    const Bytes zeros(4u << 20, 0);
    Bytes coded = tooling::RangeEncode(zeros);
    EXPECT_GT(zeros.size(), coded.size() * 900);
    EXPECT_EQ(Decode(RangeDecode, coded), zeros);
}

std::vector<Bytes> RoundTripInputs() {
    std::vector<Bytes> inputs = {{}, Str("a"), Str("banana"), Str("abababababab"), Bytes(10000, 0),
                                 Bytes(70000, 'z')};
    Bytes random(6000);
    uint32_t seed = 99;
    for (uint8_t& b : random) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 23);
    }
    inputs.push_back(random);
    Bytes text;
    for (int i = 0; i < 400; ++i) {
        std::string line = "line " + std::to_string(i * i % 97) + " of the story\r\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    inputs.push_back(text);
    return inputs;
}

TEST(Stages, EveryCombinationRoundTrips) {
    const uint32_t bits[] = {PackCoding::Scramble, PackCoding::Recency, PackCoding::Range, PackCoding::Lzss,
                             PackCoding::Bwt};
    const std::vector<Bytes> inputs = RoundTripInputs();
    for (uint32_t combo = 0; combo < 32; ++combo) {
        uint32_t flags = 0;
        for (int i = 0; i < 5; ++i)
            if (combo & (1u << i)) flags |= bits[i];
        for (const Bytes& in : inputs) {
            std::optional<Bytes> coded = tooling::ApplyCodingStages(in, flags);
            ASSERT_TRUE(coded);
            StageBuffer buffer;
            ASSERT_TRUE(AllocateStageBuffer(&buffer, coded->size()));
            if (!coded->empty()) std::memcpy(buffer.bytes.get(), coded->data(), coded->size());
            ASSERT_TRUE(UndoCodingStages(flags, &buffer, buffer.size)) << std::hex << flags << " " << in.size();
            EXPECT_EQ(Bytes(buffer.bytes.get(), buffer.bytes.get() + buffer.size), in)
                << std::hex << flags << " " << in.size();
        }
    }
}

// The archive coded by tests/resource/golden/make_golden.py, an encoder
// written apart from ours.
TEST(Stages, GoldenArchiveFromAnIndependentEncoderDecodes) {
    const std::filesystem::path golden = std::filesystem::path(SORVANE_SOURCE_DIR) / "tests/resource/golden";
    TempGame game;
    std::filesystem::copy_file(golden / "golden.dat", game.Game() / "golden.dat");
    auto archive = tooling::ReadWholeFile(golden / "golden.dat");
    ASSERT_TRUE(archive);
    int32_t count;
    std::memcpy(&count, archive->data() + 12, 4);
    ASSERT_GT(count, 70);
    SetBaseDirectoryFromCurrent();
    std::set<uint32_t> flagsSeen;
    for (int32_t i = 0; i < count; ++i) {
        PackEntry e = ParsePackEntry(archive->data() + 16 + 48 * i);
        std::string name = PackEntryName(e);
        std::string plainName = name.substr(name.find('\\') + 1);
        ToLowerPath(plainName);
        auto plain = tooling::ReadWholeFile(golden / "plain" / plainName);
        ASSERT_TRUE(plain) << plainName;
        MemoryFile f;
        ASSERT_EQ(f.Open("golden\\" + name), 0) << name;
        EXPECT_EQ(Bytes(f.Data(), f.Data() + f.Size()), *plain) << name;
        flagsSeen.insert(e.flags);
        // Our encoders give the same bytes where the coding leaves no choice.
        if (e.flags == PackCoding::Recency || e.flags == PackCoding::Range || e.flags == PackCoding::Scramble) {
            auto ours = tooling::ApplyCodingStages(*plain, e.flags);
            EXPECT_EQ(*ours, Bytes(archive->data() + e.offset, archive->data() + e.offset + e.storedSize)) << name;
        }
    }
    EXPECT_GE(flagsSeen.size(), 10u);
}

TEST(Stages, MemoryFileReportsAFailedStageAsThree) {
    TempGame game;
    Bytes badBwt = B({'a', 'b', 'c', 0, 0, 0, 9});
    Bytes archive;
    std::string error;
    ASSERT_TRUE(tooling::BuildPackArchive({{"ok.bin", Str("fine"), PackCoding::Lzss | PackCoding::Bwt}}, &archive,
                                          &error));
    // Append a member whose stored bytes are a malformed bwt block.
    std::vector<uint8_t> dir(archive.begin(), archive.begin() + 16 + 48);
    PackEntry ok = ParsePackEntry(archive.data() + 16);
    PackEntry bad{};
    std::memcpy(bad.name, "bad.bin", 7);
    bad.flags = PackCoding::Bwt;
    Bytes out(16 + 2 * 48, 0);
    std::memcpy(out.data(), archive.data(), 16);
    out[12] = 2;
    ok.offset += 48;
    SerializePackEntry(ok, out.data() + 16);
    out.insert(out.end(), archive.begin() + 16 + 48, archive.end());
    bad.offset = static_cast<uint32_t>(out.size());
    bad.storedSize = bad.unpackedSize = static_cast<uint32_t>(badBwt.size());
    SerializePackEntry(bad, out.data() + 16 + 48);
    out.insert(out.end(), badBwt.begin(), badBwt.end());
    game.Write("data.dat", out);
    SetBaseDirectoryFromCurrent();
    MemoryFile f;
    ASSERT_EQ(f.Open("data\\ok.bin"), 0);
    EXPECT_EQ(Bytes(f.Data(), f.Data() + f.Size()), Str("fine"));
    EXPECT_EQ(f.Open("data\\bad.bin"), 3);
    EXPECT_EQ(f.Size(), 0u);
    EXPECT_EQ(f.Data(), nullptr);
}

}  // namespace
