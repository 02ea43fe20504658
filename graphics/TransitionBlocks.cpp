// Block flights: 19, 20 and 21. The rectangle is cut into small blocks that
// fly along the direction from the centre.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/Transition.h"
#include "graphics/TransitionInternal.h"
#include "graphics/TransitionTable.h"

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
