// The transition instruction and GameMode::Transition: one of the 80
// transitions drawn from the scene on screen (slot 0) to layer 1 (slot 1)
// into the back surface, timed with the millisecond clock.
//
// Steps: 0 sets up (window kept over both pictures, rule mask, letterbox
// bars) and runs step 1 in the same frame; 1 draws a frame per call until the
// progress reaches 255 or a skip input is seen; 2 puts the final picture in
// slot 0 and frees layer 1; 3 hands back to the script mode.

#include <algorithm>
#include <cstdint>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/Transition.h"
#include "platform/Clock.h"
#include "resource/SystemData.h"
#include "script/message/MessageRules.h"
#include "script/SceneEngine.h"
#include "script/ScriptFile.h"

namespace {

constexpr int kNotebookButton = 10;

int Opacity() { return WindowOpacity(gSystemData.windowTransparency); }

int ImageWidth(Image* image) { return image ? image->Width() : 0; }
int ImageHeight(Image* image) { return image ? image->Height() : 0; }

// The message window as it stands when no text is shown, drawn onto target:
// base, frame, empty text layer, notebook button, area and name plates, and
// the button bar.
void DrawKeptWindow(const SceneEngine& e, Image* target) {
    if (!target) return;
    const int opacity = Opacity();
    BlitAlphaFade(target, 0, 480, gWindowBaseImage, 0, 0, ImageWidth(gWindowBaseImage), ImageHeight(gWindowBaseImage),
                  opacity);
    BlitAlpha(target, 0, 480, gWindowFrameImage, 0, 0, ImageWidth(gTextLayerImage), ImageHeight(gTextLayerImage));
    BlitAlpha(target, 0, 480, gTextLayerTemplate, 0, 0, ImageWidth(gTextLayerTemplate),
              ImageHeight(gTextLayerTemplate));

    const CellRect& cell = gWindowPartCells[kNotebookButton];
    const int sx = e.windowStyle == 10 ? cell.x - cell.width : cell.x;
    const Rect32& place = gWindowButtonCellRects[kNotebookButton];
    BlitAlpha(target, place.left, place.top, gWindowPartsImage, sx, cell.y, cell.width, cell.height);

    if (e.backgroundShown > 0 && e.day != 0) {
        BlitAlphaFade(target, 0, 0, gAreaPlateBaseImage, 0, 0, ImageWidth(gAreaPlateBaseImage),
                      ImageHeight(gAreaPlateBaseImage), opacity);
        BlitAlpha(target, 0, 0, gAreaPlateFrameImage, 0, 0, ImageWidth(gAreaPlateFrameImage),
                  ImageHeight(gAreaPlateFrameImage));
        BlitAlpha(target, 10, 42, gAreaPlateMarkImage, 0, 0, ImageWidth(gAreaPlateMarkImage),
                  ImageHeight(gAreaPlateMarkImage));
        // A source cell outside the cell sheet draws nothing.
        BlitAlpha(target, 10, 44, gAreaCellsImage, e.areaIndex / 10 * 190, e.areaIndex % 10 * 16, 190, 16);
        const int day = e.day - 1;
        BlitAlpha(target, 36, 10, gDayCellsImage, day / 10 * 144, day % 10 * 28, 144, 28);
    }
    if (e.speakerIndex != 0) {
        BlitAlphaFade(target, 3, 442, gNamePlateBaseImage, 0, 0, ImageWidth(gNamePlateBaseImage),
                      ImageHeight(gNamePlateBaseImage), opacity);
        BlitAlpha(target, 3, 442, gNamePlateFrameImage, 0, 0, ImageWidth(gNamePlateFrameImage),
                  ImageHeight(gNamePlateFrameImage));
    }
    BlitAlpha(target, 720, 442, gButtonBarImage, 0, 0, ImageWidth(gButtonBarImage), ImageHeight(gButtonBarImage));
}

void DeleteRuleImage() {
    delete gRuleImage;
    gRuleImage = nullptr;
}

}  // namespace

uint8_t* SceneEngine::Transition(uint8_t* ip) {
    ScriptInstruction in{ip};
    effectType = in.U8(2);
    effectDuration = in.S32(4);
    if (gSceneManager) gSceneManager->mode = GameMode::Transition;
    return NextInstruction(ip);
}

bool SceneEngine::RunTransitionMode(uint8_t type, uint32_t duration) {
    Image** slots = gImageSlots;
    switch (modeStep) {
        case 0: {
            messageWindowShown = 0;
            effectLength = duration;
            effectKind = type;
            if (gSceneManager) gSceneManager->dirtyRect = kClientRect;
            if (windowStyle != 1) {
                if (windowDuringTransition == 0) {
                    CopyScreen(slots[kBackSurfaceSlot], slots[kSceneSlot]);
                } else {
                    ReplaceWithScreenCopy(kEffectWorkSlot, slots[kNextPictureSlot]);
                    DrawKeptWindow(*this, slots[kSceneSlot]);
                    DrawKeptWindow(*this, slots[kNextPictureSlot]);
                }
            }
            if (const char* mask = RuleMaskFileForTransition(type)) {
                // A missing mask leaves an empty picture: the wipe then draws
                // what it draws without a rule.
                DeleteRuleImage();
                gRuleImage = new Image();
                gRuleImage->LoadFile(hwnd, mask);
            }
            if (windowStyle == 2 && slots[kNextPictureSlot]) {
                slots[kNextPictureSlot]->FillRect(0, 0, kClientWidth, 110, 0);
                slots[kNextPictureSlot]->FillRect(0, 490, kClientWidth, 110, 0);
            }
            effectStartTime = platform::TimeGetTime();
            modeStep = 1;
            [[fallthrough]];
        }
        case 1: {
            // The duration is the script's signed value: 0 or less finishes at
            // once. The progress is worked out in 64 bits and clamped, so a very
            // late frame ends the transition instead of wrapping.
            const int64_t length = static_cast<int32_t>(effectLength);
            const uint32_t elapsed = platform::TimeGetTime() - effectStartTime;
            const int64_t progress = length <= 0 ? 255 : std::min<int64_t>(int64_t{elapsed} * 255 / length, 255);
            fadeLevel = static_cast<int16_t>(progress);
            const bool skipping = (gInputState && gInputState->ctrlHeld) || skipEffects || skipMode;
            if (progress < 255 && !skipping) {
                RunTransition(effectKind, slots[kBackSurfaceSlot], slots[kNextPictureSlot], slots[kSceneSlot], 0, 0, 0,
                              0, kClientWidth, kClientHeight, static_cast<int>(progress), 0);
            } else {
                fadeLevel = 255;
                modeStep = 2;
            }
            break;
        }
        case 2: {
            if (windowStyle == 1 && windowRedrawPending) {
                DeleteRuleImage();
                CopyScreen(slots[kSceneSlot], gWindowCopyImage);
                BlitAlphaFade(slots[kSceneSlot], 0, 0, gWindowBaseImage, 0, 0, ImageWidth(gWindowBaseImage),
                              ImageHeight(gWindowBaseImage), Opacity());
                SceneShowsLayer1();
            } else if (effectKind == 3) {
                // The old scene stays in slot 0.
            } else if (effectKind == 2 || effectKind == 34) {
                CopyScreen(slots[kSceneSlot], slots[kBackSurfaceSlot]);
                SceneShowsLayer1();
            } else {
                SceneShowsLayer1();
                DeleteRuleImage();
                if (windowStyle != 1 && windowDuringTransition) {
                    // Slot 64 keeps the last frame, window included.
                    CopyScreen(slots[kSceneSlot], slots[kEffectWorkSlot]);
                } else {
                    CopyScreen(slots[kSceneSlot], slots[kNextPictureSlot]);
                    CopyScreen(slots[kBackSurfaceSlot], slots[kNextPictureSlot]);
                }
            }
            DeleteImageSlot(kNextPictureSlot);
            DeleteImageSlot(kEffectWorkSlot);
            modeStep = 3;
            break;
        }
        default:
            windowRedrawPending = 0;
            if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
            modeStep = 0;
            break;
    }
    return true;
}
