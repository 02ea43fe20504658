/*
 * Draws a turned and scaled picture by working out where its four corners land and giving them to
 * the rectangle-to-quadrilateral slots. RotateZoomQuad scales the size with MulDiv, picks the
 * pivot and turns each corner about it. The slots differ only in the mapping they pass to
 * RotateThen, which runs it when there are corners to draw.
 */
#include "graphics/RotateZoom.h"

#include <cmath>
#include <limits>

#include "graphics/Image.h"
#include "graphics/Surface.h"
#include "graphics/TruncateToInt32.h"

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    // Rounding is done on magnitudes and the sign put back after, so halves behave alike on both
    // sides: 5 x 32768 / 65536 = 2.5 gives 3, and -5 gives -3.
    int64_t magnitude = (p < 0 ? -p : p);
    int64_t divisor = c < 0 ? -static_cast<int64_t>(c) : c;
    int64_t q = (magnitude + divisor / 2) / divisor;
    if ((p < 0) != (c < 0)) q = -q;
    if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min()) return -1;
    return static_cast<int>(q);
}

namespace {
// Halves rounded toward minus infinity.
int64_t Half(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
}  // namespace

int RotateZoomQuad(ImagePoint out[4], Image* src, const Rect32* rect, int x, int y, int angle, int zoom,
                   int anchor) {
    if (!src) return -1;
    Rect32 r = rect ? *rect : Rect32{0, 0, src->Width(), src->Height()};
    int64_t width = static_cast<int64_t>(r.right) - r.left, height = static_cast<int64_t>(r.bottom) - r.top;
    // The difference of two int32 edges can need 33 bits, so the size is checked before the casts
    // to int below.
    if (zoom == 0 || width <= 0 || height <= 0 || width > std::numeric_limits<int32_t>::max() ||
        height > std::numeric_limits<int32_t>::max())
        return 1;
    int64_t w = MulDiv(static_cast<int>(width), zoom, 65536);
    int64_t h = MulDiv(static_cast<int>(height), zoom, 65536);
    if (w == 0 || h == 0) return 1;
    int64_t px = x, py = y;
    switch (anchor) {
        case 1: px = x + w; break;
        case 2: py = y + h; break;
        case 3: px = x + w; py = y + h; break;
        // A negative zoom makes the sizes negative; Half(-3) is -2, where plain division would
        // give -1.
        case 4: px = x + Half(w); py = y + Half(h); break;
        default: break;
    }
    // Rows grow downward, so the negated angle turns counter-clockwise on screen: at 90 degrees an
    // offset of (10, 0) becomes (0, -10).
    const double theta = -static_cast<double>(angle) * M_PI / 180.0;
    const double c = std::cos(theta), s = std::sin(theta);
    // The far corners lie at x + w, not x + w - 1: the engine stops before the right edge, so an
    // unturned width of 64 fills 64 columns.
    const int64_t corners[4][2] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    for (int i = 0; i < 4; ++i) {
        double dx = static_cast<double>(corners[i][0] - px), dy = static_cast<double>(corners[i][1] - py);
        // The offset is cut to whole pixels before the pivot is added, so its rounding does not
        // depend on the pivot's position.
        out[i].x = TruncateToInt32(static_cast<double>(px) + TruncateToInt32(dx * c - dy * s));
        out[i].y = TruncateToInt32(static_cast<double>(py) + TruncateToInt32(dx * s + dy * c));
    }
    return 0;
}

namespace {
template <class Map>
int RotateThen(Image* src, const Rect32* srcRect, int x, int y, int angle, int zoom, int anchor, Map map) {
    ImagePoint corners[4];
    // A null source and nothing to draw both become 0 here; a 1 can come only from the mapping.
    if (RotateZoomQuad(corners, src, srcRect, x, y, angle, zoom, anchor) != 0) return 0;
    return map(corners);
}
}  // namespace

int Surface::RotateZoomKeyed(Image* src, const Rect32* srcRect, int x, int y, int angle, int zoom, int anchor,
                             Rect32* clip) {
    return RotateThen(src, srcRect, x, y, angle, zoom, anchor,
                      [&](const ImagePoint* q) { return MapRectToQuadKeyed(src, srcRect, q, clip); });
}
int Surface::RotateZoomOpaque(Image* src, const Rect32* srcRect, int x, int y, int angle, int zoom, int anchor,
                              Rect32* clip) {
    return RotateThen(src, srcRect, x, y, angle, zoom, anchor,
                      [&](const ImagePoint* q) { return MapRectToQuadOpaque(src, srcRect, q, clip); });
}
// The weights stand between angle and zoom here, and misplaced integers would convert silently.
int Surface::RotateZoomWeightedKeyed(Image* src, const Rect32* srcRect, int x, int y, int angle,
                                     uint32_t dstWeights, uint32_t srcWeights, int zoom, int anchor,
                                     Rect32* clip) {
    return RotateThen(src, srcRect, x, y, angle, zoom, anchor, [&](const ImagePoint* q) {
        return MapRectToQuadWeightedKeyed(src, srcRect, q, dstWeights, srcWeights, clip);
    });
}
int Surface::RotateZoomWeighted(Image* src, const Rect32* srcRect, int x, int y, int angle, uint32_t dstWeights,
                                uint32_t srcWeights, int zoom, int anchor, Rect32* clip) {
    return RotateThen(src, srcRect, x, y, angle, zoom, anchor, [&](const ImagePoint* q) {
        return MapRectToQuadWeighted(src, srcRect, q, dstWeights, srcWeights, clip);
    });
}

int Surface::Unsupported(int, int, int, int, int, int) { return 0; }
