// The timed wait, the picture pan, the colour fade, the crossfade under the
// message window and the hold: the instructions that start them and their
// game-mode handlers.
//
// Each handler keeps its step in modeStep: step 0 sets up, the middle step
// runs once per frame until its time is up or a skip input is seen, the last
// steps put the final picture in the scene and hand back to the script mode.
// Progress is elapsed x 255 / duration worked out in 64 bits and clamped at
// 255; a duration of 0 or below is over at once.
//
// The wait ends with Ctrl, the skip-effects mirror or the skip mode; the pan
// and the fades ignore the skip mode and end only with Ctrl or skip-effects.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/Transition.h"
#include "graphics/Trig.h"
#include "platform/Clock.h"
#include "script/SceneEngine.h"
#include "script/ScriptFile.h"

namespace {

// The pan deletes its picture at the end: only the script's own picture
// slots qualify, never the scene, the back surface or the engine's copies.
constexpr int kFirstPanSlot = kNextPictureSlot;
constexpr int kLastPanSlot = kBackSurfaceSlot - 1;
constexpr int kCrossfade = 0;        // transition: the plain crossfade
constexpr int kTableCrossfade = 68;  // transition: the crossfade that may blend over dst

Image* Slot(int i) { return gImageSlots[i]; }

int ImageWidth(Image* image) { return image ? image->Width() : 0; }
int ImageHeight(Image* image) { return image ? image->Height() : 0; }

// elapsed x 255 / duration, at most 255; 255 at once for a duration of 0 or below.
int64_t ProgressOf(uint32_t elapsed, int64_t duration) {
    if (duration <= 0) return 255;
    return std::min<int64_t>(int64_t{elapsed} * 255 / duration, 255);
}

bool CtrlHeld() { return gInputState && gInputState->ctrlHeld; }

void ReturnToScript() {
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
}

void DirtyWholeScreen() {
    if (gSceneManager) gSceneManager->dirtyRect = kClientRect;
}

// The linear view coordinate: integer arithmetic truncated toward the start.
// elapsed is below the duration here, so the product needs 64 bits at most.
int LinearCoordinate(int from, int to, uint32_t elapsed, int64_t duration) {
    if (from < to) return static_cast<int>(from + int64_t{to - from} * elapsed / duration);
    if (from > to) return static_cast<int>(from - int64_t{from - to} * elapsed / duration);
    return from;
}

}  // namespace

// ---- Instructions

uint8_t* SceneEngine::Wait(uint8_t* ip) {
    ScriptInstruction in{ip};
    effectDuration = in.S32(4);
    DirtyWholeScreen();
    if (gSceneManager) gSceneManager->mode = GameMode::TimedWait;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::PanPicture(uint8_t* ip) {
    ScriptInstruction in{ip};
    currentSlot = in.U8(2);
    effectType = in.U8(3);
    panFadeMode = in.U8(4);
    panFromX = in.S16(8);
    panFromY = in.S16(10);
    panToX = in.S16(12);
    panToY = in.S16(14);
    panDuration = in.S32(16);
    if (gSceneManager) gSceneManager->mode = GameMode::PicturePan;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::ColourFade(uint8_t* ip) {
    ScriptInstruction in{ip};
    currentSlot = in.U8(2);
    effectDuration = in.S32(4);
    fadeColour = uint32_t{in.U8(8)} << 24 | uint32_t{in.U8(9)} << 16 | uint32_t{in.U8(10)} << 8 | in.U8(11);
    if (gSceneManager) gSceneManager->mode = GameMode::ColourFade;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::Hold(uint8_t* ip) {
    ScriptInstruction in{ip};
    currentSlot = in.U8(2);
    effectType = in.U8(3);
    effectDuration = in.S32(4);
    if (gSceneManager) gSceneManager->mode = GameMode::Hold;
    return NextInstruction(ip);
}

// ---- Mode handlers

bool SceneEngine::RunTimedWait() {
    switch (modeStep) {
        case 0:
            modeStep = 1;
            effectStartTime = platform::TimeGetTime();
            effectLength = static_cast<uint32_t>(effectDuration);
            messageWindowShown = 0;
            // The typed text is cleared.
            Blit(gTextLayerImage, 0, 0, gTextLayerTemplate, 0, 0, ImageWidth(gTextLayerTemplate),
                 ImageHeight(gTextLayerTemplate));
            break;
        case 1: {
            const uint32_t elapsed = platform::TimeGetTime() - effectStartTime;
            const bool over = ProgressOf(elapsed, static_cast<int32_t>(effectLength)) >= 255;
            if (!over && !CtrlHeld() && !skipEffects && !skipMode) break;
            modeStep = 2;
            [[fallthrough]];  // the wait ends in the frame that sees it over
        }
        default:
            modeStep = 0;
            ReturnToScript();
            break;
    }
    return true;
}

bool SceneEngine::ShownScene::ViewFits(int width, int height, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && x + kClientWidth <= width && y + kClientHeight <= height;
}

bool SceneEngine::RunPicturePan() {
    const int slot = currentSlot;
    Image* picture = slot >= kFirstPanSlot && slot <= kLastPanSlot ? Slot(slot) : nullptr;
    if (modeStep < 3 && !picture) {
        // No picture to pan over (or a slot the pan may not free): nothing
        // is drawn and the script goes on.
        modeStep = 0;
        ReturnToScript();
        return true;
    }
    switch (modeStep) {
        case 0:
            messageWindowShown = 0;
            DirtyWholeScreen();
            effectStartTime = platform::TimeGetTime();
            modeStep = 1;
            [[fallthrough]];
        case 1: {
            const uint32_t elapsed = platform::TimeGetTime() - effectStartTime;
            const int64_t duration = panDuration;
            const int progress = static_cast<int>(ProgressOf(elapsed, duration));
            fadeLevel = static_cast<int16_t>(progress);
            if (progress >= 255 || CtrlHeld() || skipEffects) {
                fadeLevel = 255;
                modeStep = 2;
                break;
            }
            // Here 0 <= elapsed < duration.
            const int a = static_cast<int>(std::min<int64_t>(int64_t{elapsed} * 90 / duration, 90));
            int x = panFromX, y = panFromY;
            if (effectType == 0) {
                x = LinearCoordinate(panFromX, panToX, elapsed, duration);
                y = LinearCoordinate(panFromY, panToY, elapsed, duration);
            } else if (effectType <= 4) {
                // Easings 2 and 4 run the factor from 1 down to 0.
                const double s = LookupSin(effectType == 1 || effectType == 3 ? a : a + 90);
                const double f = effectType <= 2 ? s : std::log10(9 * s + 1);
                x = static_cast<int>(std::trunc(panFromX + f * (panToX - panFromX)));
                y = static_cast<int>(std::trunc(panFromY + f * (panToY - panFromY)));
                if (effectType >= 3 && a == 0) break;
            } else {
                break;  // no easing: nothing is drawn until the time is up
            }
            Image* back = Slot(kBackSurfaceSlot);
            switch (panFadeMode) {
                case 0: Blit(back, 0, 0, picture, x, y, kClientWidth, kClientHeight); break;
                case 1:
                    RunTransition(kTableCrossfade, back, picture, Slot(kSceneSlot), 0, 0, x, y, kClientWidth,
                                  kClientHeight, progress, 0);
                    break;
                case 2:
                    RunTransition(kTableCrossfade, back, picture, Slot(kSceneSlot), 0, 0, x, y, kClientWidth,
                                  kClientHeight, 255 - progress, 0);
                    break;
                case 3:
                    // Blended over the back surface as it stands, with a
                    // falling level, whatever the easing: with the sine
                    // easings too, so that the view is seen at all.
                    RunTransition(kTableCrossfade, back, picture, nullptr, 0, 0, x, y, kClientWidth, kClientHeight,
                                  255 - progress, 0);
                    break;
                default: break;
            }
            break;
        }
        case 2:
            if (panFadeMode == 2) {
                CopyScreen(Slot(kBackSurfaceSlot), Slot(kSceneSlot));
            } else if (panFadeMode == 3) {
                CopyScreen(Slot(kSceneSlot), Slot(kBackSurfaceSlot));
            } else {
                // The final view becomes the scene.
                Blit(Slot(kBackSurfaceSlot), 0, 0, picture, panToX, panToY, kClientWidth, kClientHeight);
                Blit(Slot(kSceneSlot), 0, 0, picture, panToX, panToY, kClientWidth, kClientHeight);
                // A save finds the picture again by its layer name; a pan
                // picture without one (slots above 9) cannot be rebuilt. A
                // view that reaches outside the picture draws nothing, and
                // the scene is what it was.
                if (ShownScene::ViewFits(picture->Width(), picture->Height(), panToX, panToY)) {
                    shownScene = ShownScene{};
                    shownScene.layer = slot < kLayerCount ? static_cast<uint8_t>(slot) : ShownScene::kUnknownLayer;
                    shownScene.viewX = panToX;
                    shownScene.viewY = panToY;
                }
            }
            DeleteImageSlot(slot);
            modeStep = 3;
            break;
        default:
            ReturnToScript();
            modeStep = 0;
            break;
    }
    return true;
}

bool SceneEngine::RunColourFade() {
    switch (modeStep) {
        case 0: {
            messageWindowShown = 0;
            DirtyWholeScreen();
            Image* target = NewScreenCopy(Slot(kSceneSlot));
            ReplaceImageSlot(kNextPictureSlot, target);
            Image* colour = NewScreenPicture();
            colour->FillRect(0, 0, kClientWidth, kClientHeight, static_cast<int>(fadeColour & 0xFFFFFF));
            // Level A: 0 leaves the plain copy of the scene.
            BlitFade(target, 0, 0, kClientWidth, kClientHeight, colour, 0, 0, 0, kClientWidth, kClientHeight,
                     static_cast<int>(fadeColour >> 24));
            delete colour;
            fadeLevel = 0;
            effectStartTime = platform::TimeGetTime();
            modeStep = 1;
            break;
        }
        case 1: {
            const uint32_t elapsed = platform::TimeGetTime() - effectStartTime;
            const int progress = static_cast<int>(ProgressOf(elapsed, effectDuration));
            fadeLevel = static_cast<int16_t>(progress);
            if (progress < 255 && !CtrlHeld() && !skipEffects) {
                RunTransition(kCrossfade, Slot(kBackSurfaceSlot), Slot(kNextPictureSlot), Slot(kSceneSlot), 0, 0, 0, 0,
                              kClientWidth, kClientHeight, progress, 0);
            } else {
                CopyScreen(Slot(kBackSurfaceSlot), Slot(kNextPictureSlot));
                modeStep = 2;
            }
            break;
        }
        case 2:
            CopyScreen(Slot(kSceneSlot), Slot(kNextPictureSlot));
            // The clean background copy takes the coloured picture, so that
            // later flashes show it; it is made when the script made none.
            if (!Slot(kCleanBackgroundSlot)) ReplaceImageSlot(kCleanBackgroundSlot, NewScreenPicture());
            CopyScreen(Slot(kCleanBackgroundSlot), Slot(kNextPictureSlot));
            DeleteImageSlot(kNextPictureSlot);
            if (shownScene.fadeCount < ShownScene::kFadeLimit) shownScene.fades[shownScene.fadeCount++] = fadeColour;
            modeStep = 3;
            break;
        default:
            modeStep = 0;
            ReturnToScript();
            break;
    }
    return true;
}

bool SceneEngine::RunCrossfadeUnderWindow() {
    if (modeStep == 0 && !Slot(kNextPictureSlot)) {
        // Nothing was prepared to fade to.
        ReturnToScript();
        return true;
    }
    switch (modeStep) {
        case 0: {
            messageWindowShown = 0;
            DirtyWholeScreen();
            delete gWindowCopyImage;
            gWindowCopyImage = NewScreenCopy(Slot(kNextPictureSlot));
            // The strip under the message window shows the new picture at once.
            Blit(Slot(kBackSurfaceSlot), 0, 480, gWindowCopyImage, 0, 480, ImageWidth(gWindowBaseImage),
                 ImageHeight(gWindowBaseImage));
            effectStartTime = platform::TimeGetTime();
            modeStep = 1;
            [[fallthrough]];
        }
        case 1: {
            const uint32_t elapsed = platform::TimeGetTime() - effectStartTime;
            const int progress = static_cast<int>(ProgressOf(elapsed, effectDuration));
            fadeLevel = static_cast<int16_t>(progress);
            if (CtrlHeld() || skipEffects || progress >= 255) {
                fadeLevel = 255;
                modeStep = 2;
            } else {
                RunTransition(kCrossfade, Slot(kBackSurfaceSlot), gWindowCopyImage, Slot(kSceneSlot), 0, 0, 0, 0,
                              kClientWidth, kClientHeight, progress, 0);
            }
            break;
        }
        case 2:
            // Layer 1 and the window copy stay: the full-screen style redraws
            // its window over the copy.
            CopyScreen(Slot(kSceneSlot), Slot(kNextPictureSlot));
            CopyScreen(Slot(kBackSurfaceSlot), gWindowCopyImage);
            SceneShowsLayer1();
            modeStep = 3;
            break;
        default:
            ReturnToScript();
            modeStep = 0;
            break;
    }
    return true;
}

// The hold stops the story for good: nothing leaves this mode. The frame
// keeps running (the window pass draws the notebook-button pulse) and the
// player can still close the window.
bool SceneEngine::RunHold() { return true; }
