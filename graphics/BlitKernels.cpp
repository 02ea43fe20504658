/*
 * Blends one row of 32-bit pixels at a time and picks the code that does it. SelectRowKernel turns
 * a column, a kernel and a path into a function pointer, either to a scalar loop here or, through
 * SimdRowKernel, to a vector one. CurrentBlitSimdPath supplies the path from a cached choice that
 * is never above what the processor runs. The two columns round differently, so their loops are
 * not interchangeable.
 */
#include "graphics/BlitKernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/CpuId.h"

// Implemented in BlitKernelsSimd.cpp (x86 only).
RowKernelFn SimdRowKernel(BlitKernel kernel, BlitSimdPath path);

namespace {

inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }
inline uint32_t Clamp255(uint32_t v) { return v > 255 ? 255 : v; }

// Opaque copy of one row; a row copied onto itself reads each source pixel
// before it is written.
void RowOpaque(uint32_t* d, const uint32_t* s, int n, const RowParams&) {
    // n must not be negative: the cast would turn it into a huge size, where the pixel loops of
    // the other kernels would simply not run.
    const size_t bytes = size_t(n) * 4;
    const auto da = reinterpret_cast<uintptr_t>(d), sa = reinterpret_cast<uintptr_t>(s);
    if (da + bytes <= sa || sa + bytes <= da)
        std::memcpy(d, s, bytes);
    else
        std::memmove(d, s, bytes);
}

// The comparison covers all 32 bits, so a pixel with the key's colour but another alpha is still
// copied.
void RowKeyed(uint32_t* d, const uint32_t* s, int n, const RowParams& p) {
    for (int i = 0; i < n; ++i)
        if (s[i] != p.key) d[i] = s[i];
}

void RowWeighted(uint32_t* d, const uint32_t* s, int n, const RowParams& p) {
    for (int i = 0; i < n; ++i) {
        uint32_t out = 0;
        for (int sh = 0; sh <= 16; sh += 8) {
            // Weights 127 and 128 with d = 100 and s = 200 give 49 + 100 = 149. Weights that add
            // up to 255 cannot exceed a byte; the clamp serves other pairs, such as 255 and 255.
            uint32_t c = Clamp255((Ch(d[i], sh) * Ch(p.dstWeights, sh) >> 8) + (Ch(s[i], sh) * Ch(p.srcWeights, sh) >> 8));
            out |= c << sh;
        }
        d[i] = out;
    }
}

void RowAlphaPlain(uint32_t* d, const uint32_t* s, int n, const RowParams&) {
    for (int i = 0; i < n; ++i) {
        uint32_t a = s[i] >> 24;
        // Alpha 255 counts as 256 so that the shift by 8 returns the source exactly. Between the
        // ends the weights add up to 255: a = 128, s = 200, d = 100 gives 100 + 49 = 149.
        uint32_t a1 = a == 255 ? 256 : a;
        uint32_t w = a == 0 ? 256 : 255 - a;
        uint32_t out = 0;
        for (int sh = 0; sh <= 16; sh += 8) out |= Clamp255((Ch(s[i], sh) * a1 >> 8) + (Ch(d[i], sh) * w >> 8)) << sh;
        d[i] = out;
    }
}

void RowAlphaMmx(uint32_t* d, const uint32_t* s, int n, const RowParams&) {
    for (int i = 0; i < n; ++i) {
        uint32_t a = s[i] >> 24;
        if (a == 255) {
            d[i] = s[i];
        } else if (a != 0) {
            // Here the weights add up to 256, so a = 128, s = 200, d = 100 gives 100 + 50 = 150,
            // one more than RowAlphaPlain.
            uint32_t out = 0;
            for (int sh = 0; sh <= 16; sh += 8)
                out |= Clamp255((Ch(s[i], sh) * a >> 8) + (Ch(d[i], sh) * (256 - a) >> 8)) << sh;
            d[i] = out;
        }
    }
}

template <bool SkipZeroAlpha>
void RowAlphaWeightedTables(uint32_t* d, const uint32_t* s, int n, const AlphaWeightTables& t) {
    for (int i = 0; i < n; ++i) {
        uint32_t a = s[i] >> 24;
        // At alpha 0 the weights are 0 and 255, which would turn d = 100 into 99 and clear its
        // alpha byte.
        if (SkipZeroAlpha && a == 0) continue;
        uint32_t out = 0;
        for (int c = 0; c < 3; ++c) {
            int sh = c * 8;
            out |= Clamp255((Ch(s[i], sh) * t.ws[c][a] >> 8) + (Ch(d[i], sh) * t.wd[c][a] >> 8)) << sh;
        }
        d[i] = out;
    }
}

void RowAlphaWeightedPlain(uint32_t* d, const uint32_t* s, int n, const RowParams& p) {
    if (p.tables) return RowAlphaWeightedTables<false>(d, s, n, *p.tables);
    AlphaWeightTables t;
    BuildAlphaWeightTables(p.dstWeights, p.srcWeights, t);
    RowAlphaWeightedTables<false>(d, s, n, t);
}

void RowAlphaWeightedMmx(uint32_t* d, const uint32_t* s, int n, const RowParams& p) {
    AlphaWeightTables local;
    const AlphaWeightTables* t = p.tables;
    if (!t) {
        BuildAlphaWeightTables(p.dstWeights, p.srcWeights, local);
        t = &local;
    }
    if (p.oneToOne)
        RowAlphaWeightedTables<true>(d, s, n, *t);
    else
        RowAlphaWeightedTables<false>(d, s, n, *t);
}

BlitSimdPath gSimdPath = BlitSimdPath::Scalar;
bool gSimdPathSet = false;

}  // namespace

void BuildAlphaWeightTables(uint32_t dstWeights, uint32_t srcWeights, AlphaWeightTables& out) {
    // The factor is added once per alpha value and once more at alpha 255,
    // so alpha 255 weighs as 256.
    for (int c = 0; c < 3; ++c) {
        uint32_t fs = Ch(srcWeights, c * 8);
        uint32_t fd = 255 - Ch(dstWeights, c * 8);
        uint32_t accS = 0, accD = 0;
        for (int a = 0; a < 256; ++a) {
            if (a == 255) {
                accS += fs;
                accD += fd;
            }
            // With fs = 128, alpha 100 gives 12800 >> 8 = 50 and alpha 255 gives 32768 >> 8 = 128,
            // the full factor.
            out.ws[c][a] = uint8_t(accS >> 8);
            out.wd[c][a] = uint8_t(255 - (accD >> 8));
            accS += fs;
            accD += fd;
        }
    }
}

BlitSimdPath BestBlitSimdPath() {
#if defined(__x86_64__) || defined(__i386__)
    const platform::CpuFeatures& f = platform::GetCpuFeatures();
    if (f.avx2) return BlitSimdPath::Avx2;
    if (f.sse2) return BlitSimdPath::Sse2;
#endif
    return BlitSimdPath::Scalar;
}

BlitSimdPath CurrentBlitSimdPath() {
    if (!gSimdPathSet) {
        gSimdPath = BestBlitSimdPath();
        gSimdPathSet = true;
    }
    return gSimdPath;
}

void SetBlitSimdPath(BlitSimdPath path) {
    BlitSimdPath best = BestBlitSimdPath();
    // Relies on the enumerators standing in rising order of capability; asking for Avx2 on a
    // processor with only SSE2 gives Sse2.
    gSimdPath = static_cast<int>(path) > static_cast<int>(best) ? best : path;
    gSimdPathSet = true;
}

// The path is used as given, so it must be one the processor can run, as CurrentBlitSimdPath
// returns.
RowKernelFn SelectRowKernel(KernelColumn column, BlitKernel kernel, BlitSimdPath path) {
    switch (kernel) {
        case BlitKernel::Opaque:
            return RowOpaque;
        case BlitKernel::Keyed:
            if (column == KernelColumn::Mmx && path != BlitSimdPath::Scalar) return SimdRowKernel(kernel, path);
            return RowKeyed;
        case BlitKernel::Weighted:
            if (column == KernelColumn::Mmx && path != BlitSimdPath::Scalar) return SimdRowKernel(kernel, path);
            return RowWeighted;
        case BlitKernel::Alpha:
            if (column == KernelColumn::Plain) return RowAlphaPlain;
            if (path != BlitSimdPath::Scalar) return SimdRowKernel(kernel, path);
            return RowAlphaMmx;
        case BlitKernel::AlphaWeighted:
            if (column == KernelColumn::Plain) return RowAlphaWeightedPlain;
            if (path != BlitSimdPath::Scalar) return SimdRowKernel(kernel, path);
            return RowAlphaWeightedMmx;
    }
    return RowOpaque;
}
