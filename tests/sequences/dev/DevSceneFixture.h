#pragma once
// The headless runtime for the developer test scenes: each test starts from
// the scenes' program-start state, with pictures of known colours written
// into the game folder, and calls a scene once per frame on the settable
// clock as its host does.

#include "tests/support/ChannelMix.h"
#include "tests/support/ScreenFixture.h"

#include "graphics/transitions/RuleWipe.h"
#include "platform/Window.h"
#include "sequences/dev/DevScenes.h"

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
};
