/*
 * Computes box-blurred pixels with SSE2 or AVX2, either along a row or down the columns of a
 * block. Along a row, running sums of the samples are built first, and a pixel's window is the
 * difference of two of them. Down the columns, one window per channel is carried from row to row,
 * gaining the row that enters and losing the one that leaves. Both directions then add the pixel
 * itself for the samples its window lacks, multiply by the reciprocal of the weight, truncate, and
 * store with alpha 0.
 */
#include "graphics/BlurKernels.h"

#include <algorithm>
#include <cstring>

// The scalar form of what the lanes compute; weight must not be 0. With weight 6, x = 11 gives
// 11.5 / 6 = 1.92 and so 1, while x = 12 gives 12.5 / 6 = 2.08 and so 2. Without the half, an
// exact multiple could land just below its integer when the reciprocal was rounded down.
uint32_t BlurQuotient(uint32_t x, uint32_t weight) {
    const float inverse = 1.0f / float(weight);
    return uint32_t((float(x) + 0.5f) * inverse);
}

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

// ---- One pixel in four 32-bit lanes (SSE2) ------------------------------------

inline __m128i WidenSse2(const uint8_t* p) {
    // The copy reads exactly four bytes and needs no alignment, so the last pixel of a row can be
    // widened without touching memory past it.
    uint32_t v;
    std::memcpy(&v, p, 4);
    const __m128i z = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(v)), z), z);
}

// trunc((X + 0.5) inverse) with X = window + extra pixel, in float.
inline __m128i QuotientSse2(__m128i window, __m128i pixel, __m128 extra, __m128 inverse) {
    // X is at most 255 * 510 = 130050, which a float holds exactly even with the 0.5 added, so
    // only the reciprocal and the final product round.
    const __m128 x = _mm_add_ps(_mm_cvtepi32_ps(window), _mm_mul_ps(extra, _mm_cvtepi32_ps(pixel)));
    return _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(x, _mm_set1_ps(0.5f)), inverse));
}

inline void StorePixelSse2(uint8_t* out, __m128i q) {
    // Quotients do not exceed 255, so neither saturating pack alters them; the mask then clears
    // the fourth byte, the alpha.
    const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(q, q), q);
    const uint32_t v = uint32_t(_mm_cvtsi128_si32(packed)) & 0x00FFFFFFu;
    std::memcpy(out, &v, 4);
}

inline __m128i Load4x32(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store4x32(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The running sums of the samples of [pStart, pEnd) of a line, one pixel's
// four channels at a time: prefix[4 k ..] is the sum of the first k.
inline void PrefixSse2(uint32_t* prefix, const uint8_t* line, int64_t pStart, int64_t pEnd) {
    // The leading zero entry lets a window that starts at pStart use the same subtraction as the
    // others; prefix therefore needs room for pEnd - pStart + 1 entries of four.
    __m128i sum = _mm_setzero_si128();
    Store4x32(prefix, sum);
    for (int64_t p = pStart; p < pEnd; ++p) {
        sum = _mm_add_epi32(sum, WidenSse2(line + p * 4));
        Store4x32(prefix + (p - pStart + 1) * 4, sum);
    }
}

// The pixel at t of a line from the running sums: the window's samples inside
// [lo, hi) and the pixel for each of the others.
inline void EdgePixelSse2(uint8_t* out, const uint8_t* line, const uint32_t* prefix, int64_t pStart, int64_t t,
                          const BlurShape& shape, __m128 inverse) {
    // With lo = 0, hi = 10, before = after = 2 and weight 6, position 0 gets a = 0 and b = 3:
    // three samples in the window, and the pixel counted three more times.
    const int64_t a = std::max(shape.lo, t - shape.before), b = std::min(shape.hi, t + shape.after + 1);
    const __m128 extra = _mm_set1_ps(float(int64_t(shape.weight) - (b - a)));
    const __m128i window = _mm_sub_epi32(Load4x32(prefix + (b - pStart) * 4), Load4x32(prefix + (a - pStart) * 4));
    StorePixelSse2(out, QuotientSse2(window, WidenSse2(line + t * 4), extra, inverse));
}

// The positions whose whole window lies inside [lo, hi): [from, to) within [t0, t0 + n).
inline void Interior(const BlurShape& shape, int64_t t0, int64_t n, int64_t& from, int64_t& to) {
    // With lo = 0, hi = 10, before = after = 2, t0 = 0 and n = 10 this gives [2, 8). When the
    // window is wider than [lo, hi), to collapses onto from and the range is empty, so callers
    // treat the whole row as edge.
    from = std::min(std::max(t0, shape.lo + shape.before), t0 + n);
    to = std::max(from, std::min(t0 + n, shape.hi - shape.after));
}

void RowAlongSse2(uint8_t* out, const uint8_t* line, int64_t t0, int64_t n, const BlurShape& shape,
                  BlurRowScratch& scratch) {
    // Clamping to [lo, hi) keeps samples that do not count from being read; the sums start at
    // pStart, so indices into them are relative to it.
    const int64_t pStart = std::max(shape.lo, t0 - shape.before);
    const int64_t pEnd = std::min(shape.hi, t0 + n + shape.after);
    scratch.sums.resize(size_t(pEnd - pStart + 1) * 4);
    uint32_t* prefix = scratch.sums.data();
    PrefixSse2(prefix, line, pStart, pEnd);
    const __m128 inverse = _mm_set1_ps(1.0f / float(shape.weight));
    int64_t from, to;
    Interior(shape, t0, n, from, to);
    int64_t t = t0;
    for (; t < from; ++t) EdgePixelSse2(out + (t - t0) * 4, line, prefix, pStart, t, shape, inverse);
    // An interior window has all its before + after + 1 samples, so the pixel's own share is one
    // constant for the whole loop.
    const __m128 extra = _mm_set1_ps(float(int64_t(shape.weight) - (shape.before + shape.after + 1)));
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    // The sums' entries of position t: t + enter and t + leave.
    const int64_t enter = shape.after + 1 - pStart, leave = -shape.before - pStart;
    auto quotient = [&](int64_t p) {
        const __m128i window = _mm_sub_epi32(Load4x32(prefix + (p + enter) * 4), Load4x32(prefix + (p + leave) * 4));
        return QuotientSse2(window, WidenSse2(line + p * 4), extra, inverse);
    };
    for (; t + 4 <= to; t += 4) {
        const __m128i lo = _mm_packs_epi32(quotient(t), quotient(t + 1));
        const __m128i hi = _mm_packs_epi32(quotient(t + 2), quotient(t + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (t - t0) * 4),
                         _mm_and_si128(_mm_packus_epi16(lo, hi), colour));
    }
    // Finishes the right edge and up to three interior pixels left over from the groups of four;
    // for those the clamps change nothing, so the result is the same.
    for (; t < t0 + n; ++t) EdgePixelSse2(out + (t - t0) * 4, line, prefix, pStart, t, shape, inverse);
}

// windows += enter - leave over n pixels; when out is given, the pixels of
// the row drawn from the windows.
void ColumnsStepSse2(uint32_t* windows, const uint8_t* enter, const uint8_t* leave, const uint8_t* pixels,
                     uint8_t* out, int64_t n, __m128 extra, __m128 inverse) {
    for (int64_t i = 0; i < n; ++i) {
        __m128i w = Load4x32(windows + i * 4);
        // A lane of enter - leave can be negative, but the addition wraps modulo 2^32 and the
        // window comes out right, as long as the leaving sample was added earlier.
        w = _mm_add_epi32(w, _mm_sub_epi32(WidenSse2(enter + i * 4), WidenSse2(leave + i * 4)));
        Store4x32(windows + i * 4, w);
        if (out) StorePixelSse2(out + i * 4, QuotientSse2(w, WidenSse2(pixels + i * 4), extra, inverse));
    }
}

// ---- Two pixels in eight lanes (AVX2) ---------------------------------------------

#define SORVANE_AVX2 __attribute__((target("avx2")))

// The target attribute lets these functions use AVX2 without building the whole program for it, so
// they may run only on a processor that has it.
SORVANE_AVX2 inline __m256i Widen2(const uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}
SORVANE_AVX2 inline __m256i Load8x32(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
SORVANE_AVX2 inline __m256i Quotient2(__m256i window, __m256i pixel, __m256 extra, __m256 inverse) {
    const __m256 x = _mm256_add_ps(_mm256_cvtepi32_ps(window), _mm256_mul_ps(extra, _mm256_cvtepi32_ps(pixel)));
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(x, _mm256_set1_ps(0.5f)), inverse));
}
// The same for X given whole.
SORVANE_AVX2 inline __m256i QuotientOf2(__m256i x, __m256 inverse) {
    // The caller adds the pixel as an integer, which spares the conversion and multiplication
    // Quotient2 spends on it.
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(x), _mm256_set1_ps(0.5f)), inverse));
}
// Four pairs of pixels' quotients as eight pixels, alpha 0.
SORVANE_AVX2 inline void Store8Pixels(uint8_t* out, __m256i q0, __m256i q1, __m256i q2, __m256i q3) {
    // Lane order after the packs: 0 2 4 6 | 1 3 5 7.
    const __m256i packed = _mm256_packus_epi16(_mm256_packus_epi32(q0, q1), _mm256_packus_epi32(q2, q3));
    // The 256-bit packs work within each 128-bit half, which splits even and odd pixels; indices
    // 0, 4, 1, 5 and so on interleave them back into row order.
    const __m256i ordered = _mm256_permutevar8x32_epi32(packed, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_and_si256(ordered, _mm256_set1_epi32(0x00FFFFFF)));
}

// Along the row the running sums cover t0 - before .. t0 + n + after, the
// samples outside [lo, hi) counting 0, so that every pixel's window is the
// difference of two sums the same distance apart; the pixel itself counts
// the weight the window lacks (per column, the same on every row).
SORVANE_AVX2 void RowAlongAvx2(uint8_t* out, const uint8_t* line, int64_t t0, int64_t n, const BlurShape& shape,
                               BlurRowScratch& scratch) {
    const int64_t qStart = t0 - shape.before, qEnd = t0 + n + shape.after;
    // One entry more than there are positions, for the leading zero. The vector keeps its
    // capacity, so later rows of the same size do not allocate.
    scratch.sums.resize(size_t(qEnd - qStart + 1) * 4);
    uint32_t* sums = scratch.sums.data();
    // The table is rebuilt only when t0 or n changes. The shape is not compared, so one scratch
    // must serve a single shape; the initial n of -1 forces the first build.
    if (scratch.n != n || scratch.t0 != t0) {
        scratch.extra.resize(size_t(n) * 4);
        for (int64_t t = t0; t < t0 + n; ++t) {
            const int64_t count = std::min(shape.hi, t + shape.after + 1) - std::max(shape.lo, t - shape.before);
            for (int k = 0; k < 4; ++k) scratch.extra[size_t(t - t0) * 4 + k] = float(int64_t(shape.weight) - count);
        }
        scratch.t0 = t0;
        scratch.n = n;
    }
    {
        const int64_t inFrom = std::max(qStart, shape.lo), inTo = std::max(inFrom, std::min(qEnd, shape.hi));
        __m128i sum = _mm_setzero_si128();
        Store4x32(sums, sum);
        int64_t q = qStart;
        // With lo = 0, hi = 10, before = after = 2, t0 = 0 and n = 10, qStart is -2: entries 0 to
        // 2 are zero, 3 to 12 accumulate, and 13 and 14 repeat the total. Position 0 is then entry
        // 5 minus entry 0, samples 0 to 2.
        for (; q < inFrom; ++q) Store4x32(sums + (q - qStart + 1) * 4, sum);
        for (; q < inTo; ++q) {
            int32_t v;
            std::memcpy(&v, line + q * 4, 4);
            sum = _mm_add_epi32(sum, _mm_cvtepu8_epi32(_mm_cvtsi32_si128(v)));
            Store4x32(sums + (q - qStart + 1) * 4, sum);
        }
        for (; q < qEnd; ++q) Store4x32(sums + (q - qStart + 1) * 4, sum);
    }
    int64_t from, to;
    Interior(shape, t0, n, from, to);
    // True when the weight is one more than the window length, such as weight 6 with before =
    // after = 2.
    const bool pixelOnce = int64_t(shape.weight) - (shape.before + shape.after + 1) == 1;
    const __m256 inverse = _mm256_set1_ps(1.0f / float(shape.weight));
    const float* extra = scratch.extra.data();
    // The sums' entries of position t: t + enter and t + leave.
    const int64_t enter = shape.after + 1 - qStart, leave = -shape.before - qStart;
    int64_t t = t0;
    for (; t + 8 <= t0 + n; t += 8) {
        __m256i q[4];
        if (t >= from && t + 8 <= to && pixelOnce) {
            // Whole windows, the pixel counted once more.
            for (int k = 0; k < 4; ++k) {
                const int64_t p = t + 2 * k;
                // Adjacent entries of the sums belong to adjacent positions, so one eight-lane
                // load on each side yields the windows of p and p + 1.
                const __m256i window = _mm256_sub_epi32(Load8x32(sums + (p + enter) * 4), Load8x32(sums + (p + leave) * 4));
                q[k] = QuotientOf2(_mm256_add_epi32(window, Widen2(line + p * 4)), inverse);
            }
        } else {
            for (int k = 0; k < 4; ++k) {
                const int64_t p = t + 2 * k;
                const __m256i window = _mm256_sub_epi32(Load8x32(sums + (p + enter) * 4), Load8x32(sums + (p + leave) * 4));
                q[k] = Quotient2(window, Widen2(line + p * 4), _mm256_loadu_ps(extra + (p - t0) * 4), inverse);
            }
        }
        Store8Pixels(out + (t - t0) * 4, q[0], q[1], q[2], q[3]);
    }
    const __m128 inverse1 = _mm_set1_ps(1.0f / float(shape.weight));
    // The up to seven remaining pixels need no edge case of their own: the padded sums and the
    // extra table already account for it.
    for (; t < t0 + n; ++t) {
        const __m128i window = _mm_sub_epi32(Load4x32(sums + (t + enter) * 4), Load4x32(sums + (t + leave) * 4));
        StorePixelSse2(out + (t - t0) * 4,
                       QuotientSse2(window, WidenSse2(line + t * 4), _mm_loadu_ps(extra + (t - t0) * 4), inverse1));
    }
}

// windows += enter - leave for the two pixels from i; the new windows.
SORVANE_AVX2 inline __m256i Step2(uint32_t* windows, const uint8_t* enter, const uint8_t* leave, int64_t i) {
    // Updates the windows in place, so each pair must be stepped exactly once per row.
    __m256i w = Load8x32(windows + i * 4);
    w = _mm256_add_epi32(w, _mm256_sub_epi32(Widen2(enter + i * 4), Widen2(leave + i * 4)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(windows + i * 4), w);
    return w;
}

SORVANE_AVX2 void ColumnsStepAvx2(uint32_t* windows, const uint8_t* enter, const uint8_t* leave,
                                  const uint8_t* pixels, uint8_t* out, int64_t n, float extraOf, float inverseOf) {
    const __m256 extra = _mm256_set1_ps(extraOf), inverse = _mm256_set1_ps(inverseOf);
    int64_t i = 0;
    // The exact comparison is sound because extraOf is converted from a small integer.
    if (out && extraOf == 1.0f) {
        for (; i + 8 <= n; i += 8) {
            __m256i q[4];
            for (int k = 0; k < 4; ++k)
                q[k] = QuotientOf2(_mm256_add_epi32(Step2(windows, enter, leave, i + 2 * k),
                                                    Widen2(pixels + (i + 2 * k) * 4)),
                                   inverse);
            Store8Pixels(out + i * 4, q[0], q[1], q[2], q[3]);
        }
    } else if (out) {
        for (; i + 8 <= n; i += 8) {
            __m256i q[4];
            for (int k = 0; k < 4; ++k)
                q[k] = Quotient2(Step2(windows, enter, leave, i + 2 * k), Widen2(pixels + (i + 2 * k) * 4), extra,
                                 inverse);
            Store8Pixels(out + i * 4, q[0], q[1], q[2], q[3]);
        }
    } else {
        for (; i + 2 <= n; i += 2) Step2(windows, enter, leave, i);
    }
    // Picks up at i, where the wide loops stopped, so no window is advanced twice. While priming,
    // pixels and out are null and must be passed on as null, not offset.
    ColumnsStepSse2(windows + i * 4, enter + i * 4, leave + i * 4, pixels ? pixels + i * 4 : nullptr,
                    out ? out + i * 4 : nullptr, n - i, _mm_set1_ps(extraOf), _mm_set1_ps(inverseOf));
}

}  // namespace

void BlurRowAlong(BlitSimdPath path, uint8_t* out, const uint8_t* line, int64_t t0, int64_t n,
                  const BlurShape& shape, BlurRowScratch& scratch) {
    // Any path other than Avx2, Scalar included, runs the SSE2 version.
    if (path == BlitSimdPath::Avx2)
        RowAlongAvx2(out, line, t0, n, shape, scratch);
    else
        RowAlongSse2(out, line, t0, n, shape, scratch);
}

void BlurColumnsDown(BlitSimdPath path, const BlurColumns& lines, int64_t n, int64_t first, int64_t last,
                     const BlurShape& shape) {
    std::vector<uint32_t> windows(size_t(n) * 4, 0);
    // Stands in for a row that lies outside [lo, hi), so a step can add or remove nothing without
    // a branch per pixel.
    const std::vector<uint8_t> zeros(size_t(n) * 4, 0);
    const float inverse = 1.0f / float(shape.weight);
    auto step = [&](const uint8_t* enter, const uint8_t* leave, const uint8_t* pixels, uint8_t* out, float extra) {
        if (path == BlitSimdPath::Avx2)
            ColumnsStepAvx2(windows.data(), enter, leave, pixels, out, n, extra, inverse);
        else
            ColumnsStepSse2(windows.data(), enter, leave, pixels, out, n, _mm_set1_ps(extra), _mm_set1_ps(inverse));
    };
    // Primes the windows with the rows around first that count. These steps draw nothing, so the
    // extra weight of 0 is never used.
    const int64_t firstIn = std::max(shape.lo, first - shape.before), lastIn = std::min(shape.hi - 1, first + shape.after);
    for (int64_t p = firstIn; p <= lastIn; ++p) step(lines.row(lines.context, p), zeros.data(), nullptr, nullptr, 0);
    for (int64_t t = first; t <= last; ++t) {
        const uint8_t* enter = zeros.data();
        const uint8_t* leave = zeros.data();
        // The first row finds its windows already complete and steps with zeros on both sides;
        // later rows shift by one.
        if (t > first) {
            if (t + shape.after < shape.hi) enter = lines.row(lines.context, t + shape.after);
            // A source row is read again here after earlier rows were drawn, so out must not
            // overwrite source rows that are still to leave. With before = 2 and lo = 0, row 0
            // leaves at t = 3.
            if (t - 1 - shape.before >= shape.lo) leave = lines.row(lines.context, t - 1 - shape.before);
        }
        // With hi = 10, before = after = 2 and weight 6, t = 9 counts rows 7 to 9, so the pixel
        // itself is added three times.
        const int64_t count = std::min(shape.hi - 1, t + shape.after) - std::max(shape.lo, t - shape.before) + 1;
        step(enter, leave, lines.row(lines.context, t), lines.out(lines.context, t),
             float(int64_t(shape.weight) - count));
    }
}

#else

// On targets other than x86 both functions leave their output untouched, so blurs there depend on
// the scalar path in BlendOps.
void BlurRowAlong(BlitSimdPath, uint8_t*, const uint8_t*, int64_t, int64_t, const BlurShape&, BlurRowScratch&) {}
void BlurColumnsDown(BlitSimdPath, const BlurColumns&, int64_t, int64_t, int64_t, const BlurShape&) {}

#endif
