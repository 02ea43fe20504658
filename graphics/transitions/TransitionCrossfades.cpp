// Crossfade transitions: 0, 4, 37, 68 and 73.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/RowWorkers.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionInternal.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SORVANE_GREY_AVX2 1
#endif

#include "graphics/BlitKernels.h"

using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;
using transition::Span;
using transition::ToByte;

int TransitionCrossfade(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                        int p, int) {
    if (p < 0) return 1;
    if (p >= 256) {
        Blit(dst, x, y, next, sx, sy, w, h);
        return 1;
    }
    dst->CrossFade(current, x, y, next, sx, sy, w, h, p, 0);
    return 0;
}

namespace {

// Rows q, q + 2, ... of the rectangle, q being next's interlace phase; each
// pixel's colour bytes go through `blend`, after `rowStart(dp, np, cp,
// count)` has done the first pixels of the row (it returns how many).
template <typename Blend, typename RowStart>
void BlendInterlacedRows(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                         Blend blend, RowStart rowStart) {
    const int phase = next->interlacePhase & 1;
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    if (d && n && (current == nullptr || c)) {
        Span cols{0, w};
        cols.Within(x, d.width).Within(sx, n.width);
        if (current != nullptr) cols.Within(x, c.width);
        Span rows{0, h};
        rows.Within(y, d.height).Within(sy, n.height);
        if (current != nullptr) rows.Within(y, c.height);
        int64_t first = rows.lo + ((rows.lo - phase) & 1);
        for (int64_t r = first; r < rows.hi && !cols.Empty(); r += 2) {
            uint8_t* dp = d.At(x + cols.lo, y + r);
            const uint8_t* np = n.At(sx + cols.lo, sy + r);
            const uint8_t* cp = current != nullptr ? c.At(x + cols.lo, y + r) : nullptr;
            const int64_t done = rowStart(dp, np, cp, cols.hi - cols.lo);
            dp += 4 * done;
            np += 4 * done;
            if (cp != nullptr) cp += 4 * done;
            for (int64_t i = cols.lo + done; i < cols.hi; ++i, dp += 4, np += 4) {
                for (int k = 0; k < 3; ++k) dp[k] = blend(dp[k], np[k], cp != nullptr ? cp[k] : 0);
                if (cp != nullptr) cp += 4;
            }
        }
    }
}

// The interlaced effects flip next's phase after every call, so successive
// frames alternate the rows they draw.
void FlipPhase(Image* next) { next->interlacePhase = (next->interlacePhase & 1) ^ 1; }

// The interlaced effects' opening: nothing at progress 0 or below, next's
// rectangle at 256 or above; either ends the step, and the phase flips.
bool InterlacedStepEnds(Image* dst, Image* next, int x, int y, int sx, int sy, int w, int h, int p) {
    if (p > 0 && p < 256) return false;
    if (p >= 256) Blit(dst, x, y, next, sx, sy, w, h);
    FlipPhase(next);
    return true;
}

// The interlace blend's d + (n p >> 8) - (d p >> 8) per colour byte (its low
// byte), four pixels at a time; alpha stays. Returns the pixels done.
int64_t InterlaceBlendStart(uint8_t* dp, const uint8_t* np, int64_t count, int p) {
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128(), low = _mm_set1_epi16(0xFF);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i vp = _mm_set1_epi16(int16_t(p));
    for (; i + 4 <= count; i += 4) {
        const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 4 * i));
        const __m128i vn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(np + 4 * i));
        __m128i half[2];
        for (int k = 0; k < 2; ++k) {
            const __m128i d16 = k == 0 ? _mm_unpacklo_epi8(vd, z) : _mm_unpackhi_epi8(vd, z);
            const __m128i n16 = k == 0 ? _mm_unpacklo_epi8(vn, z) : _mm_unpackhi_epi8(vn, z);
            const __m128i tn = _mm_srli_epi16(_mm_mullo_epi16(n16, vp), 8);
            const __m128i td = _mm_srli_epi16(_mm_mullo_epi16(d16, vp), 8);
            half[k] = _mm_and_si128(_mm_sub_epi16(_mm_add_epi16(d16, tn), td), low);
        }
        const __m128i v = _mm_packus_epi16(half[0], half[1]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 4 * i),
                         _mm_or_si128(_mm_and_si128(vd, alpha), _mm_andnot_si128(alpha, v)));
    }
#else
    (void)dp;
    (void)np;
    (void)count;
    (void)p;
#endif
    return i;
}

// (n p >> 8) + (o (256 - p) >> 8) per colour byte (at most 255 for p 0 ...
// 256), four pixels at a time, with n next's byte or, for kInvertNext, 255
// minus it; alpha stays. Returns the pixels done.
template <bool kInvertNext>
inline int64_t CrossfadeStart(uint8_t* dp, const uint8_t* np, const uint8_t* op, int64_t count, int p) {
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128(), ones = _mm_set1_epi8(-1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i pn = _mm_set1_epi16(int16_t(p)), pc = _mm_set1_epi16(int16_t(256 - p));
    for (; i + 4 <= count; i += 4) {
        const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 4 * i));
        __m128i vn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(np + 4 * i));
        if constexpr (kInvertNext) vn = _mm_xor_si128(vn, ones);
        const __m128i vc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(op + 4 * i));
        const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(vn, z), pn), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(vc, z), pc), 8));
        const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(vn, z), pn), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(vc, z), pc), 8));
        const __m128i v = _mm_packus_epi16(lo, hi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 4 * i),
                         _mm_or_si128(_mm_and_si128(vd, alpha), _mm_andnot_si128(alpha, v)));
    }
#else
    (void)dp;
    (void)np;
    (void)op;
    (void)count;
    (void)p;
#endif
    return i;
}

}  // namespace

int TransitionInterlaceBlend(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p,
                             int) {
    if (InterlacedStepEnds(dst, next, x, y, sx, sy, w, h, p)) return 0;
    uint8_t t[256];
    for (int v = 0; v < 256; ++v) t[v] = ToByte((v * p) >> 8);
    BlendInterlacedRows(dst, next, nullptr, x, y, sx, sy, w, h,
                        [&](uint8_t d, uint8_t n, uint8_t) { return ToByte(d + t[n] - t[d]); },
                        [p](uint8_t* dp, const uint8_t* np, const uint8_t*, int64_t count) {
                            return InterlaceBlendStart(dp, np, count, p);
                        });
    FlipPhase(next);
    return 0;
}

int TransitionNegativeInterlace(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w,
                                int h, int p, int) {
    if (InterlacedStepEnds(dst, next, x, y, sx, sy, w, h, p)) return 0;
    uint8_t tn[256], tc[256];
    for (int v = 0; v < 256; ++v) {
        tn[v] = ToByte((v * p) >> 8);
        tc[v] = ToByte((v * (256 - p)) >> 8);
    }
    BlendInterlacedRows(dst, next, current, x, y, sx, sy, w, h,
                        [&](uint8_t, uint8_t n, uint8_t c) { return ToByte(tn[255 - n] + tc[c]); },
                        [p](uint8_t* dp, const uint8_t* np, const uint8_t* cp, int64_t count) -> int64_t {
                            return cp != nullptr ? CrossfadeStart<true>(dp, np, cp, count, p) : 0;
                        });
    FlipPhase(next);
    return 0;
}

int TransitionTableCrossfade(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                             int p, int) {
    if (p <= 0) return 0;
    // 256 reproduces next exactly; larger progress values stay there.
    if (p > 256) p = 256;
    uint8_t tn[256], tc[256];
    for (int v = 0; v < 256; ++v) {
        tn[v] = ToByte((v * p) >> 8);
        tc[v] = ToByte((v * (256 - p)) >> 8);
    }
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    if (!d || !n || (current != nullptr && !c)) return 0;
    Span cols{0, w}, rows{0, h};
    cols.Within(x, d.width).Within(sx, n.width);
    rows.Within(y, d.height).Within(sy, n.height);
    if (current != nullptr) {
        cols.Within(x, c.width);
        rows.Within(y, c.height);
    }
    if (cols.Empty()) return 0;
    const int64_t count = cols.hi - cols.lo;
    // Each row reads next at (sx, sy) and the rest at its own place: the rows
    // are shared out in bands unless next is dst, whose rows may then be read
    // after another row has written them.
    rowworkers::ForEachRowBand(rows.lo, rows.hi, d.base == n.base ? 0 : count, [&](int64_t lo, int64_t hi) {
        for (int64_t j = lo; j < hi; ++j) {
            uint8_t* dp = d.At(x + cols.lo, y + j);
            const uint8_t* np = n.At(sx + cols.lo, sy + j);
            const uint8_t* op = current != nullptr ? c.At(x + cols.lo, y + j) : dp;
            int64_t i = CrossfadeStart<false>(dp, np, op, count, p);
            for (; i < count; ++i) {
                for (int k = 0; k < 3; ++k) dp[4 * i + k] = ToByte(tn[np[4 * i + k]] + tc[op[4 * i + k]]);
            }
        }
    });
    return 0;
}

namespace {

#if defined(SORVANE_GREY_AVX2)
// The first count / 8 * 8 pixels of a row of the fade through grey, eight at
// a time: each colour byte goes from current's to the grey of next (g, the
// mean of next's three colour bytes) in the first half of the progress
// (fromCurrent), and from g to next's in the second, by ((to - from) r) >> 8
// taken as the high word of ((to - from) << 7) (2 r); dst keeps its alpha.
// current is not read in the second half. Returns the pixels done.
template <bool fromCurrent>
__attribute__((target("avx2"))) int64_t GreyRowAvx2(uint8_t* dp, const uint8_t* np, const uint8_t* cp,
                                                    int64_t count, int64_t r) {
    const __m256i z = _mm256_setzero_si256(), low = _mm256_set1_epi16(0xFF);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i third = _mm256_set1_epi16(int16_t(21846));  // s / 3 = (s 21846) >> 16 for s < 32768
    const __m256i twiceR = _mm256_set1_epi16(int16_t(2 * r));
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i vd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp + 4 * i));
        const __m256i vn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(np + 4 * i));
        __m256i vc = z;
        if constexpr (fromCurrent) vc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cp + 4 * i));
        __m256i half[2];
        for (int k = 0; k < 2; ++k) {
            const __m256i n16 = k == 0 ? _mm256_unpacklo_epi8(vn, z) : _mm256_unpackhi_epi8(vn, z);
            // blue + green + red in each colour word of the pixel.
            const __m256i rot1 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(n16, 0xC9), 0xC9);
            const __m256i rot2 = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(n16, 0xD2), 0xD2);
            const __m256i g = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_add_epi16(n16, rot1), rot2), third);
            __m256i from, to;
            if constexpr (fromCurrent) {
                from = k == 0 ? _mm256_unpacklo_epi8(vc, z) : _mm256_unpackhi_epi8(vc, z);
                to = g;
            } else {
                from = g;
                to = n16;
            }
            const __m256i step = _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(to, from), 7), twiceR);
            half[k] = _mm256_and_si256(_mm256_add_epi16(from, step), low);
        }
        const __m256i v = _mm256_packus_epi16(half[0], half[1]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + 4 * i),
                            _mm256_or_si256(_mm256_and_si256(vd, alpha), _mm256_andnot_si256(alpha, v)));
    }
    return i;
}
#endif

}  // namespace

int TransitionFadeThroughGrey(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                              int) {
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    if (!d || !n || !c) return 0;
    const int64_t r = (2 * int64_t(p)) % 256;
    Span cols{0, w}, rows{0, h};
    cols.Within(x, d.width).Within(x, n.width).Within(x, c.width);
    rows.Within(y, d.height).Within(y, n.height).Within(y, c.height);
    if (cols.Empty()) return 0;
    // Each row reads only its own pixels: the rows are shared out in bands.
    const int64_t count = cols.hi - cols.lo;
#if defined(SORVANE_GREY_AVX2)
    const bool avx2 = CurrentBlitSimdPath() == BlitSimdPath::Avx2;
#endif
    rowworkers::ForEachRowBand(rows.lo, rows.hi, count, [&](int64_t lo, int64_t hi) {
        for (int64_t j = lo; j < hi; ++j) {
            uint8_t* dp = d.At(x + cols.lo, y + j);
            const uint8_t* np = n.At(x + cols.lo, y + j);
            const uint8_t* cp = c.At(x + cols.lo, y + j);
            int64_t i = 0;
#if defined(SORVANE_GREY_AVX2)
            if (avx2) i = p < 128 ? GreyRowAvx2<true>(dp, np, cp, count, r) : GreyRowAvx2<false>(dp, np, cp, count, r);
#endif
#if defined(__SSE2__)
            const __m128i z = _mm_setzero_si128(), low = _mm_set1_epi16(0xFF);
            const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
            const __m128i third = _mm_set1_epi16(int16_t(21846));  // s / 3 = (s 21846) >> 16 for s < 32768
            const __m128i twiceR = _mm_set1_epi16(int16_t(2 * r));
            for (; i + 4 <= count; i += 4) {
                const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 4 * i));
                const __m128i vn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(np + 4 * i));
                const __m128i vc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp + 4 * i));
                __m128i half[2];
                for (int k = 0; k < 2; ++k) {
                    const __m128i n16 = k == 0 ? _mm_unpacklo_epi8(vn, z) : _mm_unpackhi_epi8(vn, z);
                    const __m128i c16 = k == 0 ? _mm_unpacklo_epi8(vc, z) : _mm_unpackhi_epi8(vc, z);
                    // blue + green + red in each colour word of the pixel.
                    const __m128i rot1 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(n16, 0xC9), 0xC9);
                    const __m128i rot2 = _mm_shufflehi_epi16(_mm_shufflelo_epi16(n16, 0xD2), 0xD2);
                    const __m128i g = _mm_mulhi_epu16(_mm_add_epi16(_mm_add_epi16(n16, rot1), rot2), third);
                    // from + ((to - from) r) >> 8, the product's high word as in the rule wipe.
                    const __m128i from = p < 128 ? c16 : g, to = p < 128 ? g : n16;
                    const __m128i step = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(to, from), 7), twiceR);
                    half[k] = _mm_and_si128(_mm_add_epi16(from, step), low);
                }
                const __m128i v = _mm_packus_epi16(half[0], half[1]);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 4 * i),
                                 _mm_or_si128(_mm_and_si128(vd, alpha), _mm_andnot_si128(alpha, v)));
            }
#endif
            for (; i < count; ++i) {
                const uint8_t* npx = np + 4 * i;
                const uint8_t* cpx = cp + 4 * i;
                const int g = (int(npx[0]) + npx[1] + npx[2]) / 3;
                uint32_t out;
                std::memcpy(&out, dp + 4 * i, 4);
                out &= 0xFF000000u;
                for (int k = 0; k < 3; ++k) {
                    const int v = p < 128 ? cpx[k] + (((g - cpx[k]) * int(r)) >> 8) : g + (((npx[k] - g) * int(r)) >> 8);
                    out |= uint32_t(v & 0xFF) << (8 * k);
                }
                std::memcpy(dp + 4 * i, &out, 4);
            }
        }
    });
    return 0;
}
