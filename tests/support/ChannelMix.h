#pragma once
// The channel mix of the crossfades and fades: per colour channel
// (a x (255 - level) >> 8) + (b x level >> 8), each weighted product shifted
// on its own, the sum at most 255; the alpha byte of the result is 0. Also an
// opaque cell drawn over a at the opacity `level`.

#include <cstdint>

inline uint32_t Mix(uint32_t a, uint32_t b, int level) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t v =
            (((a >> shift) & 0xFF) * uint32_t(255 - level) >> 8) + (((b >> shift) & 0xFF) * uint32_t(level) >> 8);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}
