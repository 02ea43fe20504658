#pragma once
// The headless runtime (ScreenTest) for the modes a script starts: the
// timed steps not skipped, the window showing one known colour when the mode
// starts, an assembled script run from its start in the script mode, and
// frames run while a mode lasts.

#include "tests/support/ScreenFixture.h"

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "script/ScriptFile.h"
#include "tools/lib/ScriptAssembler.h"

#include <string>

class ScriptedScreenTest : public ScreenTest {
protected:
    // What the window shows when the mode starts.
    static constexpr uint32_t kSceneColour = 0x204060;

    void SetUp() override {
        ScreenTest::SetUp();
        gSystemData.skipEffects = 0;
        gSceneEngine->skipEffects = 0;
        gSceneEngine->skipMode = 0;
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, static_cast<int>(kSceneColour));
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
    static Image* SlotImage(int slot) { return gImageSlots[slot]; }
};
