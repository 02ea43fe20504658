#include "frame/InputState.h"

#include "platform/Window.h"

InputState* gInputState = nullptr;
KeyState* gKeyState = nullptr;

using platform::IsKeyDown;

// A click or cancel is latched: a sample that finds its button down sets it,
// and only the reader that acts on it clears it. A release never clears one
// that no frame has read yet, so a press and release within one frame (a
// touchpad tap) still counts. The middle button and Ctrl are levels.
uint8_t InputState::PollButtons() {
    middleButton = IsKeyDown(platform::kKeyMButton) ? 1 : 0;
    // A press held back for its release clicks when the button comes up.
    const bool left = IsKeyDown(platform::kKeyLButton);
    if (pressAwaitsRelease) {
        if (!left) {
            pressAwaitsRelease = 0;
            click = 1;
        }
    } else if (left) {
        click = 1;
    }
    if (IsKeyDown(platform::kKeyRButton)) cancel = 1;
    ctrlHeld = IsKeyDown(platform::kKeyControl) ? 1 : 0;
    return click;
}

void InputState::KeepClickWhileHeld() {
    if (IsKeyDown(platform::kKeyLButton)) HandOnClick();
    else click = 0;
}

namespace {
bool CancelHeld() {
    return IsKeyDown(platform::kKeyRButton) || IsKeyDown(platform::kKeyEscape) || IsKeyDown(platform::kKeyNumpad0);
}
}  // namespace

void InputState::HoldBackPress() {
    if (click && IsKeyDown(platform::kKeyLButton)) pressAwaitsRelease = 1;
    click = 0;
}

void InputState::BeginFrame(bool inputTaken) {
    if (!inputTaken || !pressHeldBack) return;
    pressHeldBack = 0;
    if (click) HoldBackPress();
}

void InputState::EndFrame(ClickReach reach, bool inputTaken, bool modeLeft) {
    const bool picksByHover = reach == ClickReach::PicksByHover;
    const bool screenDone = inputTaken || modeLeft;
    if (!clickHandedOn) {
        if (picksByHover && screenDone) click = 0;
        if (picksByHover && !screenDone) {
            // Pressed and released: dropped. Still held: kept for the
            // opening (which may end early on it) and held back from the
            // screen's first frame of input (BeginFrame).
            if (click && !IsKeyDown(platform::kKeyLButton)) click = 0;
            pressHeldBack = click;
        }
        if (reach == ClickReach::Sequence && !IsKeyDown(platform::kKeyLButton)) click = 0;
    }
    // A press held while a screen closes stays with that screen.
    if (picksByHover && modeLeft) pressHeldBack = pressAwaitsRelease = 0;
    keepCancel = CancelHeld() || cancelHandedOn || (picksByHover && !screenDone);
    clickHandedOn = cancelHandedOn = 0;
}

void InputState::EndPacing(bool skipOrAutoRuns) {
    if (!keepCancel && cancel) {
        if (skipOrAutoRuns) messageCancel = 1;
        cancel = 0;
    }
    if (!skipOrAutoRuns) messageCancel = 0;
    keepCancel = 0;
}

bool InputState::TakeMessageCancel() {
    if (messageCancel) {
        messageCancel = 0;
        cancel = 1;
    }
    return cancel != 0;
}

bool InputState::SetPosition(platform::Window* hwnd, intptr_t lParam) {
    uint32_t bits = static_cast<uint32_t>(lParam);
    x = static_cast<int16_t>(bits & 0xFFFF);
    y = static_cast<int16_t>((bits >> 16) & 0xFFFF);
    return true;
}

bool KeyState::Poll() {
    if (IsKeyDown(platform::kKeyPageUp)) {
        pageUp = 1;
        return true;
    }
    pageUp = 0;
    if (IsKeyDown(platform::kKeyPageDown)) {
        pageDown = 1;
        return true;
    }
    pageDown = 0;
    // Return and Escape latch the click and the cancel as the buttons do.
    if (gInputState && IsKeyDown(platform::kKeyReturn)) gInputState->click = 1;
    if (IsKeyDown(platform::kKeyLeft)) {
        left = 1;
        return true;
    }
    left = IsKeyDown(platform::kKeyNumpad4) ? 1 : 0;
    if (IsKeyDown(platform::kKeyRight)) {
        right = 1;
        return true;
    }
    right = IsKeyDown(platform::kKeyNumpad6) ? 1 : 0;
    if (IsKeyDown(platform::kKeyUp) || IsKeyDown(platform::kKeyNumpad8)) {
        up = 1;
        return true;
    }
    up = 0;
    if (IsKeyDown(platform::kKeyDown) || IsKeyDown(platform::kKeyNumpad2)) {
        down = 1;
        return true;
    }
    down = 0;
    if (IsKeyDown(platform::kKeyEscape) || IsKeyDown(platform::kKeyNumpad0)) {
        if (gInputState) gInputState->cancel = 1;
        return true;
    }
    if (IsKeyDown(platform::kKeySpace)) {
        space = 1;
        return true;
    }
    space = 0;
    if (IsKeyDown(platform::kKeyF1)) {
        f1 = 1;
        return true;
    }
    f1 = 0;
    f2 = IsKeyDown(platform::kKeyF2) ? 1 : 0;
    return true;
}

bool WarpCursor(platform::Window* hwnd, int x, int y) {
    if (!hwnd) return true;
    // The platform places the cursor on the client point directly, in the
    // window and in full screen alike (the frame is scaled there), so the
    // caption height that a framed window adds needs no correction here.
    platform::SetCursorClientPosition(hwnd, x, y);
    return true;
}
