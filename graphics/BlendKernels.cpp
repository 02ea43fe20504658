// Scalar, SSE2 and AVX2 rows of the blend operations. The SIMD rows work on
// 4 (SSE2) or 8 (AVX2) pixels at a time with the channels widened to 16 bits,
// where every product of the formulas is exact; the last pixels of a row go
// through the scalar reference.

#include "graphics/BlendKernels.h"

#include <algorithm>
#include <cstring>

namespace {

inline uint8_t Sat(uint32_t v) { return static_cast<uint8_t>(v > 255 ? 255 : v); }

void AlphaOverScalar(uint8_t* d, const uint8_t* s, int n, uint32_t) {
    for (int i = 0; i < n; ++i, d += 4, s += 4) {
        const uint32_t a = s[3];
        if (a == 0) continue;
        if (d[0] == 0 || d[1] == 0 || d[2] == 0) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = static_cast<uint8_t>(a);
            continue;
        }
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((d[c] * (256 - a) + s[c] * a) >> 8);
        d[3] = 255;
    }
}

void AddAlphaScalar(uint8_t* d, const uint8_t* s, int n, uint32_t level) {
    for (int i = 0; i < n; ++i, d += 4, s += 4) {
        const uint32_t a = s[3];
        if (a == 0) continue;
        for (int c = 0; c < 3; ++c) {
            uint32_t t = (s[c] * a) >> 8;
            t = (t * level) >> 8;
            d[c] = Sat(d[c] + t);
        }
        d[3] = 0;
    }
}

void ScreenMaskedScalar(uint8_t* d, const uint8_t* s, int n, uint32_t) {
    for (int i = 0; i < n; ++i, d += 4, s += 4) {
        if (s[3] == 0) continue;
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(255 - (((255 - d[c]) * (255u - s[c])) >> 8));
        d[3] = 0;
    }
}

void MultiplyScalar(uint8_t* d, const uint8_t* s, int n, uint32_t level) {
    for (int i = 0; i < n; ++i, d += 4, s += 4) {
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<uint8_t>(((((s[c] * d[c]) >> 8) * level) >> 8) + ((d[c] * (255 - level)) >> 8));
    }
}

void GatherRowScalar(uint32_t* out, const uint32_t* row, int64_t, const uint32_t* columns, size_t count) {
    for (size_t i = 0; i < count; ++i) out[i] = row[columns[i]];
}

}  // namespace

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

// ---- SSE2 -------------------------------------------------------------------

// Each pixel's alpha word in its four words.
inline __m128i AlphaWords(__m128i px16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF); }
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

struct AlphaOverSse2 {
    __m128i operator()(__m128i d, __m128i s) const {
        const __m128i z = _mm_setzero_si128();
        const __m128i k256 = _mm_set1_epi16(256);
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
        const __m128i sl = _mm_unpacklo_epi8(s, z), sh = _mm_unpackhi_epi8(s, z);
        const __m128i dl = _mm_unpacklo_epi8(d, z), dh = _mm_unpackhi_epi8(d, z);
        const __m128i al = AlphaWords(sl), ah = AlphaWords(sh);
        // d (256 - a) + s a stays below 2^16.
        const __m128i rl = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dl, _mm_sub_epi16(k256, al)), _mm_mullo_epi16(sl, al)), 8);
        const __m128i rh = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dh, _mm_sub_epi16(k256, ah)), _mm_mullo_epi16(sh, ah)), 8);
        const __m128i blended = _mm_or_si128(_mm_packus_epi16(rl, rh), alpha);
        // A destination with a zero colour byte takes the source whole.
        const __m128i zeroBytes = _mm_andnot_si128(alpha, _mm_cmpeq_epi8(d, z));
        const __m128i anyZero = _mm_xor_si128(_mm_cmpeq_epi32(zeroBytes, z), _mm_set1_epi32(-1));
        const __m128i r = Select(anyZero, s, blended);
        return Select(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), z), d, r);
    }
};

// min(255, ((t L) >> 8)) for 16-bit t and level: the product's high word is
// 0 exactly when the shifted value fits below 256.
inline __m128i ScaleByLevel(__m128i t, __m128i level) {
    const __m128i hi = _mm_mulhi_epu16(t, level), lo = _mm_mullo_epi16(t, level);
    return Select(_mm_cmpeq_epi16(hi, _mm_setzero_si128()), _mm_srli_epi16(lo, 8), _mm_set1_epi16(255));
}

// AddAlpha with every product's shift taken as the high word of a 16-bit
// product: (x y) >> 8 is the high word of (x << 8) y, and a source byte
// unpacked above a zero byte is x << 8. SmallLevel (levels up to 255): the
// level is given as L << 8, so (t L) >> 8 is the high word of t (L << 8);
// otherwise (any level) the limited form of ScaleByLevel. The scaled values
// are packed back to bytes and added to dst with saturation.
template <bool SmallLevel>
struct AddAlphaSse2 {
    __m128i level;  // L << 8 when SmallLevel, else L
    __m128i operator()(__m128i d, __m128i s) const {
        const __m128i z = _mm_setzero_si128();
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
        const __m128i sl = _mm_unpacklo_epi8(z, s), sh = _mm_unpackhi_epi8(z, s);  // s << 8
        // The alpha words of each pixel, (a << 8) >> 8 by a shift of the high bytes.
        const __m128i al = _mm_srli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sl, 0xFF), 0xFF), 8);
        const __m128i ah = _mm_srli_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(sh, 0xFF), 0xFF), 8);
        __m128i tl = _mm_mulhi_epu16(sl, al), th = _mm_mulhi_epu16(sh, ah);  // (s a) >> 8
        if (SmallLevel) {
            tl = _mm_mulhi_epu16(tl, level);
            th = _mm_mulhi_epu16(th, level);
        } else {
            tl = ScaleByLevel(tl, level);
            th = ScaleByLevel(th, level);
        }
        const __m128i r = _mm_andnot_si128(alpha, _mm_adds_epu8(d, _mm_packus_epi16(tl, th)));
        return Select(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), z), d, r);
    }
};

struct ScreenMaskedSse2 {
    __m128i operator()(__m128i d, __m128i s) const {
        const __m128i z = _mm_setzero_si128();
        const __m128i ones = _mm_set1_epi32(-1);
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
        // 255 - x is the byte's complement.
        const __m128i nd = _mm_xor_si128(d, ones), ns = _mm_xor_si128(s, ones);
        const __m128i pl = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(nd, z), _mm_unpacklo_epi8(ns, z)), 8);
        const __m128i ph = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(nd, z), _mm_unpackhi_epi8(ns, z)), 8);
        const __m128i r = _mm_andnot_si128(alpha, _mm_xor_si128(_mm_packus_epi16(pl, ph), ones));
        return Select(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), z), d, r);
    }
};

struct MultiplySse2 {
    __m128i level, rest;  // L and 255 - L in every word
    __m128i operator()(__m128i d, __m128i s) const {
        const __m128i z = _mm_setzero_si128();
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
        __m128i half[2];
        for (int k = 0; k < 2; ++k) {
            const __m128i d16 = k == 0 ? _mm_unpacklo_epi8(d, z) : _mm_unpackhi_epi8(d, z);
            const __m128i s16 = k == 0 ? _mm_unpacklo_epi8(s, z) : _mm_unpackhi_epi8(s, z);
            const __m128i m = _mm_srli_epi16(_mm_mullo_epi16(_mm_srli_epi16(_mm_mullo_epi16(s16, d16), 8), level), 8);
            half[k] = _mm_add_epi16(m, _mm_srli_epi16(_mm_mullo_epi16(d16, rest), 8));
        }
        return Select(alpha, d, _mm_packus_epi16(half[0], half[1]));
    }
};

// SkipClear: groups whose four source alphas are all 0 leave dst as it is.
template <bool SkipClear, typename Op>
void RowSse2(uint8_t* d, const uint8_t* s, int n, uint32_t level, const Op& op, BlendRowFn tail) {
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        if (SkipClear && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(vs, alpha), _mm_setzero_si128())) == 0xFFFF)
            continue;
        const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), op(vd, vs));
    }
    if (i < n) tail(d + 4 * i, s + 4 * i, n - i, level);
}

void AlphaOverRowSse2(uint8_t* d, const uint8_t* s, int n, uint32_t level) {
    RowSse2<true>(d, s, n, level, AlphaOverSse2{}, AlphaOverScalar);
}
void AddAlphaRowSse2(uint8_t* d, const uint8_t* s, int n, uint32_t level) {
    if (level <= 255)
        RowSse2<true>(d, s, n, level, AddAlphaSse2<true>{_mm_set1_epi16(int16_t(uint16_t(level << 8)))},
                      AddAlphaScalar);
    else
        RowSse2<true>(d, s, n, level, AddAlphaSse2<false>{_mm_set1_epi16(int16_t(uint16_t(level)))},
                      AddAlphaScalar);
}
void ScreenMaskedRowSse2(uint8_t* d, const uint8_t* s, int n, uint32_t level) {
    RowSse2<true>(d, s, n, level, ScreenMaskedSse2{}, ScreenMaskedScalar);
}
void MultiplyRowSse2(uint8_t* d, const uint8_t* s, int n, uint32_t level) {
    RowSse2<false>(d, s, n, level, MultiplySse2{_mm_set1_epi16(int16_t(level)), _mm_set1_epi16(int16_t(255 - level))},
            MultiplyScalar);
}

// ---- AVX2 -------------------------------------------------------------------

#define SORVANE_AVX2 __attribute__((target("avx2")))

SORVANE_AVX2 inline __m256i Select8(__m256i mask, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, mask); }

// Each pixel's alpha byte into the low byte of both its words.
SORVANE_AVX2 inline __m256i AlphaLowBytes8(__m256i px) {
    const __m256i toLow = _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1,  //
                                           3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    return _mm256_shuffle_epi8(px, toLow);
}

// Each pixel's alpha byte into the high byte of both its words.
SORVANE_AVX2 inline __m256i AlphaHighBytes8(__m256i px) {
    const __m256i toHigh = _mm256_setr_epi8(-1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15,  //
                                            -1, 3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15);
    return _mm256_shuffle_epi8(px, toHigh);
}

// (d (256 - a) + s a) >> 8 is d + floor(x a / 256) with x = s - d in
// [-255, 255], as d 256 is a multiple of 256; the sum lies in 0-255, so it
// is the byte sum of d and floor(x a / 256) taken modulo 256, which is bits
// 8-15 of x a: the high byte of the low word of x a, whatever its sign. The
// channels stay in their words (even bytes, blue and red, masked; odd ones,
// green and alpha, shifted down), so nothing is unpacked or packed: the even
// products' high bytes are shifted down into their byte, the odd ones masked
// in place.
struct AlphaOverAvx2 {
    SORVANE_AVX2 __m256i operator()(__m256i d, __m256i s) const {
        const __m256i z = _mm256_setzero_si256();
        const __m256i low = _mm256_set1_epi16(0x00FF), high = _mm256_set1_epi16(int16_t(0xFF00));
        const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
        const __m256i a = AlphaLowBytes8(s);
        const __m256i xe = _mm256_sub_epi16(_mm256_and_si256(s, low), _mm256_and_si256(d, low));
        const __m256i xo = _mm256_sub_epi16(_mm256_srli_epi16(s, 8), _mm256_srli_epi16(d, 8));
        const __m256i de = _mm256_srli_epi16(_mm256_mullo_epi16(xe, a), 8);
        const __m256i dodd = _mm256_and_si256(_mm256_mullo_epi16(xo, a), high);
        const __m256i blended = _mm256_or_si256(_mm256_add_epi8(d, _mm256_or_si256(de, dodd)), alpha);
        // A destination with a zero colour byte takes the source whole.
        const __m256i zeroBytes = _mm256_andnot_si256(alpha, _mm256_cmpeq_epi8(d, z));
        const __m256i r = Select8(_mm256_cmpeq_epi32(zeroBytes, z), blended, s);
        return Select8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), z), d, r);
    }
    // Eight opaque sources: floor(255 x / 256) is x - 1 for x > 0 and x
    // otherwise, so the colour is s - 1 where s > d and s elsewhere, which
    // is min(s, max(d, s - 1)) (s - 1 saturated, where s is 0 anyway).
    SORVANE_AVX2 __m256i Opaque(__m256i d, __m256i s) const {
        const __m256i z = _mm256_setzero_si256();
        const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
        const __m256i blended = _mm256_min_epu8(s, _mm256_max_epu8(d, _mm256_subs_epu8(s, _mm256_set1_epi8(1))));
        const __m256i zeroBytes = _mm256_andnot_si256(alpha, _mm256_cmpeq_epi8(d, z));
        return Select8(_mm256_cmpeq_epi32(zeroBytes, z), _mm256_or_si256(blended, alpha), s);
    }
};

SORVANE_AVX2 inline __m256i ScaleByLevel8(__m256i t, __m256i level) {
    const __m256i hi = _mm256_mulhi_epu16(t, level), lo = _mm256_mullo_epi16(t, level);
    return Select8(_mm256_cmpeq_epi16(hi, _mm256_setzero_si256()), _mm256_srli_epi16(lo, 8), _mm256_set1_epi16(255));
}

// How AddAlpha scales t = (s a) >> 8 (at most 254) by the level.
enum class AddLevel {
    Whole,  // 256: (t 256) >> 8 is t
    Near,   // 255: (t 255) >> 8 is t - 1 for t >= 1 and 0 for 0, a saturating t - 1
    Small,  // 1-254: the high word of t (L << 8)
    Large,  // above 256: AddAlphaLargeAvx2
};

// AddAlpha on the channels in their words, as AlphaOverAvx2, with a in the
// high byte of each word: for the even bytes (blue, red) masked in place the
// high word of x (a << 8) is (x a) >> 8, in the low byte; for green masked
// in place (x << 8) the high word is x a itself, whose high byte is
// (x a) >> 8 already in green's byte, so one byte select puts the two
// together. The level then works on each form:
// - Near (255): t - 1 saturated, on the bytes once they are put together;
// - Small: the high word of t (L << 8) for t in the low byte, and of
//   (t << 8)(L << 8), which is t L, masked to its high byte, for green.
// The alpha byte is masked out of the source, so its sum is dst's own alpha;
// the result's alpha is 0, or dst's where the source alpha is 0 (t is 0
// there, so the colour stays as well).
template <AddLevel Mode>
struct AddAlphaAvx2 {
    __m256i level;  // L << 8 for Small
    SORVANE_AVX2 __m256i operator()(__m256i d, __m256i s) const {
        __m256i t, keep;
        Scaled(s, t, keep);
        return _mm256_and_si256(_mm256_adds_epu8(d, t), keep);
    }
    // The scaled source t (alpha byte 0) and the mask of the bytes kept
    // after the add.
    SORVANE_AVX2 void Scaled(__m256i s, __m256i& out, __m256i& keep) const {
        static_assert(Mode != AddLevel::Large);
        const __m256i green = _mm256_set1_epi32(0x0000FF00);
        const __m256i a = AlphaHighBytes8(s);
        __m256i te = _mm256_mulhi_epu16(_mm256_and_si256(s, _mm256_set1_epi32(0x00FF00FF)), a);
        __m256i tg = _mm256_mulhi_epu16(_mm256_and_si256(s, green), a);
        if constexpr (Mode == AddLevel::Small) {
            te = _mm256_mulhi_epu16(te, level);
            tg = _mm256_mulhi_epu16(_mm256_and_si256(tg, green), level);
        }
        // Green from tg (its low byte is not part of the result), the rest
        // from te, whose alpha byte is 0.
        __m256i t = Select8(green, tg, te);
        if constexpr (Mode == AddLevel::Near) t = _mm256_subs_epu8(t, _mm256_set1_epi32(0x00010101));
        out = t;
        keep = _mm256_or_si256(_mm256_cmpeq_epi8(s, _mm256_setzero_si256()), _mm256_set1_epi32(0x00FFFFFF));
    }
};

// Levels above 256: t = (s a) >> 8 in the low byte of each word (the even
// bytes shifted up, green masked in place, both then x << 8 for the high
// word of (x << 8) a), scaled by ScaleByLevel8.
struct AddAlphaLargeAvx2 {
    __m256i level;  // L
    SORVANE_AVX2 __m256i operator()(__m256i d, __m256i s) const {
        __m256i t, keep;
        Scaled(s, t, keep);
        return _mm256_and_si256(_mm256_adds_epu8(d, t), keep);
    }
    SORVANE_AVX2 void Scaled(__m256i s, __m256i& out, __m256i& keep) const {
        const __m256i a = AlphaLowBytes8(s);
        const __m256i te = ScaleByLevel8(_mm256_mulhi_epu16(_mm256_slli_epi16(s, 8), a), level);
        const __m256i to =
            ScaleByLevel8(_mm256_mulhi_epu16(_mm256_and_si256(s, _mm256_set1_epi32(0x0000FF00)), a), level);
        out = _mm256_or_si256(te, _mm256_slli_epi16(to, 8));
        keep = _mm256_or_si256(_mm256_cmpeq_epi8(s, _mm256_setzero_si256()), _mm256_set1_epi32(0x00FFFFFF));
    }
};

// Calls f with the AddAlpha op of the level.
template <typename F>
SORVANE_AVX2 inline void WithAddOp(uint32_t level, F&& f) {
    if (level == 256)
        f(AddAlphaAvx2<AddLevel::Whole>{});
    else if (level == 255)
        f(AddAlphaAvx2<AddLevel::Near>{});
    else if (level < 255)
        f(AddAlphaAvx2<AddLevel::Small>{_mm256_set1_epi16(int16_t(uint16_t(level << 8)))});
    else
        f(AddAlphaLargeAvx2{_mm256_set1_epi16(int16_t(uint16_t(level)))});
}

struct ScreenMaskedAvx2 {
    SORVANE_AVX2 __m256i operator()(__m256i d, __m256i s) const {
        const __m256i z = _mm256_setzero_si256();
        const __m256i ones = _mm256_set1_epi32(-1);
        const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
        const __m256i nd = _mm256_xor_si256(d, ones), ns = _mm256_xor_si256(s, ones);
        const __m256i pl =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(nd, z), _mm256_unpacklo_epi8(ns, z)), 8);
        const __m256i ph =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(nd, z), _mm256_unpackhi_epi8(ns, z)), 8);
        const __m256i r = _mm256_andnot_si256(alpha, _mm256_xor_si256(_mm256_packus_epi16(pl, ph), ones));
        return Select8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alpha), z), d, r);
    }
};

struct MultiplyAvx2 {
    __m256i level, rest;
    SORVANE_AVX2 __m256i operator()(__m256i d, __m256i s) const {
        const __m256i z = _mm256_setzero_si256();
        const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
        const __m256i dl = _mm256_unpacklo_epi8(d, z), dh = _mm256_unpackhi_epi8(d, z);
        const __m256i sl = _mm256_unpacklo_epi8(s, z), sh = _mm256_unpackhi_epi8(s, z);
        const __m256i ml =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sl, dl), 8), level), 8);
        const __m256i mh =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sh, dh), 8), level), 8);
        const __m256i rl = _mm256_add_epi16(ml, _mm256_srli_epi16(_mm256_mullo_epi16(dl, rest), 8));
        const __m256i rh = _mm256_add_epi16(mh, _mm256_srli_epi16(_mm256_mullo_epi16(dh, rest), 8));
        return Select8(alpha, d, _mm256_packus_epi16(rl, rh));
    }
};

template <bool SkipClear, typename Op>
SORVANE_AVX2 void RowAvx2(uint8_t* d, const uint8_t* s, int n, uint32_t level, const Op& op, BlendRowFn tail) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
        if (SkipClear && _mm256_testz_si256(vs, alpha)) continue;
        const __m256i vd = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * i), op(vd, vs));
    }
    if (i < n) tail(d + 4 * i, s + 4 * i, n - i, level);
}

// As RowAvx2 skipping clear groups, with groups of eight opaque sources
// through op.Opaque: one test of the alphas tells the three kinds apart.
template <typename Op>
SORVANE_AVX2 void RowOpaqueAvx2(uint8_t* d, const uint8_t* s, int n, uint32_t level, const Op& op,
                                BlendRowFn tail) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
        __m256i* dp = reinterpret_cast<__m256i*>(d + 4 * i);
        if (_mm256_testnzc_si256(vs, alpha)) {
            _mm256_storeu_si256(dp, op(_mm256_loadu_si256(dp), vs));
        } else if (!_mm256_testz_si256(vs, alpha)) {
            _mm256_storeu_si256(dp, op.Opaque(_mm256_loadu_si256(dp), vs));
        }
    }
    if (i < n) tail(d + 4 * i, s + 4 * i, n - i, level);
}

// How far ahead of the sixteen pixels at hand the destination row is
// fetched. Skipped clear groups leave gaps in the destination's loads (a
// light's clear surroundings), where the hardware's own fetching ahead was
// seen to lose the row; a line a step, 2 KiB ahead, took some 5% off the
// light picture's rows and nothing off noise's.
constexpr int kAddPrefetchAhead = 2048;

// AddAlpha's rows sixteen pixels at a time, two groups of eight: one test
// of both groups' alphas skips them when all sixteen are clear. The blend
// takes few enough instructions that the tests and their branches were a
// large part of a row, so one test serves sixteen pixels, still a fine
// enough grain to skip the clear parts of a light; opaque groups are not
// told apart (their test cost more on the other groups than it saved). The
// last 0-15 pixels go through the groups of eight and their tail.
template <typename Op>
SORVANE_AVX2 void AddRowPairsAvx2(uint8_t* d, const uint8_t* s, int n, uint32_t level, const Op& op) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i* sp = reinterpret_cast<const __m256i*>(s + 4 * i);
        const __m256i s0 = _mm256_loadu_si256(sp), s1 = _mm256_loadu_si256(sp + 1);
        _mm_prefetch(reinterpret_cast<const char*>(d + 4 * i + kAddPrefetchAhead), _MM_HINT_T0);
        if (_mm256_testz_si256(_mm256_or_si256(s0, s1), alpha)) continue;
        __m256i* dp = reinterpret_cast<__m256i*>(d + 4 * i);
        _mm256_storeu_si256(dp, op(_mm256_loadu_si256(dp), s0));
        _mm256_storeu_si256(dp + 1, op(_mm256_loadu_si256(dp + 1), s1));
    }
    if (i < n) RowAvx2<true>(d + 4 * i, s + 4 * i, n - i, level, op, AddAlphaRowSse2);
}

SORVANE_AVX2 void AlphaOverRowAvx2(uint8_t* d, const uint8_t* s, int n, uint32_t level) {
    RowOpaqueAvx2(d, s, n, level, AlphaOverAvx2{}, AlphaOverRowSse2);
}
SORVANE_AVX2 void AddAlphaRowAvx2(uint8_t* d, const uint8_t* s, int n, uint32_t level) {
    WithAddOp(level, [&](const auto& op) SORVANE_AVX2 { AddRowPairsAvx2(d, s, n, level, op); });
}
// Two destination rows over the same source row: each group of eight source
// pixels is scaled once and added to both rows (the tail through the rows
// of eight and their tail, one row after the other).
template <typename Op>
SORVANE_AVX2 void AddRowTwiceAvx2(uint8_t* d0, uint8_t* d1, const uint8_t* s, int n, uint32_t level, const Op& op) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i vs = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
        if (_mm256_testz_si256(vs, alpha)) continue;
        __m256i t, keep;
        op.Scaled(vs, t, keep);
        __m256i* p0 = reinterpret_cast<__m256i*>(d0 + 4 * i);
        __m256i* p1 = reinterpret_cast<__m256i*>(d1 + 4 * i);
        _mm256_storeu_si256(p0, _mm256_and_si256(_mm256_adds_epu8(_mm256_loadu_si256(p0), t), keep));
        _mm256_storeu_si256(p1, _mm256_and_si256(_mm256_adds_epu8(_mm256_loadu_si256(p1), t), keep));
    }
    if (i < n) {
        AddAlphaRowSse2(d0 + 4 * i, s + 4 * i, n - i, level);
        AddAlphaRowSse2(d1 + 4 * i, s + 4 * i, n - i, level);
    }
}

SORVANE_AVX2 void AddAlphaRowTwiceAvx2(uint8_t* d0, uint8_t* d1, const uint8_t* s, int n, uint32_t level) {
    WithAddOp(level, [&](const auto& op) SORVANE_AVX2 { AddRowTwiceAvx2(d0, d1, s, n, level, op); });
}

// A stretched row's AddAlpha straight from the source row, onto d0 and, when
// not null, d1 (two destination rows that read the same source row): each
// group of eight destination pixels loads the eight source pixels from its
// first column and permutes them when its columns lie within eight of it
// (else it picks them one by one), so no gathered line is written and read
// back. Every group is blended: a clear source pixel adds 0 and keeps the
// destination's alpha, and on text, whose clear and covered groups follow
// each other unforeseeably, a test to skip them cost as much as it saved.
// The last 0-7 pixels are gathered and go through the SSE2 rows.
template <typename Op>
SORVANE_AVX2 void AddGatheredAvx2(uint8_t* d0, uint8_t* d1, const uint32_t* row, int64_t rowWidth,
                                  const uint32_t* columns, int n, uint32_t level, const Op& op) {
    const __m256i beyondEight = _mm256_set1_epi32(~7);
    alignas(32) uint32_t picked[8];
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const uint32_t first = columns[i];
        const __m256i offsets = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i)),
                                                 _mm256_set1_epi32(int(first)));
        __m256i vs;
        if (int64_t(first) + 8 <= rowWidth && _mm256_testz_si256(offsets, beyondEight)) {
            vs = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first)), offsets);
        } else {
            GatherRowScalar(picked, row, rowWidth, columns + i, 8);
            vs = _mm256_load_si256(reinterpret_cast<const __m256i*>(picked));
        }
        __m256i t, keep;
        op.Scaled(vs, t, keep);
        __m256i* p0 = reinterpret_cast<__m256i*>(d0 + 4 * i);
        _mm256_storeu_si256(p0, _mm256_and_si256(_mm256_adds_epu8(_mm256_loadu_si256(p0), t), keep));
        if (d1 != nullptr) {
            __m256i* p1 = reinterpret_cast<__m256i*>(d1 + 4 * i);
            _mm256_storeu_si256(p1, _mm256_and_si256(_mm256_adds_epu8(_mm256_loadu_si256(p1), t), keep));
        }
    }
    if (i < n) {
        GatherRowScalar(picked, row, rowWidth, columns + i, size_t(n - i));
        AddAlphaRowSse2(d0 + 4 * i, reinterpret_cast<const uint8_t*>(picked), n - i, level);
        if (d1 != nullptr) AddAlphaRowSse2(d1 + 4 * i, reinterpret_cast<const uint8_t*>(picked), n - i, level);
    }
}

SORVANE_AVX2 void AddAlphaGatheredAvx2(uint8_t* d0, uint8_t* d1, const uint32_t* row, int64_t rowWidth,
                                       const uint32_t* columns, int n, uint32_t level) {
    WithAddOp(level, [&](const auto& op) SORVANE_AVX2 {
        AddGatheredAvx2(d0, d1, row, rowWidth, columns, n, level, op);
    });
}

struct SpreadLayout {
    int count, groups, span, readable;
    int64_t firstColumn;
    const uint32_t* offsets;
    const uint32_t* columns;
};

// The scaled form of eight source pixels that a spread line holds: t in
// the colour bytes (the alpha byte of Scaled's t is 0) and 0xFF in the
// alpha byte where the source alpha is not 0. A destination pixel then takes
// adds(d, v) with its alpha byte, 0xFF where drawn, flipped back to 0 by
// the line's own alpha byte; where the source alpha is 0, t is 0 and both
// leave the destination as it was.
template <typename Op>
SORVANE_AVX2 inline __m256i SpreadPixels(const Op& op, __m256i s) {
    __m256i t, keep;
    op.Scaled(s, t, keep);
    const __m256i drawn = _mm256_andnot_si256(_mm256_cmpeq_epi8(s, _mm256_setzero_si256()),
                                              _mm256_set1_epi32(int(0xFF000000u)));
    return _mm256_or_si256(t, drawn);
}

SORVANE_AVX2 inline __m256i SpreadOnto(__m256i d, __m256i v, __m256i drawn) {
    return _mm256_xor_si256(_mm256_adds_epu8(d, v), drawn);
}

// The group of a source row that a row holds only in part (have pixels,
// 0-7): those pixels and clear ones after them.
template <typename Op>
SORVANE_AVX2 __m256i SpreadPartialGroup(const Op& op, const uint32_t* s, int have, uint32_t* out) {
    alignas(32) uint32_t part[8] = {};
    if (have > 0) std::memcpy(part, s, size_t(have) * 4);
    const __m256i v = SpreadPixels(op, _mm256_load_si256(reinterpret_cast<const __m256i*>(part)));
    _mm256_store_si256(reinterpret_cast<__m256i*>(out), v);
    return v;
}

// Eight source pixels scaled into their line; true when any of them has
// alpha. Eight clear ones (the gaps of drawn text) skip the arithmetic.
template <typename Op>
SORVANE_AVX2 inline bool SpreadGroup(const Op& op, const uint32_t* s, uint32_t* out) {
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    if (_mm256_testz_si256(px, _mm256_set1_epi32(int(0xFF000000u)))) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(out), _mm256_setzero_si256());
        return false;
    }
    _mm256_store_si256(reinterpret_cast<__m256i*>(out), SpreadPixels(op, px));
    return true;
}

// The group that the whole groups of a line leave: a source row that ends
// within the line's last eight pixels holds it only in part.
template <typename Op>
SORVANE_AVX2 __m256i SpreadLastGroup(const Op& op, const SpreadLayout& l, const uint32_t* s, uint32_t* line) {
    const int lineGroups = (l.span + 7) / 8;
    const int at = 8 * std::min(lineGroups, l.readable / 8);
    if (at == 8 * lineGroups) return _mm256_setzero_si256();
    return SpreadPartialGroup(op, s + at, l.readable - at, line + at);
}

// The groups of eight destination pixels of one row (and of a second row
// when Twice) from a spread line: each permuted from the eight line pixels
// at its start. On the way the first nextGroups groups of the next source
// row are scaled into its line, so that their arithmetic runs while the
// destination rows come from memory; whether any of those groups has alpha
// is returned, which tells whether the next row draws anything.
template <bool Twice>
SORVANE_AVX2 inline void SpreadGroupOnto(uint8_t* d0, uint8_t* d1, const uint32_t* line, const uint32_t* offsets,
                                         ptrdiff_t g) {
    // Lane 0's offset from the start is always 0: it holds the start times
    // eight instead, of which the permutation reads only the low three bits.
    const uint32_t* order = offsets + 8 * g;
    const __m256i v = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(line + (order[0] >> 3))),
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(order)));
    const __m256i drawn = _mm256_and_si256(v, _mm256_set1_epi32(int(0xFF000000u)));
    __m256i* p0 = reinterpret_cast<__m256i*>(d0) + g;
    _mm256_storeu_si256(p0, SpreadOnto(_mm256_loadu_si256(p0), v, drawn));
    if constexpr (Twice) {
        __m256i* p1 = reinterpret_cast<__m256i*>(d1) + g;
        _mm256_storeu_si256(p1, SpreadOnto(_mm256_loadu_si256(p1), v, drawn));
    }
}

template <bool Twice, typename Op>
SORVANE_AVX2 bool SpreadRow(const Op& op, uint8_t* d0, uint8_t* d1, const uint32_t* __restrict line,
                            const uint32_t* __restrict offsets, int groupCount, const uint32_t* __restrict next,
                            uint32_t* __restrict nextLine, int nextGroupCount) {
    bool any = false;
    const ptrdiff_t groups = groupCount, nextGroups = nextGroupCount;
    const ptrdiff_t both = std::min(groups, nextGroups);
    ptrdiff_t g = 0;
    for (; g + 2 <= both; g += 2) {
        any |= SpreadGroup(op, next + 8 * g, nextLine + 8 * g);
        any |= SpreadGroup(op, next + 8 * g + 8, nextLine + 8 * g + 8);
        SpreadGroupOnto<Twice>(d0, d1, line, offsets, g);
        SpreadGroupOnto<Twice>(d0, d1, line, offsets, g + 1);
    }
    for (; g < both; ++g) {
        any |= SpreadGroup(op, next + 8 * g, nextLine + 8 * g);
        SpreadGroupOnto<Twice>(d0, d1, line, offsets, g);
    }
    for (; g + 2 <= groups; g += 2) {
        SpreadGroupOnto<Twice>(d0, d1, line, offsets, g);
        SpreadGroupOnto<Twice>(d0, d1, line, offsets, g + 1);
    }
    for (; g < groups; ++g) SpreadGroupOnto<Twice>(d0, d1, line, offsets, g);
    for (; g < nextGroups; ++g) any |= SpreadGroup(op, next + 8 * g, nextLine + 8 * g);
    return any;
}

// One pixel from a spread line, as SpreadOnto.
inline void SpreadPixelOnto(uint8_t* d, uint32_t v) {
    if ((v >> 24) == 0) return;
    for (int c = 0; c < 3; ++c) d[c] = Sat(d[c] + ((v >> (8 * c)) & 0xFF));
    d[3] = 0;
}


template <typename Op>
SORVANE_AVX2 void BlendSpreadRows(const Op& op, const SpreadLayout& l, const SpreadRows& r, int64_t first,
                                  int64_t last) {
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    const int lineGroups = (l.span + 7) / 8;
    // Groups of eight a source row holds whole; the last may be cut short.
    const int wholeGroups = std::min(lineGroups, l.readable / 8);
    // A line's loads reach up to seven pixels past its last column.
    const size_t stride = size_t(lineGroups) * 8 + 8;
    std::vector<uint32_t> buffer(2 * stride + 8);
    uint32_t* lines[2];
    lines[0] = reinterpret_cast<uint32_t*>((reinterpret_cast<uintptr_t>(buffer.data()) + 31) & ~uintptr_t(31));
    lines[1] = lines[0] + stride;
    auto sourceRow = [&](int64_t sy) {
        return reinterpret_cast<const uint32_t*>(r.source + sy * r.sourcePitch) + l.firstColumn;
    };
    auto destRow = [&](int64_t j) { return r.dest + j * r.destPitch; };
    int64_t j = first;
    while (j < last && r.sourceRows[j] < 0) ++j;
    if (j >= last) return;
    // The first row's line on its own; each later one while the rows of
    // the one before it are drawn.
    const uint32_t* s = sourceRow(r.sourceRows[j]);
    bool drawn = SpreadRow<false>(op, nullptr, nullptr, lines[1], l.offsets, 0, s, lines[0], wholeGroups);
    drawn |= !_mm256_testz_si256(SpreadLastGroup(op, l, s, lines[0]), alpha);
    int cur = 0;
    while (j < last) {
        const int64_t sy = r.sourceRows[j];
        int64_t end = j + 1;
        while (end < last && r.sourceRows[end] == sy) ++end;
        int64_t nj = end;
        while (nj < last && r.sourceRows[nj] < 0) ++nj;
        const bool more = nj < last;
        const uint32_t* next = more ? sourceRow(r.sourceRows[nj]) : nullptr;
        uint32_t* nextLine = lines[1 - cur];
        int nextGroups = more ? wholeGroups : 0;
        bool any = false;
        if (drawn) {
            const uint32_t* line = lines[cur];
            int64_t row = j;
            for (; row + 2 <= end; row += 2) {
                any |= SpreadRow<true>(op, destRow(row), destRow(row + 1), line, l.offsets, l.groups, next, nextLine,
                                       nextGroups);
                nextGroups = 0;
            }
            if (row < end) {
                any |= SpreadRow<false>(op, destRow(row), nullptr, line, l.offsets, l.groups, next, nextLine,
                                        nextGroups);
                nextGroups = 0;
            }
            for (row = j; row < end; ++row) {
                uint8_t* d = destRow(row);
                for (int i = 8 * l.groups; i < l.count; ++i) SpreadPixelOnto(d + 4 * i, line[l.columns[i]]);
            }
        }
        if (nextGroups > 0)
            any |= SpreadRow<false>(op, nullptr, nullptr, lines[cur], l.offsets, 0, next, nextLine, nextGroups);
        if (more) any |= !_mm256_testz_si256(SpreadLastGroup(op, l, next, nextLine), alpha);
        drawn = any;
        cur = 1 - cur;
        j = nj;
    }
}

SORVANE_AVX2 void ScreenMaskedRowAvx2(uint8_t* d, const uint8_t* s, int n, uint32_t level) {
    RowAvx2<true>(d, s, n, level, ScreenMaskedAvx2{}, ScreenMaskedRowSse2);
}
SORVANE_AVX2 void MultiplyRowAvx2(uint8_t* d, const uint8_t* s, int n, uint32_t level) {
    RowAvx2<false>(d, s, n, level,
            MultiplyAvx2{_mm256_set1_epi16(int16_t(level)), _mm256_set1_epi16(int16_t(255 - level))},
            MultiplyRowSse2);
}

// Eight columns within eight pixels of the first: one load of the eight
// source pixels from the first column and a permutation by the columns'
// offsets from it, as long as the load stays inside the row. Other groups
// go pixel by pixel.
SORVANE_AVX2 void GatherRowAvx2(uint32_t* out, const uint32_t* row, int64_t rowWidth, const uint32_t* columns,
                                size_t count) {
    const __m256i beyondEight = _mm256_set1_epi32(~7);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint32_t first = columns[i];
        const __m256i offsets = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + i)),
                                                 _mm256_set1_epi32(int(first)));
        if (int64_t(first) + 8 <= rowWidth && _mm256_testz_si256(offsets, beyondEight)) {
            const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permutevar8x32_epi32(pixels, offsets));
        } else {
            GatherRowScalar(out + i, row, rowWidth, columns + i, 8);
        }
    }
    GatherRowScalar(out + i, row, rowWidth, columns + i, count - i);
}

}  // namespace

GatherRowFn SelectGatherRow(BlitSimdPath path) {
    return path == BlitSimdPath::Avx2 ? GatherRowAvx2 : GatherRowScalar;
}

void AddAlphaRowTwice(BlitSimdPath path, uint8_t* d0, uint8_t* d1, const uint8_t* s, int n, uint32_t level) {
    if (path == BlitSimdPath::Avx2) {
        AddAlphaRowTwiceAvx2(d0, d1, s, n, level);
        return;
    }
    const BlendRowFn row = SelectBlendRow(BlendRow::AddAlpha, path);
    row(d0, s, n, level);
    row(d1, s, n, level);
}

bool AddAlphaGathered(BlitSimdPath path, uint8_t* d0, uint8_t* d1, const uint32_t* row, int64_t rowWidth,
                      const uint32_t* columns, int n, uint32_t level) {
    if (path != BlitSimdPath::Avx2) return false;
    AddAlphaGatheredAvx2(d0, d1, row, rowWidth, columns, n, level);
    return true;
}

bool AddAlphaSpread::Prepare(BlitSimdPath path, const uint32_t* columns, int count, int64_t sourceWidth,
                             uint32_t level) {
    if (path != BlitSimdPath::Avx2 || count <= 0) return false;
    const int groups = count / 8;
    for (int g = 0; g < groups; ++g) {
        for (int k = 1; k < 8; ++k) {
            const int64_t o = int64_t(columns[8 * g + k]) - int64_t(columns[8 * g]);
            if (o < 0 || o > 7) return false;
        }
    }
    const uint32_t lo = *std::min_element(columns, columns + count);
    const uint32_t hi = *std::max_element(columns, columns + count);
    level_ = level;
    count_ = count;
    groups_ = groups;
    firstColumn_ = lo;
    span_ = int(hi - lo + 1);
    readable_ = int(std::min<int64_t>(sourceWidth - lo, int64_t(1) << 30));
    offsets_.resize(size_t(groups) * 8);
    columns_.resize(size_t(count));
    for (int i = 0; i < count; ++i) columns_[size_t(i)] = columns[i] - lo;
    for (int g = 0; g < groups; ++g) {
        const uint32_t start = columns_[size_t(8 * g)];
        offsets_[size_t(8 * g)] = start << 3;
        for (int k = 1; k < 8; ++k) offsets_[size_t(8 * g + k)] = columns_[size_t(8 * g + k)] - start;
    }
    return true;
}

namespace {

SORVANE_AVX2 void SpreadRowsAvx2(uint32_t level, const SpreadLayout& l, const SpreadRows& rows, int64_t first,
                                 int64_t last) {
    WithAddOp(level, [&](const auto& op) SORVANE_AVX2 { BlendSpreadRows(op, l, rows, first, last); });
}

}  // namespace

void AddAlphaSpread::Rows(const SpreadRows& rows, int64_t first, int64_t last) const {
    SpreadRowsAvx2(level_, {count_, groups_, span_, readable_, firstColumn_, offsets_.data(),
                            columns_.data()},
                   rows, first, last);
}

BlendRowFn SelectBlendRow(BlendRow kind, BlitSimdPath path) {
    const bool avx2 = path == BlitSimdPath::Avx2, sse2 = path == BlitSimdPath::Sse2;
    switch (kind) {
        case BlendRow::AlphaOver: return avx2 ? AlphaOverRowAvx2 : sse2 ? AlphaOverRowSse2 : AlphaOverScalar;
        case BlendRow::AddAlpha: return avx2 ? AddAlphaRowAvx2 : sse2 ? AddAlphaRowSse2 : AddAlphaScalar;
        case BlendRow::ScreenMasked:
            return avx2 ? ScreenMaskedRowAvx2 : sse2 ? ScreenMaskedRowSse2 : ScreenMaskedScalar;
        case BlendRow::Multiply: return avx2 ? MultiplyRowAvx2 : sse2 ? MultiplyRowSse2 : MultiplyScalar;
    }
    return AlphaOverScalar;
}

#else

GatherRowFn SelectGatherRow(BlitSimdPath) { return GatherRowScalar; }

void AddAlphaRowTwice(BlitSimdPath, uint8_t* d0, uint8_t* d1, const uint8_t* s, int n, uint32_t level) {
    AddAlphaScalar(d0, s, n, level);
    AddAlphaScalar(d1, s, n, level);
}

bool AddAlphaGathered(BlitSimdPath, uint8_t*, uint8_t*, const uint32_t*, int64_t, const uint32_t*, int, uint32_t) {
    return false;
}

bool AddAlphaSpread::Prepare(BlitSimdPath, const uint32_t*, int, int64_t, uint32_t) { return false; }
void AddAlphaSpread::Rows(const SpreadRows&, int64_t, int64_t) const {}

BlendRowFn SelectBlendRow(BlendRow kind, BlitSimdPath) {
    switch (kind) {
        case BlendRow::AlphaOver: return AlphaOverScalar;
        case BlendRow::AddAlpha: return AddAlphaScalar;
        case BlendRow::ScreenMasked: return ScreenMaskedScalar;
        case BlendRow::Multiply: return MultiplyScalar;
    }
    return AlphaOverScalar;
}

#endif
