#pragma once
// The click-wait icon of the bottom window: eight 60 x 60 parts that appear
// one per 80 ms, each starting bright (level 508) and settling at 254, then
// all fade out together over 1000 ms and the cycle starts again.

#include <cstdint>

inline constexpr int kClickIconParts = 8;
// The level every part settles at and is then added at, with a plain blend.
inline constexpr int kClickIconRestLevel = 254;

struct ClickIconState {
    uint32_t* time;
    uint32_t* frame;
    int16_t* levels;  // kClickIconParts entries
    uint8_t* fading;
};

class ClickIconDrawer {
public:
    virtual ~ClickIconDrawer() = default;
    // Adds part (0-7) at the level; stretched selects the stretched blend.
    virtual void AddPart(int part, int level, bool stretched) = 0;
};

// One frame of the icon at the clock value now.
void StepClickWaitIcon(const ClickIconState& s, uint32_t now, ClickIconDrawer& drawer);
// After a step at now: for how many milliseconds from now every further
// step adds the same parts at the same levels, because no part is still
// rising, the fade has not begun and the next part is not yet due (it
// comes once more than 80 ms passed since the last one). 0 when the next
// step may differ. The step just made may still differ from the one before
// (a part reaching its full level in it).
uint32_t ClickIconQuietMs(const ClickIconState& s, uint32_t now);
// A text is complete: frame 0, all levels 0, no fading, timer := now.
void RestartClickIcon(const ClickIconState& s, uint32_t now);

// The level of the notebook-button pulse (400 ms, peak 254 at 200 ms), or -1
// once it has ended.
int NotebookPulseLevel(uint32_t elapsed);
