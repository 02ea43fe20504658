#include "resource/PackCoding.h"

#include <algorithm>
#include <cstring>

#include "resource/PackCodingInternal.h"

// The ring is not kept as such: the output itself holds its bytes. Ring cell
// (4078 + j) mod 4096 last received output byte j, so a reference to cell p
// made while output byte j is due reads the byte `distance` = (4078 + j - p)
// mod 4096 (4096 for 0) before it, and every later byte of the reference
// the same distance back; a byte before the output's start is a cell never
// written, which holds 0.
namespace {
// A reference's two bytes: the cell in the first and the high nibble of the
// second, the length (3 to 18) in the low nibble; read while output byte j
// is due.
struct LzssReference {
    uint32_t length;
    uint32_t distance;
};
inline LzssReference ReadLzssReference(const uint8_t* p, uint32_t j) {
    const uint32_t b1 = p[0], b2 = p[1];
    const uint32_t cell = b1 | ((b2 & 0xF0u) << 4);
    LzssReference ref{(b2 & 0x0Fu) + 3, (4078u + j - cell) & 4095u};
    if (ref.distance == 0) ref.distance = 4096;
    return ref;
}


// Copies a reference of up to 18 bytes that lies wholly in the output
// written so far (distance <= j), as byte after byte would: a byte may be one
// the same reference wrote. It writes 24 or 32 bytes from o + j, the bytes
// beyond the reference's length being overwritten by later ones, and never
// reads a byte at or after o + j before it was written here.
inline void CopyReference(uint8_t* o, uint32_t j, uint32_t distance) {
    uint8_t* d = o + j;
    const uint8_t* s = d - distance;
    if (distance >= 16) {
        // Each 16-byte half reads only bytes before its own start.
        std::memcpy(d, s, 16);
        std::memcpy(d + 16, s + 16, 16);
        return;
    }
    if (distance >= 8) {
        std::memcpy(d, s, 8);
        std::memcpy(d + 8, s + 8, 8);
        std::memcpy(d + 16, s + 16, 8);
        return;
    }
    // A pattern of 1 to 7 bytes repeated: its first 8 bytes from the bytes
    // before o + j, then 8-byte copies from a whole number of patterns back
    // (8 bytes or more), which hold the same bytes.
    static constexpr uint8_t kPhase[8][8] = {
        {}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 1, 0, 1, 0, 1}, {0, 1, 2, 0, 1, 2, 0, 1},
        {0, 1, 2, 3, 0, 1, 2, 3}, {0, 1, 2, 3, 4, 0, 1, 2}, {0, 1, 2, 3, 4, 5, 0, 1}, {0, 1, 2, 3, 4, 5, 6, 0},
    };
    static constexpr uint8_t kPatternsBack[8] = {0, 8, 8, 9, 8, 10, 12, 14};
    uint8_t head[8];
    for (int i = 0; i < 8; ++i) head[i] = s[kPhase[distance][i]];
    std::memcpy(d, head, 8);
    const uint32_t back = kPatternsBack[distance];
    std::memcpy(d + 8, d + 8 - back, 8);
    std::memcpy(d + 16, d + 16 - back, 8);
}
}  // namespace

bool LzssDecode(const uint8_t* in, uint32_t size, StageBuffer* out) {
    out->bytes.reset();
    out->size = 0;
    if (size < 4) return false;
    uint32_t n = GetBe32(in);
    // Seventeen input bytes give at most 8 x 18 output bytes.
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(size - 4) * 9) return false;
    // Every byte of the output is written before the decoding succeeds, so
    // the buffer is not cleared first.
    StageBuffer result;
    if (!NewStageBuffer(&result, n, false)) return false;
    uint8_t* const o = result.bytes.get();
    uint32_t j = 0;
    const uint8_t* p = in + 4;
    const uint8_t* const end = in + size;
    // The fast loop runs while a whole group (a flag byte and 8 items of at
    // most 2 bytes) and 8 more bytes lie in the input, and 8 x 18 bytes and
    // 32 more in the output, so it checks neither: literals are copied 8 at a
    // time and references 24 or 32 bytes at a time, the bytes beyond an
    // item's end being overwritten by later ones.
    constexpr uint32_t kGroupIn = 17 + 8, kGroupOut = 8 * 18 + 32;
    while (end - p >= kGroupIn && n - j >= kGroupOut) {
        uint32_t flags = *p++;
        int bits = 8;
        while (bits > 0) {
            if (flags & 1) {
                // A run of literals: as many as the flags' low one bits.
                const int run = std::min(bits, __builtin_ctz(~flags));
                std::memcpy(o + j, p, 8);
                p += run;
                j += static_cast<uint32_t>(run);
                flags >>= run;
                bits -= run;
                continue;
            }
            const auto [length, distance] = ReadLzssReference(p, j);
            p += 2;
            if (distance > j) {
                // Part of it reads cells never written.
                for (uint32_t i = 0; i < length; ++i, ++j) o[j] = j >= distance ? o[j - distance] : 0;
            } else {
                CopyReference(o, j, distance);
                j += length;
            }
            flags >>= 1;
            --bits;
        }
    }
    // The rest, checking every byte.
    while (j < n && p < end) {
        uint32_t flags = *p++;
        for (int bit = 0; bit < 8 && j < n; ++bit, flags >>= 1) {
            if (flags & 1) {
                if (p >= end) break;
                o[j++] = *p++;
                continue;
            }
            if (end - p < 2) {
                p = end;
                break;
            }
            const auto [length, distance] = ReadLzssReference(p, j);
            p += 2;
            for (uint32_t i = 0; i < length && j < n; ++i, ++j) o[j] = j >= distance ? o[j - distance] : 0;
        }
    }
    if (j < n) return false;
    *out = std::move(result);
    return true;
}
