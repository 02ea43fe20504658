// SSE2 and AVX2 row kernels of the MMX column. Each works on 4 (SSE2) or 8
// (AVX2) pixels at a time, with the channels widened to 16 bits so that the
// products are exact; the last pixels of a row go through a small buffer so
// that every pixel takes the same arithmetic. The results equal the scalar
// reference in BlitKernels.cpp bit for bit.
#include <cstring>

#include "graphics/BlitKernels.h"

// Declared again in BlitKernels.cpp, since the header does not carry it; both declarations must
// stay the same as the definitions below.
RowKernelFn SimdRowKernel(BlitKernel kernel, BlitSimdPath path);

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

// ---- SSE2 -----------------------------------------------------------------

struct Sse2 {
    using V = __m128i;
    // Unaligned access is needed because a row may start at any pixel, which guarantees 4-byte
    // alignment and not 16.
    static V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void Store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
};

// Broadcast the alpha word of each pixel to its four words.
inline __m128i AlphaWords(__m128i px16) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, 0xFF), 0xFF); }
// Takes a where the mask bits are set and b elsewhere. The mask must be all ones or all zeros
// across each pixel, as the 32-bit comparisons make it; a partial mask would mix bits of both
// pixels.
inline __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

inline __m128i KeyedSse2(__m128i d, __m128i s, __m128i key) { return Select(_mm_cmpeq_epi32(s, key), d, s); }

// The largest product, 255 x 255 = 65025, fits an unsigned 16-bit word, so the low half of the
// multiplication is exact. The shift has to be the logical one, because products above 32767 would
// count as negative in an arithmetic shift.
inline __m128i WeightedSse2(__m128i d, __m128i s, __m128i wd16, __m128i ws16) {
    const __m128i z = _mm_setzero_si128();
    __m128i dl = _mm_unpacklo_epi8(d, z), dh = _mm_unpackhi_epi8(d, z);
    __m128i sl = _mm_unpacklo_epi8(s, z), sh = _mm_unpackhi_epi8(s, z);
    __m128i rl = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(dl, wd16), 8), _mm_srli_epi16(_mm_mullo_epi16(sl, ws16), 8));
    __m128i rh = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(dh, wd16), 8), _mm_srli_epi16(_mm_mullo_epi16(sh, ws16), 8));
    // Each sum is at most 254 + 254 = 508, and the saturating pack limits it to 255 just as
    // Clamp255 does in RowWeighted.
    return _mm_packus_epi16(rl, rh);  // alpha weights are 0, so alpha comes out 0
}

// Computes the general formula for all four pixels and then overrides the two end cases, since the
// lanes cannot branch separately. For a = 128, s = 200, d = 100 it gives 100 + 50 = 150, as
// RowAlphaMmx does.
inline __m128i AlphaSse2(__m128i d, __m128i s) {
    const __m128i z = _mm_setzero_si128();
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    __m128i sl = _mm_unpacklo_epi8(s, z), sh = _mm_unpackhi_epi8(s, z);
    __m128i dl = _mm_unpacklo_epi8(d, z), dh = _mm_unpackhi_epi8(d, z);
    __m128i al = AlphaWords(sl), ah = AlphaWords(sh);
    __m128i rl = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sl, al), 8),
                               _mm_srli_epi16(_mm_mullo_epi16(dl, _mm_sub_epi16(k256, al)), 8));
    __m128i rh = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sh, ah), 8),
                               _mm_srli_epi16(_mm_mullo_epi16(dh, _mm_sub_epi16(k256, ah)), 8));
    // The alpha bytes went through the same arithmetic as the colours and hold leftovers; the
    // scalar loop writes 0 there for a partly transparent pixel.
    __m128i r = _mm_andnot_si128(alphaMask, _mm_packus_epi16(rl, rh));
    __m128i a = _mm_and_si128(s, alphaMask);
    r = Select(_mm_cmpeq_epi32(a, alphaMask), s, r);  // alpha 255: the source, alpha kept
    return Select(_mm_cmpeq_epi32(a, z), d, r);         // alpha 0: the destination untouched
}

// Works out per pixel the weights that BuildAlphaWeightTables stores. With alpha 128 and both
// factors 128 the weights are 64 and 255 - 64 = 191, so s = 200 and d = 100 give 50 + 74 = 124.
// invWd16 holds 255 minus the destination weight, not the weight itself.
inline __m128i AlphaWeightedSse2(__m128i d, __m128i s, __m128i ws16, __m128i invWd16, bool skipZero) {
    const __m128i z = _mm_setzero_si128();
    const __m128i k255 = _mm_set1_epi16(255);
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    __m128i sl = _mm_unpacklo_epi8(s, z), sh = _mm_unpackhi_epi8(s, z);
    __m128i dl = _mm_unpacklo_epi8(d, z), dh = _mm_unpackhi_epi8(d, z);
    __m128i al = AlphaWords(sl), ah = AlphaWords(sh);
    // a' = a, except 255 counts as 256.
    al = _mm_sub_epi16(al, _mm_cmpeq_epi16(al, k255));
    // An equal comparison yields all ones, which is -1 as a word, so subtracting it adds 1 exactly
    // where alpha is 255.
    ah = _mm_sub_epi16(ah, _mm_cmpeq_epi16(ah, k255));
    // The largest product is 256 x 255 = 65280, still within 16 bits, so counting alpha 255 as 256
    // cannot overflow.
    __m128i wsl = _mm_srli_epi16(_mm_mullo_epi16(al, ws16), 8);
    __m128i wsh = _mm_srli_epi16(_mm_mullo_epi16(ah, ws16), 8);
    __m128i wdl = _mm_sub_epi16(k255, _mm_srli_epi16(_mm_mullo_epi16(al, invWd16), 8));
    __m128i wdh = _mm_sub_epi16(k255, _mm_srli_epi16(_mm_mullo_epi16(ah, invWd16), 8));
    __m128i rl = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sl, wsl), 8), _mm_srli_epi16(_mm_mullo_epi16(dl, wdl), 8));
    __m128i rh = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sh, wsh), 8), _mm_srli_epi16(_mm_mullo_epi16(dh, wdh), 8));
    // The alpha lane has factor 0 in both weight vectors, which leaves the destination weight at
    // 255 there; without this mask most of the old destination alpha would survive.
    __m128i r = _mm_andnot_si128(alphaMask, _mm_packus_epi16(rl, rh));
    // Without the selection, weights 0 and 255 would lower each nonzero colour byte under a
    // transparent pixel by one, for instance 100 to 99.
    if (skipZero) r = Select(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), z), d, r);
    return r;
}

// Gives the words blue, green, red, 0 twice over, matching two widened pixels. The top byte is
// masked off so that the alpha weight is 0 whatever the caller left there.
inline __m128i Weights16Sse2(uint32_t w) { return _mm_unpacklo_epi8(_mm_set1_epi32(int(w & 0xFFFFFFu)), _mm_setzero_si128()); }

// Runs op over the row, 4 pixels at a time, the tail through a buffer.
template <typename Op>
inline void ForRowSse2(uint32_t* d, const uint32_t* s, int n, Op op) {
    int i = 0;
    // The condition keeps every full load inside the row: with n = 10 the groups start at 0 and 4,
    // and the last 2 pixels are left for the buffer.
    for (; i + 4 <= n; i += 4) Sse2::Store(d + i, op(Sse2::Load(d + i), Sse2::Load(s + i)));
    if (i < n) {
        // Loading four pixels straight from the tail would read, and storing them would write,
        // past the end of the row. The zero filler is blended as well, but only r pixels are
        // copied back.
        uint32_t bd[4] = {}, bs[4] = {};
        int r = n - i;
        std::memcpy(bd, d + i, size_t(r) * 4);
        std::memcpy(bs, s + i, size_t(r) * 4);
        Sse2::Store(bd, op(Sse2::Load(bd), Sse2::Load(bs)));
        std::memcpy(d + i, bd, size_t(r) * 4);
    }
}

void KeyedRowSse2(uint32_t* d, const uint32_t* s, int n, const RowParams& p) {
    const __m128i key = _mm_set1_epi32(int(p.key));
    ForRowSse2(d, s, n, [&](__m128i vd, __m128i vs) { return KeyedSse2(vd, vs, key); });
}
void WeightedRowSse2(uint32_t* d, const uint32_t* s, int n, const RowParams& p) {
    const __m128i wd = Weights16Sse2(p.dstWeights), ws = Weights16Sse2(p.srcWeights);
    ForRowSse2(d, s, n, [&](__m128i vd, __m128i vs) { return WeightedSse2(vd, vs, wd, ws); });
}
// All four alpha bytes 255 (1), all 0 (2), or mixed (0).
inline int AlphaClassSse2(__m128i s) {
    const __m128i alphaMask = _mm_set1_epi32(int(0xFF000000u));
    const __m128i a = _mm_and_si128(s, alphaMask);
    // The byte mask has one bit for each of the 16 bytes, so 0xFFFF means that all four pixel
    // comparisons held.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) == 0xFFFF) return 1;
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) return 2;
    return 0;
}

void AlphaRowSse2(uint32_t* d, const uint32_t* s, int n, const RowParams&) {
    // Groups that are wholly opaque or wholly transparent give s or d
    // untouched, as the formula does for them.
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i vs = Sse2::Load(s + i);
        const int k = AlphaClassSse2(vs);
        // Class 2 stores nothing, which leaves the destination alpha as it was too. Class 1 stores
        // the source with its alpha of 255, the same result as the selection in AlphaSse2.
        if (k == 1)
            Sse2::Store(d + i, vs);
        else if (k == 0)
            Sse2::Store(d + i, AlphaSse2(Sse2::Load(d + i), vs));
    }
    if (i < n) ForRowSse2(d + i, s + i, n - i, [](__m128i vd, __m128i vs) { return AlphaSse2(vd, vs); });
}
void AlphaWeightedRowSse2(uint32_t* d, const uint32_t* s, int n, const RowParams& p) {
    const __m128i ws = Weights16Sse2(p.srcWeights);
    // Subtracting from 0xFFFFFF never borrows between bytes, so each channel becomes 255 minus its
    // weight: 0x7F7F7F gives 0x808080.
    const __m128i inv = Weights16Sse2(0xFFFFFFu - (p.dstWeights & 0xFFFFFFu));
    if (p.oneToOne) {
        // Wholly transparent groups are left as they are.
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128i vs = Sse2::Load(s + i);
            // Opaque groups cannot be copied here as in AlphaRowSse2, because the source weight
            // still scales them.
            if (AlphaClassSse2(vs) != 2) Sse2::Store(d + i, AlphaWeightedSse2(Sse2::Load(d + i), vs, ws, inv, true));
        }
        if (i < n)
            ForRowSse2(d + i, s + i, n - i,
                       [&](__m128i vd, __m128i vs) { return AlphaWeightedSse2(vd, vs, ws, inv, true); });
    }
    else
        ForRowSse2(d, s, n, [&](__m128i vd, __m128i vs) { return AlphaWeightedSse2(vd, vs, ws, inv, false); });
}

// ---- AVX2 -----------------------------------------------------------------

#define SORVANE_AVX2 __attribute__((target("avx2")))

// The target attribute allows AVX2 instructions in these functions alone, without enabling them
// for the whole build. They must therefore run only after the processor has been found to support
// AVX2.
SORVANE_AVX2 inline __m256i Load8(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
SORVANE_AVX2 inline void Store8(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
// The shuffles act on each 128-bit half separately, which does no harm because a widened pixel
// never crosses the middle.
SORVANE_AVX2 inline __m256i AlphaWords8(__m256i px16) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, 0xFF), 0xFF);
}
// The intrinsic takes its second operand where the mask is set, hence the order b, a. It looks at
// the top bit of each byte, which full comparison masks satisfy.
SORVANE_AVX2 inline __m256i Select8(__m256i mask, __m256i a, __m256i b) { return _mm256_blendv_epi8(b, a, mask); }
SORVANE_AVX2 inline __m256i Weights16Avx2(uint32_t w) {
    return _mm256_unpacklo_epi8(_mm256_set1_epi32(int(w & 0xFFFFFFu)), _mm256_setzero_si256());
}

// Where the source equals the key in all 32 bits, the destination pixel is written back unchanged.
SORVANE_AVX2 inline __m256i KeyedAvx2(__m256i d, __m256i s, __m256i key) {
    return Select8(_mm256_cmpeq_epi32(s, key), d, s);
}

SORVANE_AVX2 inline __m256i WeightedAvx2(__m256i d, __m256i s, __m256i wd16, __m256i ws16) {
    const __m256i z = _mm256_setzero_si256();
    __m256i dl = _mm256_unpacklo_epi8(d, z), dh = _mm256_unpackhi_epi8(d, z);
    __m256i sl = _mm256_unpacklo_epi8(s, z), sh = _mm256_unpackhi_epi8(s, z);
    __m256i rl = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(dl, wd16), 8),
                                  _mm256_srli_epi16(_mm256_mullo_epi16(sl, ws16), 8));
    __m256i rh = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(dh, wd16), 8),
                                  _mm256_srli_epi16(_mm256_mullo_epi16(sh, ws16), 8));
    // Unpacking and packing both work within 128-bit halves, so the order is restored: the low
    // parts hold pixels 0, 1, 4, 5 and the high parts 2, 3, 6, 7, which pack to 0 to 7.
    return _mm256_packus_epi16(rl, rh);
}

SORVANE_AVX2 inline __m256i AlphaAvx2(__m256i d, __m256i s) {
    // (x * a) >> 8 is the high word of x * (a << 8); a << 8 is made by moving
    // each pixel's alpha byte into the high byte of its four words. Alpha 0
    // (whose 256 << 8 would not fit) and 255 are replaced below.
    const __m256i z = _mm256_setzero_si256();
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    // An index of -1 writes a zero byte; 3 and 7 fetch the alpha bytes of the first two pixels of
    // each half, and 11 and 15 below those of the other two. Alpha 128 becomes the word 0x8000.
    const __m256i toLo = _mm256_setr_epi8(-1, 3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7,  //
                                          -1, 3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7);
    const __m256i toHi = _mm256_setr_epi8(-1, 11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15,  //
                                          -1, 11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15);
    const __m256i al = _mm256_shuffle_epi8(s, toLo), ah = _mm256_shuffle_epi8(s, toHi);
    // The subtraction wraps modulo 65536, which gives the wanted weight for alpha 1 to 255: 0x4000
    // (alpha 64) becomes 0xC000, or 192 << 8.
    const __m256i il = _mm256_sub_epi16(z, al), ih = _mm256_sub_epi16(z, ah);  // (256 - a) << 8
    __m256i sl = _mm256_unpacklo_epi8(s, z), sh = _mm256_unpackhi_epi8(s, z);
    __m256i dl = _mm256_unpacklo_epi8(d, z), dh = _mm256_unpackhi_epi8(d, z);
    // With alpha 128, s = 200 gives (200 x 32768) >> 16 = 100 and d = 100 gives 50, together 150
    // as in AlphaSse2.
    __m256i rl = _mm256_add_epi16(_mm256_mulhi_epu16(sl, al), _mm256_mulhi_epu16(dl, il));
    __m256i rh = _mm256_add_epi16(_mm256_mulhi_epu16(sh, ah), _mm256_mulhi_epu16(dh, ih));
    __m256i r = _mm256_andnot_si256(alphaMask, _mm256_packus_epi16(rl, rh));
    __m256i a = _mm256_and_si256(s, alphaMask);
    // At alpha 255 the formula would make 254 out of a source byte of 255, so the source pixel is
    // taken whole, alpha included.
    r = Select8(_mm256_cmpeq_epi32(a, alphaMask), s, r);
    // At alpha 0 the wrapped weight is 0 rather than 256, so the formula would give black; this
    // selection is required and not a shortcut.
    return Select8(_mm256_cmpeq_epi32(a, z), d, r);
}

// The same steps as AlphaWeightedSse2 on eight pixels; a change to the rounding of one has to be
// made in the other and in the scalar tables, or the paths stop giving equal bytes.
SORVANE_AVX2 inline __m256i AlphaWeightedAvx2(__m256i d, __m256i s, __m256i ws16, __m256i invWd16, bool skipZero) {
    const __m256i z = _mm256_setzero_si256();
    const __m256i k255 = _mm256_set1_epi16(255);
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    __m256i sl = _mm256_unpacklo_epi8(s, z), sh = _mm256_unpackhi_epi8(s, z);
    __m256i dl = _mm256_unpacklo_epi8(d, z), dh = _mm256_unpackhi_epi8(d, z);
    __m256i al = AlphaWords8(sl), ah = AlphaWords8(sh);
    al = _mm256_sub_epi16(al, _mm256_cmpeq_epi16(al, k255));
    ah = _mm256_sub_epi16(ah, _mm256_cmpeq_epi16(ah, k255));
    __m256i wsl = _mm256_srli_epi16(_mm256_mullo_epi16(al, ws16), 8);
    __m256i wsh = _mm256_srli_epi16(_mm256_mullo_epi16(ah, ws16), 8);
    __m256i wdl = _mm256_sub_epi16(k255, _mm256_srli_epi16(_mm256_mullo_epi16(al, invWd16), 8));
    __m256i wdh = _mm256_sub_epi16(k255, _mm256_srli_epi16(_mm256_mullo_epi16(ah, invWd16), 8));
    __m256i rl = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sl, wsl), 8),
                                  _mm256_srli_epi16(_mm256_mullo_epi16(dl, wdl), 8));
    __m256i rh = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sh, wsh), 8),
                                  _mm256_srli_epi16(_mm256_mullo_epi16(dh, wdh), 8));
    __m256i r = _mm256_andnot_si256(alphaMask, _mm256_packus_epi16(rl, rh));
    if (skipZero) r = Select8(_mm256_cmpeq_epi32(_mm256_and_si256(s, alphaMask), z), d, r);
    return r;
}

template <typename Op>
SORVANE_AVX2 inline void ForRowAvx2(uint32_t* d, const uint32_t* s, int n, const Op& op) {
    int i = 0;
    for (; i + 8 <= n; i += 8) Store8(d + i, op(Load8(d + i), Load8(s + i)));
    // With n = 19 two full groups cover 16 pixels and the remaining 3 pass through the buffers, so
    // nothing beyond the row is touched.
    if (i < n) {
        alignas(32) uint32_t bd[8] = {}, bs[8] = {};
        int r = n - i;
        std::memcpy(bd, d + i, size_t(r) * 4);
        std::memcpy(bs, s + i, size_t(r) * 4);
        Store8(bd, op(Load8(bd), Load8(bs)));
        std::memcpy(d + i, bd, size_t(r) * 4);
    }
}

// Named structs are used instead of the lambdas of the SSE2 rows so that operator() can carry the
// AVX2 target attribute itself.
struct KeyedOp8 {
    __m256i key;
    SORVANE_AVX2 __m256i operator()(__m256i d, __m256i s) const { return KeyedAvx2(d, s, key); }
};
struct WeightedOp8 {
    __m256i wd, ws;
    SORVANE_AVX2 __m256i operator()(__m256i d, __m256i s) const { return WeightedAvx2(d, s, wd, ws); }
};
struct AlphaOp8 {
    SORVANE_AVX2 __m256i operator()(__m256i d, __m256i s) const { return AlphaAvx2(d, s); }
};
// SkipZero is a template parameter, so the choice is fixed at compile time and not tested for each
// group.
template <bool SkipZero>
struct AlphaWeightedOp8 {
    __m256i ws, inv;
    SORVANE_AVX2 __m256i operator()(__m256i d, __m256i s) const { return AlphaWeightedAvx2(d, s, ws, inv, SkipZero); }
};

SORVANE_AVX2 void KeyedRowAvx2(uint32_t* d, const uint32_t* s, int n, const RowParams& p) {
    ForRowAvx2(d, s, n, KeyedOp8{_mm256_set1_epi32(int(p.key))});
}
SORVANE_AVX2 void WeightedRowAvx2(uint32_t* d, const uint32_t* s, int n, const RowParams& p) {
    ForRowAvx2(d, s, n, WeightedOp8{Weights16Avx2(p.dstWeights), Weights16Avx2(p.srcWeights)});
}
SORVANE_AVX2 void AlphaRowAvx2(uint32_t* d, const uint32_t* s, int n, const RowParams&) {
    const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i vs = Load8(s + i);
        // The test is true when no bit of the alpha mask is missing from vs, that is, when all
        // eight alphas are 255. The testz below is true when none of those bits is set.
        if (_mm256_testc_si256(vs, alphaMask))
            Store8(d + i, vs);  // all opaque
        else if (!_mm256_testz_si256(vs, alphaMask))
            Store8(d + i, AlphaAvx2(Load8(d + i), vs));  // else all transparent: d stays
    }
    if (i < n) ForRowAvx2(d + i, s + i, n - i, AlphaOp8{});
}
SORVANE_AVX2 void AlphaWeightedRowAvx2(uint32_t* d, const uint32_t* s, int n, const RowParams& p) {
    const __m256i ws = Weights16Avx2(p.srcWeights);
    const __m256i inv = Weights16Avx2(0xFFFFFFu - (p.dstWeights & 0xFFFFFFu));
    if (p.oneToOne) {
        const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
        const AlphaWeightedOp8<true> op{ws, inv};
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            const __m256i vs = Load8(s + i);
            // One nonzero alpha in the group is enough to run op, whose own selection then
            // protects the transparent pixels among the eight.
            if (!_mm256_testz_si256(vs, alphaMask)) Store8(d + i, op(Load8(d + i), vs));
        }
        if (i < n) ForRowAvx2(d + i, s + i, n - i, op);
    }
    else
        ForRowAvx2(d, s, n, AlphaWeightedOp8<false>{ws, inv});
}

}  // namespace

// Any path other than Avx2 gets the SSE2 version; SelectRowKernel calls this only for paths above
// Scalar.
RowKernelFn SimdRowKernel(BlitKernel kernel, BlitSimdPath path) {
    const bool avx2 = path == BlitSimdPath::Avx2;
    switch (kernel) {
        case BlitKernel::Keyed:
            return avx2 ? KeyedRowAvx2 : KeyedRowSse2;
        case BlitKernel::Weighted:
            return avx2 ? WeightedRowAvx2 : WeightedRowSse2;
        case BlitKernel::Alpha:
            return avx2 ? AlphaRowAvx2 : AlphaRowSse2;
        case BlitKernel::AlphaWeighted:
            return avx2 ? AlphaWeightedRowAvx2 : AlphaWeightedRowSse2;
        case BlitKernel::Opaque:
            break;
    }
    // Opaque has no vector version and gets the plain row copy. Passing Scalar matters:
    // SelectRowKernel does not call back here for that path, so the two functions cannot recurse
    // endlessly.
    return SelectRowKernel(KernelColumn::Mmx, kernel, BlitSimdPath::Scalar);
}

#else

// On other processors BestBlitSimdPath gives Scalar; this definition satisfies the reference in
// SelectRowKernel and still returns a usable kernel if another path is passed.
RowKernelFn SimdRowKernel(BlitKernel kernel, BlitSimdPath) {
    return SelectRowKernel(KernelColumn::Mmx, kernel, BlitSimdPath::Scalar);
}

#endif
