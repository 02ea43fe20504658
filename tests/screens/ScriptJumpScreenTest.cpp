// The developer script list run through the frame in the tools' mode: the
// two pages, the marks with their questions, the fades and the start of a
// listed script as a replayed scene.

#include "tests/support/DiskWrites.h"
#include "tests/support/ScreenFixture.h"

#include "platform/GlyphFake.h"
#include "platform/TextCodec.h"
#include "screens/ScriptJumpScreen.h"
#include "sound/SoundPlayers.h"
#include "tools/lib/ScriptListRun.h"

#include <cstring>

namespace {

// A fully covered glyph pixel mixes the colour as k x 255 / 256 per channel
// (and a second drawing at the same place gives the same): 255 becomes 254.
constexpr uint32_t kWhite = 0xFEFEFE;
constexpr uint32_t kYellow = 0xFEFE00;
constexpr uint32_t kRed = 0xFE0000;
constexpr uint32_t kGame = 0x406080;

// The point of a cell (0..253) where its name's first glyph starts: the pen
// at the cell's left + 2 and top + 2.
int NameX(int cell) { return 100 * (cell % 8) + 2; }
int NameY(int cell) { return 16 * (cell / 8) + 2; }
// The middle of a cell.
int CellX(int cell) { return 100 * (cell % 8) + 50; }
int CellY(int cell) { return 16 * (cell / 8) + 8; }

class ScriptList : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Every character of a name: a fully covered 4 x 8 block at the pen,
        // advancing 6 pixels (half the 13-pixel font), so a name's first pixel
        // has exactly its colour and no name reaches past its cell.
        glyphs.ascent = 10;
        for (uint32_t c = 0x20; c < 0x7F; ++c) glyphs.SetSolidGlyph(c, 4, 8, 64, 6, 0, 10);
        platform::SetGlyphSource(&glyphs);
        WriteSolid("system/window.bmp", 40, 20, 0x123456);
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, kGame);
        gSceneEngine->debugListPage = 0;
        tooling::StartScriptListRun();
    }
    void TearDown() override {
        tooling::StopScriptListRun();
        ScreenTest::TearDown();
        platform::SetGlyphSource(nullptr);
    }

    // Build and fade in with skip-effects; the list then waits for input.
    void OpenList() {
        gSceneEngine->skipEffects = 1;
        Frame();  // build
        Frame();  // fade in, ended at once
        gSceneEngine->skipEffects = 0;
        ASSERT_EQ(gSceneManager->mode, tooling::kScriptListMode);
    }
    void Press(int button) {
        platform::InjectButton(button, true);
        platform::InjectButton(button, false);
        Pump();
    }
    // The middle button is a level: held over one frame.
    void MiddleFrame() {
        platform::InjectButton(platform::kKeyMButton, true);
        Pump();
        Frame();
        platform::InjectButton(platform::kKeyMButton, false);
        Pump();
    }
    void Answer(int id) {
        platform::SetMessageBoxAnswer([id](const platform::RecordedMessageBox&) { return id; });
    }
    std::filesystem::path ConfigPath() const { return folder_.path() / "save" / "Config.dat"; }

    platform::FakeGlyphSource glyphs;
};

TEST_F(ScriptList, BuildsTheFirstPageAndResetsTheEngineForAScene) {
    gSystemData.scriptListMarks[3] = 1;
    gSceneEngine->variables[7] = 5;
    gSceneEngine->windowStyle = 1;
    gSceneEngine->personCount = 2;
    gBgmPlayer = new BgmPlayer();
    MoveTo(790, 590);
    OpenList();
    EXPECT_EQ(Back(NameX(0), NameY(0)), kWhite);
    EXPECT_EQ(Back(NameX(0) + 6, NameY(0)), kWhite);  // the second character
    EXPECT_EQ(Back(NameX(0) + 5, NameY(0)), 0u);      // between the two: black
    EXPECT_EQ(Back(NameX(3), NameY(3)), kYellow);     // marked
    EXPECT_EQ(Back(NameX(253), NameY(253)), kWhite);  // the last cell of the page
    EXPECT_EQ(Back(NameX(254), NameY(254)), 0u);      // no cell 254
    EXPECT_EQ(Back(1, 1), 0u);
    EXPECT_EQ(gSceneEngine->variables[7], 0);
    EXPECT_EQ(gSceneEngine->windowStyle, 0);
    EXPECT_EQ(gSceneEngine->personCount, 40);
    EXPECT_EQ(gSceneEngine->personList[39], 40);
    EXPECT_EQ(gSceneEngine->personName[40], 1);
    EXPECT_EQ(gSceneEngine->proofCount, 98);
    EXPECT_EQ(gSceneEngine->proofList[98], 98);
    EXPECT_EQ(gSceneEngine->proofText[98], 1);
    EXPECT_EQ(gBgmPlayer, nullptr);
}

TEST_F(ScriptList, FadesInOverOneSecondAndTheSkipKeyEndsBothFadesAtOnce) {
    Frame();     // build
    Frame(500);  // progress 127 of the crossfade from the game to the black list
    const uint32_t half = Back(1, 1);
    EXPECT_NEAR(int(half & 0xFF), 0x80 * 128 / 256, 1);
    EXPECT_NEAR(int((half >> 8) & 0xFF), 0x60 * 128 / 256, 1);
    EXPECT_NEAR(int(half >> 16), 0x40 * 128 / 256, 1);
    // Ctrl ends the fade in this frame and the screen clears its flag.
    platform::InjectKey(platform::kKeyControl, true);
    Pump();
    Frame();
    EXPECT_EQ(Back(1, 1), 0u);
    EXPECT_EQ(Back(NameX(0), NameY(0)), kWhite);
    EXPECT_EQ(gInputState->ctrlHeld, 0);
    platform::InjectKey(platform::kKeyControl, false);
    Pump();
    // A right click beside the names fades to black over 1.5 s; Ctrl ends it.
    MoveTo(650, 500);  // one of the two missing cells of the last row
    Press(platform::kKeyRButton);
    Frame();
    Frame(750);
    EXPECT_NE(Back(NameX(0), NameY(0)), kWhite);
    EXPECT_NE(Back(NameX(0), NameY(0)), 0u);
    platform::InjectKey(platform::kKeyControl, true);
    Pump();
    Frame();
    EXPECT_EQ(Back(NameX(0), NameY(0)), 0u);
    EXPECT_EQ(gInputState->ctrlHeld, 0);
    Frame();
    EXPECT_EQ(gSceneManager->mode, GameMode::Title);
    EXPECT_FALSE(tooling::ScriptListRunning());
}

TEST_F(ScriptList, TheNameUnderThePointerIsRedAndGetsItsColourBackWhenLeft) {
    gSystemData.scriptListMarks[9] = 1;
    MoveTo(790, 590);
    OpenList();
    MoveTo(CellX(9), CellY(9));
    Frame();
    EXPECT_EQ(Back(NameX(9), NameY(9)), kRed);
    MoveTo(CellX(10), CellY(10));
    Frame();
    EXPECT_EQ(Back(NameX(9), NameY(9)), kYellow);
    EXPECT_EQ(Back(NameX(10), NameY(10)), kRed);
}

TEST_F(ScriptList, MarkAndUnmarkWithTheQuestionAnsweredBothWays) {
    struct Row {
        const char* what;
        bool mark;     // right button (mark) or middle button (unmark)
        int answer;
        uint8_t before, after;
        bool configWritten;
    };
    const Row rows[] = {
        {"mark, OK", true, platform::kIdOk, 0, 1, false},
        {"mark, Cancel", true, platform::kIdCancel, 0, 0, false},
        {"unmark, OK", false, platform::kIdOk, 1, 0, true},
        {"unmark, Cancel", false, platform::kIdCancel, 1, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RemoveFromDisk(ConfigPath());
        gSystemData.scriptListMarks[20] = r.before;
        MoveTo(790, 590);
        OpenList();
        Answer(r.answer);
        platform::ClearRecordedMessageBoxes();
        MoveTo(CellX(20), CellY(20));
        if (r.mark) {
            Press(platform::kKeyRButton);
            Frame();
        } else {
            MiddleFrame();
        }
        const auto boxes = platform::RecordedMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(platform::Cp932ToUtf8(boxes[0].text), r.mark ? "チェックをＯＮにしますか？" : "チェックをＯＦＦにしますか？");
        EXPECT_EQ(platform::Cp932ToUtf8(boxes[0].caption), "確認！？");
        EXPECT_EQ(boxes[0].flags, platform::kMbOkCancel | platform::kMbIconQuestion);
        EXPECT_EQ(gSystemData.scriptListMarks[20], r.after);
        EXPECT_EQ(gSceneManager->mode, tooling::kScriptListMode);  // a click on a name never leaves
        EXPECT_EQ(ExistsOnDisk(ConfigPath()), r.configWritten);
        if (r.configWritten) {
            auto bytes = tooling::ReadWholeFile(ConfigPath());
            ASSERT_TRUE(bytes);
            ASSERT_EQ(bytes->size(), sizeof(SystemData));
            EXPECT_EQ((*bytes)[offsetof(SystemData, scriptListMarks) + 20], 0);
        }
        if (r.answer == platform::kIdOk) {
            // The page is drawn again over the clean background with the new mark.
            EXPECT_EQ(Back(NameX(20), NameY(20)), r.after ? kYellow : kWhite);
        }
        tooling::StartScriptListRun();  // the next row starts the list afresh
    }
}

TEST_F(ScriptList, ALeftClickBesideTheNamesTurnsThePageOnce) {
    struct Spot {
        const char* what;
        int x, y;
    };
    const Spot spots[] = {
        {"the gap between two cells of a row", 99, 40},
        {"the gap between two rows", 150, 15},
        {"below the last row", 300, 560},
        {"a missing cell of the last row", 650, 500},
    };
    MoveTo(790, 590);
    OpenList();
    uint8_t page = 0;
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.what);
        MoveTo(s.x, s.y);
        Press(platform::kKeyLButton);
        Frame();
        page = page ? 0 : 1;
        EXPECT_EQ(gSceneEngine->debugListPage, page);
        EXPECT_EQ(gInputState->click, 0);
        EXPECT_EQ(gSceneManager->mode, tooling::kScriptListMode);
    }
    // Page 1 shows entries 254 to 507: its last row has six names too.
    EXPECT_EQ(gSceneEngine->debugListPage, 0);
    MoveTo(300, 560);
    Press(platform::kKeyLButton);
    Frame();
    EXPECT_EQ(Back(NameX(253), NameY(253)), kWhite);
    EXPECT_EQ(Back(NameX(0), NameY(0)), kWhite);
}

TEST_F(ScriptList, TheFirstCellOfTheSecondPageIsEntry254ItsMarkByte254AndItStartsAsAReplayedScene) {
    const std::string name = ScriptJumpTable[254];
    WriteScript(name, "SetDay 3\nEndScript\n");
    gSceneEngine->debugListPage = 1;
    Answer(platform::kIdOk);
    MoveTo(790, 590);
    OpenList();
    MoveTo(CellX(0), CellY(0));
    Press(platform::kKeyRButton);
    Frame();
    EXPECT_EQ(gSystemData.scriptListMarks[254], 1);
    EXPECT_EQ(gSystemData.scriptListMarks[0], 0);
    Press(platform::kKeyLButton);
    Frame();
    EXPECT_EQ(gSceneEngine->replayMode, 1);
    gSceneEngine->skipEffects = 1;
    Frame();  // the fade to black, ended at once
    Frame();  // start
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    EXPECT_EQ(std::string(gSceneManager->scriptName), name);
    EXPECT_EQ(gImageSlots[2], nullptr);
    EXPECT_EQ(gImageSlots[3], nullptr);
    EXPECT_EQ(Rgb(gImageSlots[0], 5, 5), 0u);
    EXPECT_FALSE(tooling::ScriptListRunning());
    // The page outlives the screen.
    EXPECT_EQ(gSceneEngine->debugListPage, 1);
    // The scene runs as a replay: its end goes to the scene replay gallery.
    gSceneEngine->skipEffects = 0;
    for (int i = 0; i < 10 && gSceneManager->mode == GameMode::RunScript; ++i) Frame();
    EXPECT_EQ(gSceneEngine->day, 3);
    EXPECT_EQ(gSceneManager->mode, GameMode::SceneReplay);
}

TEST_F(ScriptList, TheLastEightEntriesHaveNoMarkByteSoNoneIsAskedForOrShown) {
    std::memset(gSystemData.scriptListMarks, 1, sizeof gSystemData.scriptListMarks);
    gSceneEngine->debugListPage = 1;
    MoveTo(790, 590);
    OpenList();
    // Cell 245 of page 1 is entry 499, the last with a byte; 246 is entry 500.
    EXPECT_EQ(Back(NameX(245), NameY(245)), kYellow);
    EXPECT_EQ(Back(NameX(246), NameY(246)), kWhite);
    EXPECT_EQ(Back(NameX(253), NameY(253)), kWhite);
    platform::ClearRecordedMessageBoxes();
    MoveTo(CellX(250), CellY(250));
    Press(platform::kKeyRButton);
    Frame();
    MiddleFrame();
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    EXPECT_EQ(gInputState->cancel, 0);
    EXPECT_EQ(gSceneManager->mode, tooling::kScriptListMode);
}

}  // namespace
