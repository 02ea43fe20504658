#include "resource/PackCoding.h"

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
}  // namespace

bool LzssDecode(const uint8_t* in, uint32_t size, StageBuffer* out) {
    out->bytes.reset();
    out->size = 0;
    if (size < 4) return false;
    uint32_t n = GetBe32(in);
    // Seventeen input bytes give at most 8 x 18 output bytes.
    if (static_cast<uint64_t>(n) > static_cast<uint64_t>(size - 4) * 9) return false;
    StageBuffer result;
    if (!AllocateStageBuffer(&result, n)) return false;
    uint8_t* const o = result.bytes.get();
    uint32_t j = 0;
    const uint8_t* p = in + 4;
    const uint8_t* const end = in + size;
    // The fast loop runs while a whole group (a flag byte and 8 items of at
    // most 2 bytes) lies in the input and 8 x 18 bytes in the output, so it
    // checks neither; it may write up to 18 bytes beyond a reference within
    // that room, which later bytes overwrite.
    while (end - p >= 17 && n - j >= 8 * 18) {
        uint32_t flags = *p++;
        if (flags == 0xFF) {
            std::memcpy(o + j, p, 8);
            p += 8;
            j += 8;
            continue;
        }
        for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
            if (flags & 1) {
                o[j++] = *p++;
                continue;
            }
            const auto [length, distance] = ReadLzssReference(p, j);
            p += 2;
            if (distance > j) {
                // Part of it reads cells never written.
                for (uint32_t i = 0; i < length; ++i, ++j) o[j] = j >= distance ? o[j - distance] : 0;
            } else if (distance >= 18) {
                std::memcpy(o + j, o + j - distance, 18);
                j += length;
            } else {
                // Overlapping: each byte may be one this reference wrote.
                const uint8_t* from = o + j - distance;
                for (uint32_t i = 0; i < length; ++i) o[j + i] = from[i];
                j += length;
            }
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
