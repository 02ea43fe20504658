// Swirls: 16, 17 and 18. Each pixel of the rectangle samples the moving
// picture at a point turned around the centre by an angle that grows toward
// the centre.

#include "graphics/Blit.h"
#include "graphics/Image.h"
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
#define SORVANE_SWIRL_AVX2 1
#endif

#include "graphics/BlitKernels.h"

using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;
using transition::Span;

namespace {

enum class SwirlMix {
    Replace,   // dst takes S's colour
    FadeOver,  // dst = (dst * p + S * (256 - p)) >> 8
    FadeIn,    // dst = (S * p + dst * (256 - p)) >> 8
};

// The colour bytes of the sample s mixed into dst's pixel d, which keeps its
// alpha.
inline uint32_t MixPixel(uint32_t d, uint32_t s, SwirlMix mix, int p) {
    if (mix == SwirlMix::Replace) return (d & 0xFF000000u) | (s & 0x00FFFFFFu);
    uint32_t mixed = d & 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
        const int dc = int((d >> (8 * k)) & 0xFF), sc = int((s >> (8 * k)) & 0xFF);
        const int v = mix == SwirlMix::FadeOver ? (dc * p + sc * (256 - p)) >> 8 : (sc * p + dc * (256 - p)) >> 8;
        mixed |= uint32_t(v & 0xFF) << (8 * k);
    }
    return mixed;
}

// The mix over a row of gathered samples; entries whose sample lies outside
// the moving picture (mask 0) keep dst's pixel.
void MixRow(uint32_t* dp, const uint32_t* sampled, const uint32_t* mask, int n, SwirlMix mix, int p) {
    int j = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i z = _mm_setzero_si128();
    // dst weight and sample weight as 16-bit pairs for madd: FadeOver weighs
    // dst by p, FadeIn the sample.
    const int wd = mix == SwirlMix::FadeOver ? p : 256 - p, ws = 256 - wd;
    const __m128i weights = _mm_set1_epi32(int(uint32_t(uint16_t(wd)) | uint32_t(uint16_t(ws)) << 16));
    for (; j + 4 <= n; j += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + j));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sampled + j));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + j));
        __m128i out;
        if (mix == SwirlMix::Replace) {
            out = _mm_or_si128(_mm_and_si128(d, alpha), _mm_andnot_si128(alpha, s));
        } else {
            // Bytes d0 s0 d1 s1 ... widened to words, then d w_d + s w_s per channel.
            const __m128i lo = _mm_unpacklo_epi8(d, s), hi = _mm_unpackhi_epi8(d, s);
            const __m128i a = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(lo, z), weights), 8);
            const __m128i b = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(lo, z), weights), 8);
            const __m128i c = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(hi, z), weights), 8);
            const __m128i e = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(hi, z), weights), 8);
            // Each 32-bit lane holds one channel (0 ... 255): pack to bytes.
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, e));
            out = _mm_or_si128(_mm_and_si128(d, alpha), _mm_andnot_si128(alpha, bytes));
        }
        out = _mm_or_si128(_mm_and_si128(m, out), _mm_andnot_si128(m, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + j), out);
    }
#endif
    for (; j < n; ++j) {
        if (mask[j] != 0) dp[j] = MixPixel(dp[j], sampled[j], mix, p);
    }
}

#if defined(SORVANE_SWIRL_AVX2)
#define SORVANE_AVX2 __attribute__((target("avx2")))

// floor(c u / 2^16) and floor(-c u / 2^16) lane by lane, for |c| <= 2^16 and
// |u| < 2^18, in 32-bit lanes: with u = 256 uh + ul (0 <= ul < 256),
// floor(c u / 2^16) = (c uh + (c ul >> 8)) >> 8, and the negation's floor is
// one below minus that unless c u is a multiple of 2^16, which its low word
// (the wrapped 32-bit product) tells.
// When |u| < 2^15 the product itself fits a lane (`small`), and so does its
// negation.
template <bool small>
[[gnu::always_inline]] SORVANE_AVX2 inline void ShiftedProducts(__m256i c, __m256i uh, __m256i ul, __m256i u, __m256i& pos, __m256i& neg) {
    const __m256i product = _mm256_mullo_epi32(c, u);  // exact when small, else its low word only
    if (small) {
        pos = _mm256_srai_epi32(product, 16);
        neg = _mm256_srai_epi32(_mm256_sub_epi32(_mm256_setzero_si256(), product), 16);
        return;
    }
    const __m256i a = _mm256_mullo_epi32(c, uh);
    const __m256i b = _mm256_srai_epi32(_mm256_mullo_epi32(c, ul), 8);
    pos = _mm256_srai_epi32(_mm256_add_epi32(a, b), 8);
    const __m256i low = _mm256_and_si256(product, _mm256_set1_epi32(0xFFFF));
    const __m256i exact = _mm256_cmpeq_epi32(low, _mm256_setzero_si256());
    neg = _mm256_sub_epi32(_mm256_xor_si256(pos, _mm256_set1_epi32(-1)), exact);
}

// The swirl's constants of one frame for the AVX2 rows.
struct SwirlLanes {
    const uint32_t* source;  // the moving picture's first pixel
    int32_t pitch;           // of the moving picture, in pixels
    int32_t width, height;   // of the moving picture
    int32_t baseX, baseY;
    int32_t D0;
    // The turn's cosine and sine by t = (D0 - distance) >> 16, t from tLow up.
    const int32_t* turnCos;
    const int32_t* turnSin;
    int32_t tLow;
};

// The index of a sample that lies outside the moving picture: the top bit
// set and 0 below it (the indices of samples inside stay below 2^31).
constexpr uint32_t kOutside = 0x80000000u;

// The moving picture's bounds and pitch in every lane. They are held in
// registers for a whole row pair: the stores of the indices could otherwise
// alias the frame's constants, which would then be read again for each store.
struct PictureLanes {
    __m256i lastColumn, lastRow, pitch, outside;
};

// The sample indices (in pixels) of one set of eight lanes, kOutside where
// the sample lies outside the moving picture, stored in column order
// (reversed for the left side, whose columns fall as adx grows).
[[gnu::always_inline]] SORVANE_AVX2 inline void PlaceLanes(const PictureLanes& l, __m256i X, __m256i Y, int32_t* off,
                                                          bool reverse) {
    const __m256i inside = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_min_epu32(X, l.lastColumn), X),
                                            _mm256_cmpeq_epi32(_mm256_min_epu32(Y, l.lastRow), Y));
    __m256i index = _mm256_blendv_epi8(l.outside, _mm256_add_epi32(_mm256_mullo_epi32(Y, l.pitch), X), inside);
    if (reverse) index = _mm256_permutevar8x32_epi32(index, _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(off), index);
}

// The samples of one pair of rows (cy - ady above, cy + ady below), for
// adx 0 ... M - 1 (M a multiple of 8) at once: entry M + adx of a row's
// buffers is column cx + adx, entry M - adx column cx - adx. rad holds the
// distance row (M entries), uh / ul / u the spread split as ShiftedProducts
// takes it.
template <bool small>
SORVANE_AVX2 void PlaceRowPairAvx2(const SwirlLanes& f, const int32_t* rad, const int32_t* uh, const int32_t* ul,
                                   const int32_t* u, int M, int64_t v, bool top, bool bottom, int32_t* offTop,
                                   int32_t* offBottom) {
    const PictureLanes l{_mm256_set1_epi32(f.width - 1), _mm256_set1_epi32(f.height - 1), _mm256_set1_epi32(f.pitch),
                         _mm256_set1_epi32(int32_t(kOutside))};
    const int32_t d0 = f.D0, tLow = f.tLow;
    const int32_t* const turnCos = f.turnCos;
    const int32_t* const turnSin = f.turnSin;
    const __m256i D0 = _mm256_set1_epi32(d0);
    const __m256i bX = _mm256_set1_epi32(f.baseX), bY = _mm256_set1_epi32(f.baseY);
    const int32_t v32 = int32_t(v);
    const __m256i vv = _mm256_set1_epi32(v32), vh = _mm256_set1_epi32(v32 >> 8), vl = _mm256_set1_epi32(v32 & 255);
    for (int a0 = 0; a0 < M; a0 += 8) {
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rad + a0));
        const __m256i tv = _mm256_srai_epi32(_mm256_sub_epi32(D0, r), 16);
        // The distance grows with adx by at most one whole pixel a step, so t
        // falls by at most 1 a lane: the eight lanes' t lie within the eight
        // entries from the last lane's t, and a permutation picks them.
        const int32_t tLast = (d0 - rad[a0 + 7]) >> 16;
        const __m256i pick = _mm256_sub_epi32(tv, _mm256_set1_epi32(tLast));
        const int32_t at = tLast - tLow;
        const __m256i C = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(turnCos + at)), pick);
        const __m256i S = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(turnSin + at)), pick);
        const __m256i vuh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(uh + a0));
        const __m256i vul = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ul + a0));
        const __m256i vu = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + a0));
        __m256i cuP, cuN, suP, suN, svP, svN, cvP, cvN;
        ShiftedProducts<small>(C, vuh, vul, vu, cuP, cuN);
        ShiftedProducts<small>(S, vuh, vul, vu, suP, suN);
        ShiftedProducts<small>(S, vh, vl, vv, svP, svN);
        ShiftedProducts<small>(C, vh, vl, vv, cvP, cvN);
        const __m256i xR = _mm256_add_epi32(bX, cuP), xL = _mm256_add_epi32(bX, cuN);
        const __m256i yR = _mm256_add_epi32(bY, suP), yL = _mm256_add_epi32(bY, suN);
        if (bottom) {
            PlaceLanes(l, _mm256_sub_epi32(xR, svP), _mm256_add_epi32(yR, cvP), offBottom + M + a0, false);
            PlaceLanes(l, _mm256_sub_epi32(xL, svP), _mm256_add_epi32(yL, cvP), offBottom + M - a0 - 7, true);
        }
        if (top) {
            PlaceLanes(l, _mm256_sub_epi32(xR, svN), _mm256_add_epi32(yR, cvN), offTop + M + a0, false);
            PlaceLanes(l, _mm256_sub_epi32(xL, svN), _mm256_add_epi32(yL, cvN), offTop + M - a0 - 7, true);
        }
    }
}

// The gather of one row's samples and their mix over the row bp (dst's own
// row, or the row of the picture copied under the swirl) into dst; entries
// whose sample lies outside the moving picture (index kOutside) take bp's
// pixel, and eight such entries load no samples. The mix is a template
// argument so that the loop holds none of its choices.
template <SwirlMix mix>
SORVANE_AVX2 void GatherMixRowAvx2(uint32_t* dp, const uint32_t* bp, const uint32_t* source, const int32_t* off,
                                   int n, int p) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i z = _mm256_setzero_si256();
    const int wd = mix == SwirlMix::FadeOver ? p : 256 - p, ws = 256 - wd;
    const __m256i vwd = _mm256_set1_epi16(int16_t(wd)), vws = _mm256_set1_epi16(int16_t(ws));
    int j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bp + j));
        // All ones in the entries whose sample lies outside.
        const __m256i outside = _mm256_srai_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(off + j)), 31);
        if (_mm256_movemask_ps(_mm256_castsi256_ps(outside)) == 0xFF) {
            if (bp != dp) _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + j), d);
            continue;
        }
        // Plain loads: on some processors they beat the gather instruction.
        // The indices are read two at a time, as the loads are what the loop
        // waits on; an outside entry reads the picture's first pixel.
        alignas(32) uint32_t gathered[8];
        for (int k = 0; k < 8; k += 2) {
            uint64_t pair;
            std::memcpy(&pair, off + j + k, 8);
            pair &= 0x7FFFFFFF7FFFFFFFu;
            gathered[k] = source[uint32_t(pair)];
            gathered[k + 1] = source[uint32_t(pair >> 32)];
        }
        const __m256i s = _mm256_load_si256(reinterpret_cast<const __m256i*>(gathered));
        __m256i colour;
        if constexpr (mix == SwirlMix::Replace) {
            colour = s;
        } else {
            // d wd + s ws stays below 2^16 (the weights add up to 256).
            const __m256i lo = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), vwd),
                                 _mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), vws)),
                8);
            const __m256i hi = _mm256_srli_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), vwd),
                                 _mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), vws)),
                8);
            colour = _mm256_packus_epi16(lo, hi);
        }
        // d's alpha byte, and all of d where the sample lies outside.
        const __m256i out = _mm256_blendv_epi8(colour, d, _mm256_or_si256(outside, alpha));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + j), out);
    }
    for (; j < n; ++j) {
        const uint32_t index = uint32_t(off[j]);
        dp[j] = index != kOutside ? MixPixel(bp[j], source[index], mix, p) : bp[j];
    }
}

#endif  // SORVANE_SWIRL_AVX2

#if defined(SORVANE_SWIRL_AVX2)
// Swirl's quadrant loop through the AVX2 rows: the sample indices of a row
// pair (cy - ady, cy + ady) first, then the gather and mix of its
// two rows. The frame's tables are made once; the row pairs are shared out
// in bands over the row workers.
void SwirlAvx2(const TransitionTable& t, const PixelRows& d, const SourceRows& s, int x, int y, const Span& cols,
               const Span& rows, int64_t cx, int64_t cy, int64_t D0, int64_t K, int64_t q, SwirlMix mix, int64_t p,
               int64_t maxAdx, int64_t maxAdy, const SourceRows* base) {
    const int M = int((maxAdx + 8) / 8 * 8);
    const size_t rowEntries = size_t(2 * M + 8);
    const size_t quarter = static_cast<size_t>(M);
    std::vector<int32_t> uh(quarter), ul(quarter), u(quarter);
    for (int adx = 0; adx < M; ++adx) {
        const int64_t spread = q != 0 ? (int64_t(adx) * 256) / q : adx;
        u[adx] = int32_t(spread);
        uh[adx] = int32_t(spread >> 8);
        ul[adx] = int32_t(spread & 255);
    }
    SwirlLanes f;
    f.source = reinterpret_cast<const uint32_t*>(s.base);
    f.pitch = int32_t(s.pitch / 4);
    f.width = s.width;
    f.height = s.height;
    f.baseX = int32_t(x + cx);
    f.baseY = int32_t(y + cy);
    f.D0 = int32_t(D0);
    // t = (D0 - distance) >> 16 over every distance of the table, with eight
    // entries to spare for the lanes' windows: the turn a = (t K) >> 7 and
    // its cosine and sine, as the scalar rows take them.
    const int32_t tHigh = int32_t(D0 >> 16) + 1;
    f.tLow = int32_t((D0 - int64_t(t.distance[TransitionTable::kDistanceRows - 1][TransitionTable::kDistanceColumns - 1])) >> 16) - 1;
    std::vector<int32_t> turnCos(size_t(tHigh - f.tLow + 9)), turnSin(turnCos.size());
    for (size_t k = 0; k < turnCos.size(); ++k) {
        const int64_t a = ((int64_t(f.tLow) + int64_t(k)) * K) >> 7;
        turnCos[k] = t.cosine[uint64_t(-a) & 511];
        turnSin[k] = t.cosine[uint64_t(-a - 128) & 511];
    }
    f.turnCos = turnCos.data();
    f.turnSin = turnSin.data();
    const int n = int(cols.hi - cols.lo);
    const int64_t first = cols.lo - cx + M;  // the buffer entry of column cols.lo
    // M <= 600: the lanes read the distance row itself.
    static_assert(TransitionTable::kDistanceColumns % 8 == 0);
    auto rowsOf = [&](int64_t ady, bool& top, bool& bottom) {
        const int64_t iTop = cy - ady, iBottom = cy + ady;
        top = iTop >= rows.lo && iTop < rows.hi;
        bottom = ady != 0 && iBottom >= rows.lo && iBottom < rows.hi;
        return top || bottom;
    };
    auto rowPixels = [&](int64_t ady, int half) {
        const int64_t i = half == 0 ? cy - ady : cy + ady;
        return reinterpret_cast<uint32_t*>(d.At(x + cols.lo, y + i));
    };
    auto underPixels = [&](int64_t ady, int half) -> const uint32_t* {
        if (base == nullptr) return rowPixels(ady, half);
        const int64_t i = half == 0 ? cy - ady : cy + ady;
        return reinterpret_cast<const uint32_t*>(base->At(x + cols.lo, y + i));
    };
    auto gatherMix = mix == SwirlMix::Replace  ? GatherMixRowAvx2<SwirlMix::Replace>
                     : mix == SwirlMix::FadeOver ? GatherMixRowAvx2<SwirlMix::FadeOver>
                                                 : GatherMixRowAvx2<SwirlMix::FadeIn>;
    // The row pairs ady = lo ... hi - 1; each writes only its own two rows.
    // The samples of neighbouring rows lie close together in the moving
    // picture, so a pair finds most of its samples' lines in the cache where
    // the pair before left them, and the rows themselves stream in order.
    auto band = [&](int64_t lo, int64_t hi) {
        std::vector<int32_t> off[2];  // above and below the centre
        for (int half = 0; half < 2; ++half) off[half].resize(rowEntries);
        for (int64_t ady = lo; ady < hi; ++ady) {
            bool has[2];
            if (!rowsOf(ady, has[0], has[1])) continue;
            const int64_t v = q != 0 ? (ady * 256) / q : ady;
            // The spreads grow with adx and ady: the row's largest is at M - 1.
            const auto place =
                u[size_t(M - 1)] < 32768 && v < 32768 ? PlaceRowPairAvx2<true> : PlaceRowPairAvx2<false>;
            place(f, t.distance[ady], uh.data(), ul.data(), u.data(), M, v, has[0], has[1], off[0].data(),
                  off[1].data());
            for (int half = 0; half < 2; ++half) {
                if (!has[half]) continue;
                gatherMix(rowPixels(ady, half), underPixels(ady, half), f.source, off[half].data() + first, n,
                          int(p));
            }
        }
    };
    // The pairs from the first one with a row inside the rectangle.
    int64_t start = 0;
    for (bool top, bottom; start <= maxAdy && !rowsOf(start, top, bottom);) ++start;
    rowworkers::ForEachRowBand(start, maxAdy + 1, 2 * int64_t(n), band);
}
#endif

// True when the AVX2 rows draw the frame: the processor has them, the sample
// indices fit 32-bit lanes, and the moving picture is not dst itself.
bool SwirlRunsAvx2(const PixelRows& d, const SourceRows& s) {
#if defined(SORVANE_SWIRL_AVX2)
    return CurrentBlitSimdPath() == BlitSimdPath::Avx2 && d && s && s.base != d.base && s.pitch % 4 == 0 &&
           int64_t(s.height) * (s.pitch / 4) < (int64_t(1) << 31);
#else
    (void)d;
    (void)s;
    return false;
#endif
}

// The sampling of one swirl frame over the w x h rectangle at (x, y) of dst;
// S is read at (x + X, y + Y). K is the turn factor; q the scale divisor (0
// for no scaling). Pixels whose distance lies beyond the table are skipped.
// base (or null) is copied to the rectangle of dst before the sampling.
// Each row is done in passes: the sample positions, then the gather of the
// samples, then the mix, so that the gather's loads overlap.
void Swirl(const TransitionTable& t, Image* dst, Image* moving, int x, int y, int w, int h, int64_t cx, int64_t cy,
           int64_t K, int64_t q, SwirlMix mix, int64_t p, Image* base) {
    PixelRows d = PixelsOf(dst);
    SourceRows s = SourcePixelsOf(moving);
    const bool covered = TransitionTable::CoversDistance(cy, cx);
    Span cols{0, w}, rows{0, h};
    if (d) {
        cols.Within(x, d.width);
        rows.Within(y, d.height);
        // Columns and rows beyond the distance table are skipped.
        cols.lo = std::max<int64_t>(cols.lo, cx - (TransitionTable::kDistanceColumns - 1));
        cols.hi = std::min<int64_t>(cols.hi, cx + TransitionTable::kDistanceColumns);
        rows.lo = std::max<int64_t>(rows.lo, cy - (TransitionTable::kDistanceRows - 1));
        rows.hi = std::min<int64_t>(rows.hi, cy + TransitionTable::kDistanceRows);
    }
    const bool avx2 = SwirlRunsAvx2(d, s);
#if defined(SORVANE_SWIRL_AVX2)
    // base is copied under the swirl first. When that copy is a plain one of
    // a rectangle inside dst and base, and the swirl covers the rectangle
    // whole, the AVX2 rows read base's pixels instead (one pass over dst).
    SourceRows under;
    if (base != nullptr && avx2 && covered && s.base != d.base) {
        under = SourcePixelsOf(base);
        const bool inside = under && x >= 0 && y >= 0 && w > 0 && h > 0 && int64_t(x) + w <= d.width &&
                            int64_t(y) + h <= d.height && int64_t(x) + w <= under.width &&
                            int64_t(y) + h <= under.height;
        if (!inside || cols.lo != 0 || cols.hi != w || rows.lo != 0 || rows.hi != h) under = SourceRows{};
    }
    if (base != nullptr && !under) Blit(dst, x, y, base, x, y, w, h);
#else
    if (base != nullptr) Blit(dst, x, y, base, x, y, w, h);
#endif
    if (!d || !s || !covered) return;
    const int64_t D0 = t.distance[cy][cx];
    if (cols.Empty() || rows.Empty()) return;
    const size_t n = static_cast<size_t>(cols.hi - cols.lo);
    // The samples are read from the picture being written only when the two
    // are one picture: then each pixel is sampled and mixed in turn.
    const int32_t* cosine = t.cosine;
    const int64_t baseX = x + cx, baseY = y + cy;
    if (s.base == d.base) {
        // The spread u = dx * 256 / q depends on the column only.
        std::vector<int64_t> spread(n);
        for (int64_t j = cols.lo; j < cols.hi; ++j) spread[j - cols.lo] = q != 0 ? ((j - cx) * 256) / q : j - cx;
        for (int64_t i = rows.lo; i < rows.hi; ++i) {
            const int64_t dy = i - cy;
            const int64_t ady = dy < 0 ? -dy : dy;
            const int64_t v = q != 0 ? (dy * 256) / q : dy;
            const int32_t* distRow = t.distance[ady];
            uint32_t* dp = reinterpret_cast<uint32_t*>(d.At(x + cols.lo, y + i));
            for (int64_t j = cols.lo; j < cols.hi; ++j) {
                const int64_t dx = j - cx;
                const int64_t rad = distRow[dx < 0 ? -dx : dx];
                const int64_t a = (((D0 - rad) >> 16) * K) >> 7;
                const int64_t C = cosine[uint64_t(-a) & 511], Sn = cosine[uint64_t(-a - 128) & 511];
                const int64_t u = spread[j - cols.lo];
                const int64_t X = baseX + ((C * u) >> 16) - ((Sn * v) >> 16);
                const int64_t Y = baseY + ((Sn * u) >> 16) + ((C * v) >> 16);
                if (X < 0 || Y < 0 || X >= s.width || Y >= s.height) continue;
                uint32_t sample;
                std::memcpy(&sample, s.base + Y * s.pitch + X * 4, 4);
                dp[j - cols.lo] = MixPixel(dp[j - cols.lo], sample, mix, int(p));
            }
        }
        return;
    }
    // The angle depends on the distance alone and the spreads u(dx), v(dy)
    // are odd (the divisions truncate toward zero), so the four pixels at
    // (cx +- adx, cy +- ady) share the turn and the products C u, S v, S u,
    // C v up to their signs: each product is formed once, and the floor of
    // its negation is (-P) >> 16.
    const int64_t maxAdx = std::max(std::abs(cols.lo - cx), std::abs(cols.hi - 1 - cx));
    const int64_t maxAdy = std::max(std::abs(rows.lo - cy), std::abs(rows.hi - 1 - cy));
#if defined(SORVANE_SWIRL_AVX2)
    if (avx2) {
        SwirlAvx2(t, d, s, x, y, cols, rows, cx, cy, D0, K, q, mix, p, maxAdx, maxAdy, under ? &under : nullptr);
        return;
    }
#endif
    // Per row the byte offset of each sample and its mask (all ones when the
    // sample lies inside the picture; outside, offset 0 and mask 0), so that
    // the gather runs without branches.
    std::vector<int64_t> spread(size_t(maxAdx) + 1);  // u at +adx
    for (int64_t adx = 0; adx <= maxAdx; ++adx) spread[adx] = q != 0 ? (adx * 256) / q : adx;
    const uint64_t width = uint64_t(s.width), height = uint64_t(s.height);
    // The row pairs ady = lo ... hi - 1, each band with rows of its own.
    auto band = [&](int64_t lo, int64_t hi) {
        std::vector<int64_t> offTop(n), offBottom(n);
        std::vector<uint32_t> maskTop(n), maskBottom(n), sampled(n);
        auto place = [&](int64_t* off, uint32_t* mask, int64_t j, int64_t X, int64_t Y) {
            const bool inside = uint64_t(X) < width && uint64_t(Y) < height;
            off[j - cols.lo] = inside ? Y * s.pitch + X * 4 : 0;
            mask[j - cols.lo] = inside ? 0xFFFFFFFFu : 0;
        };
        auto finishRow = [&](const int64_t* off, const uint32_t* mask, int64_t i) {
            const uint8_t* source = s.base;
            uint32_t* out = sampled.data();
            for (size_t k = 0; k < n; ++k) std::memcpy(out + k, source + off[k], 4);
            MixRow(reinterpret_cast<uint32_t*>(d.At(x + cols.lo, y + i)), out, mask, int(n), mix, int(p));
        };
        for (int64_t ady = lo; ady < hi; ++ady) {
            const int64_t iTop = cy - ady, iBottom = cy + ady;
            const bool top = iTop >= rows.lo && iTop < rows.hi;
            const bool bottom = ady != 0 && iBottom >= rows.lo && iBottom < rows.hi;
            if (!top && !bottom) continue;
            const int64_t v = q != 0 ? (ady * 256) / q : ady;  // v at +ady; -v at -ady
            const int32_t* distRow = t.distance[ady];
            for (int64_t adx = 0; adx <= maxAdx; ++adx) {
                const int64_t jLeft = cx - adx, jRight = cx + adx;
                const bool left = jLeft >= cols.lo && jLeft < cols.hi;
                const bool right = adx != 0 && jRight >= cols.lo && jRight < cols.hi;
                if (!left && !right) continue;
                const int64_t a = (((D0 - distRow[adx]) >> 16) * K) >> 7;
                const int64_t C = cosine[uint64_t(-a) & 511], Sn = cosine[uint64_t(-a - 128) & 511];
                const int64_t u = spread[adx];
                const int64_t Cu = C * u, Sv = Sn * v, Su = Sn * u, Cv = C * v;
                const int64_t cuP = Cu >> 16, cuN = (-Cu) >> 16, svP = Sv >> 16, svN = (-Sv) >> 16;
                const int64_t suP = Su >> 16, suN = (-Su) >> 16, cvP = Cv >> 16, cvN = (-Cv) >> 16;
                if (bottom) {
                    if (right) place(offBottom.data(), maskBottom.data(), jRight, baseX + cuP - svP, baseY + suP + cvP);
                    if (left) place(offBottom.data(), maskBottom.data(), jLeft, baseX + cuN - svP, baseY + suN + cvP);
                }
                if (top) {
                    if (right) place(offTop.data(), maskTop.data(), jRight, baseX + cuP - svN, baseY + suP + cvN);
                    if (left) place(offTop.data(), maskTop.data(), jLeft, baseX + cuN - svN, baseY + suN + cvN);
                }
            }
            if (top) finishRow(offTop.data(), maskTop.data(), iTop);
            if (bottom) finishRow(offBottom.data(), maskBottom.data(), iBottom);
        }
    };
    rowworkers::ForEachRowBand(0, maxAdy + 1, 2 * int64_t(n), band);
}

int SwirlAway(Image* dst, Image* next, Image* current, int x, int y, int w, int h, int p, int flag, bool zoom) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    // `under` is copied to the rectangle of dst first (by Swirl).
    Image *moving, *under;
    int64_t K, q;
    SwirlMix mix;
    if (flag == 0) {
        under = next;
        moving = current;
        K = 2 * int64_t(p);
        q = 256 - p;
        mix = SwirlMix::FadeOver;
    } else {
        under = current;
        moving = next;
        K = 2 * (256 - int64_t(p));
        q = p;
        mix = SwirlMix::FadeIn;
    }
    if (zoom) {
        mix = SwirlMix::Replace;
    } else {
        q = 0;
    }
    Swirl(*table, dst, moving, x, y, w, h, w / 2, h / 2, K, q, mix, p, under);
    return 0;
}

}  // namespace

int TransitionSwirlZoom(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                        int flag) {
    return SwirlAway(dst, next, current, x, y, w, h, p, flag & 0xFF, true);
}

int TransitionSwirlFade(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                        int flag) {
    return SwirlAway(dst, next, current, x, y, w, h, p, flag & 0xFF, false);
}

int TransitionSwirlBlendIn(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p, 255)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    Swirl(*table, dst, next, x, y, w, h, w >> 1, h >> 1, 2 * (255 - int64_t(p)), 0, SwirlMix::FadeIn, p, nullptr);
    return 0;
}
