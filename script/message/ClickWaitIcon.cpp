/*
 * Steps the click-wait mark as a small state machine over fields its caller owns.
 * StepClickWaitIcon raises the parts one after another, then switches to a common fade, and
 * RestartClickIcon begins the next cycle. One timer serves both phases, so each change of phase
 * resets it.
 */
#include "script/message/ClickWaitIcon.h"

#include "script/message/MessageDrawOps.h"
#include "script/message/MessageRules.h"

namespace {
// A new part of the mark appears when more than this many milliseconds have
// passed since the last one.
constexpr uint32_t kPartStepMs = 80;
}  // namespace

void RestartClickIcon(const ClickIconState& s, uint32_t now) {
    *s.frame = 0;
    for (int i = 0; i < kClickIconParts; ++i) s.levels[i] = 0;
    *s.fading = 0;
    *s.time = now;
}

void StepClickWaitIcon(const ClickIconState& s, uint32_t now, ClickIconDrawer& drawer) {
    if (*s.fading) {
        int c = ProgressLevel(now - *s.time, 1000);
        if (c < 255) {
            for (int i = 0; i < kClickIconParts; ++i) drawer.AddPart(i, 255 - c, false);
        } else {
            // The step that ends the fade adds no part; the first one reappears over 80 ms later.
            RestartClickIcon(s, now);
        }
        return;
    }
    if (now - *s.time > kPartStepMs) {
        // At most one part is added per step, however late the frame is.
        if (*s.frame < kClickIconParts) *s.frame += 1;
        *s.time = now;
    }
    for (uint32_t i = 0; i < *s.frame && i < kClickIconParts; ++i) {
        int level = s.levels[i];
        // Stored levels run 0, 64, 128, 192, 254, giving drawn levels 508, 444, 380, 316, 254; the
        // first two use the stretched blend.
        drawer.AddPart(static_cast<int>(i), 508 - level, level <= 127);
        s.levels[i] = static_cast<int16_t>(level + 64 > kClickIconRestLevel ? kClickIconRestLevel : level + 64);
    }
    if (s.levels[kClickIconParts - 1] >= kClickIconRestLevel) {
        *s.fading = 1;
        *s.time = now;
    }
}

uint32_t ClickIconQuietMs(const ClickIconState& s, uint32_t now) {
    if (*s.fading || *s.frame >= kClickIconParts) return 0;
    for (uint32_t i = 0; i < *s.frame; ++i)
        if (s.levels[i] != kClickIconRestLevel) return 0;
    const uint32_t elapsed = now - *s.time;
    return elapsed > kPartStepMs ? 0 : kPartStepMs + 1 - elapsed;
}

int NotebookPulseLevel(uint32_t elapsed) {
    // At 200 ms t is 90, the peak; at 400 ms it is 180 and the pulse ends.
    uint64_t t = static_cast<uint64_t>(elapsed) * 180 / 400;
    if (t >= 180) return -1;
    return static_cast<int>(254 * MessageSin(static_cast<int>(t)));
}
