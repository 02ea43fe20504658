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
#include "graphics/RowWorkers.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionInternal.h"
#include "graphics/transitions/TransitionTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SORVANE_RIPPLE_AVX2 1
#endif

#include "graphics/BlitKernels.h"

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

// One pixel of BlendRow's sum from the gathered sample s: each colour byte
// (s p >> 8) + (c (256 - p) >> 8) + bias limited to 0 ... 255, dst's alpha kept.
inline void BlendPixel(uint8_t* dpx, uint32_t s, const uint8_t* cpx, int bias, int p) {
    uint32_t out;
    std::memcpy(&out, dpx, 4);
    out &= 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
        const int v = int((((s >> (8 * k)) & 0xFF) * uint32_t(p)) >> 8) + ((cpx[k] * (256 - p)) >> 8) + bias;
        out |= uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)) << (8 * k);
    }
    std::memcpy(dpx, &out, 4);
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
    for (; col < width; ++col) BlendPixel(dp + 4 * col, sampled[col], cp + 4 * col, bias[col], p);
}

#if defined(SORVANE_RIPPLE_AVX2)
#define SORVANE_AVX2 __attribute__((target("avx2")))

constexpr int kQuarterEntries = kClientWidth / 2 + 8;  // adx 0 ... 407

// The displacement of the quarter row ady, adx 0 ... 407: the quotients
// adx amp / dist and ady amp / dist truncated toward zero, by a float
// division (exact here: the numerators stay below 2^24 in magnitude, so the
// rounded quotient never reaches the next whole number).
SORVANE_AVX2 void QuarterRowAvx2(const int32_t* distRow, const int* amplitude, int ady, int32_t* ox, int32_t* oy) {
    const __m256i one = _mm256_set1_epi32(1), step = _mm256_set1_epi32(8), vady = _mm256_set1_epi32(ady);
    __m256i adx = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int a0 = 0; a0 < kQuarterEntries; a0 += 8, adx = _mm256_add_epi32(adx, step)) {
        const __m256i rad = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(distRow + a0));
        const __m256i dist = _mm256_add_epi32(_mm256_srai_epi32(rad, 16), one);
        // The distance grows by at most one a column, so the lanes' entries
        // lie within the eight from the first lane's: one load and a
        // permutation pick them.
        const int first = (distRow[a0] >> 16) + 1;
        const __m256i amp = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(amplitude + first)),
            _mm256_sub_epi32(dist, _mm256_set1_epi32(first)));
        const __m256 fd = _mm256_cvtepi32_ps(dist);
        const __m256i x = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi32(adx, amp)), fd));
        const __m256i y = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_mullo_epi32(vady, amp)), fd));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(ox + a0), x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(oy + a0), y);
    }
}

struct PlaceLanes {
    __m256i maxX, maxY, r, pitch;
    int ySign;
};

// Columns c0 ... c0 + 7 displaced by (dx, ySign dy). Without `limit` the
// caller knows every sample to lie inside 0 ... maxX, 0 ... maxY already.
template <bool limit>
[[gnu::always_inline]] SORVANE_AVX2 inline void Place(const PlaceLanes& l, int c0, __m256i dx, __m256i dy,
                                                      int32_t* offset, int32_t* bias) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i col = _mm256_add_epi32(_mm256_set1_epi32(c0), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i vy = l.ySign < 0 ? _mm256_sub_epi32(z, dy) : dy;
    __m256i sx = _mm256_add_epi32(col, dx), sy = _mm256_add_epi32(l.r, vy);
    if (limit) {
        sx = _mm256_max_epi32(z, _mm256_min_epi32(l.maxX, sx));
        sy = _mm256_max_epi32(z, _mm256_min_epi32(l.maxY, sy));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(offset + c0), _mm256_add_epi32(_mm256_mullo_epi32(sy, l.pitch), sx));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(bias + c0), _mm256_add_epi32(vy, vy));
}

// Place for one group of eight columns, limited unless `inside`.
[[gnu::always_inline]] SORVANE_AVX2 inline void PlaceGroup(const PlaceLanes& l, bool inside, int c0, __m256i dx,
                                                           __m256i dy, int32_t* offset, int32_t* bias) {
    if (inside) {
        Place<false>(l, c0, dx, dy, offset, bias);
    } else {
        Place<true>(l, c0, dx, dy, offset, bias);
    }
}

// The sample index and bias of each column of row r from its quarter row:
// column 400 + adx moves by (ox, ySign oy), column 400 - adx by (-ox, ySign
// oy); the sample is limited to 0 ... maxX, 0 ... maxY. No displacement
// exceeds `reach` in either direction, so rows and columns that far inside
// those limits take no limiting.
SORVANE_AVX2 void PlaceRowAvx2(const int32_t* ox, const int32_t* oy, int r, int ySign, int width, int maxX, int maxY,
                               int pitch, int reach, int32_t* offset, int32_t* bias) {
    constexpr int kHalfW = kClientWidth / 2;
    const __m256i back = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i z = _mm256_setzero_si256();
    const PlaceLanes lanes{_mm256_set1_epi32(maxX), _mm256_set1_epi32(maxY), _mm256_set1_epi32(r),
                           _mm256_set1_epi32(pitch), ySign};
    const int leftEnd = std::min(width, kHalfW);
    const bool rowInside = r - reach >= 0 && r + reach <= maxY;
    int col = 0;
    for (; col + 8 <= leftEnd; col += 8) {
        // Columns col ... col + 7 are adx 400 - col down to 393 - col.
        const int32_t* at = ox + (kHalfW - col - 7);
        const __m256i dx = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)), back);
        const __m256i dy = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(oy + (kHalfW - col - 7))), back);
        PlaceGroup(lanes, rowInside && col - reach >= 0 && col + 7 + reach <= maxX, col, _mm256_sub_epi32(z, dx), dy,
                   offset, bias);
    }
    auto placeOne = [&](int c, int dx, int dy) {
        int sx = c + dx, sy = r + ySign * dy;
        sx = sx < 0 ? 0 : (sx > maxX ? maxX : sx);
        sy = sy < 0 ? 0 : (sy > maxY ? maxY : sy);
        offset[c] = sy * pitch + sx;
        bias[c] = 2 * ySign * dy;
    };
    for (; col < leftEnd; ++col) placeOne(col, -ox[kHalfW - col], oy[kHalfW - col]);
    col = kHalfW;
    for (; col + 8 <= width; col += 8) {
        const __m256i dx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ox + (col - kHalfW)));
        const __m256i dy = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(oy + (col - kHalfW)));
        PlaceGroup(lanes, rowInside && col - reach >= 0 && col + 7 + reach <= maxX, col, dx, dy, offset, bias);
    }
    for (; col < width; ++col) placeOne(col, ox[col - kHalfW], oy[col - kHalfW]);
}

// BlendRow on eight pixels at a time, the samples loaded from next at
// their indices on the way; the bias is one 32-bit value per pixel.
// Each colour byte x weighed by w is floor(x w / 256): the high word of
// (x << 8) w, so the even bytes are moved up a byte and the odd ones masked
// in place, and both halves are weighed without widening to words first.
SORVANE_AVX2 void BlendRowAvx2(uint8_t* dp, const uint32_t* next, const int32_t* offset, const uint8_t* cp,
                               const int32_t* bias, int width, int p) {
    const __m256i pn = _mm256_set1_epi16(int16_t(p)), pc = _mm256_set1_epi16(int16_t(256 - p));
    const __m256i high = _mm256_set1_epi16(int16_t(0xFF00));
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    // The low word of each pixel's bias in both of the pixel's words.
    const __m256i spread = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13,  //
                                            0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13);
    // packus leaves a lane's even bytes (colours 0 and 2 of its four pixels)
    // in its low half and the odd ones (colour 1 and alpha) in its high
    // half: this puts them back in pixel order.
    const __m256i interleave = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15,  //
                                                0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
    int col = 0;
    for (; col + 8 <= width; col += 8) {
        // The indices are read two at a time (they are never negative): the
        // loads are what the loop waits on.
        alignas(32) uint32_t gathered[8];
        for (int k = 0; k < 8; k += 2) {
            uint64_t pair;
            std::memcpy(&pair, offset + col + k, 8);
            gathered[k] = next[uint32_t(pair)];
            gathered[k + 1] = next[uint32_t(pair >> 32)];
        }
        const __m256i s = _mm256_load_si256(reinterpret_cast<const __m256i*>(gathered));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cp + 4 * col));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp + 4 * col));
        const __m256i b = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bias + col)), spread);
        const __m256i even = _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(_mm256_slli_epi16(s, 8), pn),
                                                               _mm256_mulhi_epu16(_mm256_slli_epi16(c, 8), pc)),
                                              b);
        const __m256i odd = _mm256_add_epi16(_mm256_add_epi16(_mm256_mulhi_epu16(_mm256_and_si256(s, high), pn),
                                                              _mm256_mulhi_epu16(_mm256_and_si256(c, high), pc)),
                                             b);
        const __m256i v = _mm256_shuffle_epi8(_mm256_packus_epi16(even, odd), interleave);
        // dst keeps its alpha byte.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + 4 * col), _mm256_blendv_epi8(v, d, alpha));
    }
    for (; col < width; ++col) BlendPixel(dp + 4 * col, next[offset[col]], cp + 4 * col, bias[col], p);
}

// The frame's rows through the AVX2 forms, in pairs sharing a quarter row;
// the pairs ady = lo ... hi - 1.
void RippleAvx2(const TransitionTable& t, const int* amplitude, int reach, const PixelRows& d, const SourceRows& n,
                const SourceRows& c, int width, int height, int maxX, int maxY, int p, int64_t lo, int64_t hi) {
    constexpr int kHalfH = kClientHeight / 2;
    alignas(32) int32_t ox[kQuarterEntries], oy[kQuarterEntries];
    alignas(32) int32_t offset[kClientWidth], bias[kClientWidth];
    const uint32_t* next32 = reinterpret_cast<const uint32_t*>(n.At(0, 0));
    const int pitch = int(n.pitch / 4);
    for (int ady = int(lo); ady < hi; ++ady) {
        const int rTop = kHalfH - ady, rBottom = kHalfH + ady;
        const bool top = rTop < height, bottom = ady != 0 && rBottom < height;
        if (!top && !bottom) continue;
        QuarterRowAvx2(t.distance[ady], amplitude, ady, ox, oy);
        if (top) {
            PlaceRowAvx2(ox, oy, rTop, -1, width, maxX, maxY, pitch, reach, offset, bias);
            BlendRowAvx2(d.At(0, rTop), next32, offset, c.At(0, rTop), bias, width, p);
        }
        if (bottom) {
            PlaceRowAvx2(ox, oy, rBottom, 1, width, maxX, maxY, pitch, reach, offset, bias);
            BlendRowAvx2(d.At(0, rBottom), next32, offset, c.At(0, rBottom), bias, width, p);
        }
    }
}
#endif  // SORVANE_RIPPLE_AVX2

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
    int amplitude[kMaxDistance + 1 + 8] = {};  // eight entries to spare for the AVX2 rows' windows
    for (int dist = 1; dist <= kMaxDistance; ++dist) {
        const int wave = t.Cos(8 * (int64_t(dist) - 8 * int64_t(p) - 16)) >> 13;
        amplitude[dist] = ((512 - dist) * wave) / 512;
    }
    amplitude[0] = 0;
    // Samples of next stay within 0 ... 792 and 0 ... 592, and inside next.
    const int maxX = std::min(792, n.width - 1), maxY = std::min(592, n.height - 1);
    const int width = std::min({kClientWidth, d.width, c.width});
    const int height = std::min({kClientHeight, d.height, c.height});
    // A frame drawn into next itself samples next as it was before the
    // frame: the part it samples is copied out first, so that no row reads
    // what another row has already drawn.
    std::vector<uint32_t> nextCopy;
    if (d.base == n.base) {
        const size_t copyWidth = size_t(maxX) + 1;
        nextCopy.resize(copyWidth * (size_t(maxY) + 1));
        for (int r = 0; r <= maxY; ++r) std::memcpy(&nextCopy[size_t(r) * copyWidth], n.At(0, r), copyWidth * 4);
        n = SourceRows{reinterpret_cast<const uint8_t*>(nextCopy.data()), maxX + 1, maxY + 1,
                       ptrdiff_t(copyWidth * 4)};
    }
    // Each row writes only itself and reads next and current, so the rows
    // are shared out in bands.
    const int64_t bandCost = 2 * int64_t(width);
#if defined(SORVANE_RIPPLE_AVX2)
    // Indices in pixels fit 32-bit lanes for any picture the frame samples.
    if (CurrentBlitSimdPath() == BlitSimdPath::Avx2 && n.pitch % 4 == 0 &&
        int64_t(maxY + 1) * (n.pitch / 4) < (int64_t(1) << 31)) {
        // The largest displacement: |adx| and |ady| stay below the distance, so
        // neither quotient exceeds the amplitude.
        int reach = 0;
        for (int dist = 1; dist <= kMaxDistance; ++dist) reach = std::max(reach, std::abs(amplitude[dist]));
        rowworkers::ForEachRowBand(0, kClientHeight / 2 + 1, bandCost, [&](int64_t lo, int64_t hi) {
            RippleAvx2(t, amplitude, reach, d, n, c, width, height, maxX, maxY, p, lo, hi);
        });
        return 0;
    }
#endif
    // The displacement of one quarter: (|dx| amp / dist, |dy| amp / dist) for
    // |dx| <= 400 and |dy| <= 300; the other quarters mirror it (the
    // quotients are truncated toward zero, so -dx gives -ox).
    constexpr int kHalfW = kClientWidth / 2, kHalfH = kClientHeight / 2;
    static thread_local int8_t quarterTable[kHalfH + 1][kHalfW + 1][2];
    int8_t(*quarter)[kHalfW + 1][2] = quarterTable;  // this thread's table, for the bands
    rowworkers::ForEachRowBand(0, kHalfH + 1, bandCost / 2, [&](int64_t lo, int64_t hi) {
        for (int64_t ady = lo; ady < hi; ++ady) {
            const int32_t* distRow = t.distance[ady];
            for (int adx = 0; adx <= kHalfW; ++adx) {
                // floor(sqrt(dx^2 + dy^2)) + 1, from the 16.16 distance table.
                const int dist = (distRow[adx] >> 16) + 1;
                const int amp = amplitude[dist];
                quarter[ady][adx][0] = int8_t(DivideByDistance(adx * amp, dist));
                quarter[ady][adx][1] = int8_t(DivideByDistance(int(ady) * amp, dist));
            }
        }
    });
    const uint8_t* nextBase = n.At(0, 0);
    const int32_t nextPitch = int32_t(n.pitch / 4);  // in pixels
    rowworkers::ForEachRowBand(0, height, bandCost / 2, [&](int64_t lo, int64_t hi) {
        uint32_t sampled[kClientWidth + 4];
        int32_t offset[kClientWidth + 4];
        alignas(16) int16_t bias[kClientWidth + 4];
        for (int r = int(lo); r < hi; ++r) {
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
    });
    return 0;
}
