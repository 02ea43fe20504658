#pragma once
// The headless runtime for the developer test scenes: each test starts from
// the scenes' program-start state, with pictures of known colours written
// into the game folder, and calls a scene once per frame on the settable
// clock as its host does.

#include "tests/support/ScreenFixture.h"

#include "graphics/RuleWipe.h"
#include "platform/Window.h"
#include "sequences/DevScenes.h"

#include <string>

class DevSceneTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ResetDevScenes();
        // An odd clock: the rain's random values are the generator's times
        // the clock.
        platform::SetClock(123457);
        gInputState->click = gInputState->cancel = gInputState->middleButton = gInputState->ctrlHeld = 0;
    }
    void TearDown() override {
        ResetDevScenes();
        ScreenTest::TearDown();
    }

    // One call of the scene after the clock has moved by ms.
    template <typename Scene>
    void Call(Scene scene, uint32_t ms = 0) {
        platform::AdvanceClock(ms);
        scene(window());
    }

    std::string Title() { return platform::WindowTitle(window()); }

    // One channel mix of a crossfade at the level: (a (255 - l) >> 8) + (b l >> 8).
    static uint32_t Mix(uint32_t a, uint32_t b, int level) {
        uint32_t out = 0;
        for (int s = 0; s <= 16; s += 8) {
            uint32_t v = (((a >> s) & 0xFF) * uint32_t(255 - level) >> 8) + (((b >> s) & 0xFF) * uint32_t(level) >> 8);
            out |= (v > 255 ? 255 : v) << s;
        }
        return out;
    }
};
