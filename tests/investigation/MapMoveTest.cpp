// The map movement: the destinations of a period and their scripts, the
// visited marks with and without the keep flag, the pop-up, the glow and the
// fades, the side menu's screens and the periods that offer nothing.

#include "tests/investigation/InvestigationScreenFixture.h"

#include "investigation/InvestigationTables.h"

namespace {

using investigation::MapDestinationBoxTable;
using investigation::MapScriptFor;

constexpr uint32_t kMapColour = 0x304030;
constexpr uint32_t kMenuColour = 0x808080;

// Name cells: normal, visited and highlighted in three colours, the id in
// the blue byte.
uint32_t NameColour(int cell, int id) { return (cell == 0 ? 0xA00000u : cell == 1 ? 0x00A000u : 0x5050A0u) | uint32_t(id); }
uint32_t BandColour(int id) { return 0x602000u | uint32_t(id); }
constexpr uint32_t kBarColour = 0xC0C000;
uint32_t PictureColour(int id, bool second) { return (second ? 0x009090u : 0x900090u) + (uint32_t(id) << 8); }

class MapMove : public InvestigationScreenTest {
protected:
    void SetUp() override {
        InvestigationScreenTest::SetUp();
        WriteSolid("system/map_move.bmp", 800, 600, kMapColour);
        WriteSolid("system/map_win.bmp", 80, 141, kMenuColour);
        WriteSound("se/sys_010.ogg");
        WritePicture("system/map_move_p01.bmp", 354, 280, [](int x, int y) {
            const int id = y / 28;
            const int w = MapDestinationBoxTable[id].Width();
            const int cell = x / w;
            return cell <= 2 ? 0xFF000000u | NameColour(cell, id) : 0u;
        });
        WritePicture("system/map_move_p.bmp", 256, 502, [](int, int y) {
            return 0xFF000000u | (y >= 480 ? kBarColour : BandColour(y / 48));
        });
        for (int second = 0; second < 2; ++second)
            WritePicture(second ? "system/map_move_p03.bmp" : "system/map_move_p02.bmp", 600, 755,
                         [second](int x, int y) { return 0xFF000000u | PictureColour(2 * (y / 151) + x / 300, second); });
    }

    // Runs the map instruction and the build, and cuts the fade in.
    void EnterMap(int period, int keep) {
        gSceneEngine->modeStep = 0;  // as a screen left in its build step
        StartScript("MapMove " + std::to_string(period) + ", " + std::to_string(keep) +
                    "\nSetVar 1, 99\nstay:\nJump stay\n");
        Frame();  // the instruction
        ASSERT_EQ(Mode(), GameMode::MapMove);
        Frame();  // the build
        ASSERT_EQ(StepOf(), 1);
        gSceneEngine->skipEffects = 1;
        Frame();
        gSceneEngine->skipEffects = 0;
        ASSERT_EQ(StepOf(), 2);
    }
    // The pointer inside a destination's click area.
    void PointAt(int id) {
        const Rect32& b = MapDestinationBoxTable[id];
        MoveTo(b.left + 12, b.top + 10);
    }
    // Chooses the destination and runs the glow and the fade with the skip
    // setting until the script mode.
    void Choose(int id) {
        PointAt(id);
        Frame();
        Click();
        Frame();
        ASSERT_EQ(StepOf(), 3);
        gSceneEngine->skipEffects = 1;
        FramesWhile(GameMode::MapMove, 10);
        gSceneEngine->skipEffects = 0;
        ASSERT_EQ(Mode(), GameMode::RunScript);
    }
    static uint32_t At(int slot, const Rect32& box) { return Rgb(SlotImage(slot), box.left + 1, box.top + 1); }
};

TEST_F(MapMove, PeriodAndPositionGiveTheScript) {
    struct Row {
        int period, position;
        const char* script;
    };
    const Row rows[] = {
        {0, 1, "00a_0119_0120.s"},  {0, 3, "00a_0119_0110.s"},  {3, 6, "03a_0309_0440.s"},
        {13, 1, "10a_0401_0520.s"}, {13, 7, "10a_0401_0550.s"}, {14, 1, "11a_0402_0720.s"},
        {17, 4, "12a_0406_0240.s"}, {20, 5, "12a_0410_0440.s"},
        {0, 0, nullptr},  // position 0 is empty
        {0, 4, nullptr},  // beyond the period's three destinations
        {21, 1, nullptr}, // beyond the periods
        {255, 1, nullptr},
    };
    for (const Row& r : rows) {
        const char* got = MapScriptFor(r.period, r.position);
        if (r.script) EXPECT_STREQ(got, r.script) << r.period << "/" << r.position;
        else EXPECT_EQ(got, nullptr) << r.period << "/" << r.position;
    }
    EXPECT_STREQ(investigation::MapScriptTable[98], "10a_0401_0550.s");
    EXPECT_EQ(investigation::MapScriptTable[7 * 15], nullptr);
}

TEST_F(MapMove, ChoosingADestinationRunsItsScriptOverBlack) {
    WriteMarkerScript("00a_0119_0130.s", 7);
    EnterMap(0, 0);
    // Period 0 lists 1, 2, 5: the names are on the map, each in its box.
    for (int id : {1, 2, 5}) EXPECT_EQ(At(1, MapDestinationBoxTable[id]), NameColour(0, id)) << id;
    EXPECT_EQ(At(1, MapDestinationBoxTable[0]), kMapColour);
    EXPECT_EQ(Rgb(SlotImage(1), 790, 500), kMenuColour);  // the side menu's strip
    Choose(2);
    EXPECT_EQ(ScriptName(), "00a_0119_0130.s");
    EXPECT_EQ(gSceneEngine->mapVisited[1], 1);
    EXPECT_EQ(StepOf(), 0);
    for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(SlotImage(slot), nullptr) << slot;
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);
    EXPECT_EQ(Back(400, 300), 0u);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 7);
}

TEST_F(MapMove, VisitedMarksStayOnlyWithTheKeepFlag) {
    WriteMarkerScript("00a_0119_0130.s", 7);
    EnterMap(0, 1);
    Choose(2);

    EnterMap(0, 1);
    EXPECT_EQ(At(1, MapDestinationBoxTable[2]), NameColour(1, 2));  // the visited cell
    EXPECT_EQ(At(1, MapDestinationBoxTable[1]), NameColour(0, 1));
    PointAt(2);
    Frame();
    EXPECT_EQ(gSceneEngine->mapHover, 0);  // a visited destination cannot be chosen
    Click();
    Frame();
    EXPECT_EQ(StepOf(), 2);
    gInputState->click = 0;
    PointAt(1);
    Frame();
    EXPECT_EQ(gSceneEngine->mapHover, 1);

    EnterMap(0, 0);
    EXPECT_EQ(gSceneEngine->mapVisited[1], 0);
    EXPECT_EQ(At(1, MapDestinationBoxTable[2]), NameColour(0, 2));
}

TEST_F(MapMove, ThePopUpOpensOverThreeHundredMillisecondsAndClosesAtOnce) {
    struct Row {
        int period, id;
        bool secondPictures;
    };
    for (const Row& r : {Row{0, 5, false}, Row{17, 9, true}}) {
        SCOPED_TRACE(r.period);
        EnterMap(r.period, 0);
        PointAt(r.id);
        Frame();
        EXPECT_EQ(gSceneEngine->mapPopupState, 1);
        EXPECT_EQ(At(64, MapDestinationBoxTable[r.id]), NameColour(2, r.id));  // highlighted
        Frame(150);
        // Half way: the bands have opened 12 rows each side of row 541 and
        // the bar reaches sin 45 degrees x 255 + 1 = 181 pixels.
        EXPECT_EQ(Back(400, 527), kBarColour);
        EXPECT_EQ(Back(343 + 182, 520), kMapColour);
        EXPECT_EQ(Back(530, 529), kMapColour);
        EXPECT_NE(Back(530, 531), kMapColour);
        EXPECT_NE(Back(530, 551), kMapColour);
        EXPECT_EQ(Back(530, 554), kMapColour);
        Frame(160);
        Frame();
        EXPECT_EQ(gSceneEngine->mapPopupState, 2);
        EXPECT_EQ(Back(60, 460), PictureColour(r.id, r.secondPictures));
        EXPECT_EQ(Back(400, 530), BandColour(r.id));
        EXPECT_EQ(Back(400, 550), BandColour(r.id));

        MoveTo(100, 100);
        Frame();
        EXPECT_EQ(gSceneEngine->mapPopupState, 0);
        EXPECT_EQ(Back(60, 460), kMapColour);
        EXPECT_EQ(Back(400, 530), kMapColour);
        EXPECT_EQ(At(64, MapDestinationBoxTable[r.id]), NameColour(0, r.id));
    }
}

// The boxes of names 1 and 2 overlap (x 237-267, y 308-311): moving
// straight from one name to the other shows the new highlight whole, either
// way; moving off shows the names as laid out, 2 over 1.
TEST_F(MapMove, MovingBetweenOverlappingNamesShowsTheNewHighlightWhole) {
    EnterMap(0, 0);
    struct Row {
        int from, to;
    };
    for (const Row& r : {Row{1, 2}, Row{2, 1}}) {
        SCOPED_TRACE(r.from);
        PointAt(r.from);
        Frame();
        PointAt(r.to);
        Frame();
        ASSERT_EQ(gSceneEngine->mapHover, r.to);  // period 0 lists ids 1 and 2 first
        EXPECT_EQ(Back(240, 309), NameColour(2, r.to));
        EXPECT_EQ(Back(266, 311), NameColour(2, r.to));
        const Rect32& box = MapDestinationBoxTable[r.to];
        EXPECT_EQ(Back(box.left + 1, box.top + 1), NameColour(2, r.to));
        EXPECT_EQ(Back(box.right - 1, box.bottom - 1), NameColour(2, r.to));
        MoveTo(100, 100);
        Frame();
        EXPECT_EQ(Back(240, 309), NameColour(0, 2));
        EXPECT_EQ(Back(212, 285), NameColour(0, 1));
    }
}

TEST_F(MapMove, AClickDuringTheGlowEndsItAndTheFadeToBlackFollows) {
    WriteMarkerScript("00a_0119_0120.s", 3);
    EnterMap(0, 0);
    PointAt(1);
    Frame();
    Click();
    Frame();
    ASSERT_EQ(StepOf(), 3);
    Frame(100);
    EXPECT_EQ(StepOf(), 3);
    Click();
    Frame();
    EXPECT_EQ(StepOf(), 4);
    Frame(100);
    EXPECT_EQ(StepOf(), 4);  // the fade runs its time
    Frame(450);
    EXPECT_EQ(StepOf(), 5);
    Frame();
    EXPECT_EQ(ScriptName(), "00a_0119_0120.s");
}

TEST_F(MapMove, TheSideMenuOpensTheSaveScreenAndTheSystemMenuOverTheMap) {
    EnterMap(0, 0);
    MoveTo(790, 520);
    Frame();
    EXPECT_EQ(gSceneEngine->sideMenuState, 1);
    Frame(270);
    EXPECT_EQ(gSceneEngine->sideMenuState, 2);
    MoveTo(750, 518);  // the save item
    Frame();
    EXPECT_EQ(gSceneEngine->sideMenuHover, 4);
    Click();
    Frame();
    EXPECT_EQ(Mode(), GameMode::Save);
    EXPECT_EQ(gSceneManager->returnMode, GameMode::MapMove);
    EXPECT_EQ(gSceneEngine->openedFromGame, 1);
    EXPECT_EQ(StepOf(), 2);
    ASSERT_NE(gScreenSnapshot, nullptr);
    EXPECT_EQ(Rgb(gScreenSnapshot, 760, 518), kMapColour);  // slot 1: the map without the open menu
    EXPECT_EQ(Rgb(SlotImage(0), 760, 518), Back(760, 518));  // the thumbnail's source
    EXPECT_TRUE(Called("se0 open sys_010.ogg"));

    // Back on the map (as the save screen returns), a right click with the
    // menu closed opens the system menu.
    gSceneManager->mode = GameMode::MapMove;
    MoveTo(100, 100);
    Frame();
    EXPECT_EQ(gSceneEngine->sideMenuState, 0);
    RightClick();
    Frame();
    EXPECT_EQ(Mode(), GameMode::SystemMenu);
    EXPECT_EQ(gInputState->cancel, 0);
    EXPECT_EQ(StepOf(), 2);
}

TEST_F(MapMove, StillUntilInputOnceAFrameChangedNothingAndUntilTheMarkersStepWhileItRuns) {
    using Kind = ScreenStillness::Kind;
    EnterMap(0, 0);
    EXPECT_EQ(FrameStillness().kind, Kind::kBusy) << "the fade's last frame";
    MoveTo(100, 100);
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "choosing, nothing under the pointer";

    // The pop-up opens by the clock; once open it stays as it is.
    PointAt(5);
    Frame();
    EXPECT_EQ(Stillness(), Kind::kBusy) << "a name taken";
    Frame(100);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the pop-up opening";
    Frame(250);
    EXPECT_EQ(gSceneEngine->mapPopupState, 2);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the frame the pop-up opened";
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "the pop-up open";

    // The side menu slides out by the clock; its skip marker steps every
    // 34 ms once drawn.
    MoveTo(790, 520);
    Frame();
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the menu sliding out";
    Frame(270);
    EXPECT_EQ(gSceneEngine->sideMenuState, 2);
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "the menu open";
    MoveTo(750, 470);  // the skip item
    Frame();
    EXPECT_EQ(gSceneEngine->sideMenuHover, 2);
    Frame();
    Click();
    Frame();
    EXPECT_EQ(gSceneEngine->buttonPhase, 3);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the click that starts the marker";
    Frame();
    EXPECT_EQ(gSceneEngine->sideMenuHover, 0) << "no item while the marker runs";
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the marker's first frame";
    Frame();
    EXPECT_EQ(FrameStillness(), ScreenStillness::UntilTime(gSceneEngine->buttonTime + 34));
    const uint8_t markerFrame = gSceneEngine->cursorFrame;
    EXPECT_EQ(Stillness(), Kind::kUntilTime) << "the marker between its steps";
    Frame(1);
    EXPECT_EQ(gSceneEngine->cursorFrame, markerFrame + 1) << "the marker steps at the time given";
    gSceneEngine->skipMode = 0;
}

// The save screen, closed with the pointer still where the save item was,
// comes back to the map with the menu closed, as its picture shows it: a
// click there does not open the save screen again.
TEST_F(MapMove, BackFromTheSaveScreenTheSideMenuIsClosedAsItsPictureShows) {
    EnterMap(0, 0);
    MoveTo(790, 520);
    Frame();
    Frame(270);
    ASSERT_EQ(gSceneEngine->sideMenuState, 2);
    MoveTo(750, 518);  // the save item
    Frame();
    Click();
    Frame();
    ASSERT_EQ(Mode(), GameMode::Save);
    gSceneEngine->skipEffects = 1;
    FramesWhile(GameMode::Save, 5);  // the save screen builds and waits
    RightClick();                    // and closes
    FramesWhile(GameMode::Save, 20);
    gSceneEngine->skipEffects = 0;
    ASSERT_EQ(Mode(), GameMode::MapMove);
    Frame();
    EXPECT_EQ(gSceneEngine->sideMenuState, 0);
    EXPECT_EQ(Back(760, 518), kMapColour);  // no menu on screen
    EXPECT_EQ(Back(790, 518), kMenuColour);  // the strip
    Click();
    Frame();
    EXPECT_EQ(Mode(), GameMode::MapMove);
    EXPECT_EQ(StepOf(), 2);
    // The strip still opens the menu.
    gInputState->click = 0;
    MoveTo(790, 520);
    Frame();
    EXPECT_EQ(gSceneEngine->sideMenuState, 1);
}

TEST_F(MapMove, APeriodThatOffersNothingHandsBackAtOnce) {
    // A period beyond the table, and a period whose destinations were all
    // chosen with the keep flag set.
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        gSceneEngine->variables[1] = 0;
        if (c == 1) for (int k = 0; k < 3; ++k) gSceneEngine->mapVisited[k] = 1;
        StartScript(std::string(c == 0 ? "MapMove 21, 0" : "MapMove 0, 1") + "\nSetVar 1, 99\nstay:\nJump stay\n");
        Frame();
        Frame();
        EXPECT_EQ(Mode(), GameMode::RunScript);
        EXPECT_EQ(StepOf(), 0);
        EXPECT_EQ(SlotImage(5), nullptr);
        Frame();
        EXPECT_EQ(gSceneEngine->variables[1], 99);
    }
}

}  // namespace
