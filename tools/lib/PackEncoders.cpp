/*
 * Codes files into the stored form of a pack archive and lays out the archive itself.
 * CollectPackMembers reads a folder into members; BuildPackArchive runs each through
 * ApplyCodingStages and fills in the entry table as it appends the coded bytes. Each stage takes
 * the whole output of the one before. The recency and range stages adapt as they go, coding each
 * symbol with the model as it stood before that symbol, the only state a decoder can have.
 */
#include "tools/lib/PackEncoders.h"

#include <algorithm>
#include <cstring>

#include "platform/TextCodec.h"
#include "resource/PackArchive.h"
#include "tools/lib/FileIo.h"
#include "resource/PackCoding.h"

namespace tooling {
namespace {

void PutBe32(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

// Packs bits from the top of each byte down. Flush has to end the stream, or up to seven last bits
// stay in current_.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void Put(uint32_t value, int bits) {
        for (int i = bits - 1; i >= 0; --i) {
            current_ = static_cast<uint8_t>((current_ << 1) | ((value >> i) & 1u));
            if (++filled_ == 8) {
                out_.push_back(current_);
                current_ = 0;
                filled_ = 0;
            }
        }
    }
    // Elias gamma code: z zeros, then the z + 1 significant bits of value, so 5 becomes 00101. The
    // value must be at least 1, as 0 has no such code.
    void PutGamma(uint32_t value) {
        int z = 0;
        while ((value >> (z + 1)) != 0) ++z;
        Put(0, z);
        Put(value, z + 1);
    }
    void Flush() {
        if (filled_ > 0) out_.push_back(static_cast<uint8_t>(current_ << (8 - filled_)));
        current_ = 0;
        filled_ = 0;
    }

private:
    Bytes& out_;
    uint8_t current_ = 0;
    int filled_ = 0;
};

}  // namespace

// Only whole dwords are changed: of 10 bytes the last 2 stay plain. Each next key depends on the
// plain word, so the words have to be taken in order.
void ScrambleDwords(uint8_t* data, size_t size) {
    uint32_t words = static_cast<uint32_t>(size / 4);
    uint32_t key = ScrambleInitialKey(words);
    for (uint32_t i = 0; i < words; ++i) {
        uint8_t* p = data + 4 * static_cast<size_t>(i);
        uint32_t plain = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        uint32_t stored = plain ^ key;
        p[0] = static_cast<uint8_t>(stored);
        p[1] = static_cast<uint8_t>(stored >> 8);
        p[2] = static_cast<uint8_t>(stored >> 16);
        p[3] = static_cast<uint8_t>(stored >> 24);
        key = ScrambleNextKey(key, plain);
    }
}

Bytes RecencyEncode(const Bytes& in) {
    Bytes out;
    PutBe32(out, static_cast<uint32_t>(in.size()));
    BitWriter bits(out);
    RecencyList list;
    for (uint8_t b : in) {
        // A rank other than 0 costs a 1 bit and its gamma code, 6 bits in all for rank 5. Rank 0
        // has no gamma code and marks a literal of 9 bits.
        int rank = list.RankOf(b);
        if (rank != 0) {
            bits.Put(1, 1);
            bits.PutGamma(static_cast<uint32_t>(rank));
        } else {
            bits.Put(0, 1);
            bits.Put(b, 8);
        }
        list.UpdateRecency(b);
    }
    bits.Flush();
    return out;
}

Bytes RangeEncode(const Bytes& in) {
    Bytes out;
    PutBe32(out, static_cast<uint32_t>(in.size()));
    uint32_t low = 0;
    uint32_t range = 0xFFFFFFFFu;
    RangeModel model;
    // Narrows the interval to the part that belongs to s. With Total 4, Cum 1 and Freq 2, a range
    // of 0x1000000 gives r = 0x400000, so low rises by 0x400000 and range becomes 0x800000.
    auto encode = [&](int s) {
        uint32_t r = range / model.Total();
        low += r * model.Cum(s);
        range = r * model.Freq(s);
        model.UpdateRangeModel(s);
        // Once both ends of the interval share their top byte, later symbols cannot change it, so
        // it is written out.
        while ((low >> 24) == ((low + range) >> 24)) {
            out.push_back(static_cast<uint8_t>(low >> 24));
            low <<= 8;
            range <<= 8;
        }
        // A narrow interval can straddle a top-byte boundary and never settle, so it is cut at the
        // next multiple of 0x10000: low 0x12FFFFF0 with range 0x8000 writes 0x12 and leaves low
        // 0xFFFFF000 and range 0x1000 for another pass. No carry can then reach a written byte.
        while (range < 0x10000u) {
            out.push_back(static_cast<uint8_t>(low >> 24));
            range = 0x1000000u - ((low & 0xFFFFu) << 8);
            low <<= 8;
        }
    };
    for (uint8_t b : in) encode(b);
    encode(RangeModel::kEndSymbol);
    PutBe32(out, low);
    return out;
}

Bytes LzssEncode(const Bytes& in) {
    // The history is the ring's initial zeros followed by the input: history
    // index t lies at ring position t mod 4096, and input byte i at history
    // index 4078 + i. References reach at most 4078 bytes back, so they never
    // touch a ring byte that the current reference is overwriting, nor the
    // ring's last 18 bytes before they are written.
    constexpr size_t kStart = 4078;
    constexpr size_t kMaxDistance = 4078;
    constexpr size_t kMaxLength = 18;
    constexpr size_t kMinLength = 3;
    constexpr int kHashBits = 15;
    constexpr int kMaxChain = 96;
    Bytes history(kStart, 0);
    history.insert(history.end(), in.begin(), in.end());
    const size_t total = history.size();
    std::vector<int32_t> head(size_t{1} << kHashBits, -1);
    std::vector<int32_t> prev(total, -1);
    auto hash = [&](size_t t) {
        uint32_t h = (static_cast<uint32_t>(history[t]) << 16) ^ (static_cast<uint32_t>(history[t + 1]) << 8) ^
                     history[t + 2];
        return (h * 2654435761u) >> (32 - kHashBits);
    };
    auto insert = [&](size_t t) {
        // The hash reads three bytes, so the last two positions of the history are never entered.
        if (t + 2 >= total) return;
        uint32_t h = hash(t);
        prev[t] = head[h];
        head[h] = static_cast<int32_t>(t);
    };
    // Only the zeros the first references may reach need to be in the chains.
    for (size_t t = kStart - std::min(kStart, kMaxDistance); t < kStart; ++t) insert(t);

    Bytes out;
    PutBe32(out, static_cast<uint32_t>(in.size()));
    size_t flagPos = 0;
    int flagBit = 8;
    size_t t = kStart;
    while (t < total) {
        if (flagBit == 8) {
            // The flag byte is reserved before its items and filled in as they come. It is kept as
            // an index because push_back may move the buffer.
            flagPos = out.size();
            out.push_back(0);
            flagBit = 0;
        }
        size_t bestLength = 0, bestSource = 0;
        size_t limit = std::min(kMaxLength, total - t);
        if (limit >= kMinLength) {
            int chain = 0;
            // Chains run from the newest position back, so the first one too far away ends the
            // search, and equal lengths keep the nearest source. The step limit can miss a longer
            // match but not produce a wrong one.
            for (int32_t s = head[hash(t)]; s >= 0 && chain < kMaxChain; s = prev[s], ++chain) {
                size_t src = static_cast<size_t>(s);
                if (t - src > kMaxDistance) break;
                // src + length may pass t: in "aaaa" the first a is a literal and the rest a
                // reference of length 3 at distance 1, which repeats bytes of its own output.
                size_t length = 0;
                while (length < limit && history[src + length] == history[t + length]) ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestSource = src;
                    if (length == limit) break;
                }
            }
        }
        if (bestLength >= kMinLength) {
            // Source 4400 lies at ring position 304 = 0x130; with length 5 the bytes are 0x30 and
            // 0x12, the second holding the position's top four bits and length - 3.
            uint32_t p = static_cast<uint32_t>(bestSource & 4095);
            out.push_back(static_cast<uint8_t>(p & 0xFF));
            out.push_back(static_cast<uint8_t>(((p >> 4) & 0xF0) | (bestLength - kMinLength)));
            for (size_t k = 0; k < bestLength; ++k) insert(t + k);
            t += bestLength;
        } else {
            out[flagPos] |= static_cast<uint8_t>(1u << flagBit);
            out.push_back(history[t]);
            insert(t);
            ++t;
        }
        ++flagBit;
    }
    return out;
}

std::optional<Bytes> BwtEncode(const Bytes& in) {
    const size_t n = in.size();
    if (n > kMaxBwtBlock) return std::nullopt;
    Bytes out;
    if (n == 0) {
        PutBe32(out, 0);
        return out;
    }
    // Sorting of the cyclic rotations by prefix doubling with counting sorts.
    std::vector<uint32_t> p(n), c(n), pn(n), cn(n);
    std::vector<uint32_t> count(std::max<size_t>(256, n), 0);
    for (size_t i = 0; i < n; ++i) ++count[in[i]];
    for (size_t k = 1; k < 256; ++k) count[k] += count[k - 1];
    for (size_t i = n; i-- > 0;) p[--count[in[i]]] = static_cast<uint32_t>(i);
    c[p[0]] = 0;
    uint32_t classes = 1;
    for (size_t i = 1; i < n; ++i) {
        if (in[p[i]] != in[p[i - 1]]) ++classes;
        c[p[i]] = classes - 1;
    }
    // Each round takes c from ranking the rotations by their first h bytes to ranking them by 2h.
    // A repeating input such as abab never reaches n classes; h < n ends it, and its equal
    // rotations give the same column in either order.
    for (size_t h = 1; h < n && classes < n; h <<= 1) {
        // Stepping back h from the sorted order leaves the rotations sorted by their second half.
        // The counting sort by the first half must keep that order among equals, hence its
        // backward pass.
        for (size_t i = 0; i < n; ++i) pn[i] = static_cast<uint32_t>((p[i] + n - h) % n);
        std::fill(count.begin(), count.begin() + classes, 0);
        for (size_t i = 0; i < n; ++i) ++count[c[pn[i]]];
        for (size_t k = 1; k < classes; ++k) count[k] += count[k - 1];
        for (size_t i = n; i-- > 0;) p[--count[c[pn[i]]]] = pn[i];
        cn[p[0]] = 0;
        classes = 1;
        for (size_t i = 1; i < n; ++i) {
            uint32_t a = p[i], b = p[i - 1];
            if (c[a] != c[b] || c[(a + h) % n] != c[(b + h) % n]) ++classes;
            cn[a] = classes - 1;
        }
        c.swap(cn);
    }
    out.resize(n);
    uint32_t primary = 0;
    for (size_t i = 0; i < n; ++i) {
        if (p[i] == 0) primary = static_cast<uint32_t>(i);
        // The last byte of a rotation is the one before its start. For aba the sorted starts are
        // 2, 0, 1, so the column is baa and the primary row is 1.
        out[i] = in[(p[i] + n - 1) % n];
    }
    PutBe32(out, primary);
    return out;
}

std::optional<uint32_t> StageBitFromName(std::string_view name) {
    if (name == "scramble") return PackCoding::Scramble;
    if (name == "recency") return PackCoding::Recency;
    if (name == "range") return PackCoding::Range;
    if (name == "lzss") return PackCoding::Lzss;
    if (name == "bwt") return PackCoding::Bwt;
    return std::nullopt;
}

// Flags of 0 return a plain copy. Scramble comes last and so also covers the size field that an
// earlier stage put in front.
std::optional<Bytes> ApplyCodingStages(const Bytes& in, uint32_t flags) {
    Bytes current = in;
    if (flags & PackCoding::Bwt) {
        std::optional<Bytes> t = BwtEncode(current);
        if (!t) return std::nullopt;
        current = std::move(*t);
    }
    if (flags & PackCoding::Lzss) current = LzssEncode(current);
    if (flags & PackCoding::Range) current = RangeEncode(current);
    if (flags & PackCoding::Recency) current = RecencyEncode(current);
    if (flags & PackCoding::Scramble) ScrambleDwords(current.data(), current.size());
    return current;
}

bool BuildPackArchive(const std::vector<PackMemberInput>& members, Bytes* archive, std::string* error) {
    // The table is reserved ahead of the data, so the first member's offset is the table's end.
    // The caller's archive is replaced only on success.
    Bytes out(kPackHeaderSize + kPackEntrySize * members.size(), 0);
    std::memcpy(out.data(), kPackMagic, 8);
    uint32_t count = static_cast<uint32_t>(members.size());
    for (int i = 0; i < 4; ++i) out[12 + i] = static_cast<uint8_t>(count >> (8 * i));
    for (size_t i = 0; i < members.size(); ++i) {
        const PackMemberInput& m = members[i];
        if (m.name.empty() || m.name.size() > kPackNameSize) {
            *error = "member name must have 1 to 32 bytes: " + m.name;
            return false;
        }
        std::optional<Bytes> stored = ApplyCodingStages(m.bytes, m.flags);
        if (!stored) {
            *error = "a coding stage cannot take the member (a bwt block is at most 8 MiB): " + m.name;
            return false;
        }
        if (out.size() + stored->size() > 0xFFFFFFFEu) {
            *error = "archive too large";
            return false;
        }
        PackEntry e{};
        std::memcpy(e.name, m.name.data(), m.name.size());
        e.offset = static_cast<uint32_t>(out.size());
        e.flags = m.flags;
        e.storedSize = static_cast<uint32_t>(stored->size());
        e.unpackedSize = e.storedSize;
        SerializePackEntry(e, out.data() + kPackHeaderSize + kPackEntrySize * i);
        out.insert(out.end(), stored->begin(), stored->end());
    }
    *archive = std::move(out);
    return true;
}

bool CollectPackMembers(const std::filesystem::path& folder, uint32_t flags,
                        std::vector<PackMemberInput>* members, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        *error = "not a folder: " + folder.string();
        return false;
    }
    std::vector<fs::path> files;
    // An error from increment(ec) ends the loop and is reported below, so a partial listing is not
    // taken for a whole one.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) files.push_back(it->path());
    if (ec) {
        *error = "cannot list " + folder.string();
        return false;
    }
    std::vector<PackMemberInput> result;
    for (const fs::path& file : files) {
        std::string name;
        for (const fs::path& part : file.lexically_relative(folder)) {
            if (!name.empty()) name += '\\';
            name += platform::Utf8ToCp932(part.string());
        }
        std::optional<Bytes> bytes = ReadWholeFile(file);
        if (!bytes) {
            *error = "cannot read " + file.string();
            return false;
        }
        result.push_back({name, std::move(*bytes), flags});
    }
    // Directory iteration has no fixed order; sorting by the converted names makes the same folder
    // give the same member order.
    std::sort(result.begin(), result.end(),
              [](const PackMemberInput& a, const PackMemberInput& b) { return a.name < b.name; });
    *members = std::move(result);
    return true;
}

// Empty pieces are skipped, so "lzss,,bwt" sets two bits and an empty list gives 0. The order of
// the names has no effect, since ApplyCodingStages fixes the order of the stages.
std::optional<uint32_t> StageFlagsFromList(std::string_view list) {
    uint32_t flags = 0;
    while (!list.empty()) {
        size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        if (!name.empty()) {
            std::optional<uint32_t> bit = StageBitFromName(name);
            if (!bit) return std::nullopt;
            flags |= *bit;
        }
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return flags;
}

}  // namespace tooling
