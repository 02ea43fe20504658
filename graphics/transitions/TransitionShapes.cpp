// Growing shapes of the next picture: 1, 9-14, 33-35, 71, 72 and 74-77. All
// but 35 are incremental: only the shape is drawn, the rest of dst keeps the
// previous frame.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/RowWorkers.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionInternal.h"

#include <cmath>
#include <cstring>

namespace {

// A copy of next's block to the same place in dst.
void CopyInPlace(Image* dst, Image* next, int64_t x, int64_t y, int64_t w, int64_t h) {
    if (w <= 0 || h <= 0) return;
    // Blocks reaching beyond any image are cut to +-2^24 first; the blit's own
    // clipping to dst then gives the same pixels.
    constexpr int64_t kFar = int64_t(1) << 24;
    int64_t left = std::max(x, -kFar), top = std::max(y, -kFar);
    int64_t right = std::min(x + w, kFar), bottom = std::min(y + h, kFar);
    if (left >= right || top >= bottom) return;
    Blit(dst, int(left), int(top), next, int(left), int(top), int(right - left), int(bottom - top));
}

int64_t IntSqrt(int64_t v) {
    if (v <= 0) return 0;
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

}  // namespace

int TransitionIris(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const int64_t D = ((int64_t(w) + h) * p) >> 8;
    const int64_t r = D >> 1;
    const int64_t cx = w / 2, cy = h / 2;
    // Every row above the rectangle lands on row 0 with a narrower chord than
    // row -1's, so the loop starts at -1 at the earliest.
    int64_t first = std::max<int64_t>(cy - r, -1);
    int64_t last = std::min<int64_t>(cy + r - 1, int64_t(h) - 1);
    for (int64_t i = first; i <= last; ++i) {
        const int64_t f = i - cy;
        const int64_t chord = IntSqrt(D * D - 4 * f * f);
        const int64_t left = std::max<int64_t>(cx - (chord >> 1), 0);
        int64_t width = chord;
        if (left + chord > w) width = w - left;
        const int64_t row = std::max<int64_t>(i, 0);
        const int64_t rows = row + 1 > h ? h - row : 1;
        if (rows <= 0 || width <= 0) continue;
        CopyInPlace(dst, next, x + left, y + row, width, rows);
    }
    return 0;
}

int TransitionSplitOpenVertical(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t a = (kClientWidth / 2 * int64_t(p)) >> 8;
    CopyInPlace(dst, next, kClientWidth / 2 - a, 0, 2 * a, kClientHeight);
    return 0;
}

int TransitionSplitCloseVertical(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t a = (kClientWidth / 2 * int64_t(p)) >> 8;
    CopyInPlace(dst, next, 0, 0, a, kClientHeight);
    CopyInPlace(dst, next, kClientWidth - a, 0, a, kClientHeight);
    return 0;
}

int TransitionSplitOpenHorizontal(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t b = (kClientHeight / 2 * int64_t(p)) >> 8;
    CopyInPlace(dst, next, 0, kClientHeight / 2 - b, kClientWidth, 2 * b);
    return 0;
}

int TransitionSplitCloseHorizontal(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t b = (kClientHeight / 2 * int64_t(p)) >> 8;
    CopyInPlace(dst, next, 0, 0, kClientWidth, b);
    CopyInPlace(dst, next, 0, kClientHeight - b, kClientWidth, b);
    return 0;
}

int TransitionBoxOpen(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t a = (kClientWidth / 2 * int64_t(p)) >> 8, b = (kClientHeight / 2 * int64_t(p)) >> 8;
    CopyInPlace(dst, next, kClientWidth / 2 - a, kClientHeight / 2 - b, 2 * a, 2 * b);
    return 0;
}

int TransitionBoxFromCorner(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    CopyInPlace(dst, next, 0, 0, (int64_t(p) * kClientWidth) >> 8, (int64_t(p) * kClientHeight) >> 8);
    return 0;
}

namespace {

// The zoom box of 33-35 around the rectangle's centre, relative to (0, 0) of
// dst; false when either side is 0 or less.
bool ZoomBox(int w, int h, int64_t scale, int* bx, int* by, int* bw, int* bh) {
    const int64_t zw = (int64_t(w) * scale) >> 8, zh = (int64_t(h) * scale) >> 8;
    if (zw <= 0 || zh <= 0 || zw > (1 << 28) || zh > (1 << 28)) return false;
    *bx = int(w / 2 - zw / 2);
    *by = int(h / 2 - zh / 2);
    *bw = int(zw);
    *bh = int(zh);
    return true;
}

}  // namespace

int TransitionZoomIn(Image* dst, Image* next, Image*, int, int, int sx, int sy, int w, int h, int p, int) {
    int bx, by, bw, bh;
    if (ZoomBox(w, h, p, &bx, &by, &bw, &bh)) BlitStretch(dst, bx, by, bw, bh, next, sx, sy, w, h);
    return 0;
}

int TransitionZoomFadeIn(Image* dst, Image* next, Image*, int, int, int sx, int sy, int w, int h, int p, int) {
    int bx, by, bw, bh;
    if (ZoomBox(w, h, p, &bx, &by, &bw, &bh)) BlitFade(dst, bx, by, bw, bh, next, 0, sx, sy, w, h, p);
    return 0;
}

int TransitionZoomOut(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h, int p,
                      int) {
    Blit(dst, x, y, next, x, y, w, h);
    int bx, by, bw, bh;
    if (ZoomBox(w, h, 255 - int64_t(p), &bx, &by, &bw, &bh)) BlitStretch(dst, bx, by, bw, bh, current, sx, sy, w, h);
    return 0;
}

namespace {

// One row of a stretching opaque blit, BlitStretch(dst, dx, dy, dw, 1, src,
// sx, sy, w, 1), drawn straight into the pixels: the same clipping to dst,
// nothing when the source row reaches outside src, and the same column
// stepping. dy must be a row of dst, and src must not be dst.
void StretchRowInto(const transition::PixelRows& d, const transition::SourceRows& s, int64_t dx, int64_t dy,
                    int64_t dw, int64_t sx, int64_t sy, int64_t w) {
    if (w <= 0 || dw <= 0) return;
    int64_t sl = sx, dl = dx, dr = dx + dw;
    if (dw == w) {
        // One to one: both sides cut to dst.
        int64_t sr = sx + w;
        if (dx < 0) {
            sl -= dx;
            dl = 0;
        }
        if (dr > d.width) {
            sr -= dr - d.width;
            dr = d.width;
        }
        if (sl >= sr || sl < 0 || sy < 0 || sr > s.width || sy >= s.height) return;
        std::memcpy(d.At(dl, dy), s.At(sl, sy), size_t(dr - dl) * 4);
        return;
    }
    // Stretched: the first column left of dst moves the source start on by
    // the columns it skips.
    int64_t xe = -dw;
    if (dx < 0) {
        xe = -dw + w * -dx;
        if (xe > 0) {
            const int64_t k = xe / dw + 1;
            sl += k;
            xe -= dw * k;
        }
        dl = 0;
    }
    if (dr > d.width) dr = d.width;
    if (sl >= sx + w || dl >= dr) return;
    if (sl < 0 || sy < 0 || sx + w > s.width || sy >= s.height) return;
    const int64_t step = w / dw, remainder = w % dw;
    const uint32_t* from = reinterpret_cast<const uint32_t*>(s.At(0, sy));
    uint32_t* out = reinterpret_cast<uint32_t*>(d.At(dl, dy));
    int64_t pos = sl, err = xe - 1;
    for (int64_t j = 0; j < dr - dl; ++j) {
        // The columns rise: the first outside the source ends the row.
        if (pos >= s.width) break;
        out[j] = from[pos];
        pos += step;
        err += remainder;
        if (err >= 0) {
            pos += 1;
            err -= dw;
        }
    }
}

// Row k of the wedges 71 and 72: next's row srcRow, its whole width, squeezed
// to the span at (x + max(0, cx - K + k), dstRow). Each row is one stretch
// of a row of next into a row of dst, so the rows are shared out in bands;
// a wedge of a picture onto itself goes through the blits, row by row.
void WedgeRows(Image* dst, Image* next, int x, int y, int sx, int sy, int w, int h, int p, bool fromBottom) {
    const int64_t cx = w / 2;
    const int64_t K = ((cx + h) * int64_t(p)) / 256;
    transition::PixelRows d = transition::PixelsOf(dst);
    transition::SourceRows n = transition::SourcePixelsOf(next);
    // Only rows that land inside dst can show anything.
    transition::Span rows{0, h};
    if (fromBottom) {
        // row k goes to y + h - 1 - k
        rows.lo = std::max<int64_t>(rows.lo, int64_t(y) + h - d.height);
        rows.hi = std::min<int64_t>(rows.hi, int64_t(y) + h);
    } else {
        rows.Within(y, d.height);
    }
    // Rows past K - 1 have no span.
    rows.hi = std::min(rows.hi, K);
    if (!d || rows.Empty()) return;
    const bool self = dst == next || !n;
    auto band = [&](int64_t lo, int64_t hi) {
        for (int64_t k = lo; k < hi; ++k) {
            const int64_t span = 2 * K - 2 * k;
            if (span <= 0) continue;
            const int64_t left = x + std::max<int64_t>(0, cx - K + k);
            const int64_t dstRow = fromBottom ? int64_t(y) + h - 1 - k : int64_t(y) + k;
            const int64_t srcRow = fromBottom ? int64_t(sy) + h - 1 - k : int64_t(sy) + k;
            if (left >= (int64_t(1) << 24)) continue;
            const int64_t width = std::min<int64_t>(span, w);
            if (self)
                BlitStretch(dst, int(left), int(dstRow), int(width), 1, next, sx, int(srcRow), w, 1);
            else
                StretchRowInto(d, n, left, dstRow, width, sx, srcRow, w);
        }
    };
    if (self) {
        band(rows.lo, rows.hi);
        return;
    }
    rowworkers::ForEachRowBand(rows.lo, rows.hi, std::min<int64_t>(w, d.width), band);
}

}  // namespace

int TransitionWedgeFromTop(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p, int) {
    WedgeRows(dst, next, x, y, sx, sy, w, h, p, false);
    return 0;
}

int TransitionWedgeFromBottom(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p,
                              int) {
    WedgeRows(dst, next, x, y, sx, sy, w, h, p, true);
    return 0;
}

namespace {

// The two wedges along a diagonal of the rectangle (74 main, 75 anti).
void DiagonalWedges(Image* dst, Image* next, int x, int y, int sx, int sy, int w, int h, int p, bool anti) {
    if (h <= 0 || w <= 0) return;
    const int64_t G = (int64_t(w) * p) / 256;
    transition::Span rows{0, h};
    rows.Within(y, dst->Height());
    for (int64_t i = rows.lo; i < rows.hi; ++i) {
        int64_t left, right;
        if (!anti) {
            const int64_t D = (int64_t(w) * i) / h;
            right = std::min<int64_t>(w, std::max(D, D - i + G));
            left = std::min(D, std::max<int64_t>(0, D - i - G + h));
        } else {
            const int64_t D = w - (int64_t(w) * i) / h;
            left = std::min(D, std::max<int64_t>(0, D + i - G));
            right = std::min<int64_t>(w, std::max(D, D + i + G - h));
        }
        if (right > left) Blit(dst, int(x + left), int(y + i), next, int(sx + left), int(sy + i), int(right - left), 1);
    }
}

}  // namespace

int TransitionDiagonalWedges(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p,
                             int) {
    DiagonalWedges(dst, next, x, y, sx, sy, w, h, p, false);
    return 0;
}

int TransitionAntiDiagonalWedges(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p,
                                 int) {
    DiagonalWedges(dst, next, x, y, sx, sy, w, h, p, true);
    return 0;
}

namespace {

void QuadrantWedges(Image* dst, Image* next, int x, int y, int sx, int sy, int w, int h, int p, bool mainFirst) {
    const int qw = w / 2, qh = h / 2;
    // Top-left and bottom-right take one diagonal, the other two the other.
    DiagonalWedges(dst, next, x, y, sx, sy, qw, qh, p, !mainFirst);
    DiagonalWedges(dst, next, x + qw, y + qh, sx + qw, sy + qh, qw, qh, p, !mainFirst);
    DiagonalWedges(dst, next, x + qw, y, sx + qw, sy, qw, qh, p, mainFirst);
    DiagonalWedges(dst, next, x, y + qh, sx, sy + qh, qw, qh, p, mainFirst);
}

}  // namespace

int TransitionQuadrantWedgesA(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p,
                              int) {
    QuadrantWedges(dst, next, x, y, sx, sy, w, h, p, true);
    return 0;
}

int TransitionQuadrantWedgesB(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p,
                              int) {
    QuadrantWedges(dst, next, x, y, sx, sy, w, h, p, false);
    return 0;
}
