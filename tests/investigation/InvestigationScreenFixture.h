#pragma once
// The headless runtime with helpers for the map movement, the hot-spot
// investigation and the inference screens: assembled scripts run from their
// start (or written into the script folder under the names the screens'
// tables give), frames through SceneManager::Frame on the settable clock,
// and pictures of known colours.

#include "tests/support/ScreenFixture.h"

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "investigation/SearchCursor.h"
#include "script/ScriptFile.h"
#include "tools/lib/ScriptAssembler.h"

#include <string>

class InvestigationScreenTest : public ScreenTest {
protected:
    static constexpr uint32_t kSceneColour = 0x204060;

    void SetUp() override {
        ScreenTest::SetUp();
        gSystemData.skipEffects = 0;
        gSceneEngine->skipEffects = 0;
        gSceneEngine->skipMode = 0;
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, static_cast<int>(kSceneColour));
        investigation::ReleaseSearchCursor();
    }
    void TearDown() override {
        investigation::ReleaseSearchCursor();
        ScreenTest::TearDown();
    }

    static std::vector<uint8_t> Assemble(const std::string& text) {
        tooling::AssembleResult r = tooling::AssembleScript(text);
        EXPECT_TRUE(r.ok) << r.error;
        return ScriptFile::Complemented(r.bytes);
    }
    // Installs the assembled text and puts the game in the script mode.
    void StartScript(const std::string& text) {
        auto stored = Assemble(text);
        ASSERT_TRUE(gSceneEngine->InstallScript("t.s", stored.data(), stored.size()));
        gSceneManager->mode = GameMode::RunScript;
    }
    // A script of the script folder that sets variable 1 to the value and
    // then waits.
    void WriteMarkerScript(const std::string& name, int value) {
        auto stored = Assemble("SetVar 1, " + std::to_string(value) + "\nstay:\nJump stay\n");
        std::filesystem::create_directories(folder_.path() / "script");
        ASSERT_TRUE(tooling::WriteWholeFile(folder_.path() / "script" / name, stored));
    }

    // Runs frames of ms each while the mode is `mode`, at most n; the number run.
    int FramesWhile(GameMode mode, int n, uint32_t ms = 16) {
        int frames = 0;
        while (frames < n && gSceneManager && gSceneManager->mode == mode) {
            Frame(ms);
            ++frames;
        }
        return frames;
    }

    void Click() { gInputState->click = 1; }
    void RightClick() { gInputState->cancel = 1; }
    GameMode Mode() const { return gSceneManager->mode; }
    uint8_t StepOf() const { return gSceneEngine->modeStep; }
    std::string ScriptName() const { return gSceneManager->scriptName; }
    static Image* SlotImage(int slot) { return gImageSlots[slot]; }
};
