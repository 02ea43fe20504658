#pragma once
// WarpMap: a displacement map for Surface::WarpCopy. Each position holds an
// offset (dx, dy) that moves the source pixel read for it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/ImageTypes.h"

class WarpMap {
public:
    WarpMap() = default;

    // width x height offsets, every one (0, 0); 0 or less on either side
    // leaves the map empty.
    void Resize(int w, int h);
    // Frees both tables.
    void Clear();
    // Row y's offsets start at Rows()[y].
    ImagePoint* const* Rows() const { return rows.data(); }
    void GetSize(int* w, int* h) const {
        if (w) *w = width;
        if (h) *h = height;
    }
    // The offset at (column, row), or null outside the map.
    const ImagePoint* At(int64_t column, int64_t row) const {
        if (column < 0 || row < 0 || column >= width || row >= height) return nullptr;
        return &rows[static_cast<size_t>(row)][column];
    }

    // Generators: each makes the map w x h and changes only the positions
    // whose squared distance from the centre (w / 2, h / 2) is below
    // w x h / 4. A bulge pulls them toward the centre by 1/k of their
    // distance (nothing is done for k = 0); a swirl turns each by r / k
    // radians and a twirl by (R - r) / R x k radians, R being the larger of
    // w / 2 and h / 2 (nothing is done for k = 0 or R = 0).
    void FillBulge(int w, int h, int k);
    void FillSwirl(int w, int h, double k);
    void FillTwirl(int w, int h, double k);

    // Fields.
    std::vector<ImagePoint> offsets;  // width x height, row-major
    std::vector<ImagePoint*> rows;    // height row pointers into offsets
    int32_t width = 0;
    int32_t height = 0;
};
