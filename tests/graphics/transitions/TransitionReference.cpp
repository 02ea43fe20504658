// The transition effects as they were first written, one straightforward
// step per pixel or per block through the blit functions, and the gradient
// wipes worked out per pixel from their rules. The differential tests hold
// the optimised effects to these frame for frame.

#include "tests/graphics/transitions/TransitionReference.h"

#include "graphics/Blit.h"
#include "graphics/DitherTables.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionInternal.h"
#include "graphics/transitions/TransitionTable.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace reference::TransitionRipple {
using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;

int TransitionWaterRipple(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                          int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    const TransitionTable& t = *table;
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    if (!d || !n || !c) return 0;
    int tn[256], tc[256];
    for (int v = 0; v < 256; ++v) {
        tn[v] = (v * p) >> 8;
        tc[v] = (v * (256 - p)) >> 8;
    }
    // Samples of next stay within 0 ... 792 and 0 ... 592, and inside next.
    const int64_t maxX = std::min(792, n.width - 1), maxY = std::min(592, n.height - 1);
    const int width = std::min({kClientWidth, d.width, c.width});
    const int height = std::min({kClientHeight, d.height, c.height});
    for (int r = 0; r < height; ++r) {
        const int dy = r - kClientHeight / 2;
        const int32_t* distRow = t.distance[dy < 0 ? -dy : dy];
        uint8_t* dp = d.At(0, r);
        const uint8_t* cp = c.At(0, r);
        for (int col = 0; col < width; ++col, dp += 4, cp += 4) {
            const int dx = col - kClientWidth / 2;
            // floor(sqrt(dx^2 + dy^2)) + 1, from the 16.16 distance table.
            const int dist = (distRow[dx < 0 ? -dx : dx] >> 16) + 1;
            const int wave = t.Cos(8 * (int64_t(dist) - 8 * int64_t(p) - 16)) >> 13;
            const int limited = dist < 512 ? dist : 512;
            const int amp = ((512 - limited) * wave) / 512;
            const int ox = (dx * amp) / dist, oy = (dy * amp) / dist;
            const int64_t sx = transition::Clamp64(col + ox, 0, maxX);
            const int64_t sy = transition::Clamp64(r + oy, 0, maxY);
            const uint8_t* np = n.At(sx, sy);
            uint32_t out;
            std::memcpy(&out, dp, 4);
            out &= 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                const int v = tn[np[k]] + tc[cp[k]] + 2 * oy;
                out |= uint32_t(v < 0 ? 0 : (v > 255 ? 255 : v)) << (8 * k);
            }
            std::memcpy(dp, &out, 4);
        }
    }
    return 0;
}
}  // namespace reference::TransitionRipple

namespace reference::TransitionSwirls {
using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;
using transition::Span;

namespace {

enum class SwirlMix {
    Replace,   // dst takes S's colour
    FadeOver,  // dst = (dst * p + S * (256 - p)) >> 8
    FadeIn,    // dst = (S * p + dst * (256 - p)) >> 8
};

// The sampling of one swirl frame over the w x h rectangle at (x, y) of dst;
// S is read at (x + X, y + Y). K is the turn factor; q the scale divisor (0
// for no scaling). Pixels whose distance lies beyond the table are skipped.
void Swirl(const TransitionTable& t, Image* dst, Image* moving, int x, int y, int w, int h, int64_t cx, int64_t cy,
           int64_t K, int64_t q, SwirlMix mix, int64_t p) {
    PixelRows d = PixelsOf(dst);
    SourceRows s = SourcePixelsOf(moving);
    if (!d || !s) return;
    if (!TransitionTable::CoversDistance(cy, cx)) return;
    const int64_t D0 = t.distance[cy][cx];
    Span cols{0, w}, rows{0, h};
    cols.Within(x, d.width);
    rows.Within(y, d.height);
    // Columns and rows beyond the distance table are skipped.
    cols.lo = std::max<int64_t>(cols.lo, cx - (TransitionTable::kDistanceColumns - 1));
    cols.hi = std::min<int64_t>(cols.hi, cx + TransitionTable::kDistanceColumns);
    rows.lo = std::max<int64_t>(rows.lo, cy - (TransitionTable::kDistanceRows - 1));
    rows.hi = std::min<int64_t>(rows.hi, cy + TransitionTable::kDistanceRows);
    if (cols.Empty() || rows.Empty()) return;
    // The spread u = dx * 256 / q depends on the column only.
    std::vector<int64_t> spread(static_cast<size_t>(cols.hi - cols.lo));
    for (int64_t j = cols.lo; j < cols.hi; ++j) spread[j - cols.lo] = q != 0 ? ((j - cx) * 256) / q : j - cx;
    for (int64_t i = rows.lo; i < rows.hi; ++i) {
        const int64_t dy = i - cy;
        const int64_t ady = dy < 0 ? -dy : dy;
        const int64_t v = q != 0 ? (dy * 256) / q : dy;
        const int32_t* distRow = t.distance[ady];
        uint8_t* dp = d.At(x + cols.lo, y + i);
        for (int64_t j = cols.lo; j < cols.hi; ++j, dp += 4) {
            const int64_t dx = j - cx;
            const int64_t rad = distRow[dx < 0 ? -dx : dx];
            const int64_t a = (((D0 - rad) >> 16) * K) >> 7;
            const int64_t turn = 512 - (a % 512);
            const int64_t C = t.Cos(turn), Sn = t.Cos(turn - 128);
            const int64_t u = spread[j - cols.lo];
            const int64_t X = x + cx + ((C * u) >> 16) - ((Sn * v) >> 16);
            const int64_t Y = y + cy + ((Sn * u) >> 16) + ((C * v) >> 16);
            if (X < 0 || Y < 0 || X >= s.width || Y >= s.height) continue;
            const uint8_t* sp = s.At(X, Y);
            // Whole pixels are read and written at once; dst keeps its alpha.
            uint32_t out;
            std::memcpy(&out, dp, 4);
            uint32_t mixed = out & 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                const int dc = int((out >> (8 * k)) & 0xFF), sc = sp[k];
                int v = sc;
                if (mix == SwirlMix::FadeOver) v = int((dc * p + sc * (256 - p)) >> 8);
                if (mix == SwirlMix::FadeIn) v = int((sc * p + dc * (256 - p)) >> 8);
                mixed |= uint32_t(v & 0xFF) << (8 * k);
            }
            std::memcpy(dp, &mixed, 4);
        }
    }
}

int SwirlAway(Image* dst, Image* next, Image* current, int x, int y, int w, int h, int p, int flag, bool zoom) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    Image* moving;
    int64_t K, q;
    SwirlMix mix;
    if (flag == 0) {
        Blit(dst, x, y, next, x, y, w, h);
        moving = current;
        K = 2 * int64_t(p);
        q = 256 - p;
        mix = SwirlMix::FadeOver;
    } else {
        Blit(dst, x, y, current, x, y, w, h);
        moving = next;
        K = 2 * (256 - int64_t(p));
        q = p;
        mix = SwirlMix::FadeIn;
    }
    if (zoom) {
        mix = SwirlMix::Replace;
    } else {
        q = 0;
    }
    Swirl(*table, dst, moving, x, y, w, h, w / 2, h / 2, K, q, mix, p);
    return 0;
}

}  // namespace

int TransitionSwirlZoom(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                        int flag) {
    return SwirlAway(dst, next, current, x, y, w, h, p, flag & 0xFF, true);
}

int TransitionSwirlFade(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                        int flag) {
    return SwirlAway(dst, next, current, x, y, w, h, p, flag & 0xFF, false);
}

int TransitionSwirlBlendIn(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p, 255)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    Swirl(*table, dst, next, x, y, w, h, w >> 1, h >> 1, 2 * (255 - int64_t(p)), 0, SwirlMix::FadeIn, p);
    return 0;
}
}  // namespace reference::TransitionSwirls

namespace reference::TransitionBlocks {
namespace {

int Limit(int64_t v) { return int(transition::Clamp64(v, -(int64_t(1) << 24), int64_t(1) << 24)); }

// The block positions 0, step, 2 step ... below size whose offset from the
// centre (size >> 1) the distance table covers (|offset| < extent).
transition::Span BlockRange(int size, int step, int extent) {
    const int64_t centre = int64_t(size) >> 1;
    int64_t lo = std::max<int64_t>(0, centre - (extent - 1));
    lo = (lo + step - 1) / step * step;
    return transition::Span{lo, std::min<int64_t>(size, centre + extent)};
}

// Visits the blocks of colStep x rowStep pixels of a w x h rectangle whose
// offset from the centre the distance table covers, row by row from the top:
// visit(r, c, dx, dy, R) with the block's row and column, its offset from the
// centre and the table's distance R (whole pixels).
template <typename Visit>
void ForEachBlockByDistance(const TransitionTable& t, int w, int h, int rowStep, int colStep, Visit visit) {
    const transition::Span rows = BlockRange(h, rowStep, TransitionTable::kDistanceRows);
    const transition::Span cols = BlockRange(w, colStep, TransitionTable::kDistanceColumns);
    for (int64_t r = rows.lo; r < rows.hi; r += rowStep) {
        const int64_t dy = r - (h >> 1);
        const int64_t ady = dy < 0 ? -dy : dy;
        if (ady >= TransitionTable::kDistanceRows) continue;
        for (int64_t c = cols.lo; c < cols.hi; c += colStep) {
            const int64_t dx = c - (w >> 1);
            const int64_t adx = dx < 0 ? -dx : dx;
            if (adx >= TransitionTable::kDistanceColumns) continue;
            visit(r, c, dx, dy, int64_t{t.distance[ady][adx] >> 16});
        }
    }
}

// Blocks of 4 x 4 pixels of `moving`, each faded at `level` and displaced by
// a random share of distance m along its direction from the centre.
void FlyBlocks(const TransitionTable& t, Image* dst, Image* moving, int x, int y, int w, int h, int64_t m,
               int level) {
    ForEachBlockByDistance(t, w, h, 4, 4, [&](int64_t r, int64_t c, int64_t dx, int64_t dy, int64_t R) {
        const int64_t ux = R != 0 ? (dx * 256) / R : 0;
        const int64_t uy = R != 0 ? (dy * 256) / R : 0;
        const int64_t rx = t.random[(10 * r + c) % 256];
        const int64_t ry = t.random[(16 * r + c) % 256];
        const int bw = int(std::min<int64_t>(4, w - c)), bh = int(std::min<int64_t>(4, h - r));
        BlitFade(dst, Limit(c + x + ((rx * ux * m) >> 16)), Limit(r + y + ((ry * uy * m) >> 16)), bw, bh, moving, 0,
                 int(c), int(r), bw, bh, level);
    });
}

}  // namespace

int TransitionBlocksScatter(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                            int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    Blit(dst, 0, 0, next, 0, 0, w, h);
    const int64_t wh = int64_t(w) + h;
    FlyBlocks(*table, dst, current, x, y, w, h, wh - (((256 - p) * wh) >> 8), 255 - p);
    return 0;
}

int TransitionBlocksGather(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                           int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    Blit(dst, 0, 0, current, 0, 0, w, h);
    const int64_t wh = int64_t(w) + h;
    FlyBlocks(*table, dst, next, x, y, w, h, wh - ((wh * p) >> 8), p);
    return 0;
}

int TransitionBlocksSpiralIn(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    const TransitionTable& t = *table;
    const int64_t wh = int64_t(w) + h;
    const int64_t g = wh - ((wh * p) >> 8);
    const int64_t A = 2 * (256 - int64_t(p));
    ForEachBlockByDistance(t, w, h, 2, 4, [&](int64_t r, int64_t c, int64_t dx, int64_t dy, int64_t R) {
        int64_t u = dx, v = dy;
        if (R != 0) {
            u = ((t.Cos(A - 128) * dx * 256) >> 16) / R;
            v = ((t.Cos(A) * dy * 256) >> 16) / R;
        }
        const int bw = int(std::min<int64_t>(4, w - c)), bh = int(std::min<int64_t>(2, h - r));
        Blit(dst, Limit(c + x + ((u * g) >> 8)), Limit(r + y + ((v * g) >> 8)), next, int(c), int(r), bw, bh);
    });
    return 0;
}
}  // namespace reference::TransitionBlocks

namespace reference::TransitionShapes {

// Row k of the wedges: next's row, its whole width, stretched by one blit to
// the span at (x + max(0, cx - K + k), its row).
void WedgeRows(Image* dst, Image* next, int x, int y, int sx, int sy, int w, int h, int p, bool fromBottom) {
    const int64_t cx = w / 2;
    const int64_t K = ((cx + h) * int64_t(p)) / 256;
    for (int64_t k = 0; k < h; ++k) {
        const int64_t span = 2 * K - 2 * k;
        if (span <= 0) continue;
        const int64_t left = x + std::max<int64_t>(0, cx - K + k);
        const int64_t dstRow = fromBottom ? int64_t(y) + h - 1 - k : int64_t(y) + k;
        const int64_t srcRow = fromBottom ? int64_t(sy) + h - 1 - k : int64_t(sy) + k;
        if (left >= (int64_t(1) << 24)) continue;
        BlitStretch(dst, int(left), int(dstRow), int(std::min<int64_t>(span, w)), 1, next, sx, int(srcRow), w, 1);
    }
}

int TransitionWedgeFromTop(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p, int) {
    WedgeRows(dst, next, x, y, sx, sy, w, h, p, false);
    return 0;
}

int TransitionWedgeFromBottom(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p,
                              int) {
    WedgeRows(dst, next, x, y, sx, sy, w, h, p, true);
    return 0;
}

}  // namespace reference::TransitionShapes

namespace reference::RuleWipe {
using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;
using transition::Span;



namespace {


// The pixels a mask wipe may touch: the rectangle cut to dst, next and
// current. The rule image must cover all of it, or the wipe draws nothing.
struct MaskArea {
    PixelRows d;
    SourceRows n, c, rule;
    Span cols, rows;
};

bool PrepareMaskArea(Image* dst, Image* next, Image* current, int x, int y, int w, int h, MaskArea* area) {
    area->d = PixelsOf(dst);
    area->n = SourcePixelsOf(next);
    area->c = SourcePixelsOf(current);
    area->rule = SourcePixelsOf(gRuleImage);
    if (!area->d || !area->n || !area->c || !area->rule) return false;
    area->cols = Span{0, w};
    area->rows = Span{0, h};
    area->cols.Within(x, area->d.width).Within(x, area->n.width).Within(x, area->c.width);
    area->rows.Within(y, area->d.height).Within(y, area->n.height).Within(y, area->c.height);
    if (area->cols.Empty() || area->rows.Empty()) return false;
    // A rule image smaller than the area it must shape draws nothing.
    Span ruleCols = area->cols, ruleRows = area->rows;
    ruleCols.Within(x, area->rule.width);
    ruleRows.Within(y, area->rule.height);
    return ruleCols.lo == area->cols.lo && ruleCols.hi == area->cols.hi && ruleRows.lo == area->rows.lo &&
           ruleRows.hi == area->rows.hi;
}

// Calls pixel(dst, next, current, rule value) for each pixel of the area, row
// by row; (x, y) is where the area's rectangle stands in all four pictures.
template <typename PixelFn>
inline void ForEachMaskPixel(const MaskArea& a, int x, int y, PixelFn pixel) {
    for (int64_t j = a.rows.lo; j < a.rows.hi; ++j) {
        uint8_t* dp = a.d.At(x + a.cols.lo, y + j);
        const uint8_t* np = a.n.At(x + a.cols.lo, y + j);
        const uint8_t* cp = a.c.At(x + a.cols.lo, y + j);
        const uint8_t* rp = a.rule.At(x + a.cols.lo, y + j);
        for (int64_t i = a.cols.lo; i < a.cols.hi; ++i, dp += 4, np += 4, cp += 4, rp += 4) pixel(dp, np, cp, rp[0]);
    }
}

// m is 0 ... 255 here, so the product fits an int; >> is arithmetic.
inline uint8_t Mix(int current, int next, int m) { return uint8_t(current + (((next - current) * m) >> 8)); }

}  // namespace



int TransitionRuleWipe(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p, int) {
    MaskArea a;
    if (!PrepareMaskArea(dst, next, current, x, y, w, h, &a)) return 0;
    const int64_t P = (320 * int64_t(p)) / 256;
    int weight[256];
    for (int k = 0; k < 256; ++k) {
        const int64_t v = 256 - k;
        weight[k] = P <= v ? 0 : (P >= v + 64 ? 255 : int(4 * (P - v)));
    }
    ForEachMaskPixel(a, x, y, [&weight](uint8_t* dp, const uint8_t* np, const uint8_t* cp, uint8_t rule) {
        // Whole pixels are read and written at once; dst keeps its alpha.
        uint32_t d, n, c;
        std::memcpy(&d, dp, 4);
        std::memcpy(&n, np, 4);
        std::memcpy(&c, cp, 4);
        const int m = weight[rule];
        const uint32_t out = (d & 0xFF000000u) | Mix(int(c & 0xFF), int(n & 0xFF), m) |
                             uint32_t(Mix(int((c >> 8) & 0xFF), int((n >> 8) & 0xFF), m)) << 8 |
                             uint32_t(Mix(int((c >> 16) & 0xFF), int((n >> 16) & 0xFF), m)) << 16;
        std::memcpy(dp, &out, 4);
    });
    return 0;
}

int TransitionSoftRuleWipe(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                           int) {
    MaskArea a;
    if (!PrepareMaskArea(dst, next, current, x, y, w, h, &a)) return 0;
    const int64_t K = (int64_t(p) * p) >> 8;
    int64_t weight[256];
    for (int v = 0; v < 256; ++v) weight[v] = ((v * int64_t(p)) >> 8) + K;
    ForEachMaskPixel(a, x, y, [&weight](uint8_t* dp, const uint8_t* np, const uint8_t* cp, uint8_t rule) {
        const int64_t m = weight[rule];
        if (m > 255) {
            std::memcpy(dp, np, 4);
        } else if (m > 0) {
            dp[0] = Mix(cp[0], np[0], int(m));
            dp[1] = Mix(cp[1], np[1], int(m));
            dp[2] = Mix(cp[2], np[2], int(m));
        }
    });
    return 0;
}

// The gradient wipes, worked out pixel by pixel from their rules. Each rule
// is a loop over the edge's level i = 0 ... 255 naming one column or row per
// level (two for the split wipes); turned around, it tells every column or
// row which levels it gets in this frame, in the loop's order. Each level
// blends next's pixel over dst's as a weighted blit does: per colour byte
// min(255, (d x (255 - L) >> 8) + (s x L >> 8)), alpha 0; level 0 draws
// nothing. The blended line is next's whole column (1 x 600 from row 0) or
// row (800 x 1 from column 0) at its own place, cut to the frame and to dst
// first; when what is left of it reaches outside next, that line is not
// drawn.
namespace {

constexpr int kMaxBlends = 2;

struct Levels {
    int level[kMaxBlends] = {};
    int count = 0;
    void Add(int64_t i, int64_t last = 255) {
        if (i >= 1 && i <= last) level[count++] = int(i);
    }
};

// Blends next over dst wherever levelsOf(v) names levels for the column
// (columns true) or row v the pixel lies on; at p >= 255 copies next's
// 800 x 600 block whole, at p <= 0 draws nothing.
template <typename LevelsOf>
int GradientFrame(Image* dst, Image* next, int p, bool columns, LevelsOf levelsOf) {
    if (dst == nullptr || next == nullptr || p <= 0) return 0;
    const int w = std::min(kClientWidth, dst->Width()), h = std::min(kClientHeight, dst->Height());
    if (p >= 255) {
        if (w > next->Width() || h > next->Height()) return 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) std::memcpy(dst->PixelAddress(x, y), next->ReadPixelAddress(x, y), 4);
        return 0;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The whole line, cut to dst, must lie inside next.
            if (columns ? (x >= next->Width() || h > next->Height()) : (y >= next->Height() || w > next->Width()))
                continue;
            const Levels levels = levelsOf(columns ? x : y);
            uint8_t* d = dst->PixelAddress(x, y);
            const uint8_t* s = next->ReadPixelAddress(x, y);
            for (int k = 0; k < levels.count; ++k) {
                const int L = levels.level[k];
                for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::min(255, ((d[c] * (255 - L)) >> 8) + ((s[c] * L) >> 8)));
                d[3] = 0;
            }
        }
    }
    return 0;
}

// One edge: line v gets the level i with v = lead - i (levels rising away
// from the direction the edge runs) or v = lead + i.
Levels OneEdge(int64_t v, int64_t lead, bool rising) {
    Levels l;
    l.Add(rising ? v - lead : lead - v);
    return l;
}

// Two edges leaving the centre line: lines centre - s + i and centre + s - i
// for i = 0 ... min(s, 255), in the order of i (the lower line first).
Levels SplitEdges(int64_t v, int64_t centre, int64_t s) {
    Levels l;
    const int64_t last = std::min<int64_t>(s, 255);
    const int64_t fromLower = v - (centre - s), fromUpper = centre + s - v;
    l.Add(std::min(fromLower, fromUpper), last);
    l.Add(std::max(fromLower, fromUpper), last);
    return l;
}

}  // namespace

// 62: n = (1056 p) >> 8; column n - i at level i.
int TransitionGradientWipeRight(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t n = (1056 * int64_t(p)) >> 8;
    return GradientFrame(dst, next, p, true, [n](int64_t c) { return OneEdge(c, n, false); });
}

// 63: m = ((1056 p) >> 8) + 512; column 1312 - m + i at level i.
int TransitionGradientWipeLeft(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t m = ((1056 * int64_t(p)) >> 8) + 512;
    return GradientFrame(dst, next, p, true, [m](int64_t c) { return OneEdge(c, 1312 - m, true); });
}

// 64: n = (856 p) >> 8; row n - i at level i.
int TransitionGradientWipeDown(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t n = (856 * int64_t(p)) >> 8;
    return GradientFrame(dst, next, p, false, [n](int64_t r) { return OneEdge(r, n, false); });
}

// 65: m = ((856 p) >> 8) + 512; row 1112 - m + i at level i.
int TransitionGradientWipeUp(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t m = ((856 * int64_t(p)) >> 8) + 512;
    return GradientFrame(dst, next, p, false, [m](int64_t r) { return OneEdge(r, 1112 - m, true); });
}

// 66: s = (1056 p) >> 9; columns 400 - s + i and 400 + s - i at level i.
int TransitionGradientSplitColumns(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t s = (1056 * int64_t(p)) >> 9;
    return GradientFrame(dst, next, p, true, [s](int64_t c) { return SplitEdges(c, 400, s); });
}

// 67: s = (856 p) >> 9; rows 300 - s + i and 300 + s - i at level i.
int TransitionGradientSplitRows(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t s = (856 * int64_t(p)) >> 9;
    return GradientFrame(dst, next, p, false, [s](int64_t r) { return SplitEdges(r, 300, s); });
}
}  // namespace reference::RuleWipe

namespace reference::TransitionShifts {
using transition::Span;

namespace {

// Rows i of the rectangle whose destination row y + i lies inside dst; the
// others cannot show anything.
Span DstRows(Image* dst, int y, int h) {
    Span rows{0, h};
    rows.Within(y, dst->Height());
    return rows;
}

// Jittered rows of next: each row draws one generator value, also the rows
// that land outside dst, so the sequence does not depend on the rectangle.
void JitterRows(Image* dst, Image* next, int x, int y, int w, int h, int64_t range) {
    Span rows = DstRows(dst, y, h);
    for (int64_t i = 0; i < h; ++i) {
        const int64_t off = platform::NextRandom() % range - (range >> 1);
        if (i < rows.lo || i >= rows.hi) continue;
        Blit(dst, int(x + off), int(y + i), next, 0, int(y + i), w, 1);
    }
}

}  // namespace

int TransitionRowJitterSettle(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    // Building the table restarts the shared generator the first time.
    if (EnsureTransitionTable() == nullptr) return 0;
    JitterRows(dst, next, x, y, w, h, 256 - p);
    return 0;
}

int TransitionRowJitterGrow(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    JitterRows(dst, next, x, y, w, h, p);
    return 0;
}

namespace {

// One period of a cosine over 512 rows with an amplitude of 2 * (255 - p).
void WaveRows(Image* dst, Image* next, int x, int y, int w, int h, int p, int phase) {
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return;
    Span rows = DstRows(dst, y, h);
    for (int64_t i = rows.lo; i < rows.hi; ++i) {
        const int64_t off = ((int64_t(table->Cos(i + phase)) * (255 - p)) * 2) >> 16;
        Blit(dst, int(x + off), int(y + i), next, 0, int(i), w, 1);
    }
}

}  // namespace

int TransitionRowWave(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    WaveRows(dst, next, x, y, w, h, p, 0);
    return 0;
}

int TransitionRowWaveInverted(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    WaveRows(dst, next, x, y, w, h, p, -256);
    return 0;
}

int TransitionWaveFadeIn(Image* dst, Image* next, Image* current, int x, int y, int, int, int, int h, int p, int) {
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    Span rows = DstRows(dst, y, h);
    for (int64_t i = rows.lo; i < rows.hi; ++i) {
        const int64_t off = (int64_t(table->Cos(8 * (i % 64))) * (255 - p)) >> 16;
        transition::CrossFadeWithBase(dst, int(x + off), int(y + i), next, current, 0, int(i), kClientWidth, 1, p);
    }
    return 0;
}

int TransitionWaveFadeOut(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                          int) {
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    const int64_t level = 255 - (int64_t(p) * p) / 256;
    Span rows = DstRows(dst, y, h);
    for (int64_t i = rows.lo; i < rows.hi; ++i) {
        const int64_t s = (int64_t(table->Cos(8 * (i % 64))) * p) >> 16;
        Blit(dst, x, int(y + i), next, 0, int(i), s >= 0 ? int(s) : w, 1);
        transition::CrossFadeWithBase(dst, int(x + s), int(y + i), current, next, 0, int(i), kClientWidth, 1,
                                      int(level));
    }
    return 0;
}

namespace {

// The random streak lengths of one frame: count values 16 ... 25, each from
// one generator value times a clock read, as an unsigned 32-bit product.
std::vector<int64_t> StreakLengths(int count, int p) {
    std::vector<int64_t> lengths(count);
    const int64_t k = ((40 * int64_t(p)) >> 8) + 1;
    for (int i = 0; i < count; ++i) {
        uint32_t product = uint32_t(platform::NextRandom()) * platform::TimeGetTime();
        lengths[i] = int64_t(product % 10 + 16) * k;
    }
    return lengths;
}

int Limit(int64_t v) { return int(transition::Clamp64(v, -(int64_t(1) << 24), int64_t(1) << 24)); }

}  // namespace

int TransitionStreaksFromLeft(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    std::vector<int64_t> len = StreakLengths(kClientHeight, p);
    for (int i = 0; i < kClientHeight; ++i) Blit(dst, 0, i, next, 0, i, Limit(len[i]), 1);
    return 0;
}

int TransitionStreaksFromTop(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    std::vector<int64_t> len = StreakLengths(kClientWidth, p);
    for (int i = 0; i < kClientWidth; ++i) Blit(dst, i, 0, next, i, 0, 1, Limit(len[i]));
    return 0;
}

int TransitionStreaksFromRight(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    std::vector<int64_t> len = StreakLengths(kClientHeight, p);
    for (int i = 0; i < kClientHeight; ++i) {
        const int64_t b = std::min<int64_t>(len[i], int64_t(1) << 24);
        Blit(dst, int(kClientWidth - b), i, next, int(kClientWidth - b), i, int(b), 1);
    }
    return 0;
}

int TransitionStreaksFromBottom(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    std::vector<int64_t> len = StreakLengths(kClientWidth, p);
    for (int i = 0; i < kClientWidth; ++i) {
        const int64_t b = len[i];
        const int64_t top = std::max<int64_t>(kClientHeight - b, 0);
        const int64_t height = kClientHeight - b > 0 ? b : kClientHeight;
        Blit(dst, i, int(top), next, i, int(top), 1, int(height));
    }
    return 0;
}

int TransitionRowSmear(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t n = (599 * int64_t(p)) >> 8;
    for (int i = 0; i < kClientHeight; ++i) Blit(dst, 0, i, next, 0, Limit(std::max<int64_t>(i, n)), kClientWidth, 1);
    return 0;
}

int TransitionColumnSmear(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t n = (799 * int64_t(p)) >> 8;
    for (int i = 0; i < kClientWidth; ++i) Blit(dst, i, 0, next, Limit(std::max<int64_t>(i, n)), 0, 1, kClientHeight);
    return 0;
}
}  // namespace reference::TransitionShifts

namespace reference::TransitionCrossfades {
using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;
using transition::Span;
using transition::ToByte;

int TransitionCrossfade(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                        int p, int) {
    if (p < 0) return 1;
    if (p >= 256) {
        Blit(dst, x, y, next, sx, sy, w, h);
        return 1;
    }
    dst->CrossFade(current, x, y, next, sx, sy, w, h, p, 0);
    return 0;
}

namespace {

// Rows q, q + 2, ... of the rectangle, q being next's interlace phase; each
// pixel's colour bytes go through `blend`.
template <typename Blend>
void BlendInterlacedRows(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                         Blend blend) {
    const int phase = next->interlacePhase & 1;
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    if (d && n && (current == nullptr || c)) {
        Span cols{0, w};
        cols.Within(x, d.width).Within(sx, n.width);
        if (current != nullptr) cols.Within(x, c.width);
        Span rows{0, h};
        rows.Within(y, d.height).Within(sy, n.height);
        if (current != nullptr) rows.Within(y, c.height);
        int64_t first = rows.lo + ((rows.lo - phase) & 1);
        for (int64_t r = first; r < rows.hi && !cols.Empty(); r += 2) {
            uint8_t* dp = d.At(x + cols.lo, y + r);
            const uint8_t* np = n.At(sx + cols.lo, sy + r);
            const uint8_t* cp = current != nullptr ? c.At(x + cols.lo, y + r) : nullptr;
            for (int64_t i = cols.lo; i < cols.hi; ++i, dp += 4, np += 4) {
                for (int k = 0; k < 3; ++k) dp[k] = blend(dp[k], np[k], cp != nullptr ? cp[k] : 0);
                if (cp != nullptr) cp += 4;
            }
        }
    }
}

// The interlaced effects flip next's phase after every call, so successive
// frames alternate the rows they draw.
void FlipPhase(Image* next) { next->interlacePhase = (next->interlacePhase & 1) ^ 1; }

// The interlaced effects' opening: nothing at progress 0 or below, next's
// rectangle at 256 or above; either ends the step, and the phase flips.
bool InterlacedStepEnds(Image* dst, Image* next, int x, int y, int sx, int sy, int w, int h, int p) {
    if (p > 0 && p < 256) return false;
    if (p >= 256) Blit(dst, x, y, next, sx, sy, w, h);
    FlipPhase(next);
    return true;
}

}  // namespace

int TransitionInterlaceBlend(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p,
                             int) {
    if (InterlacedStepEnds(dst, next, x, y, sx, sy, w, h, p)) return 0;
    uint8_t t[256];
    for (int v = 0; v < 256; ++v) t[v] = ToByte((v * p) >> 8);
    BlendInterlacedRows(dst, next, nullptr, x, y, sx, sy, w, h,
                        [&](uint8_t d, uint8_t n, uint8_t) { return ToByte(d + t[n] - t[d]); });
    FlipPhase(next);
    return 0;
}

int TransitionNegativeInterlace(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w,
                                int h, int p, int) {
    if (InterlacedStepEnds(dst, next, x, y, sx, sy, w, h, p)) return 0;
    uint8_t tn[256], tc[256];
    for (int v = 0; v < 256; ++v) {
        tn[v] = ToByte((v * p) >> 8);
        tc[v] = ToByte((v * (256 - p)) >> 8);
    }
    BlendInterlacedRows(dst, next, current, x, y, sx, sy, w, h,
                        [&](uint8_t, uint8_t n, uint8_t c) { return ToByte(tn[255 - n] + tc[c]); });
    FlipPhase(next);
    return 0;
}

int TransitionTableCrossfade(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                             int p, int) {
    if (p <= 0) return 0;
    // 256 reproduces next exactly; larger progress values stay there.
    if (p > 256) p = 256;
    uint8_t tn[256], tc[256];
    for (int v = 0; v < 256; ++v) {
        tn[v] = ToByte((v * p) >> 8);
        tc[v] = ToByte((v * (256 - p)) >> 8);
    }
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    if (!d || !n || (current != nullptr && !c)) return 0;
    Span cols{0, w}, rows{0, h};
    cols.Within(x, d.width).Within(sx, n.width);
    rows.Within(y, d.height).Within(sy, n.height);
    if (current != nullptr) {
        cols.Within(x, c.width);
        rows.Within(y, c.height);
    }
    if (cols.Empty()) return 0;
    for (int64_t j = rows.lo; j < rows.hi; ++j) {
        uint8_t* dp = d.At(x + cols.lo, y + j);
        const uint8_t* np = n.At(sx + cols.lo, sy + j);
        const uint8_t* op = current != nullptr ? c.At(x + cols.lo, y + j) : dp;
        for (int64_t i = cols.lo; i < cols.hi; ++i, dp += 4, np += 4, op += 4) {
            for (int k = 0; k < 3; ++k) dp[k] = ToByte(tn[np[k]] + tc[op[k]]);
        }
    }
    return 0;
}

int TransitionFadeThroughGrey(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                              int) {
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    if (!d || !n || !c) return 0;
    const int64_t r = (2 * int64_t(p)) % 256;
    Span cols{0, w}, rows{0, h};
    cols.Within(x, d.width).Within(x, n.width).Within(x, c.width);
    rows.Within(y, d.height).Within(y, n.height).Within(y, c.height);
    if (cols.Empty()) return 0;
    for (int64_t j = rows.lo; j < rows.hi; ++j) {
        uint8_t* dp = d.At(x + cols.lo, y + j);
        const uint8_t* np = n.At(x + cols.lo, y + j);
        const uint8_t* cp = c.At(x + cols.lo, y + j);
        for (int64_t i = cols.lo; i < cols.hi; ++i, dp += 4, np += 4, cp += 4) {
            const int g = (int(np[0]) + np[1] + np[2]) / 3;
            uint32_t out;
            std::memcpy(&out, dp, 4);
            out &= 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                const int v = p < 128 ? cp[k] + (((g - cp[k]) * int(r)) >> 8) : g + (((np[k] - g) * int(r)) >> 8);
                out |= uint32_t(v & 0xFF) << (8 * k);
            }
            std::memcpy(dp, &out, 4);
        }
    }
    return 0;
}
}  // namespace reference::TransitionCrossfades

namespace reference::TransitionPixelate {
using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;

int TransitionDither(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    PixelRows d = PixelsOf(dst);
    SourceRows s = SourcePixelsOf(next);
    if (!d || !s) return 0;
    const int level = int(std::min<int64_t>(p / 32, 7));
    const uint32_t pattern = DitherPatternTable[level];
    const int64_t width = std::min({kClientWidth, d.width, s.width});
    const int64_t height = std::min({kClientHeight, d.height, s.height});
    for (int64_t r = 0; r < height; ++r) {
        const uint32_t rowBits = pattern & DitherRowMaskTable[r % 4];
        uint8_t* dp = d.At(0, r);
        const uint8_t* np = s.At(0, r);
        for (int64_t c = 0; c < width; ++c, dp += 4, np += 4) {
            if (rowBits & DitherColumnMaskTable[c % 4]) {
                dp[0] = np[0];
                dp[1] = np[1];
                dp[2] = np[2];
            }
        }
    }
    return 0;
}
}  // namespace reference::TransitionPixelate


namespace reference {

TransitionEffect Effect(int index) {
    switch (index) {
        case 0: return TransitionCrossfades::TransitionCrossfade;
        case 4: return TransitionCrossfades::TransitionInterlaceBlend;
        case 37: return TransitionCrossfades::TransitionNegativeInterlace;
        case 68: return TransitionCrossfades::TransitionTableCrossfade;
        case 73: return TransitionCrossfades::TransitionFadeThroughGrey;
        case 16: return TransitionSwirls::TransitionSwirlZoom;
        case 17: return TransitionSwirls::TransitionSwirlFade;
        case 18: return TransitionSwirls::TransitionSwirlBlendIn;
        case 19: return TransitionBlocks::TransitionBlocksGather;
        case 20: return TransitionBlocks::TransitionBlocksScatter;
        case 21: return TransitionBlocks::TransitionBlocksSpiralIn;
        case 36: return TransitionRipple::TransitionWaterRipple;
        case 71: return TransitionShapes::TransitionWedgeFromTop;
        case 72: return TransitionShapes::TransitionWedgeFromBottom;
        case 22: return TransitionShifts::TransitionRowWave;
        case 23: return TransitionShifts::TransitionRowWaveInverted;
        case 24: return TransitionShifts::TransitionWaveFadeIn;
        case 25: return TransitionShifts::TransitionWaveFadeOut;
        case 28: return TransitionShifts::TransitionRowSmear;
        case 29: return TransitionShifts::TransitionColumnSmear;
        case 27: return TransitionShifts::TransitionStreaksFromTop;
        case 61: return TransitionShifts::TransitionStreaksFromBottom;
        case 32: return RuleWipe::TransitionSoftRuleWipe;
        case 39: return TransitionPixelate::TransitionDither;
        case 62: return RuleWipe::TransitionGradientWipeRight;
        case 63: return RuleWipe::TransitionGradientWipeLeft;
        case 64: return RuleWipe::TransitionGradientWipeDown;
        case 65: return RuleWipe::TransitionGradientWipeUp;
        case 66: return RuleWipe::TransitionGradientSplitColumns;
        case 67: return RuleWipe::TransitionGradientSplitRows;
        default: break;
    }
    if ((index >= 40 && index <= 59) || index == 69 || index == 70) return RuleWipe::TransitionRuleWipe;
    return nullptr;
}

}  // namespace reference
