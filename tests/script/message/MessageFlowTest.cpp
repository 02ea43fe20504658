// The message instructions, the typer's steps, the log-only line and the
// inline voice pause.

#include "tests/support/MessageFixture.h"

#include "script/message/MessageRules.h"
#include "script/message/SpeakerNameTable.h"

#include <cstring>

namespace {

using Flow = MessageFixture;

TEST_F(Flow, ShowMessageFillsTextsAndTheBacklogRowWithoutCommitting) {
    std::strcpy(engine->voiceName, "msb_0001.ogg");
    std::string text = "<";
    text += Sj("漢") + "<" + Sj("かん") + ">" + Sj("字") + "abc";
    long next = ShowMessage(text);
    EXPECT_EQ(next, 4 + long(text.size()));
    EXPECT_EQ(engine->resumePoint, script_.data() + next);
    EXPECT_EQ(manager->mode, GameMode::Message);
    EXPECT_EQ(std::string(engine->currentMessage), text);
    EXPECT_EQ(std::string(engine->previewLine), Sj("漢字"));  // the reading dropped, ASCII skipped
    EXPECT_EQ(std::string(engine->lastMessageText), text);
    EXPECT_EQ(manager->backlogCount, 0);
    EXPECT_EQ(std::string(manager->backlogText[0]), text);
    EXPECT_STREQ(manager->backlogVoice[0], "msb_0001.ogg");
    EXPECT_STREQ(engine->voiceName, "");

    // The positioned line keeps the reading's characters and logs in every style.
    engine->windowStyle = 2;
    uint8_t* resumeBefore = engine->resumePoint;
    long next62 = ShowPositioned(text);
    EXPECT_EQ(next62, FindOpcodeLayout(62)->fixedLength + long(text.size()));
    EXPECT_EQ(std::string(engine->previewLine), Sj("漢かん字"));
    EXPECT_EQ(std::string(engine->lastMessageText), Sj("漢かん字"));
    EXPECT_EQ(engine->positionedTextX, 10);
    EXPECT_EQ(engine->positionedTextY, 20);
    EXPECT_EQ(manager->mode, GameMode::LogMessage);
    EXPECT_EQ(engine->resumePoint, resumeBefore) << "opcode 62 leaves the resume point";
}

TEST_F(Flow, LetterboxMessageLeavesBacklogAndPendingVoice) {
    engine->windowStyle = 2;
    std::strcpy(engine->voiceName, "chy_0002.ogg");
    std::strcpy(manager->backlogText[0], "old");
    ShowMessage(Sj("こんにちは"));
    EXPECT_STREQ(manager->backlogText[0], "old");
    EXPECT_STREQ(engine->voiceName, "chy_0002.ogg");
}

TEST_F(Flow, FullHistoryShiftsBeforeTheNewRow) {
    for (int i = 0; i < kBacklogLimit; ++i) std::snprintf(manager->backlogText[i], 256, "m%d", i);
    manager->backlogCount = kBacklogLimit;
    ShowMessage("new");
    EXPECT_EQ(manager->backlogCount, 249);
    EXPECT_STREQ(manager->backlogText[0], "m1");
    EXPECT_STREQ(manager->backlogText[249], "new");
}

TEST_F(Flow, SpeakerLineThenMessageGivesOnePlateAndOneEntry) {
    std::string name = SpeakerNameTable[12 - 1];  // speaker index 12
    ShowMessage(Sj("＃") + name);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    ASSERT_NE(engine->speakerName, nullptr);
    EXPECT_EQ(std::string(engine->speakerName), name);
    EXPECT_EQ(manager->backlogCount, 0);

    ShowMessage(Sj("はい。"));
    gSystemData.textSpeed = 100;
    Frame();  // set up
    EXPECT_EQ(engine->speakerIndex, 12);
    Frame();  // commit
    EXPECT_EQ(manager->backlogCount, 1);
    EXPECT_EQ(std::string(manager->backlogSpeaker[0]), name);
    Frame();  // the whole text at speed 100
    EXPECT_EQ(engine->modeStep, 3);
    EXPECT_EQ(engine->textPos, 6);
    input->click = 1;
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->speakerName, nullptr);
}

TEST_F(Flow, TextSpeedPacesCharactersAndClicksShowTheRestThenAdvance) {
    engine->messageId = 77;
    ShowMessage(Sj("あいうえお"));
    gSystemData.textSpeed = 0;
    Frame();
    Frame();
    Frame();  // first character
    EXPECT_EQ(engine->textPos, 2);
    EXPECT_EQ(engine->modeStep, 4);
    Advance(100);
    Frame();  // 100 ms is not more than 100 - 0
    EXPECT_EQ(engine->modeStep, 4);
    Advance(1);
    Frame();
    EXPECT_EQ(engine->modeStep, 2);
    Frame();
    EXPECT_EQ(engine->textPos, 4);

    input->click = 1;  // the rest at once
    Advance(101);
    Frame();
    Frame();
    EXPECT_EQ(engine->textPos, 10);
    EXPECT_EQ(engine->modeStep, 3);
    EXPECT_EQ(input->click, 0);
    EXPECT_EQ(gSystemData.readFlags[77], 0);
    input->click = 1;  // the second click advances
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(gSystemData.readFlags[77], 1);
    EXPECT_EQ(engine->modeStep, 0);
}


// The skip rule through the typer: in the typing step a skipped message is
// typed whole and waits no click; in the waiting step it advances.
TEST_F(Flow, SkipRuleTruthTable) {
    // skipped: the typer's rule; paceSleeps: the frame pacing of the message
    // mode, which drops its sleep for Ctrl, skip-all, or skip mode on a read
    // message, whatever the skip-unread option says.
    struct Row {
        bool ctrl, skipMode, skipAll, read, skipUnread, skipped, paceSleeps;
    };
    const Row rows[] = {
        {false, false, false, false, false, false, true}, {false, false, false, true, true, false, true},
        {true, false, false, false, false, false, false}, {true, false, false, true, false, true, false},
        {true, false, false, false, true, true, false},   {false, true, false, true, false, true, false},
        {false, true, false, false, true, true, true},    {false, false, true, false, false, true, false},
        {true, true, false, false, false, false, false},  {false, false, true, true, true, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.ctrl << r.skipMode << r.skipAll << r.read << r.skipUnread);
        gSystemData.readFlags[9] = r.read;
        gSystemData.skipUnread = r.skipUnread;
        gSystemData.textSpeed = 0;
        engine->messageId = 9;
        ShowMessage(Sj("あいう"));
        engine->modeStep = 1;  // past the set-up, which may end skip mode on an unread message
        Frame();
        engine->skipMode = r.skipMode;
        engine->skipAll = r.skipAll;
        input->ctrlHeld = r.ctrl;
        Frame();
        EXPECT_EQ(engine->modeStep == 3, r.skipped);
        EXPECT_EQ(engine->IsSkippingMessage(), r.skipped);
        PaceInputs pace;
        pace.mode = GameMode::Message;
        pace.ctrlHeld = r.ctrl;
        pace.skipAll = r.skipAll;
        pace.skipMode = r.skipMode;
        pace.messageRead = r.skipMode && r.read;
        EXPECT_EQ(PlanPace(pace).sleepMs != 0, r.paceSleeps);
        if (r.skipped) {
            Frame();
            EXPECT_EQ(manager->mode, GameMode::RunScript);
        }
        engine->skipMode = 0;
        engine->skipAll = 0;
        input->ctrlHeld = 0;
    }
    // The inline sound has its own rule: Ctrl drops it unless skipping unread
    // messages is allowed and this one is unread.
    EXPECT_TRUE(IsInlineSoundSkipped(true, false, false));
    EXPECT_TRUE(IsInlineSoundSkipped(true, true, false));
    EXPECT_FALSE(IsInlineSoundSkipped(true, false, true));
    EXPECT_TRUE(IsInlineSoundSkipped(true, true, true));
    EXPECT_FALSE(IsInlineSoundSkipped(false, true, false));
}

TEST_F(Flow, AutoModeAdvancesAfterTheAutoDelay) {
    gSystemData.autoSpeed = 50;
    gSystemData.textSpeed = 100;
    engine->autoMode = 1;
    ShowMessage(Sj("自動"));
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(engine->modeStep, 3);
    Advance(1500);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::Message);
    Advance(1);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
}

TEST_F(Flow, SpaceHidesTheWindowAndAClickOnlyShowsItAgain) {
    gSystemData.textSpeed = 100;
    ShowMessage(Sj("隠す"));
    Frame();
    Frame();
    Frame();
    keys->space = 1;
    Frame();
    EXPECT_EQ(engine->windowHidden, 1);
    EXPECT_EQ(engine->messageWindowShown, 0);
    ASSERT_NE(gScreenSnapshot, nullptr);
    input->click = 1;
    Frame();
    EXPECT_EQ(engine->windowHidden, 0);
    EXPECT_EQ(engine->messageWindowShown, 1);
    EXPECT_EQ(gScreenSnapshot, nullptr);
    EXPECT_EQ(manager->mode, GameMode::Message) << "the click does not advance";
    keys->pageUp = 1;
    Frame();
    EXPECT_EQ(manager->mode, GameMode::Backlog);
    EXPECT_EQ(manager->returnMode, GameMode::Message);
    EXPECT_EQ(engine->modeStep, 3);
}

TEST_F(Flow, InlineVoicePauseAndResume) {
    gSystemData.textSpeed = 100;
    gSystemData.autoSpeed = 0;
    ShowMessage(Sj("あ") + "#v(0)voice\\msb_0009.wav#" + Sj("い"));
    Frame();
    Frame();
    Frame();  // types up to the command, which pauses
    EXPECT_EQ(manager->mode, GameMode::AutoAdvance);
    EXPECT_STREQ(engine->inlineVoiceName, "msb_0009.ogg");
    EXPECT_EQ(engine->inlineVoiceWait, 0);
    EXPECT_EQ(engine->modeStep, 0);
    engine->textShownTime = platform::TimeGetTime();
    engine->RunAutoAdvance();  // no voice playing: waits 5000 ms at auto speed 0
    EXPECT_EQ(engine->modeStep, 0);
    Advance(5001);
    engine->RunAutoAdvance();
    EXPECT_EQ(engine->modeStep, 1);
    engine->RunAutoAdvance();  // the missing file is skipped
    engine->RunAutoAdvance();
    EXPECT_EQ(manager->mode, GameMode::Message);
    EXPECT_EQ(engine->modeStep, 2);
    Frame();
    EXPECT_EQ(engine->modeStep, 3);
    EXPECT_EQ(engine->textPos, int(std::strlen(engine->currentMessage)));

    // At auto speed 50 only a click ends the wait (no voice player now: the
    // one that failed to open stays in its slot and counts as stopped).
    EXPECT_NE(gVoicePlayers[0], nullptr);
    delete gVoicePlayers[0];
    gVoicePlayers[0] = nullptr;
    gSystemData.autoSpeed = 50;
    engine->modeStep = 0;
    Advance(100000);
    engine->RunAutoAdvance();
    EXPECT_EQ(engine->modeStep, 0);
    input->click = 1;
    engine->RunAutoAdvance();
    EXPECT_EQ(engine->modeStep, 1);
}

TEST_F(Flow, PositionedLineIsLoggedAndReadAfterThreeFrames) {
    engine->messageId = 321;
    ShowPositioned(Sj("記録だけ"));
    engine->modeStep = 0;
    for (int i = 0; i < 3; ++i) engine->LogMessageOnly(engine->currentMessage);
    EXPECT_EQ(manager->backlogCount, 1);
    EXPECT_EQ(gSystemData.readFlags[321], 1);
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    // An id outside the read flags is not written.
    engine->messageId = 60000;
    engine->MarkCurrentMessageRead();
    engine->messageId = -1;
    engine->MarkCurrentMessageRead();
}

TEST_F(Flow, NoTextHangsTheTyper) {
    gSystemData.textSpeed = 50;
    std::vector<std::string> texts = {std::string(254, 'a') + "\x82", std::string(253, 'a') + "\x81\xE7",
                                      std::string(255, '#'), "#b(9)x#" + std::string(200, '<'),
                                      "#p(0)[" + std::string(240, 'q'), std::string(255, '\x81')};
    for (const std::string& t : texts) {
        ShowMessage(t);
        int frames = 0;
        while (manager->mode == GameMode::Message && engine->modeStep != 3 && frames < 2000) {
            input->ctrlHeld = 1;  // character waits end at once
            Frame();
            ++frames;
        }
        EXPECT_EQ(engine->modeStep, 3) << t.substr(0, 8);
        EXPECT_EQ(engine->textPos, int(t.size()));
        input->ctrlHeld = 0;
        engine->modeStep = 0;
    }
}

}  // namespace
