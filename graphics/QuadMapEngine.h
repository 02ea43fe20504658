#pragma once
// The quadrilateral mapping engine on raw 32-bit pixel stores: draws a source
// picture into a four-cornered shape of the destination by scanning the
// shape row by row and interpolating the source position along its edges and
// along each row. The Surface slots that map quadrilaterals call it.
//
// Corners are always in the order 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right of the picture they stand for. Positions are fixed point
// with 20 fraction bits, held in 64 bits so that corners far outside any
// picture cannot overflow; for positions inside the 12.20 range the results
// are those of 32-bit 12.20 arithmetic.

#include <cstdint>

struct QuadPoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct QuadRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct QuadPixels {
    uint8_t* pixels = nullptr;  // row 0; null for an empty store
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;          // bytes per row
    uint32_t colourKey = 0x0000FF00;
};

enum class QuadOp {
    Keyed,          // copy, skipping source pixels equal to the source's key
    Opaque,         // copy
    WeightedKeyed,  // two-weight blend, skipping the key
    Weighted,       // two-weight blend
};

// 0 after drawing (also when nothing fell inside the clip), 1 when the
// destination corners are in an order the engine does not draw.
// clip: null for the destination's bounds, else intersected with them.
// direction 0: rectangle to quadrilateral; 1: quadrilateral to rectangle.
int MapQuadEngine(const QuadPixels& dst, const QuadPixels& src, const QuadPoint srcQuad[4],
                  const QuadPoint dstQuad[4], const QuadRect* clip, int direction, QuadOp op,
                  uint32_t dstWeights, uint32_t srcWeights);

// The corners of a rectangle (right and bottom exclusive):
// (left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1).
void QuadCornersOfRect(const QuadRect& r, QuadPoint out[4]);
