/*
 * Runs small scripts through the scene engine, one instruction per step, and checks what they
 * leave behind: variables, the script offset, the game mode, the picture slots and the recorded
 * message boxes. Scripts are either assembled from text or given as raw bytes, the latter for
 * encodings that the assembler's text would not produce. The engine and the scene manager share
 * the state under test, so tests that run several scripts in a loop put the mode, the variables or
 * the recorded boxes back between rounds.
 */
#include <climits>
#include <cstring>

#include "frame/InputState.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "tests/support/ScriptTestGame.h"

namespace {

using Interpreter = ScriptTest;

TEST_F(Interpreter, SignedComparisonsJumpWhenTheyHold) {
    const struct {
        const char* op;
        int32_t variable, value;
        bool jumps;
    } cases[] = {
        {"JumpIfLess", -1, 0, true},  // signed: -1 is below 0
        {"JumpIfGreater", INT_MIN, 0, false},
        {"JumpIfGreater", 0, -1, true},
        {"JumpIfEqual", 5, 5, true},
        {"JumpIfEqual", 5, 6, false},
        {"JumpIfNotEqual", 5, 6, true},
        {"JumpIfNotEqual", -7, -7, false},
        {"JumpIfGreaterEqual", 3, 3, true},
        {"JumpIfGreaterEqual", INT_MIN, INT_MAX, false},
        {"JumpIfLessEqual", INT_MIN, INT_MIN, true},
        {"JumpIfLessEqual", 1, 0, false},
        {"JumpIfLess", INT_MAX, INT_MIN, false},
    };
    for (const auto& c : cases) {
        // A jump skips the first assignment and lands on yes, leaving 2 in variable 1; falling
        // through leaves 1. Either way three steps are the SetVar, the comparison and one
        // assignment, so the run stops before EndScript can change the mode.
        std::string text = "SetVar 7, " + std::to_string(c.variable) + "\n" + c.op + " 7, " + std::to_string(c.value) +
                           ", yes\nSetVar 1, 1\nEndScript\nyes: SetVar 1, 2\nEndScript\n";
        Load("cmp.s", text);
        gSceneManager->mode = GameMode::RunScript;
        engine->variables[1] = 0;
        Step(3);
        EXPECT_EQ(engine->variables[1], c.jumps ? 2 : 1) << c.op << " " << c.variable << " " << c.value;
    }
    EXPECT_EQ(Boxes(), 0u);
}

// Indices 0 and 255 are the two ends of the variable range. Adding 1 to 2147483647 gives
// -2147483648, and adding -1 to -2147483648 gives 2147483647. Six instructions of 8 bytes put the
// offset at 48, with EndScript still to run.
TEST_F(Interpreter, SetVarAndAddVarWrapAtTheLimits) {
    Load("vars.s",
         "SetVar 0, 2147483647\nAddVar 0, 1\n"
         "SetVar 255, -2147483648\nAddVar 255, -1\n"
         "SetVar 9, -5\nAddVar 9, 3\nEndScript\n");
    Step(6);
    EXPECT_EQ(engine->variables[0], INT_MIN);
    EXPECT_EQ(engine->variables[255], INT_MAX);
    EXPECT_EQ(engine->variables[9], -2);
    EXPECT_EQ(Offset(), 48);
}

// A jump goes by its target alone. The lengths 0 and 1 are too short for an ordinary instruction
// and 0x30 reaches past the 24 bytes of the script, yet in each case the SetVar at 12 runs next
// and ends at 20.
TEST_F(Interpreter, JumpIgnoresItsLengthByte) {
    for (uint8_t length : {uint8_t{0}, uint8_t{1}, uint8_t{0x30}}) {
        // Jump to 12 over four bytes that are no instruction.
        InstallBytes("jump.s", {13, length, 0, 0, 12, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                4, 8, 1, 0, 9, 0, 0, 0, 1, 4, 0, 0});
        ASSERT_NE(engine->LoadScript("jump.s"), nullptr);
        engine->variables[1] = 0;
        Step(2);
        EXPECT_EQ(engine->variables[1], 9) << int(length);
        EXPECT_EQ(Offset(), 20);
    }
    EXPECT_EQ(Boxes(), 0u);
}

// The next position counts the string wherever its length is kept.
TEST_F(Interpreter, NextPositionForEachStringLengthPlace) {
    Load("strings.s",
         "AddChoice 0, \"xy\"\n"        // length in byte 2: 8 + 2
         "ShowMessage \"abc\"\n"        // byte 3: 4 + 3
         "PlayBgm 1, \"b01\"\n"         // byte 7: 8 + 3
         "FadeInBgm 1, 100, \"b02\"\n"  // low byte of the int32 at 8: 12 + 3
         "ShowMessage \"\"\n"           // empty: the fixed part alone
         "EndScript\n");
    // Strings are not padded, so each instruction starts right after the text before it: 8 + 2 =
    // 10, then 10 + 7 = 17, 17 + 11 = 28, 28 + 15 = 43 and 43 + 4 = 47.
    const int32_t expected[] = {10, 17, 28, 43, 47};
    for (int32_t next : expected) {
        // The mode is put back before every step, so a mode left by one instruction does not carry
        // over to the next.
        gSceneManager->mode = GameMode::RunScript;
        engine->StepScript();
        EXPECT_EQ(Offset(), next);
    }
}

// Slots 1 to 10 are all filled so that both edges of the cleared range show: 2 to 9 are emptied,
// while 1 and 10 survive. The two steps run SetVar and ChangeScript, and nothing of b.s has run
// yet, which is why the instruction pointer still equals the script's base.
TEST_F(Interpreter, ChangeScriptLoadsTheNextAndClearsTheStage) {
    Install("b.s", "SetVar 4, 2\nEndScript\n");
    Load("a.s", "SetVar 3, 1\nChangeScript \"b.s\"\n");
    for (int slot = 1; slot <= 10; ++slot) gImageSlots[slot] = new Image();
    std::strcpy(gSceneManager->layerNames[9], "bg01.bmp");
    std::strcpy(gSceneManager->layerNames[1], "bg02.bmp");  // layer 1 stays, with its name
    std::strcpy(gSceneManager->characterNames[14], "ch01.bmp");
    gSceneManager->characterCentreX[14] = 400;
    gSceneManager->characterVisible[14] = 1;
    gSceneManager->characterDrawArgs[14] = 3;
    engine->notebookFlashActive = 1;
    Step(2);
    EXPECT_STREQ(gSceneManager->scriptName, "b.s");
    EXPECT_EQ(engine->scriptIp, engine->scriptBase);
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    for (int slot = 2; slot <= 9; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
    EXPECT_NE(gImageSlots[1], nullptr);
    EXPECT_NE(gImageSlots[10], nullptr);
    EXPECT_EQ(gSceneManager->layerNames[9][0], 0);
    EXPECT_STREQ(gSceneManager->layerNames[1], "bg02.bmp");
    EXPECT_EQ(gSceneManager->characterNames[14][0], 0);
    EXPECT_EQ(gSceneManager->characterCentreX[14], 0);
    EXPECT_EQ(gSceneManager->characterVisible[14], 0);
    EXPECT_EQ(gSceneManager->characterDrawArgs[14], 0);
    EXPECT_EQ(engine->notebookFlashActive, 0);
    Step(1);
    EXPECT_EQ(engine->variables[3], 1);  // variables survive the change
    EXPECT_EQ(engine->variables[4], 2);
    // The pictures that outlived the script change are freed here.
    DeleteImageSlot(1);
    DeleteImageSlot(10);
}

// With replayMode set, ChangeScript still clears the stage but loads nothing. Execution goes on
// behind its 4 fixed bytes and the 3 characters of the name, and the 8-byte SetVar after them ends
// at 15.
TEST_F(Interpreter, ChangeScriptInAReplayKeepsTheScript) {
    Install("b.s", "SetVar 4, 2\nEndScript\n");
    Load("a.s", "ChangeScript \"b.s\"\nSetVar 5, 1\nEndScript\n");
    engine->replayMode = 1;
    gImageSlots[2] = new Image();
    Step(2);
    EXPECT_STREQ(gSceneManager->scriptName, "a.s");
    EXPECT_EQ(gImageSlots[2], nullptr);
    EXPECT_EQ(engine->variables[4], 0);
    EXPECT_EQ(engine->variables[5], 1);  // went on after the instruction's own string
    EXPECT_EQ(Offset(), 4 + 3 + 8);
}

// The offset moves past SetMode before the new mode takes over, so the script later resumes at the
// next instruction.
TEST_F(Interpreter, SetModeAndEndScript) {
    Load("m.s", "SetMode 24\nSetMode 2\nEndScript\n");
    Step(1);
    EXPECT_EQ(gSceneManager->mode, GameMode::OpeningMovie);
    EXPECT_EQ(Offset(), 4);
    gSceneManager->mode = GameMode::RunScript;
    Step(1);  // mode 2 is the same as going on
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    // A dirty rectangle covering only the bottom strip makes it visible that EndScript marks the
    // whole 800 x 600 screen for redrawing.
    gSceneManager->dirtyRect = {0, 480, 800, 600};
    Step(1);
    EXPECT_EQ(gSceneManager->mode, GameMode::Title);
    EXPECT_EQ(gSceneManager->dirtyRect, (Rect32{0, 0, 800, 600}));

    // In a replay the mode byte is ignored and the end returns to the gallery.
    Load("m.s", "SetMode 24\nEndScript\n");
    gSceneManager->mode = GameMode::RunScript;
    engine->replayMode = 7;
    Step(1);
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    Step(1);
    EXPECT_EQ(gSceneManager->mode, GameMode::SceneReplay);
    EXPECT_EQ(engine->replayMode, 1);
}

TEST_F(Interpreter, UnknownCodeShowsOneBoxStopsInPlaceAndGoesBackToTheTitle) {
    for (uint8_t code : {uint8_t{31}, uint8_t{32}, uint8_t{124}, uint8_t{255}}) {
        std::vector<uint8_t> bytes = Assemble("SetVar 1, 1\n");
        // The unknown code follows one valid 8-byte instruction, so the fault sits at offset 8,
        // the position the box prints as 0x000008.
        bytes.insert(bytes.end(), {code, 4, 0, 0});
        InstallBytes("u.s", bytes);
        ASSERT_NE(engine->LoadScript("u.s"), nullptr);
        platform::ClearRecordedMessageBoxes();
        gSceneManager->mode = GameMode::RunScript;
        // One step runs SetVar, one shows the box and one leaves for the title. The steps beyond
        // that would expose a second box.
        Step(6);
        ASSERT_EQ(Boxes(), 1u) << int(code);
        char expected[64];
        std::snprintf(expected, sizeof expected, "Not Found ScrNo\n[%8d][0x000008]", code);
        EXPECT_EQ(platform::RecordedMessageBoxes()[0].text, expected);
        EXPECT_EQ(platform::RecordedMessageBoxes()[0].caption, "Erorr");
        EXPECT_EQ(Offset(), 8);
        // The next frame of the script mode goes back to the title.
        EXPECT_EQ(gSceneManager->mode, GameMode::Title);
    }
}

// The way out of a fault depends on replayMode: it matches the one EndScript takes in a replay,
// with replayMode going from 7 to 1 and a full redraw.
TEST_F(Interpreter, AFaultInAReplayedSceneGoesBackToTheReplayGallery) {
    std::vector<uint8_t> bytes = Assemble("SetVar 1, 1\n");
    bytes.insert(bytes.end(), {124, 4, 0, 0});
    InstallBytes("u.s", bytes);
    ASSERT_NE(engine->LoadScript("u.s"), nullptr);
    platform::ClearRecordedMessageBoxes();
    engine->replayMode = 7;
    gSceneManager->mode = GameMode::RunScript;
    gSceneManager->dirtyRect = {0, 480, 800, 600};
    Step(6);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_EQ(gSceneManager->mode, GameMode::SceneReplay);
    EXPECT_EQ(engine->replayMode, 1);
    EXPECT_EQ(gSceneManager->dirtyRect, (Rect32{0, 0, 800, 600}));
}

// No malformed script makes the interpreter read outside it: each fault
// shows one box, leaves the interpreter on the instruction, and the game
// goes back to the title.
TEST_F(Interpreter, MalformedInstructionsStopWithOneBox) {
    // Every case opens with this valid instruction, so each fault must leave the offset at 8. It
    // also sets variable 1 to 1, which makes the condition in the conditional jump case hold; that
    // jump's target, 256, lies outside its 24-byte script.
    const std::vector<uint8_t> setVar = {4, 8, 1, 0, 1, 0, 0, 0};
    auto with = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> b = setVar;
        b.insert(b.end(), tail.begin(), tail.end());
        return b;
    };
    // Several cases sit exactly on a limit. The jump to 16 targets the first byte after a 16-byte
    // script, and the SetVar with length byte 2 has its value field starting at offset 12, where
    // the script ends.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"fixed part past the end", with({4, 8, 1, 0, 5})},
        {"operands past a short length byte at the end", with({4, 2, 1, 0})},
        {"length byte below 2", with({4, 1, 1, 0, 5, 0, 0, 0})},
        {"string past the end", with({0, 4, 0, 9, 'a'})},
        {"jump before the script", with({13, 8, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"jump to the end", with({13, 8, 0, 0, 16, 0, 0, 0})},
        {"taken conditional jump outside", with({6, 16, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0})},
        {"variable index 256", with({4, 8, 0, 1, 1, 0, 0, 0})},
        {"comparison of variable -1", with({7, 16, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"end without an end instruction", setVar},
    };
    for (const auto& c : cases) {
        InstallBytes("bad.s", c.bytes);
        ASSERT_NE(engine->LoadScript("bad.s"), nullptr) << c.what;
        platform::ClearRecordedMessageBoxes();
        gSceneManager->mode = GameMode::RunScript;
        Step(8);
        EXPECT_EQ(Boxes(), 1u) << c.what;
        EXPECT_EQ(Offset(), 8) << c.what;
        EXPECT_EQ(gSceneManager->mode, GameMode::Title) << c.what;
        // Index 256 cut down to one byte would be 0 and would write 1 here, so this catches a
        // range check made after narrowing.
        EXPECT_EQ(engine->variables[0], 0) << c.what;
        if (Boxes()) {
            EXPECT_EQ(platform::RecordedMessageBoxes()[0].caption, "Erorr");
            EXPECT_NE(platform::RecordedMessageBoxes()[0].text.find("bad.s"), std::string::npos) << c.what;
        }
    }
}

TEST_F(Interpreter, AllFFFileRunsAsZeroBytes) {
    InstallBytes("ff.s", std::vector<uint8_t>(10, 0x00));  // stored as ten 0xFF bytes
    uint8_t* start = engine->LoadScript("ff.s");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(engine->scriptSize, 10);
    // The loop runs through index 10, one past scriptSize: the buffer holds an additional zero
    // byte that the size does not count.
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(start[i], 0) << i;  // and the extra byte
    // Opcode 0 with a length byte of 0 cannot advance: one box, no reading beyond.
    Step(3);
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_EQ(Offset(), 0);
}

// A missing script and an empty one each show a single box at load, and later steps add none. The
// missing script's name replaces scriptName, whereas an overlong name is refused before that, so
// ok.s stays in place.
TEST_F(Interpreter, MissingEmptyAndOverlongScriptsAreReportedByName) {
    EXPECT_EQ(engine->LoadScript("nothere.s"), nullptr);
    ASSERT_EQ(Boxes(), 1u);
    EXPECT_NE(platform::RecordedMessageBoxes()[0].text.find("nothere.s"), std::string::npos);
    EXPECT_STREQ(gSceneManager->scriptName, "nothere.s");
    Step(4);
    EXPECT_EQ(Boxes(), 1u);

    InstallBytes("empty.s", {});
    EXPECT_EQ(engine->LoadScript("empty.s"), nullptr);
    ASSERT_EQ(Boxes(), 2u);
    EXPECT_NE(platform::RecordedMessageBoxes()[1].text.find("empty.s"), std::string::npos);
    Step(4);
    EXPECT_EQ(Boxes(), 2u);

    Load("ok.s", "EndScript\n");
    std::string longName(128, 'a');
    EXPECT_EQ(engine->LoadScript(longName.c_str()), nullptr);
    EXPECT_EQ(Boxes(), 3u);
    EXPECT_STREQ(gSceneManager->scriptName, "ok.s");
    std::string fits = std::string(124, 'b') + ".s";  // 126 bytes and the terminator
    Install(fits, "EndScript\n");
    EXPECT_NE(engine->LoadScript(fits.c_str()), nullptr);
    EXPECT_EQ(std::string(gSceneManager->scriptName), fits);
}

// The resume point is an address in the loaded script's bytes, so every load has to move it to the
// new base, even when the same file is loaded again.
TEST_F(Interpreter, LoadingResetsResumePointAndSceneRect) {
    Load("r.s", "SetVar 1, 1\nEndScript\n");
    Step(1);
    engine->resumePoint = engine->scriptIp;
    engine->sceneRect = {10, 10, 20, 20};
    Load("r.s", "SetVar 1, 1\nEndScript\n");
    EXPECT_EQ(engine->resumePoint, engine->scriptBase);
    EXPECT_EQ(engine->sceneRect, (Rect32{0, 0, 800, 600}));
}

TEST_F(Interpreter, NopsKeepTheirOperandCopy) {
    Load("n.s", "Nop55\nNop56\nNop57\nNop98\nDrawCharacter 2, 3, 400, -20\nEndScript\n");
    Step(5);
    EXPECT_EQ(Offset(), 24);
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    // The copy holds the instruction's raw bytes, starting with its opcode, 19. Coordinates are
    // 16-bit little-endian: 400 is stored as 0x90, 0x01, and -20 as 0xEC, 0xFF, which reads as
    // 65516 until it is cast to a signed type.
    const uint8_t* copy = engine->OperandCopy(Opcode::DrawCharacter);
    EXPECT_EQ(copy[0], 19);
    EXPECT_EQ(copy[4] | (copy[5] << 8), 400);
    EXPECT_EQ(static_cast<int16_t>(copy[6] | (copy[7] << 8)), -20);
    EXPECT_EQ(engine->OperandCopy(Opcode::PanPicture)[0], 0);  // none ran yet
}

// Three calls are needed. The first leaves the pending click alone, the second consumes it but
// keeps the mode, and the third returns to the script and resets modeStep.
TEST_F(Interpreter, WaitClickTakesOnlyAClickAfterTheSwitchFrame) {
    Load("w.s", "WaitClick\nEndScript\n");
    Step(1);
    EXPECT_EQ(gSceneManager->mode, GameMode::WaitForClick);
    InputState input;
    gInputState = &input;
    input.click = 1;  // pending in the frame of the switch
    engine->WaitForClick();
    EXPECT_EQ(input.click, 1);
    engine->WaitForClick();
    EXPECT_EQ(input.click, 0);
    EXPECT_EQ(gSceneManager->mode, GameMode::WaitForClick);
    engine->WaitForClick();
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->modeStep, 0);
    // The global points at a local variable of this test and must be cleared before that goes out
    // of scope.
    gInputState = nullptr;
    Step(1);
    EXPECT_EQ(gSceneManager->mode, GameMode::Title);
}

}  // namespace
