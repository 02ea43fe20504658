#pragma once
// The system screens' runtime (ScreenTest) driven as a player drives it: the
// left and right buttons pressed through the window's messages at the
// pointer, and frames run with Ctrl held so that every timed step passes in
// one frame.

#include "tests/support/ScreenFixture.h"

#include "platform/Window.h"

#include <functional>

class PointerTest : public ScreenTest {
protected:
    // Runs frames with Ctrl held until the predicate holds, at most `frames`;
    // false when it never does or the program ends first.
    bool RunUntil(const std::function<bool()>& pred, int frames = 40) {
        HoldCtrl();
        for (int i = 0; i < frames; ++i) {
            if (!Frame()) break;
            if (pred()) {
                HoldCtrl(false);
                return true;
            }
        }
        HoldCtrl(false);
        return false;
    }
    void HoldCtrl(bool down = true) {
        platform::InjectKey(platform::kKeyControl, down);
        Pump();
    }
    void Press(int x, int y) {
        MoveTo(x, y);
        platform::InjectButton(platform::kKeyLButton, true);
        Pump();
    }
    void Release() {
        platform::InjectButton(platform::kKeyLButton, false);
        Pump();
    }
    // A click at (x, y) and the frame that takes it.
    void Click(int x, int y) {
        Press(x, y);
        Release();
        Frame();
    }
    // A right click and the frame that takes it.
    void RightClick() {
        platform::InjectButton(platform::kKeyRButton, true);
        platform::InjectButton(platform::kKeyRButton, false);
        Pump();
        Frame();
    }
};
