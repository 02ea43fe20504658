// The water ripple (36): a circular wave from the centre of the 800 x 600
// frame displaces next while current crossfades to it.
//
// The wave's amplitude depends on the distance from the centre only, so it
// is worked out once per distance and frame, and the displacement once per
// frame for one quarter of the frame (the others mirror it), its division by
// the distance a multiplication by the distance's reciprocal (exact for every
// numerator the frame can have); the crossfade runs over whole rows of
// gathered samples.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/Transition.h"
#include "graphics/TransitionInternal.h"
#include "graphics/TransitionTable.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;

namespace {

// Distances of the frame reach floor(sqrt(300^2 + 400^2)) + 1 = 501.
constexpr int kMaxDistance = 512;

// n / d truncated toward zero for |n| < 2^20 and 1 <= d <= 512: with
// m = floor(2^32 / d) + 1 the error m d - 2^32 stays below d, so
// floor(|n| m / 2^32) = floor(|n| / d) while |n| d < 2^32.
struct Reciprocals {
    uint64_t m[kMaxDistance + 1];
    Reciprocals() {
        m[0] = 0;
        for (int d = 1; d <= kMaxDistance; ++d) m[d] = (uint64_t(1) << 32) / uint64_t(d) + 1;
    }
};
const Reciprocals kReciprocals;

inline int DivideByDistance(int n, int d) {
    const uint32_t q = uint32_t((uint64_t(uint32_t(n < 0 ? -n : n)) * kReciprocals.m[d]) >> 32);
    return n < 0 ? -int(q) : int(q);
}

// Row r of the frame: the channels of the gathered sample s and of current c
// as (s p >> 8) + (c (256 - p) >> 8) + bias, limited to 0 ... 255, with dst's
// alpha kept.
void BlendRow(uint8_t* dp, const uint32_t* sampled, const uint8_t* cp, const int16_t* bias, int width, int p) {
    int col = 0;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128();
    const __m128i pn = _mm_set1_epi16(int16_t(p)), pc = _mm_set1_epi16(int16_t(256 - p));
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    for (; col + 4 <= width; col += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sampled + col));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp + 4 * col));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 4 * col));
        // One bias word per pixel, spread over the pixel's four words.
        const __m128i b4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bias + col));
        const __m128i b2 = _mm_unpacklo_epi16(b4, b4);
        const __m128i bl = _mm_unpacklo_epi32(b2, b2), bh = _mm_unpackhi_epi32(b2, b2);
        __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), pn), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, z), pc), 8));
        __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), pn), 8),
                                   _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, z), pc), 8));
        const __m128i v = _mm_packus_epi16(_mm_add_epi16(lo, bl), _mm_add_epi16(hi, bh));
        const __m128i out = _mm_or_si128(_mm_andnot_si128(alpha, v), _mm_and_si128(alpha, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 4 * col), out);
    }
#endif
    for (; col < width; ++col) {
        uint32_t s = sampled[col], out;
        std::memcpy(&out, dp + 4 * col, 4);
        out &= 0xFF000000u;
        for (int k = 0; k < 3; ++k) {
            const int v = int((((s >> (8 * k)) & 0xFF) * uint32_t(p)) >> 8) + ((cp[4 * col + k] * (256 - p)) >> 8) +
                          bias[col];
            out |= uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)) << (8 * k);
        }
        std::memcpy(dp + 4 * col, &out, 4);
    }
}

}  // namespace

int TransitionWaterRipple(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                          int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    const TransitionTable& t = *table;
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    if (!d || !n || !c) return 0;
    // The wave's amplitude at each distance from the centre.
    int amplitude[kMaxDistance + 1];
    for (int dist = 1; dist <= kMaxDistance; ++dist) {
        const int wave = t.Cos(8 * (int64_t(dist) - 8 * int64_t(p) - 16)) >> 13;
        amplitude[dist] = ((512 - dist) * wave) / 512;
    }
    amplitude[0] = 0;
    // Samples of next stay within 0 ... 792 and 0 ... 592, and inside next.
    const int maxX = std::min(792, n.width - 1), maxY = std::min(592, n.height - 1);
    const int width = std::min({kClientWidth, d.width, c.width});
    const int height = std::min({kClientHeight, d.height, c.height});
    // The displacement of one quarter: (|dx| amp / dist, |dy| amp / dist) for
    // |dx| <= 400 and |dy| <= 300; the other quarters mirror it (the
    // quotients are truncated toward zero, so -dx gives -ox).
    constexpr int kHalfW = kClientWidth / 2, kHalfH = kClientHeight / 2;
    static thread_local int8_t quarter[kHalfH + 1][kHalfW + 1][2];
    for (int ady = 0; ady <= kHalfH; ++ady) {
        const int32_t* distRow = t.distance[ady];
        for (int adx = 0; adx <= kHalfW; ++adx) {
            // floor(sqrt(dx^2 + dy^2)) + 1, from the 16.16 distance table.
            const int dist = (distRow[adx] >> 16) + 1;
            const int amp = amplitude[dist];
            quarter[ady][adx][0] = int8_t(DivideByDistance(adx * amp, dist));
            quarter[ady][adx][1] = int8_t(DivideByDistance(ady * amp, dist));
        }
    }
    uint32_t sampled[kClientWidth + 4];
    int32_t offset[kClientWidth + 4];
    alignas(16) int16_t bias[kClientWidth + 4];
    const uint8_t* nextBase = n.At(0, 0);
    const int32_t nextPitch = int32_t(n.pitch / 4);  // in pixels
    for (int r = 0; r < height; ++r) {
        const int dy = r - kHalfH;
        const int8_t(*q)[2] = quarter[dy < 0 ? -dy : dy];
        const int ySign = dy < 0 ? -1 : 1;
        // The sample positions first, then the samples: the loads of the
        // gather then overlap.
        auto place = [&](int col, int ox, int oy) {
            int sx = col + ox, sy = r + oy;
            sx = sx < 0 ? 0 : (sx > maxX ? maxX : sx);
            sy = sy < 0 ? 0 : (sy > maxY ? maxY : sy);
            offset[col] = sy * nextPitch + sx;
            bias[col] = int16_t(2 * oy);
        };
        const int leftEnd = std::min(width, kHalfW);
        for (int col = 0; col < leftEnd; ++col) {
            const int8_t* o = q[kHalfW - col];
            place(col, -o[0], ySign * o[1]);
        }
        for (int col = kHalfW; col < width; ++col) {
            const int8_t* o = q[col - kHalfW];
            place(col, o[0], ySign * o[1]);
        }
        const uint32_t* next32 = reinterpret_cast<const uint32_t*>(nextBase);
        for (int col = 0; col < width; ++col) sampled[col] = next32[offset[col]];
        BlendRow(d.At(0, r), sampled, c.At(0, r), bias, width, p);
    }
    return 0;
}
