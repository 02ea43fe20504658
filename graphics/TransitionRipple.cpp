// The water ripple (36): a circular wave from the centre of the 800 x 600
// frame displaces next while current crossfades to it.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/Transition.h"
#include "graphics/TransitionInternal.h"
#include "graphics/TransitionTable.h"

#include <cstring>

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
