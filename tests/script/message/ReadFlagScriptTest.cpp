// Read flags named by the message-id instruction, run from an assembled
// script through the interpreter and the message mode: each message marks
// its own flag, and skip mode passes read messages and stops at the first
// unread one, which is then typed and waits for a click.

#include <string>

#include "tests/support/InstructionFixture.h"

namespace {

class ReadFlagScript : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        gSystemData.textSpeed = 100;
        const std::string text = "SetMessageId 5\n"
                                 "ShowMessage \"あいう\"\n"
                                 "SetMessageId 6\n"
                                 "ShowMessage \"えお\"\n"
                                 "EndScript\n";
        tooling::AssembleResult script = tooling::AssembleScript(text);
        ASSERT_TRUE(script.ok) << script.error;
        stored_ = ScriptFile::Complemented(script.bytes);
    }
    void Start() {
        ASSERT_TRUE(engine->InstallScript("t.s", stored_.data(), stored_.size()));
        manager->mode = GameMode::RunScript;
    }
    // One frame of the game's dispatcher for the two modes the script uses.
    void Frame() {
        if (manager->mode == GameMode::RunScript) engine->StepScript();
        else if (manager->mode == GameMode::Message) engine->TypeMessageWindowed(engine->currentMessage);
        platform::AdvanceClock(50);
    }
    // Frames until the script has ended (the title mode), clicking whenever
    // a message waits; returns the number of clicks.
    int RunToEnd(bool click) {
        int clicks = 0;
        for (int guard = 0; guard < 400 && manager->mode != GameMode::Title; ++guard) {
            if (click && manager->mode == GameMode::Message) {
                gInputState->click = 1;
                ++clicks;
            }
            Frame();
        }
        return clicks;
    }
    std::vector<uint8_t> stored_;
};

TEST_F(ReadFlagScript, EachMessageMarksTheFlagItsIdNames) {
    Start();
    RunToEnd(true);
    ASSERT_EQ(manager->mode, GameMode::Title);
    EXPECT_EQ(engine->messageId, 6);
    EXPECT_EQ(gSystemData.readFlags[5], 1);
    EXPECT_EQ(gSystemData.readFlags[6], 1);
    EXPECT_EQ(gSystemData.readFlags[0], 0);
}

TEST_F(ReadFlagScript, SkipModePassesReadTextAndStopsAtTheFirstUnreadMessage) {
    gSystemData.readFlags[5] = 1;
    engine->skipMode = 1;
    Start();
    // No click at all: the read message goes by, the unread one stops.
    for (int i = 0; i < 200 && !(manager->mode == GameMode::Message && engine->messageId == 6); ++i) Frame();
    ASSERT_EQ(manager->mode, GameMode::Message);
    ASSERT_EQ(engine->messageId, 6);
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(engine->skipMode, 0);
    // It is typed to its end and then waits for the click.
    EXPECT_EQ(manager->mode, GameMode::Message);
    EXPECT_EQ(std::string(engine->currentMessage), Sj("えお"));
    EXPECT_EQ(engine->textPos, static_cast<int32_t>(Sj("えお").size()));
    EXPECT_EQ(gSystemData.readFlags[6], 0);
    gInputState->click = 1;
    for (int i = 0; i < 20 && manager->mode != GameMode::Title; ++i) Frame();
    EXPECT_EQ(manager->mode, GameMode::Title);
    EXPECT_EQ(gSystemData.readFlags[6], 1);
}

}  // namespace
