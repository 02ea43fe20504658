// Swirls: 16, 17 and 18. Each pixel of the rectangle samples the moving
// picture at a point turned around the centre by an angle that grows toward
// the centre.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/Transition.h"
#include "graphics/TransitionInternal.h"
#include "graphics/TransitionTable.h"

#include <cstring>
#include <vector>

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
