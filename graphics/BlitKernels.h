#pragma once
// Row kernels of the five blits: the scalar reference of each kernel column
// and the SSE2 / AVX2 versions of the MMX column, which give the same bytes.
// A row kernel blends n source pixels into n destination pixels; the
// stepping (one to one or stretched) is done by the caller.

#include <cstdint>

#include "graphics/Surface.h"

enum class BlitKernel { Keyed = 2, Opaque = 3, Alpha = 4, Weighted = 5, AlphaWeighted = 6 };

// Per-alpha weights of the alpha-weighted kernel, per channel (blue, green,
// red): source weight Ws and destination weight Wd for every alpha value.
struct AlphaWeightTables {
    uint8_t ws[3][256];
    uint8_t wd[3][256];
};
void BuildAlphaWeightTables(uint32_t dstWeights, uint32_t srcWeights, AlphaWeightTables& out);

struct RowParams {
    uint32_t key = kDefaultColourKey;  // the source surface's colour key
    uint32_t dstWeights = 0;
    uint32_t srcWeights = 0;
    bool oneToOne = true;                       // the MMX alpha-weighted kernel skips alpha 0 only one to one
    const AlphaWeightTables* tables = nullptr;  // scalar alpha-weighted rows (built when null)
};

using RowKernelFn = void (*)(uint32_t* d, const uint32_t* s, int n, const RowParams& p);

// Which code computes the MMX column.
enum class BlitSimdPath { Scalar, Sse2, Avx2 };

// The best path this processor can run.
BlitSimdPath BestBlitSimdPath();
// The path in use (the best one unless set); a path the processor lacks is
// lowered to the best one it has.
BlitSimdPath CurrentBlitSimdPath();
void SetBlitSimdPath(BlitSimdPath path);

// The row kernel for a column, kernel and path. The plain column always runs
// its scalar reference; the MMX column's Scalar path is its reference.
RowKernelFn SelectRowKernel(KernelColumn column, BlitKernel kernel, BlitSimdPath path);
