// Blinds: 5-8, 30 and 31. Strips of 20 pixels open one after another.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionInternal.h"

namespace {

// Strip k of a vertical blind at column left: its first min(n - k, 20) columns.
void VerticalStrip(Image* dst, Image* next, int64_t left, int64_t n, int k) {
    // Strip k starts once n exceeds k and is full at n = k + 20, so neighbours differ by one
    // column: at n = 30, strips 0 to 10 are full, 11 to 29 show 19 down to 1 columns, and later
    // ones nothing.
    const int64_t s = n - k;
    if (s > 0) Blit(dst, int(left), 0, next, int(left), 0, int(std::min<int64_t>(s, 20)), kClientHeight);
}

// The same rule turned sideways: a strip uncovers its rows from the top down, with source and
// destination at the same place, so the picture doesn't slide.
void HorizontalStrip(Image* dst, Image* next, int64_t top, int64_t n, int k) {
    const int64_t s = n - k;
    if (s > 0) Blit(dst, 0, int(top), next, 0, int(top), kClientWidth, int(std::min<int64_t>(s, 20)));
}

// The current picture, then the strips of one direction over it: strip k at
// first + k x step, 40 strips across or 30 down the frame.
void BlindsOverCurrent(Image* dst, Image* next, Image* current, int p, bool vertical, int64_t first,
                       int64_t step) {
    // This must come before the strips, which it would otherwise cover.
    CopyScreen(dst, current);
    // At p = 256, n is 60, enough for strip 39 to be full (60 - 39 = 21, cut to 20).
    const int64_t n = (60 * int64_t(p)) / 256;
    const int count = (vertical ? kClientWidth : kClientHeight) / 20;
    for (int k = 0; k < count; ++k) {
        if (vertical)
            VerticalStrip(dst, next, first + step * k, n, k);
        else
            HorizontalStrip(dst, next, first + step * k, n, k);
    }
}

}  // namespace

int TransitionBlindsLeftToRight(Image* dst, Image* next, Image* current, int, int, int, int, int, int, int p, int) {
    BlindsOverCurrent(dst, next, current, p, true, 0, 20);
    return 0;
}

int TransitionBlindsRightToLeft(Image* dst, Image* next, Image* current, int, int, int, int, int, int, int p, int) {
    // Only the order of the strips is reversed; each still opens from its left edge.
    BlindsOverCurrent(dst, next, current, p, true, kClientWidth - 20, -20);
    return 0;
}

int TransitionBlindsTopToBottom(Image* dst, Image* next, Image* current, int, int, int, int, int, int, int p, int) {
    BlindsOverCurrent(dst, next, current, p, false, 0, 20);
    return 0;
}

int TransitionBlindsBottomToTop(Image* dst, Image* next, Image* current, int, int, int, int, int, int, int p, int) {
    BlindsOverCurrent(dst, next, current, p, false, kClientHeight - 20, -20);
    return 0;
}

// Draws no background, so columns not yet opened keep what dst already holds.
int TransitionBlindsFromCentre(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t n = (60 * int64_t(p)) / 256;
    for (int k = 0; k < kClientWidth / 20; ++k) {
        VerticalStrip(dst, next, kClientWidth / 2 + 20 * k, n, k);
        // k = 20 is needed here to reach column 0; at k = 0 both calls draw the same strip.
        VerticalStrip(dst, next, kClientWidth / 2 - 20 * k, n, k);
    }
    return 0;
}

int TransitionBlindsFromEdges(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    // The two sides meet at k = 20, so n need only reach 40, which it does at p = 256.
    const int64_t n = (40 * int64_t(p)) / 256;
    for (int k = 0; k < kClientWidth / 20; ++k) {
        VerticalStrip(dst, next, 20 * k, n, k);
        VerticalStrip(dst, next, kClientWidth - 20 * k, n, k);
    }
    return 0;
}
