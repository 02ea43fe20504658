// The quadrilateral slots of Surface: four engines, one per pixel operation,
// and the wrappers that build one corner set from a rectangle.

#include "graphics/Image.h"
#include "graphics/QuadMapEngine.h"
#include "graphics/Surface.h"

namespace {

// Flattens a Surface into the raw view the engine works on, for source and destination alike. The
// view borrows the pixels, so it must not outlive the surface's store.
QuadPixels ViewOf(const Surface& s) {
    QuadPixels v;
    v.pixels = s.pixels;
    // Right and bottom serve as width and height, which holds only for bounds that start at (0,
    // 0). Without pixels both become 0, so a destination view leaves the engine an empty clip.
    v.width = s.pixels ? s.bounds.right : 0;
    v.height = s.pixels ? s.bounds.bottom : 0;
    v.pitch = s.pitch;
    // The engine reads the key from the source view only; the destination's key has no effect on
    // drawing.
    v.colourKey = s.colourKey;
    return v;
}

// Reads all four points unchecked, so callers test for null first. The corner order is kept,
// because the engine finds neighbours and opposites by index.
void ToQuad(const ImagePoint in[4], QuadPoint out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = {in[i].x, in[i].y};
}

// Corners name the last pixels inside: {0, 0, 64, 32} gives (0, 0), (63, 0), (0, 31), (63, 31).
void RectCorners(const Rect32& r, QuadPoint out[4]) {
    QuadCornersOfRect(QuadRect{r.left, r.top, r.right, r.bottom}, out);
}

// Every slot ends here. The result is the engine's: 1 when it cannot draw the order of the
// destination corners, else 0, which a null source also gives.
int Run(Surface& dst, Image* src, const QuadPoint srcQuad[4], const QuadPoint dstQuad[4], const Rect32* clip,
        int direction, QuadOp op, uint32_t dstWeights, uint32_t srcWeights) {
    // Tested before the surface is marked, so a call without a source leaves the written state
    // alone.
    if (!src) return 0;
    QuadRect c;
    if (clip) c = QuadRect{clip->left, clip->top, clip->right, clip->bottom};
    // The mapped area is worked out inside the engine: the whole destination
    // counts as written.
    dst.MarkAllWritten();
    // A null clip stands for the whole destination, while an empty one draws nothing, so the null
    // has to be passed on. The mark above stays even when the engine draws nothing.
    return MapQuadEngine(ViewOf(dst), ViewOf(*src->GetSurface()), srcQuad, dstQuad, clip ? &c : nullptr,
                         direction, op, dstWeights, srcWeights);
}

// Only direction 1 is special in the engine: it divides a row's source distance by the pixel count
// n, any other value by n - 1. Over 5 pixels and a distance of 8 the step is 1.6 or 2; with 2 the
// last pixel samples position 8 exactly.
int RunQuads(Surface& dst, Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4],
             const Rect32* clip, int direction, QuadOp op, uint32_t dstWeights, uint32_t srcWeights) {
    if (!src || !srcQuad || !dstQuad) return 0;
    QuadPoint s[4], d[4];
    ToQuad(srcQuad, s);
    ToQuad(dstQuad, d);
    return Run(dst, src, s, d, clip, direction, op, dstWeights, srcWeights);
}

// Rectangle (null: the source's bounds) to quadrilateral, direction 0.
int RunRectToQuad(Surface& dst, Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                  const Rect32* clip, QuadOp op, uint32_t dstWeights, uint32_t srcWeights) {
    if (!src || !dstQuad) return 0;
    QuadPoint s[4], d[4];
    // The rectangle is not cut to the source: the engine skips each sample that falls outside the
    // picture.
    RectCorners(srcRect ? *srcRect : src->GetSurface()->bounds, s);
    ToQuad(dstQuad, d);
    return Run(dst, src, s, d, clip, 0, op, dstWeights, srcWeights);
}

// Quadrilateral to rectangle (null: this surface's bounds), direction 1.
int RunQuadToRect(Surface& dst, Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                  const Rect32* clip, QuadOp op, uint32_t dstWeights, uint32_t srcWeights) {
    if (!src || !srcQuad) return 0;
    QuadPoint s[4], d[4];
    ToQuad(srcQuad, s);
    RectCorners(dstRect ? *dstRect : dst.bounds, d);
    return Run(dst, src, s, d, clip, 1, op, dstWeights, srcWeights);
}

}  // namespace

// The weights are 0 because the copying operations never read them. The key is compared with all
// 32 bits of a source pixel, so a differing top byte makes it count as picture.
int Surface::MapQuadKeyed(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4],
                          const Rect32* clip, int direction) {
    return RunQuads(*this, src, srcQuad, dstQuad, clip, direction, QuadOp::Keyed, 0, 0);
}
int Surface::MapRectToQuadKeyed(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                                const Rect32* clip) {
    return RunRectToQuad(*this, src, srcRect, dstQuad, clip, QuadOp::Keyed, 0, 0);
}
int Surface::MapQuadToRectKeyed(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                                const Rect32* clip) {
    return RunQuadToRect(*this, src, srcQuad, dstRect, clip, QuadOp::Keyed, 0, 0);
}

// Source pixels equal to the key are copied like the others; only samples outside the source leave
// the destination as it was.
int Surface::MapQuadOpaque(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4],
                           const Rect32* clip, int direction) {
    return RunQuads(*this, src, srcQuad, dstQuad, clip, direction, QuadOp::Opaque, 0, 0);
}
int Surface::MapRectToQuadOpaque(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                                 const Rect32* clip) {
    return RunRectToQuad(*this, src, srcRect, dstQuad, clip, QuadOp::Opaque, 0, 0);
}
int Surface::MapQuadToRectOpaque(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                                 const Rect32* clip) {
    return RunQuadToRect(*this, src, srcQuad, dstRect, clip, QuadOp::Opaque, 0, 0);
}

// Each weight word holds one byte per channel, blue lowest, and scales by weight / 256. With both
// weights 128, a destination value of 200 and a source value of 100 give 100 + 50 = 150.
int Surface::MapQuadWeightedKeyed(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4],
                                  uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip, int direction) {
    // The slot takes the weights before the clip, the helper after it. Destination weights come
    // first in both, and swapping the two would still compile.
    return RunQuads(*this, src, srcQuad, dstQuad, clip, direction, QuadOp::WeightedKeyed, dstWeights, srcWeights);
}
int Surface::MapRectToQuadWeightedKeyed(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                                        uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip) {
    return RunRectToQuad(*this, src, srcRect, dstQuad, clip, QuadOp::WeightedKeyed, dstWeights, srcWeights);
}
int Surface::MapQuadToRectWeightedKeyed(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                                        uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip) {
    return RunQuadToRect(*this, src, srcQuad, dstRect, clip, QuadOp::WeightedKeyed, dstWeights, srcWeights);
}

// Sums are capped at 255: two full channels at weight 255 give 254 + 254, stored as 255. The blend
// writes 0 to the top byte of the pixel.
int Surface::MapQuadWeighted(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4],
                             uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip, int direction) {
    return RunQuads(*this, src, srcQuad, dstQuad, clip, direction, QuadOp::Weighted, dstWeights, srcWeights);
}
int Surface::MapRectToQuadWeighted(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                                   uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip) {
    return RunRectToQuad(*this, src, srcRect, dstQuad, clip, QuadOp::Weighted, dstWeights, srcWeights);
}
int Surface::MapQuadToRectWeighted(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                                   uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip) {
    return RunQuadToRect(*this, src, srcQuad, dstRect, clip, QuadOp::Weighted, dstWeights, srcWeights);
}
