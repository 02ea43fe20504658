/*
 * Works out a card step's progress afresh each frame from its start time, so the caller must keep
 * that time and move to the next step itself.
 */
#include "sequences/CardSteps.h"

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/ImageSlots.h"
#include "script/SceneEngine.h"

namespace card {

Step TimedStep(SceneEngine& engine, uint32_t start, uint32_t duration, uint8_t endOn) {
    Step s;
    s.elapsed = screen::Elapsed(start);
    s.level = static_cast<uint16_t>(screen::Scaled(s.elapsed, 255, duration));
    // Once time is up the inputs are not tested, so a click in that frame stays latched.
    s.finished = s.level >= 255 || screen::EndedEarly(endOn);
    engine.fadeLevel = static_cast<int16_t>(s.level);
    return s;
}

Step Crossfade(SceneEngine& engine, Image* from, Image* to, uint32_t start, uint32_t duration, uint8_t endOn) {
    Step s = TimedStep(engine, start, duration, endOn);
    // Tests finished, not level: a skip at level 85 still shows the whole target.
    if (s.finished) screen::ShowWhole(to);
    else screen::CrossfadeFrame(from, to, s.level);
    return s;
}

Image* Slot(int slot) { return slot >= 0 && slot < kImageSlotCount ? gImageSlots[slot] : nullptr; }

void BackToScript(SceneEngine& engine) {
    // The next card's switch must begin at its loading step, 0.
    engine.modeStep = 0;
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
}

void ClearClick() {
    if (gInputState) gInputState->click = 0;
}

void ClearCtrlAndClick() {
    if (gInputState) gInputState->ctrlHeld = gInputState->click = 0;
}

}  // namespace card
