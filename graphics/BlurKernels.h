#pragma once
// The SSE2 and AVX2 lines of the box blurs (BlendOps::BlurHorizontal,
// BlurVertical, BlurVerticalSymmetric). BlendOps keeps the scalar reference
// (a running window sum divided by a reciprocal) and runs it on the Scalar
// path; these give the same bytes on the other paths.
//
// A pixel at position t of its line counts `weight` samples: those of the
// line at t - before .. t + after that lie inside [lo, hi), and the pixel
// itself once for each of the others. Its colour is floor(X / weight) per
// channel, X the sum of its samples (the symmetric blur's doubled pairs and
// its 4 L divisor reduce to this with weight 2 L). The quotient is taken in
// single precision as trunc((X + 0.5) (1 / weight)): X + 0.5 lies at least
// 0.5 / weight from a multiple of weight, far more than the rounding of
// two float operations on values below 256 can move it, so the result is
// the integer quotient exactly (BlurQuotient, checked for every X and
// weight by a test).

#include <cstdint>
#include <vector>

#include "graphics/BlitKernels.h"

struct BlurShape {
    int64_t lo = 0, hi = 0;          // the samples of the line that count
    int64_t before = 0, after = 0;   // the window around the pixel
    uint32_t weight = 1;             // samples per pixel in all, at most 510
};

// floor(x / weight) as the fast lines compute it, for x <= 255 weight.
uint32_t BlurQuotient(uint32_t x, uint32_t weight);

// What the rows of one blur along the rows share: the running sums' room
// and the weight each column gives its own pixel.
struct BlurRowScratch {
    std::vector<uint32_t> sums;
    std::vector<float> extra;  // four a column
    int64_t t0 = 0, n = -1;    // the columns extra was made for
};

// One row along the row: out receives the n pixels from position t0 of
// line (the source row, from its pixel 0), alpha 0.
void BlurRowAlong(BlitSimdPath path, uint8_t* out, const uint8_t* line, int64_t t0, int64_t n, const BlurShape& shape,
                  BlurRowScratch& scratch);

// The blur along the columns of a block, n pixels wide: row(p) is the
// source row at position p (from the block's first column), out(t) the
// destination row of position t; positions first .. last are drawn.
struct BlurColumns {
    const uint8_t* (*row)(const void* context, int64_t p);
    uint8_t* (*out)(const void* context, int64_t t);
    const void* context;
};
void BlurColumnsDown(BlitSimdPath path, const BlurColumns& lines, int64_t n, int64_t first, int64_t last,
                     const BlurShape& shape);
