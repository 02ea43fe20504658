// The choice instructions, the progress flags, the story values and the
// hand-overs to the cards, each run from an assembled script.

#include "tests/support/DiskWrites.h"
#include "tests/support/InstructionFixture.h"

#include <filesystem>

namespace {

// Start installs a text as one whole script, so that its labels are real offsets in the engine,
// and OffsetOf computes the offsets to expect from the assembler alone.
class ChoiceInstructions : public InstructionFixture {
protected:
    // Installs the whole script and runs the interpreter until the mode
    // changes, the script stops or the guard runs out.
    void Start(const std::string& text) {
        tooling::AssembleResult r = tooling::AssembleScript(text);
        // A fatal failure leaves only Start; the calling test continues and its own checks then
        // fail as well.
        ASSERT_TRUE(r.ok) << r.error;
        auto stored = ScriptFile::Complemented(r.bytes);
        ASSERT_TRUE(engine->InstallScript("t.s", stored.data(), stored.size()));
        manager->mode = GameMode::RunScript;
        // The limit of 50 steps ends a script that loops. Running out of steps is not reported, so
        // the caller has to check the mode or scriptStopped itself.
        for (int i = 0; i < 50 && manager->mode == GameMode::RunScript && !engine->scriptStopped; ++i)
            engine->StepScript();
    }
    // The offset of a label: the assembled length of the text before it.
    static int32_t OffsetOf(const std::string& textBefore) {
        // The text must assemble on its own, so it may not refer to labels that are defined after
        // it.
        tooling::AssembleResult r = tooling::AssembleScript(textBefore);
        EXPECT_TRUE(r.ok) << r.error;
        return static_cast<int32_t>(r.bytes.size());
    }
    std::string Text(int i) const { return engine->choiceTexts[i] ? engine->choiceTexts[i] : "(null)"; }
};

TEST_F(ChoiceInstructions, ListIsBuiltAndTheMenuOpensWithTheResumePointOnTheList) {
    const std::string head = "SetVar 1, 5\n";
    const std::string list =
        "BeginChoices\n"
        "AddChoice north, \"北へ\"\n"
        "AddChoice empty, \"\"\n"
        "AddChoice south, \"南へ行く\"\n"
        "ShowChoices 7\n";
    const std::string tail = "north:\nEndScript\nempty:\nEndScript\nsouth:\nEndScript\n";
    Start(head + list + tail);
    EXPECT_EQ(manager->mode, GameMode::Choice);
    EXPECT_EQ(engine->modeStep, 0);
    EXPECT_EQ(engine->choiceSet, 7);
    ASSERT_EQ(engine->choiceCount, 3);
    EXPECT_EQ(Text(0), Sj("北へ"));
    EXPECT_EQ(Text(1), "");
    EXPECT_EQ(Text(2), Sj("南へ行く"));
    // Lengths are in bytes of the converted text: two characters of two bytes give 4, four give 8.
    EXPECT_EQ(engine->choiceLengths[0], 4);
    EXPECT_EQ(engine->choiceLengths[1], 0);
    EXPECT_EQ(engine->choiceLengths[2], 8);
    // Each EndScript of the tail is four bytes.
    const int32_t north = OffsetOf(head + list + tail) - 12;
    EXPECT_EQ(engine->choiceTargets[0], north);
    EXPECT_EQ(engine->choiceTargets[1], north + 4);
    EXPECT_EQ(engine->choiceTargets[2], north + 8);
    // The resume point is BeginChoices itself, so running from there builds the list again, while
    // the instruction pointer already stands behind ShowChoices.
    EXPECT_EQ(engine->ScriptOffset(engine->resumePoint), OffsetOf(head));
    EXPECT_EQ(engine->ScriptOffset(engine->scriptIp), north);

    // A new list starts empty and frees the old texts.
    Start("BeginChoices\nAddChoice end, \"一\"\nBeginChoices\nSetMode 7\nend:\nEndScript\n");
    EXPECT_EQ(engine->choiceCount, 0);
    // Looks at every slot and not just those below choiceCount, which is 0 and would hide a
    // leftover text.
    for (int i = 0; i < kChoiceLimit; ++i) {
        EXPECT_EQ(engine->choiceTexts[i], nullptr);
        EXPECT_EQ(engine->choiceTargets[i], 0);
        EXPECT_EQ(engine->choiceLengths[i], 0);
    }
}

TEST_F(ChoiceInstructions, ShowingAnEmptyListGoesOnInTheScript) {
    Run("BeginChoices\nShowChoices 3\nSetVar 2, 9");
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->variables[2], 9);
    // The handler of the mode also hands an empty list straight back.
    manager->mode = GameMode::Choice;
    engine->RunChoiceMenu();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
}

TEST_F(ChoiceInstructions, OperandsOutsideTheirTablesAreRefusedAndWriteNothing) {
    // The operands lie just outside what the last run of this test accepts, such as 100 against 99
    // and 20 against 19, or are negative. Target 5000 is beyond the end of the script and -1
    // before its start.
    const char* scripts[] = {
        ("BeginChoices\nAddChoice e, \"1\"\nAddChoice e, \"2\"\nAddChoice e, \"3\"\nAddChoice e, \"4\"\n"
         "AddChoice e, \"5\"\ne:\nEndScript"),
        "BeginChoices\nAddChoice e, \"1\"\nShowChoices 100\ne:\nEndScript",
        "BeginChoices\nAddChoice 5000, \"1\"\nEndScript",
        "BeginChoices\nAddChoice -1, \"1\"\nEndScript",
        "UnlockReplayScene 20\nEndScript",
        "SetEndingFlag 10\nEndScript",
        "SetEndingFlag -1\nEndScript",
        "JumpIfEndingFlag 10, e\ne:\nEndScript",
        "JumpIfEndingFlag -128, e\ne:\nEndScript",
    };
    // A copy of the whole structure, compared byte by byte after each script, also catches a write
    // that lands in a neighbouring field.
    auto before = std::make_unique<SystemData>(gSystemData);
    for (const char* s : scripts) {
        SCOPED_TRACE(s);
        // Each script must raise exactly one box, so those of the previous script have to go
        // first.
        platform::ClearRecordedMessageBoxes();
        Start(s);
        EXPECT_TRUE(engine->scriptStopped);
        EXPECT_EQ(platform::RecordedMessageBoxes().size(), 1u);
        EXPECT_EQ(manager->mode, GameMode::RunScript);
        EXPECT_LE(engine->choiceCount, kChoiceLimit);
        EXPECT_EQ(std::memcmp(before.get(), &gSystemData, sizeof gSystemData), 0);
    }
    // The highest indexes still fit.
    Run("UnlockReplayScene 19\nSetEndingFlag 9\nBeginChoices\nAddChoice 0, \"a\"\nShowChoices 99");
    EXPECT_EQ(gSystemData.replayUnlockFlags[19], 1);
    EXPECT_EQ(gSystemData.endingFlags[9], 1);
    EXPECT_EQ(engine->choiceSet, 99);
    EXPECT_EQ(manager->mode, GameMode::Choice);
}

TEST_F(ChoiceInstructions, ProgressFlagsAndTheEndingJump) {
    Run("UnlockReplayScene 3\nSetEndingFlag 2");
    EXPECT_EQ(gSystemData.replayUnlockFlags[3], 1);
    EXPECT_EQ(gSystemData.endingFlags[2], 1);
    // The neighbours must stay 0, which a write at the wrong index would break.
    for (int i = 0; i < 20; ++i) {
        if (i != 3) {
            EXPECT_EQ(gSystemData.replayUnlockFlags[i], 0) << i;
        }
    }

    // Only a flag of exactly 1 jumps.
    struct Case {
        uint8_t flag;
        int expected;
    } cases[] = {{0, 1}, {1, 2}, {2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        gSystemData.endingFlags[4] = c.flag;
        // Without the first EndScript the path that does not jump would run on into yes and also
        // end with 2.
        Start("JumpIfEndingFlag 4, yes\nSetVar 0, 1\nEndScript\nyes:\nSetVar 0, 2\nEndScript");
        EXPECT_EQ(engine->variables[0], c.expected);
    }
}

TEST_F(ChoiceInstructions, StoryValues) {
    Run("SetDay 5\nSetSavedFlag 9");
    EXPECT_EQ(engine->day, 5);
    EXPECT_EQ(engine->scriptMark, 9);
    // A negative day is ignored and the old one stays, while 0 is a valid day, as the last step
    // shows.
    Run("SetDay -1");
    EXPECT_EQ(engine->day, 5);
    Run("SetDay 127");
    EXPECT_EQ(engine->day, 127);
    Run("SetDay 0");
    EXPECT_EQ(engine->day, 0);
}

TEST_F(ChoiceInstructions, ClearFlagWritesConfigAtOnceEvenWhenUnchanged) {
    const auto config = game.Game() / "save" / "Config.dat";
    std::filesystem::create_directories(config.parent_path());
    Run("SetClearFlag 1");
    EXPECT_EQ(gSystemData.clearFlag, 1);
    auto bytes = tooling::ReadWholeFile(config);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), kSystemDataSize);
    EXPECT_EQ((*bytes)[0x24], 1);
    // With the file gone, only a new write can bring it back, which proves that setting the same
    // value again is not skipped.
    RemoveFromDisk(config);
    Run("SetClearFlag 1");
    EXPECT_TRUE(ExistsOnDisk(config));
}

TEST_F(ChoiceInstructions, CardsAndTheEyecatchTakeTheirModesAndHandBack) {
    // A leftover step makes the check for 0 below meaningful: ActCard has to reset it.
    engine->modeStep = 4;
    Run("ActCard 3");
    EXPECT_EQ(engine->actNumber, 3);
    EXPECT_EQ(engine->modeStep, 0);
    EXPECT_EQ(manager->mode, GameMode::ActCard);
    Run("Eyecatch 2");
    EXPECT_EQ(engine->effectType, 2);
    EXPECT_EQ(manager->mode, GameMode::Eyecatch);
    Run("DayCard");
    EXPECT_EQ(manager->mode, GameMode::DayCard);

    // Through the frame: with skip-effects each card passes one frame per
    // step, hands back, and the story goes on.
    engine->skipEffects = 1;
    // Variable 9 counts the cards that handed back, one AddVar after each, so three cards give 3.
    // Start returns as soon as Eyecatch changes the mode, and the frames below do the rest.
    Start("SetVar 9, 0\nEyecatch 1\nAddVar 9, 1\nDayCard\nAddVar 9, 1\nActCard 2\nAddVar 9, 1\nSetMode 7\nEndScript");
    // SetMode 7 marks the end of the story. If a card never hands back, the limit of 100 frames
    // ends the loop and the count stays short.
    for (int i = 0; i < 100 && manager->mode != GameMode::Unused7; ++i) manager->Frame();
    EXPECT_EQ(engine->variables[9], 3);
}

}  // namespace
