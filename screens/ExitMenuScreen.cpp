#include "screens/ExitMenuScreen.h"

#include "frame/SceneManager.h"
#include "graphics/ImageSlots.h"
#include "script/SceneEngine.h"
#include "screens/ScreenConventions.h"

namespace {

constexpr screen::ExitFlowStates kStates = {0, 1, 2, 3, 4, 5, 10, 11, 12, 22};
constexpr uint8_t kLeaveState = 6;
constexpr uint32_t kWarpMs = 150;

bool Replaying() { return gSceneEngine && gSceneEngine->replayMode == 1; }

}  // namespace

ExitMenuScreen::ExitMenuScreen() {}

ExitMenuScreen::~ExitMenuScreen() {}

// The panels take input in their menu and question; their flashes and
// slides move by the clock, so the frame never sleeps on them.
ScreenWait ExitMenuScreen::Wait() const {
    return screen::ExitFlowTakesInput(kStates, state) ? ScreenWait::Input() : ScreenWait::None();
}

bool ExitMenuScreen::Update(platform::Window* hwnd) {
    if (state == kStates.warp) {
        if (screen::StepCursorWarp(hwnd, warp, stepStartTime, kWarpMs)) state = nextState;
        return true;
    }
    if (state == kLeaveState) {
        screen::ShowWhole(gImageSlots[screen::kExitBackdropSlot]);
        screen::FreeSlots(30, 34);
        screen::LeaveToReturnMode();
        return true;
    }
    const char* sheet = Replaying() ? "system\\EXIT_P01.bmp" : "system\\EXIT_P.bmp";
    switch (dialog.Step(hwnd, kStates, state, stepStartTime, nextState, warp, sheet)) {
        case screen::ExitFlowEnd::Cancelled: state = kLeaveState; break;
        case screen::ExitFlowEnd::BackToStart:
            screen::LeaveTo(Replaying() ? GameMode::SceneReplay : GameMode::Title);
            break;
        case screen::ExitFlowEnd::Quit: return true;  // the window is going: nothing of this object is touched
        case screen::ExitFlowEnd::None: break;
    }
    return true;
}
