// Mask wipes over gRuleImage (32, 40-59, 69, 70) and the gradient wipes
// (62-67).

#include "graphics/transitions/RuleWipe.h"

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/RowWorkers.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/TransitionInternal.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SORVANE_RULE_AVX2 1
#endif

#include "graphics/BlitKernels.h"

using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;
using transition::Span;

Image* gRuleImage = nullptr;

namespace {

const char* const kMaskFiles[] = {
    "bmp\\mask01.bmp", "bmp\\mask02.bmp", "bmp\\mask03.bmp", "bmp\\mask04.bmp", "bmp\\mask05.bmp",
    "bmp\\mask06.bmp", "bmp\\mask07.bmp", "bmp\\mask08.bmp", "bmp\\mask09.bmp", "bmp\\mask10.bmp",
    "bmp\\mask11.bmp", "bmp\\mask12.bmp", "bmp\\mask13.bmp", "bmp\\mask14.bmp", "bmp\\mask15.bmp",
    "bmp\\mask16.bmp", "bmp\\mask17.bmp", "bmp\\mask18.bmp", "bmp\\mask19.bmp", "bmp\\mask20.bmp",
    "bmp\\mask30.bmp", "bmp\\mask31.bmp", "bmp\\mask32.bmp", "bmp\\mask33.bmp", "bmp\\mask34.bmp",
    "bmp\\mask35.bmp", "bmp\\mask36.bmp", "bmp\\mask37.bmp",
};

// The pixels a mask wipe may touch: the rectangle cut to dst, next and
// current. The rule image must cover all of it, or the wipe draws nothing.
struct MaskArea {
    PixelRows d;
    SourceRows n, c, rule;
    Span cols, rows;
};

bool PrepareMaskArea(Image* dst, Image* next, Image* current, int x, int y, int w, int h, MaskArea* area) {
    area->d = PixelsOf(dst);
    area->n = SourcePixelsOf(next);
    area->c = SourcePixelsOf(current);
    area->rule = SourcePixelsOf(gRuleImage);
    if (!area->d || !area->n || !area->c || !area->rule) return false;
    area->cols = Span{0, w};
    area->rows = Span{0, h};
    area->cols.Within(x, area->d.width).Within(x, area->n.width).Within(x, area->c.width);
    area->rows.Within(y, area->d.height).Within(y, area->n.height).Within(y, area->c.height);
    if (area->cols.Empty() || area->rows.Empty()) return false;
    // A rule image smaller than the area it must shape draws nothing.
    Span ruleCols = area->cols, ruleRows = area->rows;
    ruleCols.Within(x, area->rule.width);
    ruleRows.Within(y, area->rule.height);
    return ruleCols.lo == area->cols.lo && ruleCols.hi == area->cols.hi && ruleRows.lo == area->rows.lo &&
           ruleRows.hi == area->rows.hi;
}

// Calls pixel(dst, next, current, rule value) for each pixel of the area, row
// by row; (x, y) is where the area's rectangle stands in all four pictures.
template <typename PixelFn>
inline void ForEachMaskPixel(const MaskArea& a, int x, int y, PixelFn pixel) {
    for (int64_t j = a.rows.lo; j < a.rows.hi; ++j) {
        uint8_t* dp = a.d.At(x + a.cols.lo, y + j);
        const uint8_t* np = a.n.At(x + a.cols.lo, y + j);
        const uint8_t* cp = a.c.At(x + a.cols.lo, y + j);
        const uint8_t* rp = a.rule.At(x + a.cols.lo, y + j);
        for (int64_t i = a.cols.lo; i < a.cols.hi; ++i, dp += 4, np += 4, cp += 4, rp += 4) pixel(dp, np, cp, rp[0]);
    }
}

// m is 0 ... 255 here, so the product fits an int; >> is arithmetic.
inline uint8_t Mix(int current, int next, int m) { return uint8_t(current + (((next - current) * m) >> 8)); }

#if defined(SORVANE_RULE_AVX2)
#define SORVANE_AVX2 __attribute__((target("avx2")))

// The rule wipe's row eight pixels at a time, as its SSE2 form; returns the
// pixels done (a multiple of eight).
SORVANE_AVX2 int RuleWipeRowAvx2(uint8_t* dp, const uint8_t* np, const uint8_t* cp, const uint8_t* rp, int n,
                                 int bias) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i vbias = _mm256_set1_epi16(int16_t(bias));
    const __m256i top = _mm256_set1_epi16(255);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i vd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp + 4 * i));
        const __m256i vn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(np + 4 * i));
        const __m256i vc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cp + 4 * i));
        const __m256i vr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rp + 4 * i));
        __m256i half[2];
        for (int k = 0; k < 2; ++k) {
            const __m256i r16 = k == 0 ? _mm256_unpacklo_epi8(vr, z) : _mm256_unpackhi_epi8(vr, z);
            const __m256i rule = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(r16, 0x00), 0x00);
            __m256i m = _mm256_add_epi16(_mm256_slli_epi16(rule, 2), vbias);
            m = _mm256_min_epi16(_mm256_max_epi16(m, z), top);
            const __m256i c16 = k == 0 ? _mm256_unpacklo_epi8(vc, z) : _mm256_unpackhi_epi8(vc, z);
            const __m256i n16 = k == 0 ? _mm256_unpacklo_epi8(vn, z) : _mm256_unpackhi_epi8(vn, z);
            const __m256i step =
                _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(n16, c16), 7), _mm256_add_epi16(m, m));
            half[k] = _mm256_add_epi16(c16, step);
        }
        const __m256i v = _mm256_packus_epi16(half[0], half[1]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + 4 * i),
                            _mm256_or_si256(_mm256_and_si256(vd, alpha), _mm256_andnot_si256(alpha, v)));
    }
    return i;
}

// The soft rule wipe's row eight pixels at a time for p 1 ... 255, where the
// weight (r p >> 8) + K of rule value r stays below 512: above 255 the pixel
// is next's (alpha too), 0 leaves dst, else the colour bytes mix as Mix does
// (its ((n - c) m) >> 8 the high word of (n - c) 128 times 2 m) and dst keeps
// its alpha. Returns the pixels done (a multiple of eight).
SORVANE_AVX2 int SoftRuleWipeRowAvx2(uint8_t* dp, const uint8_t* np, const uint8_t* cp, const uint8_t* rp, int n,
                                     int p, int K) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i low = _mm256_set1_epi32(0xFF), vp = _mm256_set1_epi32(p), vK = _mm256_set1_epi32(K);
    const __m256i k255 = _mm256_set1_epi32(255);
    // The low word of each pixel's lane spread over the pixel's four words,
    // for the pixels unpacklo (0, 1 | 4, 5) and unpackhi (2, 3 | 6, 7) widen.
    const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5,  //
                                              0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5);
    const __m256i spreadHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13,  //
                                              8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i vd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp + 4 * i));
        const __m256i vn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(np + 4 * i));
        const __m256i vc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cp + 4 * i));
        const __m256i vr = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rp + 4 * i));
        // r p < 2^16 in the low word of each lane (the high words multiply 0).
        const __m256i m = _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi16(_mm256_and_si256(vr, low), vp), 8), vK);
        const __m256i copy = _mm256_cmpgt_epi32(m, k255), keep = _mm256_cmpeq_epi32(m, z);
        const __m256i m2 = _mm256_slli_epi32(_mm256_min_epi32(m, k255), 1);
        const __m256i wLo = _mm256_shuffle_epi8(m2, spreadLo), wHi = _mm256_shuffle_epi8(m2, spreadHi);
        const __m256i cLo = _mm256_unpacklo_epi8(vc, z), nLo = _mm256_unpacklo_epi8(vn, z);
        const __m256i cHi = _mm256_unpackhi_epi8(vc, z), nHi = _mm256_unpackhi_epi8(vn, z);
        const __m256i lo = _mm256_add_epi16(cLo, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(nLo, cLo), 7), wLo));
        const __m256i hi = _mm256_add_epi16(cHi, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(nHi, cHi), 7), wHi));
        __m256i out = _mm256_or_si256(_mm256_and_si256(vd, alpha), _mm256_andnot_si256(alpha, _mm256_packus_epi16(lo, hi)));
        out = _mm256_blendv_epi8(out, vn, copy);
        out = _mm256_blendv_epi8(out, vd, keep);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp + 4 * i), out);
    }
    return i;
}
#endif  // SORVANE_RULE_AVX2

}  // namespace

const char* RuleMaskFileForTransition(int type) {
    if (type >= 40 && type <= 59) return kMaskFiles[type - 40];
    if (type == 69) return kMaskFiles[20];
    if (type == 70) return kMaskFiles[21];
    return nullptr;
}

const char* RuleMaskFileForSprite(int number) {
    if (number >= 1 && number <= 28) return kMaskFiles[number - 1];
    return nullptr;
}

int TransitionRuleWipe(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p, int) {
    MaskArea a;
    if (!PrepareMaskArea(dst, next, current, x, y, w, h, &a)) return 0;
    const int64_t P = (320 * int64_t(p)) / 256;
    // The weight of rule value k: 0 up to P = 256 - k, 255 from P = 320 - k
    // on, 4 (P - 256 + k) between; the same as min(255, max(0, 4 (P - 256 +
    // k))), and P beyond 0 ... 320 gives the same weights as its limit.
    const int bias = 4 * (int(transition::Clamp64(P, 0, 320)) - 256);
    const bool avx2 = CurrentBlitSimdPath() == BlitSimdPath::Avx2;
    // Each pixel reads only its own place in every picture: the rows are
    // shared out in bands.
    rowworkers::ForEachRowBand(a.rows.lo, a.rows.hi, a.cols.hi - a.cols.lo, [&](int64_t lo, int64_t hi) {
        for (int64_t j = lo; j < hi; ++j) {
            uint8_t* dp = a.d.At(x + a.cols.lo, y + j);
            const uint8_t* np = a.n.At(x + a.cols.lo, y + j);
            const uint8_t* cp = a.c.At(x + a.cols.lo, y + j);
            const uint8_t* rp = a.rule.At(x + a.cols.lo, y + j);
            const int n = int(a.cols.hi - a.cols.lo);
            int i = 0;
#if defined(SORVANE_RULE_AVX2)
            if (avx2) i = RuleWipeRowAvx2(dp, np, cp, rp, n, bias);
#endif
#if defined(__SSE2__)
            const __m128i z = _mm_setzero_si128();
            const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
            const __m128i vbias = _mm_set1_epi16(int16_t(bias));
            const __m128i top = _mm_set1_epi16(255);
            for (; i + 4 <= n; i += 4) {
                const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 4 * i));
                const __m128i vn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(np + 4 * i));
                const __m128i vc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp + 4 * i));
                const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rp + 4 * i));
                __m128i half[2];
                for (int k = 0; k < 2; ++k) {
                    const __m128i r16 = k == 0 ? _mm_unpacklo_epi8(vr, z) : _mm_unpackhi_epi8(vr, z);
                    // The rule's blue byte, in every word of its pixel.
                    const __m128i rule = _mm_shufflehi_epi16(_mm_shufflelo_epi16(r16, 0x00), 0x00);
                    __m128i m = _mm_add_epi16(_mm_slli_epi16(rule, 2), vbias);
                    m = _mm_min_epi16(_mm_max_epi16(m, z), top);
                    const __m128i c16 = k == 0 ? _mm_unpacklo_epi8(vc, z) : _mm_unpackhi_epi8(vc, z);
                    const __m128i n16 = k == 0 ? _mm_unpacklo_epi8(vn, z) : _mm_unpackhi_epi8(vn, z);
                    // ((n - c) m) >> 8 as the high word of (n - c) 128 times 2 m.
                    const __m128i step = _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(n16, c16), 7), _mm_add_epi16(m, m));
                    half[k] = _mm_add_epi16(c16, step);
                }
                const __m128i v = _mm_packus_epi16(half[0], half[1]);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + 4 * i),
                                 _mm_or_si128(_mm_and_si128(vd, alpha), _mm_andnot_si128(alpha, v)));
            }
#endif
            for (; i < n; ++i) {
                // Whole pixels are read and written at once; dst keeps its alpha.
                uint32_t d, nx, c;
                std::memcpy(&d, dp + 4 * i, 4);
                std::memcpy(&nx, np + 4 * i, 4);
                std::memcpy(&c, cp + 4 * i, 4);
                const int m = std::min(255, std::max(0, 4 * rp[4 * i] + bias));
                const uint32_t out = (d & 0xFF000000u) | Mix(int(c & 0xFF), int(nx & 0xFF), m) |
                                     uint32_t(Mix(int((c >> 8) & 0xFF), int((nx >> 8) & 0xFF), m)) << 8 |
                                     uint32_t(Mix(int((c >> 16) & 0xFF), int((nx >> 16) & 0xFF), m)) << 16;
                std::memcpy(dp + 4 * i, &out, 4);
            }
        }
    });
    return 0;
}

int TransitionSoftRuleWipe(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                           int) {
    MaskArea a;
    if (!PrepareMaskArea(dst, next, current, x, y, w, h, &a)) return 0;
    const int64_t K = (int64_t(p) * p) >> 8;
    int64_t weight[256];
    for (int v = 0; v < 256; ++v) weight[v] = ((v * int64_t(p)) >> 8) + K;
    auto pixel = [&weight](uint8_t* dp, const uint8_t* np, const uint8_t* cp, uint8_t rule) {
        const int64_t m = weight[rule];
        if (m > 255) {
            std::memcpy(dp, np, 4);
        } else if (m > 0) {
            dp[0] = Mix(cp[0], np[0], int(m));
            dp[1] = Mix(cp[1], np[1], int(m));
            dp[2] = Mix(cp[2], np[2], int(m));
        }
    };
#if defined(SORVANE_RULE_AVX2)
    if (CurrentBlitSimdPath() == BlitSimdPath::Avx2 && p >= 1 && p <= 255) {
        for (int64_t j = a.rows.lo; j < a.rows.hi; ++j) {
            uint8_t* dp = a.d.At(x + a.cols.lo, y + j);
            const uint8_t* np = a.n.At(x + a.cols.lo, y + j);
            const uint8_t* cp = a.c.At(x + a.cols.lo, y + j);
            const uint8_t* rp = a.rule.At(x + a.cols.lo, y + j);
            const int n = int(a.cols.hi - a.cols.lo);
            for (int i = SoftRuleWipeRowAvx2(dp, np, cp, rp, n, p, int(K)); i < n; ++i)
                pixel(dp + 4 * i, np + 4 * i, cp + 4 * i, rp[4 * i]);
        }
        return 0;
    }
#endif
    ForEachMaskPixel(a, x, y, pixel);
    return 0;
}

namespace {

// Blends next's row r over dst's own at level 1-255, as a weighted blit of
// the 800 x 1 row; level 0 draws nothing.
void BlendRow(Image* dst, Image* next, int64_t r, int level) {
    if (r < 0 || r >= kClientHeight || level <= 0) return;
    BlitFade(dst, 0, int(r), kClientWidth, 1, next, 0, 0, int(r), kClientWidth, 1, level);
}

// c = min(255, (d wd >> 8) + (s ws >> 8)) per byte with per-byte 16-bit
// weights (alpha's are 0, so alpha becomes 0), over n pixels.
inline void BlendPixels(uint8_t* d, const uint8_t* s, const int16_t* wd, const int16_t* ws, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
        const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i wdl = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wd + 4 * i));
        const __m128i wdh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wd + 4 * i + 8));
        const __m128i wsl = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ws + 4 * i));
        const __m128i wsh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ws + 4 * i + 8));
        const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(vd, z), wdl), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(vs, z), wsl), 8));
        const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(vd, z), wdh), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(vs, z), wsh), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        for (int k = 0; k < 4; ++k) {
            const int v = ((d[4 * i + k] * wd[4 * i + k]) >> 8) + ((s[4 * i + k] * ws[4 * i + k]) >> 8);
            d[4 * i + k] = uint8_t(v > 255 ? 255 : v);
        }
    }
}

// The soft edge of the column wipes: columns (c, level) blended in order,
// each as a weighted blit of next's 1 x 600 column over dst's at the same
// place would: c = min(255, (d x (255 - level) >> 8) + (s x level >> 8)) per
// colour byte, alpha 0. Done row by row over all the columns at once, as one
// blit per column costs a kernel call per pixel.
class ColumnBlend {
public:
    ColumnBlend(Image* dst, Image* next) : d_(PixelsOf(dst)), n_(SourcePixelsOf(next)) {
        // The column's rows cut to dst; a column whose cut source reaches
        // outside next draws nothing, as the blit would.
        rows_ = d_ ? std::min(kClientHeight, d_.height) : 0;
        if (!n_ || rows_ > n_.height) rows_ = 0;
    }
    void Add(int64_t c, int level) {
        if (c < 0 || c >= kClientWidth || level <= 0 || c >= d_.width || c >= n_.width) return;
        columns_[count_++] = Column{int(c), level};
    }
    void Draw() const {
        if (rows_ == 0 || count_ == 0) return;
        // Each column's blends apply in the order they were added: pass k
        // takes the k-th blend of every column, and within a pass the
        // blended columns form runs that are done a row at a time.
        int seen[kClientWidth] = {};
        int passes = 0;
        for (int i = 0; i < count_; ++i) passes = std::max(passes, ++seen[columns_[i].c]);
        std::fill(std::begin(seen), std::end(seen), 0);
        for (int pass = 0; pass < passes; ++pass) {
            int level[kClientWidth] = {};
            for (int i = 0; i < count_; ++i) {
                if (seen[columns_[i].c]++ == pass) level[columns_[i].c] = columns_[i].level;
            }
            for (int i = 0; i < count_; ++i) seen[columns_[i].c] = 0;
            // 16-bit weights per channel: the destination's 255 - level and
            // the source's level; alpha weighs 0 on both sides.
            alignas(16) int16_t wd[4 * kClientWidth], ws[4 * kClientWidth];
            for (int c = 0; c < kClientWidth; ++c) {
                for (int k = 0; k < 3; ++k) {
                    wd[4 * c + k] = int16_t(255 - level[c]);
                    ws[4 * c + k] = int16_t(level[c]);
                }
                wd[4 * c + 3] = ws[4 * c + 3] = 0;
            }
            for (int c = 0; c < kClientWidth;) {
                if (level[c] == 0) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < kClientWidth && level[end] != 0) ++end;
                for (int r = 0; r < rows_; ++r)
                    BlendPixels(d_.At(c, r), n_.At(c, r), wd + 4 * c, ws + 4 * c, end - c);
                c = end;
            }
        }
    }

private:
    struct Column {
        int c;
        int level;
    };
    PixelRows d_;
    SourceRows n_;
    int rows_ = 0;
    Column columns_[512];
    int count_ = 0;
};

bool GradientEnds(Image* dst, Image* next, int p) {
    if (p <= 0) return true;
    if (p >= 255) {
        Blit(dst, 0, 0, next, 0, 0, kClientWidth, kClientHeight);
        return true;
    }
    return false;
}

}  // namespace

int TransitionGradientWipeRight(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t n = (1056 * int64_t(p)) >> 8;
    ColumnBlend blend(dst, next);
    for (int i = 0; i < 256; ++i) blend.Add(n - i, i);
    blend.Draw();
    return 0;
}

int TransitionGradientWipeLeft(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t m = ((1056 * int64_t(p)) >> 8) + 512;
    ColumnBlend blend(dst, next);
    for (int i = 0; i < 256; ++i) blend.Add(1312 - m + i, i);
    blend.Draw();
    return 0;
}

int TransitionGradientWipeDown(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t n = (856 * int64_t(p)) >> 8;
    for (int i = 0; i < 256; ++i) BlendRow(dst, next, n - i, i);
    return 0;
}

int TransitionGradientWipeUp(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t m = ((856 * int64_t(p)) >> 8) + 512;
    for (int i = 0; i < 256; ++i) BlendRow(dst, next, 1112 - m + i, i);
    return 0;
}

int TransitionGradientSplitColumns(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t s = (1056 * int64_t(p)) >> 9;
    ColumnBlend blend(dst, next);
    for (int64_t i = 0; i <= std::min<int64_t>(s, 255); ++i) {
        blend.Add(kClientWidth / 2 - s + i, int(i));
        blend.Add(kClientWidth / 2 + s - i, int(i));
    }
    blend.Draw();
    return 0;
}

int TransitionGradientSplitRows(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t s = (856 * int64_t(p)) >> 9;
    for (int64_t i = 0; i <= std::min<int64_t>(s, 255); ++i) {
        BlendRow(dst, next, kClientHeight / 2 - s + i, int(i));
        BlendRow(dst, next, kClientHeight / 2 + s - i, int(i));
    }
    return 0;
}
