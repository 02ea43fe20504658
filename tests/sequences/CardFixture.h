#pragma once
// The headless runtime with helpers for the engine-driven cards: an
// assembled script run from its start in the script mode, frames through
// SceneManager::Frame on the settable clock, pictures of known colours in the
// system folder, and the channel mix the crossfades and fades work out.

#include "tests/support/ScriptedScreenFixture.h"

#include "tools/lib/GameOverRun.h"

class CardTest : public ScriptedScreenTest {
protected:
    void TearDown() override {
        tooling::StopGameOverRun();
        ScriptedScreenTest::TearDown();
    }

    // One channel of a crossfade or of an opaque picture faded in at the
    // level: (a x (255 - level) >> 8) + (b x level >> 8), at most 255.
    static uint32_t Mix(uint32_t a, uint32_t b, int level) {
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            uint32_t v = (((a >> shift) & 0xFF) * uint32_t(255 - level) >> 8) + (((b >> shift) & 0xFF) * uint32_t(level) >> 8);
            out |= (v > 255 ? 255 : v) << shift;
        }
        return out;
    }

    // A channel through a layer of clear pixels blended at a level below
    // 255: x 255 >> 8.
    static uint32_t Dim(uint32_t a) { return Mix(0, a, 255); }
};
