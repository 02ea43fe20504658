/*
 * Plays a timed picture sequence as a state machine: Update runs one handler a frame, chosen by
 * state, so a state set by a handler takes effect in the next frame. The first frame fills the
 * global image slots and starts the clock; the logo steps, the fade to the title background and
 * one empty frame follow, and the last handler frees the pictures and leaves the mode. The steps
 * share stepStartTime, which is reset as one ends because the next measures its progress from it.
 */
#include "screens/TitleIntroScene.h"

#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Window.h"
#include "screens/ScreenConventions.h"

namespace {

constexpr int kBeforeSlot = 0;
constexpr int kLogoSlots[3] = {1, 2, 3};
constexpr int kCentreSlot = 4;
constexpr int kWhiteSlot = 5;
constexpr int kTitleBackgroundSlot = 6;

Image* Slot(int slot) { return gImageSlots[slot]; }

// A logo step: what it fades from (-1: a hold, nothing drawn), the picture
// it ends on, and the step after it (-1: the logos are over).
struct LogoStep {
    int from;
    int to;
    int next;
};
// Steps 6 and 7 do nothing.
constexpr LogoStep kLogoSteps[9] = {
    {kBeforeSlot, 1, 1}, {-1, 1, 2}, {1, 2, 3}, {-1, 2, 4}, {2, 3, 5}, {-1, 3, 8}, {-1, -1, 6}, {-1, -1, 7},
    {3, kWhiteSlot, -1},
};

// Draws the picture centred on the screen at its own size.
void DrawCentred(Image* dst, Image* picture, int opacity) {
    // An empty slot draws nothing. Otherwise half the picture's size is taken off the screen's
    // middle, so a 200 by 100 picture lands at 300, 250.
    if (!picture) return;
    const int w = picture->Width(), h = picture->Height();
    BlitAlphaFade(dst, 400 - w / 2, 300 - h / 2, picture, 0, 0, w, h, opacity);
}

void DrawOwnSize(Image* dst, Image* picture) {
    if (picture) Blit(dst, 0, 0, picture, 0, 0, picture->Width(), picture->Height());
}

}  // namespace

TitleIntroScene::TitleIntroScene() {
    if (gSceneManager) gSceneManager->dirtyRect = platform::kClientRect;
}

TitleIntroScene::~TitleIntroScene() {}

bool TitleIntroScene::Update(platform::Window* hwnd) {
    switch (state) {
        case 0: Build(hwnd); break;
        case 1: RunLogos(); break;
        case 3: RunWhiteToTitle(); break;
        case 4: RunOneFrame(); break;
        case 6: HandOver(); break;
        case 8: RunOverlayFadeOut(); break;
        case 9: RunCentreFadeIn(); break;
        case 10: RunWait(); break;
        case 11: RunCentreFadeOut(); break;
        default: break;  // 2, 5 and 7 do nothing
    }
    return true;
}

namespace {

constexpr screen::SlotPicture kLogos[] = {
    {kLogoSlots[0], "system\\logo01.bmp"}, {kLogoSlots[1], "system\\logo02.bmp"}, {kLogoSlots[2], "system\\logo04.bmp"}};
constexpr screen::SlotPicture kTitleBackground[] = {{kTitleBackgroundSlot, "system\\title_bg.bmp"}};

}  // namespace

// Walks the same tables as Build, so a picture added to either table is both read ahead and
// loaded.
void TitleIntroScene::PrefetchPictures() {
    screen::PrefetchSlots(kLogos);
    screen::PrefetchSlots(kTitleBackground);
}

bool TitleIntroScene::Build(platform::Window* hwnd) {
    // Has to come before the first crossfade draws, since step 0 fades from this copy.
    screen::CopyBackSurfaceToSlot(kBeforeSlot, hwnd);
    screen::LoadSlots(kLogos, hwnd);
    screen::FillSlot(kWhiteSlot, 0xFFFFFF, hwnd);
    screen::LoadSlots(kTitleBackground, hwnd);
    // Taken after the loading, so that slow file reads do not use up part of the first fade.
    stepStartTime = screen::Now();
    state = 1;
    logoStep = 0;
    return true;
}

// Follows the table through steps 0, 1, 2, 3, 4, 5 and 8: seven steps of 2500 ms, or 17.5 seconds
// when nothing is skipped.
bool TitleIntroScene::RunLogos() {
    if (logoStep >= 9) return true;
    const LogoStep& step = kLogoSteps[logoStep];
    // This also keeps -1 from reaching Slot as an array index.
    if (step.to < 0) return true;  // steps 6 and 7
    const screen::StepFrame f = screen::TimedStep(stepStartTime, kLogoStepMs);
    if (!f.finished) {
        // A hold can leave the screen alone because the step before it ended by showing the same
        // picture whole.
        if (step.from >= 0) screen::CrossfadeFrame(Slot(step.from), Slot(step.to), f.level);
        return true;
    }
    screen::ShowWhole(Slot(step.to));
    stepStartTime = screen::Now();
    // Tested before the cast below, which would turn -1 into 255.
    if (step.next < 0) {
        state = 3;
        logoStep = 0;
    } else {
        logoStep = static_cast<uint8_t>(step.next);
    }
    return true;
}

bool TitleIntroScene::RunWhiteToTitle() {
    const screen::StepFrame f =
        screen::CrossfadeStep(Slot(kWhiteSlot), Slot(kTitleBackgroundSlot), stepStartTime, kWhiteToTitleMs);
    if (f.finished) {
        stepStartTime = screen::Now();
        state = 4;
    }
    return true;
}

bool TitleIntroScene::RunOneFrame() {
    state = 6;
    return true;
}

bool TitleIntroScene::HandOver() {
    // Slot 0 stays: the title's build replaces it.
    screen::FreeSlots(1, 6);
    // A further Update on this object would build the intro afresh.
    state = 0;
    screen::LeaveTo(GameMode::Title);
    return true;
}

bool TitleIntroScene::RunOverlayFadeOut() {
    const screen::StepFrame f = screen::TimedStep(stepStartTime, 1000);
    Image* back = screen::BackSurface();
    DrawOwnSize(back, Slot(1));
    if (f.finished) {
        stepStartTime = screen::Now();
        return true;
    }
    // The opacity runs against the level: at level 55 the upper picture is drawn at 200.
    if (Image* over = Slot(2)) BlitAlphaFade(back, 0, 0, over, 0, 0, over->Width(), over->Height(), 255 - f.level);
    return true;
}

bool TitleIntroScene::RunCentreFadeIn() {
    const screen::StepFrame f = screen::TimedStep(stepStartTime, 1000);
    if (!f.finished) {
        screen::ShowWhole(Slot(1));
        DrawCentred(screen::BackSurface(), Slot(kCentreSlot), f.level);
        return true;
    }
    // Flattens the background and the centre picture into slot 3, over what that slot held.
    Blit(Slot(3), 0, 0, Slot(1), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    DrawCentred(Slot(3), Slot(kCentreSlot), 254);
    stepStartTime = screen::Now();
    return true;
}

bool TitleIntroScene::RunWait() {
    if (screen::TimedStep(stepStartTime, 3000).finished) stepStartTime = screen::Now();
    return true;
}

bool TitleIntroScene::RunCentreFadeOut() {
    const screen::StepFrame f = screen::TimedStep(stepStartTime, 1000);
    if (f.finished) {
        // Update does nothing in state 5, so the sequence rests there.
        state = 5;
        return true;
    }
    DrawOwnSize(screen::BackSurface(), Slot(1));
    DrawCentred(screen::BackSurface(), Slot(kCentreSlot), 255 - f.level);
    return true;
}
