// Blinds: 5-8, 30 and 31. Strips of 20 pixels open one after another.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/Transition.h"
#include "graphics/TransitionInternal.h"

namespace {

// Strip k of a vertical blind at column left: its first min(n - k, 20) columns.
void VerticalStrip(Image* dst, Image* next, int64_t left, int64_t n, int k) {
    // The strips are staggered by one step of n. With n = 30, strips 0 to 10 are fully open, strip
    // 11 shows 19 columns, strip 29 shows one and later ones nothing.
    const int64_t s = n - k;
    if (s > 0) Blit(dst, int(left), 0, next, int(left), 0, int(std::min<int64_t>(s, 20)), 600);
}

void HorizontalStrip(Image* dst, Image* next, int64_t top, int64_t n, int k) {
    const int64_t s = n - k;
    if (s > 0) Blit(dst, 0, int(top), next, 0, int(top), 800, int(std::min<int64_t>(s, 20)));
}

}  // namespace

int TransitionBlindsLeftToRight(Image* dst, Image* next, Image* current, int, int, int, int, int, int, int p, int) {
    // Repainting all of current first makes the frame depend on p alone, not on what dst held.
    Blit(dst, 0, 0, current, 0, 0, 800, 600);
    // The last strip, k = 39, is full once n reaches 59, which p = 255 gives.
    const int64_t n = (60 * int64_t(p)) / 256;
    for (int k = 0; k < 40; ++k) VerticalStrip(dst, next, 20 * k, n, k);
    return 0;
}

int TransitionBlindsRightToLeft(Image* dst, Image* next, Image* current, int, int, int, int, int, int, int p, int) {
    Blit(dst, 0, 0, current, 0, 0, 800, 600);
    const int64_t n = (60 * int64_t(p)) / 256;
    // Only the order of the strips is reversed; each still opens from its own left column.
    for (int k = 0; k < 40; ++k) VerticalStrip(dst, next, 780 - 20 * k, n, k);
    return 0;
}

int TransitionBlindsTopToBottom(Image* dst, Image* next, Image* current, int, int, int, int, int, int, int p, int) {
    Blit(dst, 0, 0, current, 0, 0, 800, 600);
    const int64_t n = (60 * int64_t(p)) / 256;
    // With 30 strips the last is full at n = 49, so the picture is complete from p = 210.
    for (int k = 0; k < 30; ++k) HorizontalStrip(dst, next, 20 * k, n, k);
    return 0;
}

int TransitionBlindsBottomToTop(Image* dst, Image* next, Image* current, int, int, int, int, int, int, int p, int) {
    Blit(dst, 0, 0, current, 0, 0, 800, 600);
    const int64_t n = (60 * int64_t(p)) / 256;
    for (int k = 0; k < 30; ++k) HorizontalStrip(dst, next, 580 - 20 * k, n, k);
    return 0;
}

// Nothing is drawn beneath the strips, so columns not yet open keep what dst already holds.
int TransitionBlindsFromCentre(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t n = (60 * int64_t(p)) / 256;
    for (int k = 0; k < 40; ++k) {
        VerticalStrip(dst, next, 400 + 20 * k, n, k);
        VerticalStrip(dst, next, 400 - 20 * k, n, k);
    }
    return 0;
}

int TransitionBlindsFromEdges(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    // The two runs meet at column 400 with k = 20, full at n = 40 (p = 256); beyond it they redraw
    // columns already opened from the other edge.
    const int64_t n = (40 * int64_t(p)) / 256;
    for (int k = 0; k < 40; ++k) {
        VerticalStrip(dst, next, 20 * k, n, k);
        VerticalStrip(dst, next, 800 - 20 * k, n, k);
    }
    return 0;
}
