#pragma once
// The headless runtime with helpers for the engine-driven cards: an
// assembled script run from its start in the script mode, frames through
// SceneManager::Frame on the settable clock, pictures of known colours in the
// system folder, and the channel mix the crossfades and fades work out.

#include "tests/support/ScreenFixture.h"

#include "frame/GameMode.h"
#include "script/ScriptFile.h"
#include "tools/lib/GameOverRun.h"
#include "tools/lib/ScriptAssembler.h"

#include <string>

class CardTest : public ScreenTest {
protected:
    // What the window shows when a card starts.
    static constexpr uint32_t kSceneColour = 0x204060;

    void SetUp() override {
        ScreenTest::SetUp();
        gSystemData.skipEffects = 0;
        gSceneEngine->skipEffects = 0;
        gSceneEngine->skipMode = 0;
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, static_cast<int>(kSceneColour));
    }
    void TearDown() override {
        tooling::StopGameOverRun();
        ScreenTest::TearDown();
    }

    // Installs the assembled text and puts the game in the script mode.
    void StartScript(const std::string& text) {
        tooling::AssembleResult r = tooling::AssembleScript(text);
        ASSERT_TRUE(r.ok) << r.error;
        auto stored = ScriptFile::Complemented(r.bytes);
        ASSERT_TRUE(gSceneEngine->InstallScript("t.s", stored.data(), stored.size()));
        gSceneManager->mode = GameMode::RunScript;
    }

    // Runs frames of ms each until the mode is no longer `mode` or n frames
    // have run; the number of frames run.
    int FramesWhile(GameMode mode, int n, uint32_t ms = 16) {
        int frames = 0;
        while (frames < n && gSceneManager && gSceneManager->mode == mode) {
            Frame(ms);
            ++frames;
        }
        return frames;
    }

    GameMode Mode() const { return gSceneManager->mode; }
    uint8_t StepOf() const { return gSceneEngine->modeStep; }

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

    static Image* SlotImage(int slot) { return gImageSlots[slot]; }
};
