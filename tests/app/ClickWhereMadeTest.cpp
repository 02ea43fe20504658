// A click acts where and when it was made, on every screen that picks what
// lies under the pointer: a click over nothing, then a move onto an item,
// chooses nothing; a click on the item still chooses it. Each screen runs on
// the generated demo game through the frame, with the buttons pressed and
// released through the window's messages before the frame that reads them
// (as a touchpad tap arrives).

#include "tests/support/DemoGame.h"
#include "tests/support/PointerFixture.h"

#include "frame/SceneManager.h"
#include "frame/InputState.h"
#include "graphics/ImageSlots.h"
#include "investigation/SearchCursor.h"
#include "investigation/notebook/NotebookScene.h"
#include "platform/Clock.h"
#include "platform/TextCodec.h"
#include "screens/CgGalleryScreen.h"
#include "screens/ExitMenuScreen.h"
#include "screens/LoadScreen.h"
#include "screens/MusicRoomScreen.h"
#include "screens/SaveScreen.h"
#include "screens/SceneReplayScreen.h"
#include "screens/SettingsScreen.h"
#include "screens/SystemMenuScreen.h"
#include "screens/TitleScreen.h"
#include "script/ScriptFile.h"
#include "script/message/BacklogScreen.h"
#include "sequences/EpilogueScene.h"
#include "sequences/SecondTrailerScene.h"
#include "sequences/StaffRollScene.h"
#include "sequences/TrailerScene.h"
#include "tools/lib/ScriptAssembler.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every screen that picks by hover, by its mode, and whether it is still at
// rest (the title's accent, the exit panels' glow and the choice's sparkles
// move by the clock).
struct ScreenOfMode {
    const char* name;
    GameMode mode;
    bool still;
};
const ScreenOfMode kScreenModes[] = {
    {"title", GameMode::Title, false},
    {"exit menu", GameMode::ExitMenu, false},
    {"system menu", GameMode::SystemMenu, true},
    {"save screen", GameMode::Save, true},
    {"load screen", GameMode::Load, true},
    {"settings", GameMode::Settings, true},
    {"event-picture gallery", GameMode::CgGallery, true},
    {"scene replay gallery", GameMode::SceneReplay, true},
    {"music room", GameMode::MusicRoom, true},
    {"notebook", GameMode::Notebook, true},
    {"backlog", GameMode::Backlog, true},
    {"choice menu", GameMode::Choice, false},
    {"map", GameMode::MapMove, true},
    {"side menu", GameMode::MapMove, true},
    {"hot spots", GameMode::Search, true},
    {"inference choice", GameMode::InferenceChoice, true},
};
const ScreenOfMode& ScreenNamed(const std::string& name) {
    for (const ScreenOfMode& s : kScreenModes)
        if (name == s.name) return s;
    ADD_FAILURE() << "no screen " << name;
    return kScreenModes[0];
}
std::vector<const char*> ScreenNames() {
    std::vector<const char*> names;
    for (const ScreenOfMode& s : kScreenModes) names.push_back(s.name);
    return names;
}
const std::vector<const char*> kScreens = ScreenNames();

struct Point {
    int x, y;
};

// One screen: how it is opened and brought to where it takes input, a place
// over nothing, a place over an item, and whether the item was chosen.
struct Row {
    std::function<void()> open;
    std::function<bool()> ready;
    Point nothing;
    Point item;
    std::function<bool()> chosen;
};

class DemoPointerTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
        // The engine made again over the demo's window pictures.
        delete gSceneEngine;
        gSceneEngine = new SceneEngine(window());
        e = gSceneEngine;
        sm = gSceneManager;
    }
    void TearDown() override {
        investigation::ReleaseSearchCursor();
        PointerTest::TearDown();
        platform::SetGameFolder({});
    }

    // An overlay opened over the game, as its openers do.
    void OpenOverGame(GameMode mode) {
        delete gScreenSnapshot;
        gScreenSnapshot = new Image();
        gScreenSnapshot->Create(nullptr, 800, 600, 24);
        e->openedFromGame = 1;
        sm->returnMode = GameMode::Message;
        sm->mode = mode;
    }
    void OpenEngineMode(GameMode mode) {
        e->modeStep = 0;
        sm->mode = mode;
    }
    bool EngineStep(GameMode mode, uint8_t step) { return sm->mode == mode && e->modeStep == step; }

    SceneEngine* e = nullptr;
    SceneManager* sm = nullptr;
};

class ClickWhereMade : public DemoPointerTest, public ::testing::WithParamInterface<const char*> {
protected:

    Row RowOf(const std::string& name) {
        auto inGallery = [](auto* screen) { return screen && screen->state == 2; };
        if (name == "title")
            return {[&] { sm->mode = GameMode::Title; }, [] { return gTitleScreen && gTitleScreen->state == 2; },
                    {600, 80}, {116, 304}, [] { return !gTitleScreen || gTitleScreen->state == 6; }};
        if (name == "exit menu")
            return {[&] { OpenOverGame(GameMode::ExitMenu); },
                    [] { return gExitMenuScreen && gExitMenuScreen->state == 3; }, {100, 100}, {400, 260},
                    [] { return !gExitMenuScreen || gExitMenuScreen->state != 3; }};
        if (name == "system menu")
            return {[&] { OpenOverGame(GameMode::SystemMenu); },
                    [] { return gSystemMenuScreen && gSystemMenuScreen->state == 4; }, {300, 300}, {747, 217},
                    [] { return !gSystemMenuScreen || gSystemMenuScreen->state != 4; }};
        // The second page's tab of the slot pages.
        if (name == "save screen")
            return {[&] { OpenOverGame(GameMode::Save); }, [] { return gSaveScreen && gSaveScreen->state == 3; },
                    {400, 40}, {679, 35}, [] { return gSaveScreen && gSaveScreen->page == 1; }};
        if (name == "load screen")
            return {[&] { OpenOverGame(GameMode::Load); }, [] { return gLoadScreen && gLoadScreen->state == 3; },
                    {400, 40}, {679, 35}, [] { return gLoadScreen && gLoadScreen->page == 1; }};
        // The accept button.
        if (name == "settings")
            return {[&] { OpenOverGame(GameMode::Settings); },
                    [] { return gSettingsScreen && gSettingsScreen->state == 3; }, {400, 560}, {728, 426},
                    [] { return !gSettingsScreen || gSettingsScreen->state != 3; }};
        // A tab of the gallery bar switches to that gallery.
        if (name == "event-picture gallery")
            return {[&] { sm->mode = GameMode::CgGallery; }, [=] { return inGallery(gCgGalleryScreen); }, {20, 300},
                    {540, 585}, [&] { return sm->mode == GameMode::SceneReplay; }};
        if (name == "scene replay gallery")
            return {[&] { sm->mode = GameMode::SceneReplay; }, [=] { return inGallery(gSceneReplayScreen); },
                    {20, 300}, {400, 585}, [&] { return sm->mode == GameMode::CgGallery; }};
        if (name == "music room")
            return {[&] { sm->mode = GameMode::MusicRoom; }, [=] { return inGallery(gMusicRoomScreen); }, {20, 300},
                    {400, 585}, [&] { return sm->mode == GameMode::CgGallery; }};
        // The persons tab.
        if (name == "notebook")
            return {[&] { OpenOverGame(GameMode::Notebook); }, [] { return gNotebookScene && gNotebookScene->state == 2; },
                    {400, 20}, {20, 200}, [] { return gNotebookScene && gNotebookScene->tab == 1; }};
        // The return button.
        if (name == "backlog")
            return {[&] {
                        std::strcpy(sm->backlogText[0], "a");
                        std::strcpy(sm->backlogText[1], "b");
                        sm->backlogCount = 2;
                        OpenOverGame(GameMode::Backlog);
                    },
                    [] { return gBacklogScreen && gBacklogScreen->state == 2; }, {790, 100}, {760, 585},
                    [] { return !gBacklogScreen || gBacklogScreen->state == 3; }};
        // The second of two choices.
        if (name == "choice menu")
            return {[&] {
                        ASSERT_NE(e->LoadScript("story02.s"), nullptr);
                        for (int i = 0; i < 2; ++i) {
                            const std::string text = platform::Utf8ToCp932(i == 0 ? "ロッカーへ" : "商店街へ");
                            e->choiceTexts[i] = new char[text.size() + 1]();
                            std::memcpy(e->choiceTexts[i], text.data(), text.size());
                            e->choiceLengths[i] = static_cast<uint8_t>(text.size());
                            e->choiceTargets[i] = 0;
                        }
                        e->choiceCount = 2;
                        OpenEngineMode(GameMode::Choice);
                    },
                    [&] { return EngineStep(GameMode::Choice, 1); }, {50, 50}, {400, 280},
                    [&] { return e->modeStep == 2 && e->choiceHover == 2; }};
        // The evening map's shopping street.
        if (name == "map")
            return {[&] {
                        e->mapPeriod = 17;
                        OpenEngineMode(GameMode::MapMove);
                    },
                    [&] { return EngineStep(GameMode::MapMove, 2); }, {100, 150}, {234, 256},
                    [&] { return e->modeStep == 3; }};
        // The map's side menu, slid out: a click between its first two
        // items, then its save item.
        if (name == "side menu")
            return {[&] {
                        e->mapPeriod = 17;
                        OpenEngineMode(GameMode::MapMove);
                    },
                    [&] {
                        if (!EngineStep(GameMode::MapMove, 2)) return false;
                        MoveTo(792, 520);
                        return e->sideMenuState == 2;
                    },
                    {760, 485}, {760, 519}, [&] { return sm->mode == GameMode::Save; }};
        // The shed's crate.
        if (name == "hot spots")
            return {[&] {
                        e->searchScene = 0;
                        OpenEngineMode(GameMode::Search);
                    },
                    [&] { return EngineStep(GameMode::Search, 2); }, {400, 560}, {200, 400},
                    [&] { return e->modeStep == 3; }};
        // Who hid the key: the first person of the list.
        if (name == "inference choice")
            return {[&] {
                        const uint8_t persons[] = {2, 6, 10, 11};
                        for (uint8_t id : persons) {
                            e->personList[e->personCount++] = id;
                            e->personName[id] = 1;
                        }
                        e->inferenceNumber = 2;
                        OpenEngineMode(GameMode::InferenceChoice);
                    },
                    [&] { return EngineStep(GameMode::InferenceChoice, 2); }, {300, 400}, {150, 115},
                    [&] { return e->inferAnswerCount == 1 && e->inferSelected[0] == 1; }};
        ADD_FAILURE() << "no row " << name;
        return {};
    }
};

TEST_P(ClickWhereMade, AClickOverNothingIsDroppedAndAClickOnAnItemActs) {
    const Row row = RowOf(GetParam());
    ASSERT_TRUE(row.open);
    row.open();
    MoveTo(row.nothing.x, row.nothing.y);
    ASSERT_TRUE(RunUntil(row.ready)) << "the screen never took input";
    EXPECT_TRUE(ScreenWaitOf(sm->mode).takesInput);

    // At rest a still screen becomes still within a few frames, and its
    // frames then show exactly what was presented.
    if (ScreenNamed(GetParam()).still) {
        for (int i = 0; i < 10 && FrameStillness().kind == ScreenStillness::Kind::kBusy; ++i) ASSERT_TRUE(Frame());
        const ScreenStillness rest = FrameStillness();
        ASSERT_NE(rest.kind, ScreenStillness::Kind::kBusy) << "the screen at rest never became still";
        const uint32_t* shown = platform::ReadWindowContents(window());
        const std::vector<uint32_t> presented(shown, shown + 800 * 600);
        for (int i = 0; i < 3; ++i) {
            const uint32_t step = rest.kind == ScreenStillness::Kind::kUntilTime
                                      ? FrameStillness().until - platform::TimeGetTime() - 1
                                      : 50;
            ASSERT_TRUE(Frame(step));
            const uint32_t* now = platform::ReadWindowContents(window());
            EXPECT_TRUE(std::equal(presented.begin(), presented.end(), now)) << "a still frame changed the picture";
            EXPECT_EQ(FrameStillness().kind, rest.kind);
        }
    }

    // A click over nothing, then the pointer only moves onto the item.
    Click(row.nothing.x, row.nothing.y);
    ASSERT_TRUE(Frame());
    EXPECT_FALSE(row.chosen());
    MoveTo((row.nothing.x + row.item.x) / 2, (row.nothing.y + row.item.y) / 2);
    ASSERT_TRUE(Frame());
    MoveTo(row.item.x, row.item.y);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    EXPECT_FALSE(row.chosen()) << "a click made over nothing acted on the item the pointer reached";
    EXPECT_EQ(gInputState->click, 0);

    // A click on the item chooses it.
    Click(row.item.x, row.item.y);
    EXPECT_TRUE(row.chosen());
}

// A press made while the screen opens (or, for the side menu, slides out)
// and let go before it takes input (a tap) is dropped; one still held when it
// takes input acts at its release on the item under the pointer. Where a
// click ends the opening early and is used up by that (the title's opening
// steps, the fades of the notebook, the map and the hot spots) it chooses
// nothing either way.
class PressDuringOpening : public ClickWhereMade {
protected:
    void Run(bool held) {
        const std::string name = GetParam();
        Row row = RowOf(name);
        ASSERT_TRUE(row.open);
        const bool sideMenu = name == "side menu";
        const bool endsOpening = name == "title" || name == "notebook" || name == "map" || name == "hot spots";
        if (sideMenu) row.ready = [&] { return e->sideMenuState == 2; };
        row.open();
        if (sideMenu) {
            // The map itself comes first; the side menu opens when the
            // pointer reaches its strip.
            MoveTo(row.nothing.x, row.nothing.y);
            ASSERT_TRUE(RunUntil([&] { return EngineStep(GameMode::MapMove, 2); }));
            MoveTo(792, 520);
            ASSERT_TRUE(Frame());
            ASSERT_EQ(e->sideMenuState, 1) << "the side menu is not sliding out";
        }
        Press(row.item.x, row.item.y);
        if (!held) Release();
        bool ready = false;
        for (int i = 0; i < 200 && !ready; ++i) {
            ASSERT_TRUE(Frame(20));
            ready = row.ready();
        }
        ASSERT_TRUE(ready) << "the screen never took input";
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
        EXPECT_FALSE(row.chosen()) << (held ? "a held press acted before its release" : "a tap made during the opening acted");
        if (held) Release();
        ASSERT_TRUE(Frame());
        EXPECT_EQ(row.chosen(), held && !endsOpening) << "the release of the press held into the screen";
        EXPECT_EQ(gInputState->click, 0);
    }
};

TEST_P(PressDuringOpening, HeldUntilTheScreenTakesInputItActsAtTheRelease) { Run(true); }
TEST_P(PressDuringOpening, TappedBeforeTheScreenTakesInputItIsDropped) { Run(false); }


// Every mode whose screen the frame asks whether it takes input has its rows
// above, and no other mode does.
TEST(ScreensThatPickByHover, EveryModeThatTakesInputIsInTheTable) {
    for (int m = 0; m < 256; ++m) {
        const GameMode mode = static_cast<GameMode>(m);
        const bool listed = std::any_of(std::begin(kScreenModes), std::end(kScreenModes),
                                        [&](const ScreenOfMode& s) { return s.mode == mode; });
        EXPECT_EQ(listed, PicksByHover(mode)) << "mode " << m;
    }
}

std::string ScreenName(const ::testing::TestParamInfo<const char*>& info) {
    std::string name;
    for (const char* c = info.param; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Screens, ClickWhereMade, ::testing::ValuesIn(kScreens), ScreenName);
INSTANTIATE_TEST_SUITE_P(Screens, PressDuringOpening, ::testing::ValuesIn(kScreens), ScreenName);

// A right click (or Escape) acts only on the screen it was made on: made while
// a sequence runs that does not read it (the announcement card, the first
// viewing of the epilogue, a staff roll that cannot be skipped yet, a
// transition of the script), it neither opens the system menu nor hides the
// window at the message that follows. Held, the right button stays a level.
class CancelWhereMade : public DemoPointerTest {
protected:
    void StartScript(const std::string& text) {
        tooling::AssembleResult r = tooling::AssembleScript(text);
        ASSERT_TRUE(r.ok) << r.error;
        const auto stored = ScriptFile::Complemented(r.bytes);
        ASSERT_TRUE(e->InstallScript("t.s", stored.data(), stored.size()));
        sm->mode = GameMode::RunScript;
    }
    // Frames of ms each until the predicate holds, at most n.
    bool RunFor(const std::function<bool()>& pred, int n, uint32_t ms) {
        for (int i = 0; i < n; ++i) {
            if (pred()) return true;
            if (!Frame(ms)) return false;
        }
        return pred();
    }
    bool WaitingAtMessage() { return sm->mode == GameMode::Message && e->modeStep == 3; }
};

TEST_F(CancelWhereMade, ARightClickOnASequenceThatIgnoresItActsOnNothingLater) {
    struct Case {
        const char* what;
        const char* enter;  // the script's lines that start the sequence
        GameMode mode;
        bool escape;    // Escape instead of the right button
        bool cutShort;  // its lines wait for voices the test does not play: it hands back to the script early
    };
    const Case cases[] = {
        {"announcement card", "SetMode 46\n", GameMode::AnnouncementCard, false, false},
        {"epilogue, first viewing", "SetMode 28\n", GameMode::Epilogue, false, true},
        {"staff roll that cannot be skipped yet", "SetMode 27\n", GameMode::StaffRollA, false, false},
        {"transition", "LoadBackground 1, \"bg_office.bmp\"\nTransition 0, 4000\n", GameMode::Transition, true,
         false},
    };
    for (const Case& c : cases) {
        for (uint8_t action : {uint8_t{0}, uint8_t{1}}) {  // the system menu, hiding the window
            SCOPED_TRACE(std::string(c.what) + (action ? ", right click hides" : ", right click opens the menu"));
            std::memset(gSystemData.endingFlags, 0, sizeof gSystemData.endingFlags);
            gSystemData.rightClickAction = action;
            e->windowStyle = 0;
            e->windowHidden = 0;
            e->modeStep = 0;
            StartScript(std::string(c.enter) + "ShowMessage \"a\"\nstay:\nJump stay\n");
            ASSERT_TRUE(RunFor([&] { return sm->mode == c.mode; }, 20, 16));
            for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame(100));
            ASSERT_EQ(sm->mode, c.mode);
            if (c.escape) {
                platform::InjectKey(platform::kKeyEscape, true);
                platform::InjectKey(platform::kKeyEscape, false);
                Pump();
                ASSERT_TRUE(Frame());
            } else {
                RightClick();
            }
            EXPECT_EQ(sm->mode, c.mode) << "the sequence does not answer a cancel";
            EXPECT_EQ(gInputState->cancel, 0);
            if (c.cutShort) {
                for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame(100));
                ASSERT_EQ(sm->mode, c.mode);
                sm->mode = GameMode::RunScript;
            }
            ASSERT_TRUE(RunFor([&] { return WaitingAtMessage(); }, 3000, 100)) << "the message never came";
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
            EXPECT_EQ(sm->mode, GameMode::Message);
            EXPECT_EQ(e->windowHidden, 0);
            // Leave the message for the next case.
            sm->mode = GameMode::Hold;
            ASSERT_TRUE(Frame());
            e->modeStep = 0;
        }
    }
}

TEST_F(CancelWhereMade, AHeldRightButtonStaysSetUntilItIsLetGo) {
    gSystemData.rightClickAction = 0;
    StartScript("SetMode 46\nShowMessage \"a\"\nstay:\nJump stay\n");
    ASSERT_TRUE(RunFor([&] { return sm->mode == GameMode::AnnouncementCard; }, 20, 16));
    platform::InjectButton(platform::kKeyRButton, true);
    Pump();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame(100));
    EXPECT_EQ(gInputState->cancel, 1) << "held, the right button counts as held";
    platform::InjectButton(platform::kKeyRButton, false);
    Pump();
    ASSERT_TRUE(Frame(100));
    EXPECT_EQ(gInputState->cancel, 0);
    ASSERT_TRUE(RunFor([&] { return WaitingAtMessage(); }, 3000, 100));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(sm->mode, GameMode::Message);
}

// A press or a right click made while a screen closes is kept only while the
// screen is there: it does not reach the message the screen goes back to.
TEST_F(CancelWhereMade, APressOrRightClickWhileAScreenClosesDoesNotReachTheGame) {
    gSystemData.rightClickAction = 0;
    for (bool right : {false, true}) {
        SCOPED_TRACE(right ? "right click" : "left press");
        e->modeStep = 0;
        StartScript("ShowMessage \"a\"\nShowMessage \"b\"\nstay:\nJump stay\n");
        ASSERT_TRUE(RunFor([&] { return WaitingAtMessage(); }, 50, 16));
        const int backlog = sm->backlogCount;
        OpenOverGame(GameMode::ExitMenu);
        MoveTo(100, 100);
        ASSERT_TRUE(RunUntil([] { return gExitMenuScreen && gExitMenuScreen->state == 3; }));
        Click(538, 375);  // the menu's own back item: the menu fades back to the game
        ASSERT_TRUE(gExitMenuScreen);
        ASSERT_EQ(gExitMenuScreen->state, 4);
        ASSERT_TRUE(Frame(100));
        if (right) RightClick();
        else Press(400, 300);
        ASSERT_TRUE(RunFor([&] { return sm->mode == GameMode::Message; }, 100, 16));
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
        EXPECT_TRUE(WaitingAtMessage()) << "the message went on or left";
        EXPECT_EQ(sm->backlogCount, backlog);
        EXPECT_EQ(e->windowHidden, 0);
        if (!right) Release();
        ASSERT_TRUE(Frame());
        sm->mode = GameMode::Hold;
        ASSERT_TRUE(Frame());
    }
}

// While auto mode runs a right click means stop: made during a transition,
// it stops auto mode at the next message, and does nothing else there.
TEST_F(CancelWhereMade, ARightClickWhileAutoModeRunsStopsItAtTheNextMessage) {
    gSystemData.rightClickAction = 0;
    e->autoMode = 1;
    StartScript("LoadBackground 1, \"bg_office.bmp\"\nTransition 0, 4000\nShowMessage \"a\"\nstay:\nJump stay\n");
    ASSERT_TRUE(RunFor([&] { return sm->mode == GameMode::Transition; }, 20, 16));
    ASSERT_TRUE(Frame(500));
    RightClick();
    ASSERT_EQ(sm->mode, GameMode::Transition);
    ASSERT_TRUE(RunFor([&] { return sm->mode == GameMode::Message; }, 200, 100));
    ASSERT_TRUE(Frame());
    EXPECT_EQ(e->autoMode, 0);
    EXPECT_EQ(gInputState->cancel, 0);
    ASSERT_TRUE(RunFor([&] { return WaitingAtMessage(); }, 50, 16));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
    EXPECT_EQ(sm->mode, GameMode::Message);
    EXPECT_EQ(e->windowHidden, 0);
}

// The click that ends the title's button cascade is handed on to the menu's
// first frame, where it chooses the button under the pointer; over no button
// it is dropped there, and reaching a button later chooses nothing.
TEST_F(DemoPointerTest, TheClickThatEndsTheTitleCascadeActsOnlyWhereItWasMade) {
    const struct {
        Point at;
        uint8_t chosen;  // 0 none
    } cases[] = {{{116, 304}, 1}, {{600, 80}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        sm->mode = GameMode::Title;
        HoldCtrl();
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());  // the build and the opening's steps 0 to 3
        HoldCtrl(false);
        ASSERT_TRUE(gTitleScreen);
        ASSERT_EQ(gTitleScreen->introStep, 4);
        ASSERT_TRUE(Frame(100));
        Click(c.at.x, c.at.y);
        EXPECT_EQ(gTitleScreen->state, 2);
        EXPECT_EQ(gInputState->click, 1);  // kept for the menu's first frame
        ASSERT_TRUE(Frame());
        EXPECT_EQ(gInputState->click, 0);
        MoveTo(116, 304);
        ASSERT_TRUE(Frame());
        EXPECT_EQ(gTitleScreen->state, c.chosen ? 6 : 2);
        EXPECT_EQ(gTitleScreen->hoverItem, c.chosen ? c.chosen : 1);
        // Leave the title for the next case.
        sm->mode = GameMode::Hold;
        ASSERT_TRUE(Frame());
        ASSERT_FALSE(gTitleScreen);
    }
}

// The pacing modes a sequence may be reached in: none, auto, skip.
struct Pacing {
    const char* name;
    uint8_t autoMode;
    uint8_t skipMode;
};
const Pacing kPacings[] = {{"normal", 0, 0}, {"auto mode", 1, 0}, {"skip mode", 0, 1}};

// A sequence reads a left click only in its last hold ("on time or click"):
// one made at any other moment is dropped with its frame, so the hold still
// lasts its full time; a click made in the hold, or the left button held
// down as it begins, ends it at once.
TEST_F(CancelWhereMade, AClickASequenceDoesNotReadNeverCutsItsLastHoldShort) {
    struct Case {
        const char* what;
        const char* enter;
        GameMode mode;
        uint32_t holdMs;
        std::function<bool()> inHold;
        std::function<void(uint32_t now)> toHold;  // the scene put at the start of its last hold
    };
    const Case cases[] = {
        {"first preview", "SetMode 32\n", GameMode::Trailer, 2000,
         [] { return gTrailerScene && gTrailerScene->phase == 8; },
         [](uint32_t now) { gTrailerScene->phase = 8, gTrailerScene->step = 0, gTrailerScene->stepStartTime = now; }},
        {"second preview", "SetMode 33\n", GameMode::SecondTrailer, 5000,
         [] { return gSecondTrailerScene && gSecondTrailerScene->phase == 3; },
         [](uint32_t now) {
             gSecondTrailerScene->phase = 3, gSecondTrailerScene->step = 0, gSecondTrailerScene->stepStartTime = now;
         }},
        {"epilogue", "SetMode 28\n", GameMode::Epilogue, 3500,
         [] { return gEpilogueScene && gEpilogueScene->state == 3; },
         [](uint32_t now) { gEpilogueScene->state = 3, gEpilogueScene->stepStartTime = now; }},
        {"staff roll A", "SetMode 27\n", GameMode::StaffRollA, 3500,
         [] { return gStaffRollSceneA && gStaffRollSceneA->state == 3; },
         [](uint32_t now) { gStaffRollSceneA->state = 3, gStaffRollSceneA->stepStartTime = now; }},
        {"staff roll D", "SetMode 31\n", GameMode::StaffRollD, 3500,
         [] { return gStaffRollSceneD && gStaffRollSceneD->state == 3; },
         [](uint32_t now) { gStaffRollSceneD->state = 3, gStaffRollSceneD->stepStartTime = now; }},
    };
    std::memset(gSystemData.endingFlags, 0, sizeof gSystemData.endingFlags);
    for (const Case& c : cases) {
        for (const Pacing& pacing : kPacings) {
            SCOPED_TRACE(std::string(c.what) + ", " + pacing.name);
            e->autoMode = pacing.autoMode;
            e->skipMode = pacing.skipMode;
            e->modeStep = 0;
            StartScript(std::string(c.enter) + "ShowMessage \"a\"\nstay:\nJump stay\n");
            ASSERT_TRUE(RunFor([&] { return sm->mode == c.mode; }, 20, 16));
            for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame(100));
            Click(400, 300);
            ASSERT_EQ(sm->mode, c.mode);
            ASSERT_FALSE(c.inHold());
            EXPECT_EQ(gInputState->click, 0) << "a click the sequence did not read outlived its frame";

            const uint32_t start = platform::TimeGetTime();
            c.toHold(start);
            ASSERT_TRUE(RunFor([&] { return !c.inHold(); }, static_cast<int>(c.holdMs / 100) + 20, 100));
            EXPECT_GE(platform::TimeGetTime() - start, c.holdMs) << "the hold was cut short";

            // In the hold a click ends it in the frame that sees it.
            ASSERT_EQ(sm->mode, c.mode);
            c.toHold(platform::TimeGetTime());
            ASSERT_TRUE(Frame(100));
            ASSERT_TRUE(c.inHold());
            Click(400, 300);
            EXPECT_FALSE(c.inHold()) << "a click in the hold";

            // A left button already held down as the hold begins ends it too.
            ASSERT_EQ(sm->mode, c.mode);
            Press(400, 300);
            ASSERT_TRUE(Frame(100));
            c.toHold(platform::TimeGetTime());
            ASSERT_TRUE(Frame(100));
            EXPECT_FALSE(c.inHold()) << "a button held as the hold began";
            Release();

            sm->mode = GameMode::Hold;
            ASSERT_TRUE(Frame());
        }
    }
    e->autoMode = e->skipMode = 0;
}

// While skip or auto mode runs, a right click that nothing read in its frame
// is for the next message alone: a preview that comes first plays on (it is
// not skipped), and the message stops the mode, with no menu and the window
// shown.
TEST_F(CancelWhereMade, ARightClickWhileSkipOrAutoRunsSkipsNoPreviewAndStopsTheModeAtTheMessage) {
    gSystemData.rightClickAction = 0;
    for (const Pacing& pacing : kPacings) {
        if (!pacing.autoMode && !pacing.skipMode) continue;
        SCOPED_TRACE(pacing.name);
        e->autoMode = pacing.autoMode;
        e->skipMode = pacing.skipMode;
        e->modeStep = 0;
        sm->mode = GameMode::Hold;
        ASSERT_TRUE(Frame());
        RightClick();  // nothing reads it in this frame
        StartScript("SetMode 33\nShowMessage \"a\"\nstay:\nJump stay\n");
        ASSERT_TRUE(RunFor([&] { return sm->mode == GameMode::SecondTrailer; }, 20, 16));
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(Frame(100));
        ASSERT_EQ(sm->mode, GameMode::SecondTrailer) << "the preview took the right click";
        ASSERT_TRUE(gSecondTrailerScene);
        EXPECT_GT(gSecondTrailerScene->phase, 0);
        gSecondTrailerScene->phase = 5;  // its finish
        ASSERT_TRUE(RunFor([&] { return sm->mode == GameMode::Message; }, 50, 16));
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(Frame());
        EXPECT_EQ(e->autoMode, 0);
        EXPECT_EQ(e->skipMode, 0);
        EXPECT_EQ(sm->mode, GameMode::Message);
        EXPECT_EQ(e->windowHidden, 0);
        EXPECT_EQ(gInputState->cancel, 0);
        sm->mode = GameMode::Hold;
        ASSERT_TRUE(Frame());
    }
}

// Nor does a choice or the map take that right click: neither opens the
// system menu on it.
class CancelForTheMessage : public ClickWhereMade {};

TEST_P(CancelForTheMessage, AScreenNeverTakesARightClickMadeWhileSkipOrAutoRan) {
    gSystemData.rightClickAction = 0;
    for (const Pacing& pacing : kPacings) {
        if (!pacing.autoMode && !pacing.skipMode) continue;
        SCOPED_TRACE(pacing.name);
        e->autoMode = pacing.autoMode;
        e->skipMode = pacing.skipMode;
        sm->mode = GameMode::Hold;
        ASSERT_TRUE(Frame());
        RightClick();  // nothing reads it in this frame
        const Row row = RowOf(GetParam());
        ASSERT_TRUE(row.open);
        for (char*& text : e->choiceTexts) {
            delete[] text;
            text = nullptr;
        }
        row.open();
        const GameMode screen = sm->mode;
        MoveTo(row.nothing.x, row.nothing.y);
        for (int i = 0; i < 100 && !row.ready(); ++i) ASSERT_TRUE(Frame(50));
        ASSERT_TRUE(row.ready()) << "the screen never took input";
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame());
        EXPECT_EQ(sm->mode, screen) << "the screen acted on the right click";
        EXPECT_FALSE(gSystemMenuScreen);
        sm->mode = GameMode::Hold;
        ASSERT_TRUE(Frame());
    }
    e->autoMode = e->skipMode = 0;
}

const char* const kCancelReaders[] = {"choice menu", "map"};
INSTANTIATE_TEST_SUITE_P(Screens, CancelForTheMessage, ::testing::ValuesIn(kCancelReaders), ScreenName);

// The window buttons that open a screen, clicked twice (the second press
// 250 ms after the first, while the button plays its press, or, for the
// backlog, which opens at once, while the backlog fades in): the screen opens
// and the second click does nothing there. Held down instead, the second
// press clicks at its release on what lies under the pointer by then.
struct ButtonRow {
    const char* name;
    uint8_t button;
    GameMode mode;
    std::function<bool()> ready;  // the screen takes input, nothing chosen
    Point item;
    std::function<bool()> chosen;
};

class DoubleClickOnAWindowButton : public CancelWhereMade, public ::testing::WithParamInterface<int> {
public:
    static std::vector<ButtonRow> Rows() {
        auto slotPage = [](SlotPageScreen* s) { return s && s->state == SlotPageScreen::kInput && s->page == 0; };
        return {
            {"save", 3, GameMode::Save, [=] { return slotPage(gSaveScreen); }, {679, 35},
             [] { return gSaveScreen && gSaveScreen->page == 1; }},
            {"load", 4, GameMode::Load, [=] { return slotPage(gLoadScreen); }, {679, 35},
             [] { return gLoadScreen && gLoadScreen->page == 1; }},
            {"settings", 5, GameMode::Settings, [] { return gSettingsScreen && gSettingsScreen->state == 3; },
             {728, 426}, [] { return !gSettingsScreen || gSettingsScreen->state != 3; }},
            {"exit menu", 6, GameMode::ExitMenu, [] { return gExitMenuScreen && gExitMenuScreen->state == 3; },
             {538, 375}, [] { return !gExitMenuScreen || gExitMenuScreen->state != 3; }},
            {"backlog", 8, GameMode::Backlog, [] { return gBacklogScreen && gBacklogScreen->state == 2; },
             {760, 585}, [] { return !gBacklogScreen || gBacklogScreen->state == 3; }},
            {"notebook", 10, GameMode::Notebook,
             [] { return gNotebookScene && gNotebookScene->state == 2 && gNotebookScene->tab != 1; }, {20, 200},
             [] { return gNotebookScene && gNotebookScene->tab == 1; }},
        };
    }
protected:
    // The message waits; the pointer is on the button, which is clicked once
    // and pressed again 250 ms later.
    void PressTwice(const ButtonRow& row, bool holdSecond) {
        gSystemData.rightClickAction = 0;
        e->windowStyle = 0;
        e->modeStep = 0;
        StartScript("ShowMessage \"a\"\nstay:\nJump stay\n");
        ASSERT_TRUE(RunFor([&] { return WaitingAtMessage(); }, 50, 16));
        const Rect32& hot = gWindowButtonHotRects[row.button];
        const Point at{(hot.left + hot.right) / 2, (hot.top + hot.bottom) / 2};
        MoveTo(at.x, at.y);
        ASSERT_TRUE(Frame());
        ASSERT_EQ(e->windowButtonHover, row.button) << "the pointer is not on the button";
        Click(at.x, at.y);
        ASSERT_TRUE(e->buttonIndex == row.button || sm->mode == row.mode) << "the click missed the button";
        for (int t = 0; t < 250; t += 50) ASSERT_TRUE(Frame(50));
        Press(at.x, at.y);
        if (!holdSecond) Release();
        ASSERT_TRUE(Frame());
    }
};

TEST_P(DoubleClickOnAWindowButton, OpensTheScreenAndDoesNothingMore) {
    const ButtonRow row = Rows()[size_t(GetParam())];
    PressTwice(row, false);
    ASSERT_TRUE(RunFor([&] { return sm->mode == row.mode && row.ready(); }, 200, 20)) << "the screen did not open";
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Frame(50));
    EXPECT_EQ(sm->mode, row.mode);
    EXPECT_TRUE(row.ready()) << "the second click acted on the screen";
    EXPECT_EQ(gInputState->click, 0);
}

TEST_P(DoubleClickOnAWindowButton, ASecondPressHeldClicksAtItsRelease) {
    const ButtonRow row = Rows()[size_t(GetParam())];
    PressTwice(row, true);
    MoveTo(row.item.x, row.item.y);
    ASSERT_TRUE(RunFor([&] { return sm->mode == row.mode && row.ready(); }, 200, 20)) << "the screen did not open";
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Frame(50));
    EXPECT_TRUE(row.ready()) << "the held press acted before its release";
    Release();
    ASSERT_TRUE(Frame());
    EXPECT_TRUE(row.chosen()) << "the release chose nothing";
}

INSTANTIATE_TEST_SUITE_P(Buttons, DoubleClickOnAWindowButton, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = DoubleClickOnAWindowButton::Rows()[size_t(info.param)].name;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });

}  // namespace
