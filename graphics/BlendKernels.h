#pragma once
// Row kernels of the per-frame blend operations (BlendOps): the scalar
// reference of each and SSE2 / AVX2 versions that give the same bytes. A
// row kernel blends n source pixels into n destination pixels (4 bytes each:
// blue, green, red, alpha); the path is chosen like the blits' path
// (CurrentBlitSimdPath), so a test can run each one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/BlitKernels.h"

enum class BlendRow {
    // Source alpha 0 skipped; a destination with a zero colour byte takes the
    // source pixel whole; otherwise d = (d (256 - a) + s a) >> 8, alpha 255.
    AlphaOver,
    // Source alpha 0 skipped; d = min(255, d + ((((s a) >> 8) L) >> 8)),
    // alpha 0. Any level 0-65535.
    AddAlpha,
    // Source alpha 0 skipped; d = 255 - (((255 - d)(255 - s)) >> 8), alpha 0.
    ScreenMasked,
    // d = (((s d) >> 8) L >> 8) + ((d (255 - L)) >> 8), alpha kept; L 1-255.
    Multiply,
};

using BlendRowFn = void (*)(uint8_t* d, const uint8_t* s, int n, uint32_t level);

// The row kernel of a blend on a path; Scalar is the reference.
BlendRowFn SelectBlendRow(BlendRow kind, BlitSimdPath path);

// Gathers out[i] = row[columns[i]] for the count pixels of a stretched row;
// every column is below rowWidth, the row's width in pixels. Scalar is the
// reference; the AVX2 one moves eight pixels at once where they come from
// eight neighbouring source pixels (widening and slight narrowing).
using GatherRowFn = void (*)(uint32_t* out, const uint32_t* row, int64_t rowWidth, const uint32_t* columns,
                             size_t count);
GatherRowFn SelectGatherRow(BlitSimdPath path);

// The AddAlpha row of one source row onto two destination rows (of a
// stretched block, the rows that read the same source row), as two calls
// of the path's row; the AVX2 rows scale each source pixel once for both.
void AddAlphaRowTwice(BlitSimdPath path, uint8_t* d0, uint8_t* d1, const uint8_t* s, int n, uint32_t level);

// The AddAlpha of a stretched row read from the source row itself: as
// gathering out[i] = row[columns[i]] (every column below rowWidth) and the
// AddAlpha row of out onto d0 and, when d1 is not null, onto d1 too. Only
// the AVX2 path has it: false (nothing done) on the others.
bool AddAlphaGathered(BlitSimdPath path, uint8_t* d0, uint8_t* d1, const uint32_t* row, int64_t rowWidth,
                      const uint32_t* columns, int n, uint32_t level);

// The rows of a stretched AddAlpha whose every group of eight destination
// columns reads within eight source columns of its first (an enlarged or
// slightly narrowed source), on the AVX2 path. Each source row is scaled
// once into a line (t = (((s a) >> 8) L) >> 8 in the colour bytes, 0xFF in
// the alpha byte where a is not 0), while the destination rows of the
// source row before it are blended from that one's line; the rows of a
// source row all read its line, two at a time, and a source row with no
// alpha at all leaves its rows as they are. The columns and their
// permutations are worked out once a call (Prepare) and shared by its bands.
struct SpreadRows {
    uint8_t* dest = nullptr;  // the destination pixel of row 0, first column
    int64_t destPitch = 0;
    const uint8_t* source = nullptr;  // source pixel (0, 0)
    int64_t sourcePitch = 0;
    const int64_t* sourceRows = nullptr;  // per destination row, -1 outside the source
};

class AddAlphaSpread {
public:
    // columns: the source column of each of the count destination columns,
    // every one below sourceWidth. False (and nothing to draw with) unless
    // the path is AVX2 and every group of eight columns fits.
    bool Prepare(BlitSimdPath path, const uint32_t* columns, int count, int64_t sourceWidth, uint32_t level);
    // Blends destination rows [first, last) (any band of them).
    void Rows(const SpreadRows& rows, int64_t first, int64_t last) const;

private:
    uint32_t level_ = 0;
    int count_ = 0, groups_ = 0;
    int64_t firstColumn_ = 0;  // the leftmost source column read
    int span_ = 0;             // source columns read from firstColumn_ on
    int readable_ = 0;         // source pixels a row holds from firstColumn_ on
    // Per group, the offsets of its eight columns from its first; lane 0,
    // whose offset is 0, holds that first column less firstColumn_ times
    // eight instead (the permutation reads an index's low three bits only).
    std::vector<uint32_t> offsets_;
    std::vector<uint32_t> columns_;  // every column less firstColumn_ (for the last pixels)
};
