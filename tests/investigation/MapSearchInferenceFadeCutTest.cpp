// What cuts the timed steps of the map movement, the investigation and the
// inference screens short, as one table: a click, Ctrl, the skip-effects
// setting and the skip mode.

#include "tests/investigation/InvestigationScreenFixture.h"

#include "screens/ScreenConventions.h"

#include <functional>

namespace {

class FadeCut : public InvestigationScreenTest {
protected:
    void SetUp() override {
        InvestigationScreenTest::SetUp();
        screen::FillSlot(kSceneSlot, kSceneColour);
        SetPersons({1, 2, 3});
    }
    void Open(const std::string& instruction) {
        gSceneEngine->modeStep = 0;
        StartScript(instruction + "\nstay:\nJump stay\n");
        Frame();
        Frame();
    }
    // Runs one frame with the setting on, then takes it off again.
    void SkipOnce() {
        gSceneEngine->skipEffects = 1;
        Frame();
        gSceneEngine->skipEffects = 0;
    }
    // The map with destination 1 of period 0 clicked: its glow runs.
    void ToMapGlow() {
        Open("MapMove 0, 0");
        SkipOnce();
        MoveTo(230, 296);
        Frame();
        Click();
        Frame();
    }
    // Inference question 5 with the first person ticked and the confirm
    // button clicked: its pulse runs.
    void ToConfirmPulse() {
        Open("InferenceChoice 5");
        Frame();
        MoveTo(160, 116);
        Frame();
        Click();
        Frame();
        Frame();
        MoveTo(608, 561);
        Frame();
        Click();
        Frame();
    }
};

TEST_F(FadeCut, WhatEndsEachTimedStep) {
    enum Input { ByClick, ByCtrl, BySkipEffects, BySkipMode };
    struct Row {
        const char* step;
        std::function<void()> reach;  // leaves the screen at the start of the step
        int at;                               // the step
        bool cutBy[4];                        // click, Ctrl, skip effects, skip mode
    };
    const Row rows[] = {
        {"map fade in", [this] { Open("MapMove 0, 0"); }, 1, {true, true, true, true}},
        {"map glow", [this] { ToMapGlow(); }, 3, {true, true, true, true}},
        {"map fade to black", [this] { ToMapGlow(); SkipOnce(); }, 4, {true, true, true, true}},
        {"investigation fade in", [this] { Open("Search 1"); }, 1, {true, true, true, true}},
        {"inference board slide", [this] { Open("InferenceBoard 5"); }, 1, {false, true, true, false}},
        {"inference confirm pulse", [this] { ToConfirmPulse(); }, 3, {false, true, true, false}},
        {"inference fade out", [this] { ToConfirmPulse(); SkipOnce(); Frame(); }, 7, {false, true, true, false}},
    };
    const char* inputs[] = {"click", "Ctrl", "skip effects", "skip mode"};
    for (const Row& r : rows) {
        for (int input = ByClick; input <= BySkipMode; ++input) {
            SCOPED_TRACE(std::string(r.step) + ", " + inputs[input]);
            r.reach();
            ASSERT_EQ(StepOf(), r.at);
            gInputState->click = input == ByClick;
            gInputState->ctrlHeld = input == ByCtrl;
            gSceneEngine->skipEffects = input == BySkipEffects;
            gSceneEngine->skipMode = input == BySkipMode;
            Frame(16);
            EXPECT_EQ(StepOf() != r.at, r.cutBy[input]);
            gInputState->click = 0;
            gInputState->ctrlHeld = 0;
            gSceneEngine->skipEffects = 0;
            gSceneEngine->skipMode = 0;
            gSceneManager->mode = GameMode::RunScript;
        }
    }
}

}  // namespace
