/*
 * Steps through a small state machine, one call per frame: capture the screen and build the
 * labelled picture, crossfade to it, hold, crossfade to black, then free the slots and hand back.
 * The step number and its start time live in the SceneEngine, so nothing is kept here between
 * calls. The screen slot serves both fades, first as the captured scene and later as black.
 */
#include "sequences/GameOver.h"

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "script/SceneEngine.h"
#include "sequences/CardSteps.h"

namespace {

constexpr int kPictureSlot = 1;  // "system\\g_o_base.bmp"
constexpr int kLabelSlot = 2;    // "system\\g_o_font.bmp": the label cell (0, 0, 72, 26)

constexpr int kLabelX = 688;
constexpr int kLabelY = 538;
constexpr int kLabelW = 72;
constexpr int kLabelH = 26;

constexpr uint32_t kFadeInMs = 2500;
constexpr uint32_t kHoldMs = 3000;
constexpr uint32_t kFadeOutMs = 3000;

constexpr uint8_t kSkip = card::kSkipByCtrlOrSetting;

}  // namespace

bool RunGameOver(SceneEngine& e) {
    Image* scene = card::Slot(card::kScreenSlot);
    Image* picture = card::Slot(kPictureSlot);
    // Holds the time that next() stored on entering the step; the cast undoes the signed storage
    // without changing the bits.
    const uint32_t start = static_cast<uint32_t>(e.panDuration);  // the step's start time here
    auto next = [&e](uint8_t step) {
        e.modeStep = step;
        e.panDuration = static_cast<int32_t>(screen::Now());
    };

    switch (e.modeStep) {
        case 0:
            if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
            screen::CopyBackSurfaceToSlot(card::kScreenSlot, e.hwnd);
            // The pointer fetched at the top predates this load, so it is replaced before the
            // label is drawn into the picture.
            picture = screen::LoadSlot(kPictureSlot, "system\\g_o_base.bmp", e.hwnd);
            // The label is part of the picture, so it stands in place during the fades too.
            BlitAlpha(picture, kLabelX, kLabelY, screen::LoadSlot(kLabelSlot, "system\\g_o_font.bmp", e.hwnd), 0, 0,
                      kLabelW, kLabelH);
            next(1);
            break;

        case 1:
            if (card::Crossfade(e, scene, picture, start, kFadeInMs, kSkip).finished) {
                e.fadeLevel = 255;
                next(2);
            }
            break;

        case 2:
            if (card::TimedStep(e, start, kHoldMs, kSkip).finished) {
                // From here the screen slot is black. The following call fetches its pointer anew,
                // so step 3 fades to black and not back to the captured scene.
                screen::FillSlot(card::kScreenSlot, 0, e.hwnd);
                next(3);
            }
            break;

        case 3:
            if (card::Crossfade(e, picture, scene, start, kFadeOutMs, kSkip).finished) {
                e.fadeLevel = 255;
                next(4);
            }
            break;

        case 4:
            screen::FreeSlots(kPictureSlot, kLabelSlot);
            card::BackToScript(e);
            break;

        default:
            e.modeStep = 0;
            break;
    }
    return true;
}
