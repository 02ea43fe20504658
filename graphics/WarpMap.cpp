/*
 * Builds maps of per-pixel displacements and draws pictures through them. Each fill sizes the map
 * with zero offsets, then writes new ones inside a centred circle, so positions outside it stay
 * undisplaced. Surface::WarpCopy adds the offset to the source position and copies the pixel found
 * there; it only reads the map, so one fill can serve many draws.
 */
#include "graphics/WarpMap.h"

#include <algorithm>
#include <cmath>

#include "graphics/Image.h"
#include "graphics/Surface.h"
#include "graphics/TruncateToInt32.h"

void WarpMap::Resize(int w, int h) {
    Clear();
    if (w <= 0 || h <= 0) return;
    offsets.assign(static_cast<size_t>(w) * static_cast<size_t>(h), ImagePoint{});
    rows.resize(static_cast<size_t>(h));
    // These pointers lead into offsets, so anything that reallocates offsets must rebuild them.
    for (int y = 0; y < h; ++y) rows[static_cast<size_t>(y)] = offsets.data() + static_cast<size_t>(y) * w;
    width = w;
    height = h;
}

void WarpMap::Clear() {
    std::vector<ImagePoint>().swap(offsets);
    std::vector<ImagePoint*>().swap(rows);
    width = 0;
    height = 0;
}

namespace {

// Calls f(offset, cx, cy, r) for every position inside the circle.
template <class F>
void ForEachInside(WarpMap& map, F f) {
    const int64_t w = map.width, h = map.height;
    // The squared radius is a quarter of the area: 100 x 100 gives 2500, radius 50; 200 x 100
    // gives 5000, radius about 70, cut off at top and bottom.
    const int64_t limit = w * h / 4;
    for (int64_t row = 0; row < h; ++row) {
        for (int64_t column = 0; column < w; ++column) {
            int64_t cx = column - w / 2, cy = row - h / 2;
            int64_t r2 = cx * cx + cy * cy;
            if (r2 >= limit) continue;
            f(map.rows[static_cast<size_t>(row)][column], cx, cy, std::sqrt(static_cast<double>(r2)));
        }
    }
}

void Turn(ImagePoint& offset, int64_t cx, int64_t cy, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    double x = static_cast<double>(cx), y = static_cast<double>(cy);
    offset.x = TruncateToInt32(x * c - y * s - x);
    offset.y = TruncateToInt32(x * s + y * c - y);
}

}  // namespace

void WarpMap::FillBulge(int w, int h, int k) {
    // Returning before Resize avoids a division by zero and keeps the previous map.
    if (k == 0) return;
    Resize(w, h);
    ForEachInside(*this, [k](ImagePoint& o, int64_t cx, int64_t cy, double) {
        // With k = 4 and cx = 10 the offset is -2: a positive k samples nearer the centre, which
        // enlarges the picture.
        o.x = static_cast<int32_t>(-(cx / k));
        o.y = static_cast<int32_t>(-(cy / k));
    });
}

void WarpMap::FillSwirl(int w, int h, double k) {
    if (k == 0.0) return;
    Resize(w, h);
    ForEachInside(*this, [k](ImagePoint& o, int64_t cx, int64_t cy, double r) { Turn(o, cx, cy, r / k); });
}

void WarpMap::FillTwirl(int w, int h, double k) {
    double big = std::max(w / 2, h / 2);
    if (k == 0.0 || big <= 0.0) return;
    Resize(w, h);
    ForEachInside(*this, [k, big](ImagePoint& o, int64_t cx, int64_t cy, double r) {
        // The angle is k radians at the centre and falls to 0 at distance big: big = 100 and r =
        // 50 give k / 2.
        Turn(o, cx, cy, (big - r) / big * k);
    });
}

int Surface::WarpCopy(Image* src, const WarpMap* map, int x, int y, const Rect32* srcRect, Rect32* clip) {
    if (!src || !map) return 0;
    if (PrepareBlit(src, x, y, srcRect, nullptr, clip) != 0) return 0;
    const Surface& s = *src->GetSurface();
    if (!s.pixels || !pixels) return 0;
    const Rect32 whole = srcRect ? *srcRect : s.bounds;
    const int64_t srcW = s.bounds.right, srcH = s.bounds.bottom;
    MarkWrittenArea(blitDst.left, blitDst.top, blitDst.right, blitDst.bottom);
    for (int64_t row = blitDst.top; row < blitDst.bottom; ++row) {
        uint32_t* out = Row(static_cast<int>(row));
        const int64_t j = row - y;
        for (int64_t col = blitDst.left; col < blitDst.right; ++col) {
            // Counted from x, not from the clipped edge, so clipping does not shift the map: x =
            // 10 and left = 15 start at i = 5.
            const int64_t i = col - x;
            const ImagePoint* offset = map->At(i, j);
            if (!offset) continue;
            const int64_t sx = whole.left + i + offset->x, sy = whole.top + j + offset->y;
            // An offset may lead outside srcRect; the limit is the whole source picture, and
            // beyond it the destination pixel stays.
            if (sx < 0 || sy < 0 || sx >= srcW || sy >= srcH) continue;
            out[col] = s.Row(static_cast<int>(sy))[sx];
        }
    }
    return 0;
}
