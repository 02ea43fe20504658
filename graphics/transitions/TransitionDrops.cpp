// Band and column drops: 78 and 79. A black line grows across each band, then
// the old band slides off, uncovering the new one; bands go bottom (or right)
// first.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionInternal.h"

namespace {
// Clamps to plus or minus 2^24 before narrowing, so 64-bit coordinate sums always fit an int.
int Limit(int64_t v) { return int(transition::Clamp64(v, -(int64_t(1) << 24), int64_t(1) << 24)); }
}  // namespace

int TransitionBandDrop(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h, int p,
                       int) {
    if (w <= 0 || h <= 0) return 0;
    const int64_t N = h / 64 + 1;
    // Sized so the top band, last to start, ends exactly h down at p 256: for 640 x 480, N is 8
    // and L 8960; seven bands take 640 each, leaving 4480, and (4480 - 2560) / 4 = 480.
    int64_t L = (int64_t(p) * ((N + 3) * w + 4 * int64_t(h))) / 256;
    // Each band up starts w units later; progress 0 or below draws nothing.
    for (int64_t k = N - 1; k >= 0 && L > 0; --k, L -= w) {
        const int top = Limit(int64_t(y) + 64 * k);
        const int srcTop = Limit(int64_t(sy) + 64 * k);
        if (L <= w) {
            dst->FillRect(x, top, int(L), 2, -1);
        } else if (L <= 4 * int64_t(w)) {
            dst->FillRect(x, top, w, 2, -1);
        } else {
            Blit(dst, x, top, next, sx, srcTop, w, 64);
            // Drawn after next, so the old band covers what it has not yet left.
            Blit(dst, x, Limit(top + (L - 4 * int64_t(w)) / 4), current, sx, srcTop, w, 64);
        }
    }
    return 0;
}

int TransitionColumnDrop(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h, int p,
                         int) {
    if (w <= 0 || h <= 0) return 0;
    const int64_t N = w / 64 + 1;
    // Column 0 is left 8h at p 256, giving a slide of (8h - 4h) / 4 = h.
    int64_t L = ((N + 7) * h * int64_t(p)) / 256;
    for (int64_t k = N - 1; k >= 0 && L > 0; --k, L -= h) {
        const int left = Limit(int64_t(x) + 64 * k);
        const int srcLeft = Limit(int64_t(sx) + 64 * k);
        if (L <= h) {
            // The line grows upward from the bottom edge.
            dst->FillRect(left, Limit(int64_t(y) + h - L), 2, int(L), -1);
        } else if (L <= 4 * int64_t(h)) {
            dst->FillRect(left, y, 2, h, -1);
        } else {
            const int64_t s = (L - 4 * int64_t(h)) / 4;
            Blit(dst, left, y, next, srcLeft, sy, 64, Limit(s));
            Blit(dst, left, Limit(int64_t(y) + s), current, srcLeft, sy, 64, h);
        }
    }
    return 0;
}
