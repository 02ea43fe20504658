#pragma once
// The headless runtime with helpers for the map movement, the hot-spot
// investigation and the inference screens: assembled scripts run from their
// start (or written into the script folder under the names the screens'
// tables give), frames through SceneManager::Frame on the settable clock,
// and pictures of known colours.

#include "tests/support/ScriptedScreenFixture.h"

#include "investigation/SearchCursor.h"
#include "screens/ScreenConventions.h"

#include <initializer_list>
#include <string>

class InvestigationScreenTest : public ScriptedScreenTest {
protected:
    void SetUp() override {
        ScriptedScreenTest::SetUp();
        investigation::ReleaseSearchCursor();
    }
    void TearDown() override {
        investigation::ReleaseSearchCursor();
        ScriptedScreenTest::TearDown();
    }

    // A script of the script folder that sets variable 1 to the value and
    // then waits.
    void WriteMarkerScript(const std::string& name, int value) {
        WriteScript(name, "SetVar 1, " + std::to_string(value) + "\nstay:\nJump stay\n");
    }

    // The scene slot in the scene colour under the inference screens'
    // pictures: the board in one opaque colour and a clear veil.
    void PrepareInferenceBoard(uint32_t boardColour) {
        screen::FillSlot(kSceneSlot, kSceneColour);
        WriteSolid("system/infer_00.bmp", 800, 600, boardColour);
        WriteSolid("system/inrer_01.bmp", 800, 600, boardColour);
        WritePicture("system/infer_black.bmp", 800, 600, [](int, int) { return 0u; });
    }
    // The persons the story has met, in list order.
    void SetPersons(std::initializer_list<int> ids) {
        int n = 0;
        for (int id : ids) gSceneEngine->personList[n++] = uint8_t(id);
        gSceneEngine->personCount = uint8_t(n);
    }

    void Click() { gInputState->click = 1; }
    void RightClick() { gInputState->cancel = 1; }
    std::string ScriptName() const { return gSceneManager->scriptName; }
};
