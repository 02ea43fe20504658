// The button bar and the right click: (button or action, state) -> mode and flags.

#include "tests/support/MessageFixture.h"

#include "platform/MessageBox.h"

#include <cstring>

namespace {

class Buttons : public MessageFixture {
protected:
    // Puts the cursor on button n's hot rectangle (bottom window).
    void Hover(int n) {
        const Rect32& r = gWindowButtonHotRects[n];
        input->x = r.left + 1;
        input->y = r.top + 1;
    }
    // Typer in its waiting step on a read message.
    void Waiting() {
        engine->messageId = 3;
        gSystemData.readFlags[3] = 1;
        manager->mode = GameMode::Message;
        engine->modeStep = 3;
    }
    // Presses button n and runs the press through its 400 ms of animation.
    void Press(int n) {
        Hover(n);
        engine->windowButtonHover = engine->HitTestWindowButton();
        ASSERT_EQ(engine->windowButtonHover, n);
        input->click = 1;
        engine->OnWindowButtonClick(engine->windowButtonHover, 0);
        ASSERT_EQ(engine->buttonPressed, 1);
        for (int i = 0; i < 30 && engine->buttonPressed && manager->mode == GameMode::Message; ++i) {
            engine->RunWindowButton(engine->windowButtonHover);
            Advance(20);
            if ((n == 1 && engine->skipMode) || (n == 2 && engine->autoMode)) break;
        }
    }
};

TEST_F(Buttons, HitTestRules) {
    struct Row {
        const char* what;
        int button;
        uint8_t step, read, skipUnread, replay, style, hasVoice;
        int expected;
    };
    const Row rows[] = {
        {"skip on a read message", 1, 3, 1, 0, 0, 0, 0, 1},
        {"skip on an unread message, option off", 1, 3, 0, 0, 0, 0, 0, 0},
        {"skip on an unread message, option on", 1, 3, 0, 1, 0, 0, 0, 1},
        {"hide only while waiting", 7, 2, 1, 0, 0, 0, 0, 0},
        {"hide while waiting", 7, 3, 1, 0, 0, 0, 0, 7},
        {"notebook from the typing step", 10, 2, 1, 0, 0, 0, 0, 10},
        {"notebook before typing", 10, 1, 1, 0, 0, 0, 0, 0},
        {"notebook in style 10", 10, 3, 1, 0, 0, 10, 0, 0},
        {"voice replay without a voice", 9, 3, 1, 0, 0, 0, 0, 0},
        {"voice replay with a voice", 9, 3, 1, 0, 0, 0, 1, 9},
        {"save in a replayed scene", 3, 3, 1, 0, 1, 0, 0, 0},
        {"load in a replayed scene", 4, 3, 1, 0, 1, 0, 0, 0},
        {"notebook in a replayed scene", 10, 3, 1, 0, 1, 0, 0, 0},
        {"settings in a replayed scene", 5, 3, 1, 0, 1, 0, 0, 5},
        {"save", 3, 2, 0, 0, 0, 0, 0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        engine->modeStep = r.step;
        engine->messageId = 4;
        gSystemData.readFlags[4] = r.read;
        gSystemData.skipUnread = r.skipUnread;
        engine->replayMode = r.replay;
        engine->windowStyle = r.style;
        manager->backlogCount = 1;
        std::strcpy(manager->backlogVoice[0], r.hasVoice ? "msb_0001.ogg" : "");
        Hover(r.button);
        EXPECT_EQ(engine->HitTestWindowButton(), r.expected);
    }
    // While skip or auto mode runs, or the window is hidden, nothing highlights.
    engine->replayMode = 0;
    engine->windowStyle = 0;
    Hover(3);
    engine->autoMode = 1;
    EXPECT_EQ(engine->HitTestWindowButton(), 0);
    engine->autoMode = 0;
    engine->windowHidden = 1;
    EXPECT_EQ(engine->HitTestWindowButton(), 0);
}

TEST_F(Buttons, ScreenButtonsOpenTheirModes) {
    struct Row {
        int button;
        GameMode mode;
        uint8_t openedFromGame;
    };
    const Row rows[] = {{3, GameMode::Save, 1},     {4, GameMode::Load, 1},         {5, GameMode::Settings, 1},
                        {6, GameMode::ExitMenu, 0}, {8, GameMode::Backlog, 1},      {10, GameMode::Notebook, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        Waiting();
        engine->openedFromGame = 0;
        engine->notebookFlashActive = 1;
        Press(r.button);
        EXPECT_EQ(manager->mode, r.mode);
        EXPECT_EQ(manager->returnMode, GameMode::Message);
        EXPECT_EQ(engine->openedFromGame, r.openedFromGame);
        EXPECT_EQ(engine->buttonPressed, 0);
        EXPECT_EQ(engine->windowButtonHover, 0);
        if (r.button == 10) {
            EXPECT_EQ(engine->notebookFlashActive, 0);
        }
        if (r.button != 6) {
            EXPECT_NE(gScreenSnapshot, nullptr);
        }
        EXPECT_EQ(engine->modeStep, 3) << "the message waits again when the screen returns";
    }
}

TEST_F(Buttons, PressAnimationTakesTwoPhasesOf200Ms) {
    Waiting();
    Hover(3);
    engine->windowButtonHover = engine->HitTestWindowButton();
    input->click = 1;
    engine->OnWindowButtonClick(3, 0);
    engine->RunWindowButton(3);  // phase 0 -> 1
    EXPECT_EQ(engine->buttonPhase, 1);
    Advance(199);
    engine->RunWindowButton(3);
    EXPECT_EQ(engine->buttonPhase, 1);
    Advance(1);
    engine->RunWindowButton(3);
    EXPECT_EQ(engine->buttonPhase, 2);
    // While it animates the typer swallows clicks, cancels and Ctrl.
    input->click = 1;
    input->ctrlHeld = 1;
    engine->TypeMessageWindowed(engine->currentMessage);
    EXPECT_EQ(input->click, 0);
    EXPECT_EQ(input->ctrlHeld, 0);
    Advance(200);
    engine->RunWindowButton(3);
    EXPECT_EQ(engine->buttonPhase, 3);
    engine->RunWindowButton(3);
    EXPECT_EQ(manager->mode, GameMode::Save);
}

TEST_F(Buttons, SkipAndAutoRunUntilAClick) {
    Waiting();
    Press(1);
    EXPECT_EQ(engine->skipMode, 1);
    EXPECT_EQ(engine->buttonPhase, 3);
    // The marker advances every 33 ms and wraps after frame 39.
    engine->cursorFrame = 39;
    Advance(34);
    engine->RunWindowButton(1);
    EXPECT_EQ(engine->cursorFrame, 0);
    input->click = 1;
    engine->OnWindowButtonClick(0, 0);
    EXPECT_EQ(engine->skipMode, 0);
    EXPECT_EQ(engine->buttonPressed, 0);
    EXPECT_EQ(input->click, 0) << "the click only stops the mode";

    Press(2);
    EXPECT_EQ(engine->autoMode, 1);
    input->cancel = 1;
    engine->StopSkipAndAuto();
    EXPECT_EQ(engine->autoMode, 0);
    EXPECT_EQ(input->cancel, 0);
}

TEST_F(Buttons, OneInputStopsTheSkipModeBeforeTheAutoMode) {
    Waiting();
    engine->skipMode = 1;
    engine->autoMode = 1;
    input->click = 1;
    engine->StopSkipAndAuto();
    EXPECT_EQ(engine->skipMode, 0);
    EXPECT_EQ(engine->autoMode, 1) << "the skip mode took the click";
    EXPECT_EQ(input->click, 0);
    engine->StopSkipAndAuto();
    EXPECT_EQ(engine->autoMode, 1) << "no input, nothing stops";
    input->cancel = 1;
    engine->StopSkipAndAuto();
    EXPECT_EQ(engine->autoMode, 0);
    EXPECT_EQ(input->cancel, 0);
}

TEST_F(Buttons, ExitButtonIgnoresClicksWhileTyping) {
    Waiting();
    engine->modeStep = 2;
    Hover(6);
    input->click = 1;
    engine->OnWindowButtonClick(6, 0);
    EXPECT_EQ(engine->buttonPressed, 0);
}

TEST_F(Buttons, HideAndVoiceReplayActAtOnce) {
    Waiting();
    Hover(7);
    engine->windowButtonHover = engine->HitTestWindowButton();
    input->click = 1;
    engine->OnWindowButtonClick(7, 0);
    engine->RunWindowButton(7);
    EXPECT_EQ(engine->windowHidden, 1);
    EXPECT_EQ(engine->messageWindowShown, 0);
    EXPECT_NE(gScreenSnapshot, nullptr);

    engine->windowHidden = 0;
    manager->backlogCount = 1;
    std::strcpy(manager->backlogVoice[0], "msb_0001.ogg");
    Hover(9);
    engine->windowButtonHover = engine->HitTestWindowButton();
    input->click = 1;
    engine->OnWindowButtonClick(9, 0);
    engine->RunWindowButton(9);
    EXPECT_EQ(engine->buttonPressed, 0);
    EXPECT_NE(gVoicePlayers[0], nullptr) << "the replay made a new voice player";
}

TEST_F(Buttons, RightClickActions) {
    struct Row {
        const char* what;
        uint8_t action, style, ctrl;
        GameMode mode;
        uint8_t hidden;
    };
    const Row rows[] = {
        {"system menu", 0, 0, 0, GameMode::SystemMenu, 0},
        {"hide", 1, 0, 0, GameMode::Message, 1},
        {"notebook", 2, 0, 0, GameMode::Notebook, 0},
        {"notebook in full-screen style does nothing", 2, 1, 0, GameMode::Message, 0},
        {"Ctrl held does nothing", 0, 0, 1, GameMode::Message, 0},
        {"hide in full-screen style", 1, 1, 0, GameMode::Message, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Waiting();
        engine->windowHidden = 0;
        engine->windowStyle = r.style;
        gSystemData.rightClickAction = r.action;
        input->ctrlHeld = r.ctrl;
        input->cancel = 1;
        engine->OnMessageRightClick();
        EXPECT_EQ(manager->mode, r.mode);
        EXPECT_EQ(engine->windowHidden, r.hidden);
        EXPECT_EQ(input->cancel, 0);
        if (r.mode != GameMode::Message) {
            EXPECT_EQ(manager->returnMode, GameMode::Message);
        }
    }
    // Not before the typing step.
    Waiting();
    engine->modeStep = 1;
    gSystemData.rightClickAction = 0;
    input->ctrlHeld = 0;
    input->cancel = 1;
    engine->OnMessageRightClick();
    EXPECT_EQ(manager->mode, GameMode::Message);
}

TEST_F(Buttons, RightClickInAReplayedSceneAsksFirst) {
    Waiting();
    engine->replayMode = 1;
    std::strcpy(manager->loopSoundName, "rain.ogg");
    platform::ClearRecordedMessageBoxes();
    platform::SetMessageBoxAnswer([](const platform::RecordedMessageBox&) { return int(platform::kIdCancel); });
    input->cancel = 1;
    engine->OnMessageRightClick();
    EXPECT_EQ(manager->mode, GameMode::Message);
    platform::SetMessageBoxAnswer([](const platform::RecordedMessageBox&) { return int(platform::kIdOk); });
    input->cancel = 1;
    engine->OnMessageRightClick();
    EXPECT_EQ(manager->mode, GameMode::SceneReplay);
    EXPECT_STREQ(manager->loopSoundName, "");
    EXPECT_EQ(engine->modeStep, 0);
    auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].flags, platform::kMbOkCancel | platform::kMbIconQuestion);
    platform::SetMessageBoxAnswer(nullptr);
}

}  // namespace
