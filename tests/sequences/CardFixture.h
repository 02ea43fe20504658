#pragma once
// The headless runtime with helpers for the engine-driven cards: an
// assembled script run from its start in the script mode, frames through
// SceneManager::Frame on the settable clock, pictures of known colours in the
// system folder, and the channel mix the crossfades and fades work out.

#include "tests/support/ChannelMix.h"
#include "tests/support/ScriptedScreenFixture.h"

#include "tools/lib/GameOverRun.h"

class CardTest : public ScriptedScreenTest {
protected:
    void TearDown() override {
        tooling::StopGameOverRun();
        ScriptedScreenTest::TearDown();
    }

    // A channel through a layer of clear pixels blended at a level below
    // 255: x 255 >> 8.
    static uint32_t Dim(uint32_t a) { return Mix(0, a, 255); }
};
