// The investigation by hot spots: scene, spot and visits to the next step
// and script, the close-up view, the cursor pictures and the cursor file,
// the side menu and right click, and the scenes and spots outside the tables.

#include "tests/investigation/InvestigationScreenFixture.h"

#include "investigation/SearchCursor.h"
#include "platform/Cursor.h"
#include "tools/lib/CursorWriter.h"

#include <cstdio>

namespace {

uint32_t ViewColour(int scene, bool closeUp) { return (closeUp ? 0x506000u : 0x106000u) + uint32_t(scene); }
// The cursor cells 0, 55, 110 and 165.
uint32_t CellColour(int cell) { return 0xE00000u + uint32_t(cell) * 0x100u; }
constexpr uint32_t kMenuColour = 0x808080;

const char* const kNormal[10] = {"bg55s", "bg56s", "bg05s", "bg57s", "bg58s", "bg64s", "bg49s", "bg48s", "bg52s", "bg54s"};
const char* const kCloseUp[10] = {"bg55u", nullptr, nullptr, "bg57u", "bg58u", nullptr, nullptr, nullptr, "bg52u", nullptr};

class Search : public InvestigationScreenTest {
protected:
    void SetUp() override {
        InvestigationScreenTest::SetUp();
        for (int s = 0; s < 10; ++s) {
            WriteSolid(std::string("bmp/") + kNormal[s] + ".bmp", 800, 600, ViewColour(s, false));
            if (kCloseUp[s]) WriteSolid(std::string("bmp/") + kCloseUp[s] + ".bmp", 800, 600, ViewColour(s, true));
        }
        WritePicture("system/search_p.bmp", 220, 51, [](int x, int) { return 0xFF000000u | CellColour(x / 55 * 55); });
        WriteSolid("system/map_win.bmp", 80, 141, kMenuColour);
    }
    // The mask of a view: spot everywhere in the right half, 0 in the left.
    void WriteMask(const char* view, int spot) {
        WritePicture(std::string("bmp/") + view + "_m.bmp", 800, 600,
                     [spot](int x, int) { return 0xFF000000u | uint32_t(x >= 400 ? spot : 0); });
    }
    // Opens the scene from a script and cuts the fade in.
    void Open(int scene) {
        gSceneEngine->modeStep = 0;  // as a screen left in its build step
        StartScript("Search " + std::to_string(scene) + "\nSetVar 1, 99\nstay:\nJump stay\n");
        Frame();
        ASSERT_EQ(Mode(), GameMode::Search);
        Frame();
        ASSERT_EQ(StepOf(), 1);
        CutFade();
    }
    void CutFade() {
        gSceneEngine->skipEffects = 1;
        Frame();
        gSceneEngine->skipEffects = 0;
        ASSERT_EQ(StepOf(), 2);
    }
    // Points at the right half (the spot), lets the mask be read, clicks.
    void ClickSpot(int x = 500, int y = 300) {
        MoveTo(x, y);
        Frame();
        Click();
        Frame();
    }
};

TEST_F(Search, SceneSpotAndVisitsGiveTheNextStepAndScript) {
    enum Outcome { Script, CloseUp, Nothing };
    struct Row {
        int scene, spot, visits;
        Outcome outcome;
        const char* script;
    };
    const Row rows[] = {
        {0, 1, 0, Script, "00a_0229_0200a.s"}, {0, 1, 1, CloseUp, nullptr},
        {0, 2, 3, Script, "00a_0229_0200b.s"}, {8, 1, 0, Script, "15a_0413_0710a.s"},
        {8, 1, 1, CloseUp, nullptr},           {3, 1, 1, CloseUp, nullptr},
        {3, 3, 0, Script, "03a_0312_0300c.s"}, {3, 4, 0, Nothing, nullptr},
        {4, 1, 1, Script, "06a_0316_0200a.s"}, {4, 1, 2, CloseUp, nullptr},
        {4, 2, 0, Script, "06a_0316_0200b.s"}, {4, 3, 0, Nothing, nullptr},
        {1, 1, 5, Script, "01a_0305_0200a.s"}, {2, 3, 0, Script, "02a_0307_0300c.s"},
        {5, 10, 0, Script, "06a_0316_0300j.s"}, {9, 7, 0, Script, "15a_0413_0800g.s"},
        {1, 3, 0, Nothing, nullptr},   // scene 1 has two spots
        {5, 11, 0, Nothing, nullptr},  // would be scene 6's first script
        {6, 200, 0, Nothing, nullptr}, // beyond the visit counters
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.scene) + "/" + std::to_string(r.spot) + "/" + std::to_string(r.visits));
        if (r.script) WriteMarkerScript(r.script, 7);
        WriteMask(kNormal[r.scene], r.spot);
        for (auto& v : gSceneEngine->searchVisits) v = 0;
        if (r.spot <= 20) gSceneEngine->searchVisits[r.spot - 1] = uint8_t(r.visits);
        gSceneEngine->searchCloseUp = 0;
        gSceneEngine->variables[1] = 0;
        Open(r.scene);
        ClickSpot();
        switch (r.outcome) {
            case Script:
                EXPECT_EQ(StepOf(), 3);
                Frame();
                EXPECT_EQ(Mode(), GameMode::RunScript);
                EXPECT_EQ(StepOf(), 0);
                EXPECT_EQ(ScriptName(), r.script);
                EXPECT_EQ(gSceneEngine->searchVisits[r.spot - 1], r.visits + 1);
                Frame();
                EXPECT_EQ(gSceneEngine->variables[1], 7);
                break;
            case CloseUp:
                EXPECT_EQ(StepOf(), 0);
                EXPECT_EQ(gSceneEngine->searchCloseUp, 1);
                EXPECT_EQ(gSceneEngine->searchHotSpot, 0);
                EXPECT_EQ(gInputState->click, 0);
                Frame();
                EXPECT_STREQ(gSceneManager->layerNames[1], (std::string(kCloseUp[r.scene]) + ".bmp").c_str());
                break;
            case Nothing:
                EXPECT_EQ(StepOf(), 2);
                EXPECT_EQ(Mode(), GameMode::Search);
                // Spots with a script stay the hot spot; the others are no spot at all.
                EXPECT_EQ(gSceneEngine->searchHotSpot, r.scene == 3 || r.scene == 4 ? r.spot : 0);
                gInputState->click = 0;
                break;
        }
        gSceneManager->mode = GameMode::RunScript;
        gSceneEngine->modeStep = 0;
    }
}

TEST_F(Search, TheCloseUpOpensFromSpotOneAndClosesOutsideItsFrameOrOnARightClick) {
    WriteMask("bg57s", 1);
    WriteMask("bg57u", 4);
    WriteMarkerScript("03a_0312_0300d.s", 4);
    gSceneEngine->searchVisits[0] = 1;
    Open(3);
    EXPECT_STREQ(gSceneManager->layerNames[1], "bg57s.bmp");
    ClickSpot();
    ASSERT_EQ(gSceneEngine->searchCloseUp, 1);
    EXPECT_EQ(gSystemData.cgSeenFlags[90], 0);
    Frame();  // the close-up's build
    EXPECT_EQ(gSystemData.cgSeenFlags[90], 1);
    EXPECT_STREQ(gSceneManager->layerNames[1], "bg57u.bmp");
    CutFade();
    EXPECT_EQ(Back(300, 300), ViewColour(3, true));

    // Outside the frame: cell 110, no spot; a click goes back to the normal view.
    MoveTo(750, 300);
    Frame();
    EXPECT_EQ(Back(752, 300 - 51 + 2), CellColour(110));
    EXPECT_EQ(gSceneEngine->searchHotSpot, 0);
    Click();
    Frame();
    EXPECT_EQ(gSceneEngine->searchCloseUp, 0);
    EXPECT_EQ(StepOf(), 0);
    Frame();
    CutFade();
    EXPECT_EQ(Back(300, 300), ViewColour(3, false));

    // Again into the close-up; a right click leaves it too.
    ClickSpot();
    Frame();
    CutFade();
    RightClick();
    Frame();
    EXPECT_EQ(gSceneEngine->searchCloseUp, 0);
    EXPECT_EQ(gInputState->cancel, 0);
    EXPECT_EQ(Mode(), GameMode::Search);

    // Spot 4 does nothing in the normal view and runs its script in the close-up.
    Frame();
    CutFade();
    WriteMask("bg57s", 4);
    gSceneEngine->modeStep = 0;
    Frame();
    CutFade();
    ClickSpot();
    EXPECT_EQ(StepOf(), 2);
    gInputState->click = 0;
    gSceneEngine->searchCloseUp = 1;
    gSceneEngine->modeStep = 0;
    Frame();
    CutFade();
    ClickSpot(600, 300);
    EXPECT_EQ(StepOf(), 3);
    Frame();
    EXPECT_EQ(ScriptName(), "03a_0312_0300d.s");
    EXPECT_EQ(gSceneEngine->searchCloseUp, 1);  // it survives the spot's script
}

TEST_F(Search, TheCursorPictureFollowsThePointerAndShowsTheSpotBelowIt) {
    WriteMask("bg55s", 1);
    Open(0);
    MoveTo(200, 300);  // no spot
    Frame();
    EXPECT_EQ(Back(202, 300 - 51 + 2), CellColour(0));
    MoveTo(500, 300);  // spot 1, found in this frame and drawn in the next
    Frame();
    EXPECT_EQ(Back(502, 300 - 51 + 2), CellColour(0));
    Frame();
    EXPECT_EQ(Back(502, 300 - 51 + 2), CellColour(55));
    // After a visit, spot 1 of scene 0 shows the close-up cell, 18 rows up.
    gSceneEngine->searchVisits[0] = 1;
    Frame();
    EXPECT_EQ(Back(502, 300 - 18 + 2), CellColour(165));
    EXPECT_EQ(Back(502, 300 - 51 + 2), ViewColour(0, false));
    // Above the investigation area: no cursor picture, no spot.
    MoveTo(500, 40);
    Frame();
    EXPECT_EQ(Back(502, 42), ViewColour(0, false));
    EXPECT_EQ(gSceneEngine->searchHotSpot, 0);
}

TEST_F(Search, StillUntilInputOnceTheCursorShowsTheSpotUnderIt) {
    using Kind = ScreenStillness::Kind;
    WriteMask("bg55s", 1);
    Open(0);
    EXPECT_EQ(FrameStillness().kind, Kind::kBusy) << "the fade's last frame";
    MoveTo(200, 300);
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "no spot";
    MoveTo(500, 300);  // spot 1: found in this frame, its cell drawn in the next
    Frame();
    EXPECT_EQ(Stillness(), Kind::kBusy) << "a spot found";
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "its cell shown";
    MoveTo(510, 310);  // the same spot further on
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "the cell moved with the pointer";
    MoveTo(790, 520);
    Frame();
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the side menu sliding out";
    Frame(270);
    Frame();
    EXPECT_EQ(gSceneEngine->sideMenuState, 2);
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "the side menu open";
}

// While the pointer rests nothing is drawn; whatever the frame shows
// (pointer, cell, pictures, the back surface itself) changing draws the
// whole frame again.
TEST_F(Search, ARestingPointerLeavesTheFrameAsItStandsAndAnyChangeDrawsItWhole) {
    WriteMask("bg55s", 1);
    Open(0);
    Image* back = gImageSlots[kBackSurfaceSlot];
    auto restingFrameWritesNothing = [&] {
        const uint64_t before = Surface::WriteClock();
        Frame();
        return back->GetSurface()->LastWrite() <= before;
    };
    MoveTo(200, 300);
    Frame();
    EXPECT_TRUE(restingFrameWritesNothing());
    EXPECT_EQ(Back(202, 300 - 51 + 2), CellColour(0));

    // A stray write on the back surface: the frame is drawn again over it.
    back->FillRect(0, 590, 800, 10, 0x123456);
    Frame();
    EXPECT_EQ(Back(5, 595), ViewColour(0, false));
    EXPECT_TRUE(restingFrameWritesNothing());

    // The background changed under the resting pointer.
    SlotImage(1)->FillRect(0, 0, 100, 100, 0x00ABCDEF);
    Frame();
    EXPECT_EQ(Back(50, 50), 0xABCDEFu);
    EXPECT_EQ(Back(202, 300 - 51 + 2), CellColour(0));

    // One pixel further: the cursor's old place shows the background.
    MoveTo(201, 300);
    Frame();
    EXPECT_EQ(Back(200, 300 - 51), ViewColour(0, false));
    EXPECT_EQ(Back(203, 300 - 51 + 2), CellColour(0));
    EXPECT_TRUE(restingFrameWritesNothing());

    // Onto the spot: found in this frame, its cell drawn in the next, then rest.
    MoveTo(500, 300);
    Frame();
    EXPECT_EQ(Back(502, 300 - 51 + 2), CellColour(0));
    Frame();
    EXPECT_EQ(Back(502, 300 - 51 + 2), CellColour(55));
    EXPECT_TRUE(restingFrameWritesNothing());

    // Above the investigation area: the bare background, then rest.
    MoveTo(500, 40);
    Frame();
    EXPECT_EQ(Back(502, 300 - 51 + 2), ViewColour(0, false));
    EXPECT_TRUE(restingFrameWritesNothing());
}

TEST_F(Search, TheCursorFileShowsWhileTheMenuIsClosedAndIsReleasedOnLeaving) {
    std::vector<uint32_t> pixels(16 * 16, 0xFF00FF00u);
    ASSERT_TRUE(tooling::WriteWholeFile(folder_.path() / "cursor1.cur", tooling::EncodeCursor(pixels, 16, 16, 3, 4)));
    WriteMask("bg56s", 2);
    WriteMarkerScript("01a_0305_0200b.s", 2);
    Open(1);
    EXPECT_EQ(gSearchCursor, nullptr);
    MoveTo(300, 300);
    Frame();
    ASSERT_NE(gSearchCursor, nullptr);
    EXPECT_EQ(platform::CursorPictureOf(gSearchCursor)->hotY, 4);
    EXPECT_EQ(platform::CurrentCursor(), gSearchCursor);
    EXPECT_EQ(platform::ClassCursor(), gSearchCursor);
    MoveTo(310, 300);  // a mouse move keeps it: it is the class cursor too
    EXPECT_EQ(platform::CurrentCursor(), gSearchCursor);

    // The side menu out: the arrow.
    MoveTo(790, 520);
    Frame();
    EXPECT_EQ(gSceneEngine->sideMenuState, 1);
    EXPECT_EQ(platform::CurrentCursor(), nullptr);
    EXPECT_EQ(platform::ClassCursor(), nullptr);
    MoveTo(300, 300);
    Frame(300);
    Frame();
    EXPECT_EQ(gSceneEngine->sideMenuState, 0);
    EXPECT_EQ(platform::CurrentCursor(), gSearchCursor);

    ClickSpot();
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(gSearchCursor, nullptr);
    EXPECT_EQ(platform::CurrentCursor(), nullptr);
    EXPECT_EQ(platform::ClassCursor(), nullptr);

    // Without the file the cursor is clear, so only the drawn picture shows.
    std::filesystem::remove(folder_.path() / "cursor1.cur");
    Open(1);
    MoveTo(300, 300);
    Frame();
    ASSERT_NE(gSearchCursor, nullptr);
    const platform::CursorPicture* clear = platform::CursorPictureOf(gSearchCursor);
    EXPECT_EQ(clear->width, 1);
    EXPECT_EQ(clear->pixels[0] >> 24, 0u);
}

TEST_F(Search, TheSideMenuAndTheRightClickOpenScreensOverTheInvestigation) {
    WriteMask("bg05s", 0);
    Open(2);
    MoveTo(790, 520);
    Frame();
    Frame(270);
    ASSERT_EQ(gSceneEngine->sideMenuState, 2);
    MoveTo(750, 541);  // the load item
    Frame();
    Click();
    Frame();
    EXPECT_EQ(Mode(), GameMode::Load);
    EXPECT_EQ(gSceneManager->returnMode, GameMode::Search);
    EXPECT_EQ(StepOf(), 2);
    EXPECT_EQ(Rgb(gScreenSnapshot, 760, 541), ViewColour(2, false));
    EXPECT_EQ(Rgb(SlotImage(0), 760, 541), Back(760, 541));
    EXPECT_EQ(gSearchCursor, nullptr);

    gSceneManager->mode = GameMode::Search;
    MoveTo(300, 300);
    Frame();
    EXPECT_EQ(Mode(), GameMode::Search);
    Image* before = SlotImage(0);
    RightClick();
    Frame();
    EXPECT_EQ(Mode(), GameMode::SystemMenu);
    EXPECT_EQ(SlotImage(0), before);  // the thumbnail comes from the snapshot
    EXPECT_EQ(gSceneEngine->openedFromGame, 1);
    EXPECT_EQ(gInputState->cancel, 0);
    EXPECT_EQ(StepOf(), 2);
    EXPECT_EQ(platform::CurrentCursor(), nullptr);
}

TEST_F(Search, ScenesAndCloseUpsOutsideTheTableShowNothingToTrapThePlayer) {
    // A scene beyond the ten: back to the script at once.
    StartScript("Search 10\nSetVar 1, 99\nstay:\nJump stay\n");
    Frame();
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 99);

    // A close-up flag left on a scene without a close-up: the normal view,
    // and the flag cleared.
    gSceneEngine->searchCloseUp = 1;
    WriteMask("bg49s", 0);
    Open(6);
    EXPECT_EQ(gSceneEngine->searchCloseUp, 0);
    EXPECT_STREQ(gSceneManager->layerNames[1], "bg49s.bmp");
    EXPECT_EQ(Back(300, 300), ViewColour(6, false));
}

}  // namespace
