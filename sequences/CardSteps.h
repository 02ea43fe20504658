#pragma once
// What the engine-driven cards (day card, eyecatch, act card, announcement
// card, game over) share: their pictures in image slots 0 to 4, and timed
// steps on the millisecond clock whose progress is also kept in
// SceneEngine::fadeLevel. A card runs one step per frame; a step that a skip
// input or setting ends jumps to its end exactly as if its time had run out,
// and the next step starts in the next frame.

#include <cstdint>

#include "screens/ScreenConventions.h"

class Image;
class SceneEngine;

namespace card {

inline constexpr int kScreenSlot = 0;  // a copy of the screen, then black (or white)
inline constexpr int kFirstCardSlot = 1;
inline constexpr int kLastCardSlot = 4;

// The skip sets of the cards. A click that ends a step is taken, so it ends
// that one step only.
inline constexpr uint8_t kSkipByAnyInput =
    screen::kEndOnClick | screen::kEndOnCtrl | screen::kEndOnSkipEffects | screen::kEndOnSkipMode;
inline constexpr uint8_t kSkipWithoutClick = screen::kEndOnCtrl | screen::kEndOnSkipEffects | screen::kEndOnSkipMode;
inline constexpr uint8_t kSkipByCtrlOrSetting = screen::kEndOnCtrl | screen::kEndOnSkipEffects;

// One frame of a timed step: the milliseconds since the step began, the
// progress elapsed x 255 / duration (at most 255), and whether the step is
// over (progress 255, or ended by an input or setting of the set).
struct Step {
    uint32_t elapsed = 0;
    uint16_t level = 0;
    bool finished = false;
};
// The frame of the step that began at start; the level goes into
// SceneEngine::fadeLevel.
Step TimedStep(SceneEngine& engine, uint32_t start, uint32_t duration, uint8_t endOn);
// As TimedStep, drawing a full-screen crossfade from one picture to another
// into the back surface: the mix while the step runs, the whole target once
// it is over.
Step Crossfade(SceneEngine& engine, Image* from, Image* to, uint32_t start, uint32_t duration, uint8_t endOn);

Image* Slot(int slot);

// The end of a card: step 0, and the script goes on.
void BackToScript(SceneEngine& engine);

// The input latches a card clears at the end of some steps.
void ClearClick();
void ClearCtrlAndClick();

}  // namespace card
