#include "tests/support/RuntimeFixture.h"

#include "frame/InputState.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "screens/CgGalleryScreen.h"
#include "screens/LoadScreen.h"
#include "screens/MusicRoomScreen.h"
#include "screens/SaveScreen.h"
#include "screens/SceneReplayScreen.h"
#include "screens/SettingsScreen.h"
#include "screens/SystemMenuScreen.h"
#include "screens/TitleIntroScene.h"
#include "screens/TitleScreen.h"
#include "script/SceneEngine.h"
#include "script/message/BacklogScreen.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using FrameTest = RuntimeTest;

TEST_F(FrameTest, StartUpLeavesTheLogoIntroCurrentWithEveryRecord) {
    EXPECT_EQ(gSceneManager->mode, GameMode::TitleIntro);
    EXPECT_NE(gSceneEngine, nullptr);
    EXPECT_NE(gInputState, nullptr);
    EXPECT_NE(gKeyState, nullptr);
    EXPECT_EQ(gSceneManager->hwnd, window());
    EXPECT_EQ(gSceneManager->dirtyRect, (Rect32{0, 0, 800, 600}));
    EXPECT_EQ(gSceneManager->backlogCount, 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder_.path() / "save"));
    EXPECT_NE(gImageSlots[kBackSurfaceSlot], nullptr);
    EXPECT_NE(gImageSlots[kSceneSlot], nullptr);
}

TEST_F(FrameTest, PaintPresentsTheBackSurface) {
    ASSERT_NE(gImageSlots[kBackSurfaceSlot], nullptr);
    gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, 0x123456);
    gImageSlots[kBackSurfaceSlot]->FillRect(10, 20, 5, 5, 0x00FF00);
    gSceneManager->mode = GameMode::Unused7;
    gSceneManager->Frame();  // invalidates the dirty rectangle
    ASSERT_TRUE(Pump());
    const uint32_t* c = platform::WindowContents(window());
    EXPECT_EQ(c[0] & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(c[20 * 800 + 10] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(c[599 * 800 + 799] & 0xFFFFFF, 0x123456u);
}

TEST_F(FrameTest, ModeObjectLivesFromTheFirstFrameOfItsModeToTheEndOfTheFrameThatLeftIt) {
    // Frame 1 makes the intro object, which lives until the frame of its
    // hand-over to the title (the eleventh with skip-effects on) deletes it;
    // the title's object is not made yet.
    EXPECT_EQ(gTitleIntroScene, nullptr);
    gSceneEngine->skipEffects = 1;
    gSceneManager->Frame();
    TitleIntroScene* intro = gTitleIntroScene;
    ASSERT_NE(intro, nullptr);
    for (int frame = 2; frame <= 10; ++frame) {
        gSceneManager->Frame();
        EXPECT_EQ(gTitleIntroScene, intro);
    }
    gSceneManager->Frame();
    EXPECT_EQ(gSceneManager->mode, GameMode::Title);
    EXPECT_EQ(gTitleIntroScene, nullptr);
    EXPECT_EQ(gTitleScreen, nullptr);
    gSceneEngine->skipEffects = 0;

    // A mode whose object stays current keeps the same object frame after
    // frame (its handler replaced, so it cannot leave the mode itself).
    SetModeHandlerOverride(GameMode::Settings, [](SceneManager&) {});
    gSceneManager->mode = GameMode::Settings;
    gSceneManager->Frame();
    SettingsScreen* settings = gSettingsScreen;
    ASSERT_NE(settings, nullptr);
    gSceneManager->Frame();
    EXPECT_EQ(gSettingsScreen, settings);

    // Leaving the mode from outside a handler: the object goes at the end of
    // the next frame, the new mode's object is made at its start.
    SetModeHandlerOverride(GameMode::Settings, nullptr);
    SetModeHandlerOverride(GameMode::Backlog, [](SceneManager&) {});
    gSceneManager->mode = GameMode::Backlog;
    gSceneManager->Frame();
    EXPECT_EQ(gSettingsScreen, nullptr);
    EXPECT_NE(gBacklogScreen, nullptr);
    SetModeHandlerOverride(GameMode::Backlog, nullptr);

    // A movie mode whose file is missing gets a player that ends the mode in
    // its first frame, and the same frame deletes it.
    gSceneManager->mode = GameMode::StaffRollMovie;
    gSceneManager->Frame();
    EXPECT_EQ(gBacklogScreen, nullptr);
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    EXPECT_EQ(gStaffRollMoviePlayer, nullptr);
    platform::DestroyWindow(window());
    int code = -1;
    EXPECT_FALSE(Pump(&code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(gStaffRollMoviePlayer, nullptr);
    EXPECT_EQ(gSceneManager, nullptr);
    EXPECT_EQ(gSceneEngine, nullptr);
    EXPECT_EQ(gInputState, nullptr);
    EXPECT_EQ(gImageSlots[kBackSurfaceSlot], nullptr);
}

TEST_F(FrameTest, LogoIntroAndTitleLeadToTheStory) {
    // Skip-effects passes the intro and the title's animations; a click on
    // the first item starts a new game.
    gSceneEngine->skipEffects = 1;
    platform::InjectMouseMove(100, 300);
    ASSERT_TRUE(Pump());
    int frames = 0;
    for (; frames < 40 && gSceneManager->mode != GameMode::RunScript; ++frames) {
        if (gTitleScreen && gTitleScreen->state == 2) {
            platform::InjectButton(platform::kKeyLButton, true);
            platform::InjectButton(platform::kKeyLButton, false);
        }
        ASSERT_TRUE(Pump());
        platform::AdvanceClock(16);
        gSceneManager->Frame();
    }
    // Eleven intro frames, the title's build and five animation steps, the
    // choice, the zoom, the fade to black and the new game.
    EXPECT_EQ(frames, 11 + 6 + 4);
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    EXPECT_EQ(gTitleScreen, nullptr);
    EXPECT_STREQ(gSceneManager->scriptName, "start.s");
}

TEST_F(FrameTest, EveryModeWithoutAHandlerOnlyPacesAndStays) {
    const uint8_t unhandled[] = {7, 12, 13, 20, 21, 22, 34, 43, 45, 47, 48, 49, 61, 200, 255};
    for (uint8_t value : unhandled) {
        ASSERT_TRUE(Pump());
        gImageSlots[kBackSurfaceSlot]->FillRect(15, 25, 1, 1, value);
        gSceneManager->dirtyRect = Rect32{10, 20, 30, 40};
        gSceneManager->mode = static_cast<GameMode>(value);
        gSceneManager->Frame();
        EXPECT_EQ(ModeByte(gSceneManager->mode), value);
        // The pacing still painted the dirty rectangle, within the frame: no
        // paint is left waiting.
        EXPECT_EQ(platform::ReadWindowContents(window())[25 * 800 + 15] & 0xFFFFFF, value) << int(value);
        platform::Message m;
        EXPECT_FALSE(platform::PeekMessage(m)) << int(value);
    }
    // The window still answers: closing works.
    platform::SetMessageBoxAnswer([](const platform::RecordedMessageBox&) { return int(platform::kIdOk); });
    platform::InjectCloseRequest();
    int code = -1;
    EXPECT_FALSE(Pump(&code));
    EXPECT_EQ(code, 0);
}

SettingsScreen* gSettingsSeenByQuitHandler = nullptr;
void QuitHandler(SceneManager& manager) {
    gSettingsSeenByQuitHandler = gSettingsScreen;
    platform::DestroyWindow(manager.hwnd);
}

TEST_F(FrameTest, HandlerThatDestroysTheWindowEndsTheFrameAndTheLoopTearsDown) {
    SetModeHandlerOverride(GameMode::Settings, [](SceneManager&) {});
    gSceneManager->mode = GameMode::Settings;
    gSceneManager->Frame();
    SetModeHandlerOverride(GameMode::Settings, nullptr);
    ASSERT_NE(gSettingsScreen, nullptr);
    ASSERT_TRUE(Pump());

    // The quit happens in a mode whose handler is replaced; the settings
    // object of the previous mode would be deleted by the rest of the frame.
    SetModeHandlerOverride(GameMode::Unused7, QuitHandler);
    gSceneManager->mode = GameMode::Unused7;
    gSceneManager->Frame();
    SetModeHandlerOverride(GameMode::Unused7, nullptr);
    EXPECT_NE(gSettingsSeenByQuitHandler, nullptr);
    // The frame ended at once: nothing was deleted and nothing invalidated.
    ASSERT_NE(gSceneManager, nullptr);
    EXPECT_NE(gSettingsScreen, nullptr);
    // The loop then runs the destroy message, which deletes everything, and ends.
    int code = -1;
    EXPECT_FALSE(RunFrameStep(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(gSceneManager, nullptr);
    EXPECT_EQ(gSettingsScreen, nullptr);
    EXPECT_EQ(platform::MainWindow(), nullptr);
}

TEST_F(FrameTest, AScreenThatReadInputAndStaysStillLetsThePacingSleepUntilInput) {
    // The frame asks the screen's description before its frame whether it
    // takes input, and after it what it shows until input: only a frame
    // that took input and stayed in its mode can be still.
    struct Run {
        ScreenWait before, after;
        bool leaves;
    };
    static Run run{};
    static bool handled = false;
    SetScreenWaitOverride(GameMode::Save, [] { return handled ? run.after : run.before; });
    SetModeHandlerOverride(GameMode::Save, [](SceneManager& sm) {
        handled = true;
        if (run.leaves) sm.mode = GameMode::RunScript;
    });
    const ScreenWait still = ScreenWait::Input(ScreenStillness::UntilInput());
    const struct {
        const char* what;
        Run run;
        ScreenStillness::Kind kind;
    } cases[] = {
        {"read input and stays still", {still, still, false}, ScreenStillness::Kind::kUntilInput},
        {"still until a time", {still, ScreenWait::Input(ScreenStillness::UntilTime(5000)), false},
         ScreenStillness::Kind::kUntilTime},
        {"came into its input state in the frame", {ScreenWait::None(), still, false}, ScreenStillness::Kind::kBusy},
        {"left its input state", {still, ScreenWait::None(), false}, ScreenStillness::Kind::kBusy},
        {"left its mode", {still, still, true}, ScreenStillness::Kind::kBusy},
        {"takes input but moves", {ScreenWait::Input(), ScreenWait::Input(), false}, ScreenStillness::Kind::kBusy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gSceneManager->mode = GameMode::Save;
        run = c.run;
        handled = false;
        gSceneManager->Frame();
        EXPECT_EQ(FrameStillness().kind, c.kind);
    }
    // Every other mode takes no input and is busy, whatever a test says.
    SetScreenWaitOverride(GameMode::Message, [] { return ScreenWait::Input(ScreenStillness::UntilInput()); });
    EXPECT_EQ(ScreenWaitOf(GameMode::Message), ScreenWait::None());
    SetScreenWaitOverride(GameMode::Message, nullptr);
    SetScreenWaitOverride(GameMode::Save, nullptr);
    SetModeHandlerOverride(GameMode::Save, nullptr);
    gSceneManager->mode = GameMode::RunScript;
    gSceneManager->DeleteOtherModeObjects();
}

// A still frame presents what it drew before it sleeps: the hover it drew is
// on the screen when the frame returns, with no paint left for later.
TEST_F(FrameTest, AStillFramePresentsWhatItDrewBeforeItSleeps) {
    SetScreenWaitOverride(GameMode::Save, [] { return ScreenWait::Input(ScreenStillness::UntilInput()); });
    SetModeHandlerOverride(GameMode::Save, [](SceneManager& sm) {
        gImageSlots[kBackSurfaceSlot]->FillRect(100, 200, 10, 10, 0x00FF00);
        sm.dirtyRect = {0, 0, 800, 600};
    });
    gSceneManager->mode = GameMode::Save;
    gSceneManager->Frame();
    EXPECT_EQ(FrameStillness().kind, ScreenStillness::Kind::kUntilInput);
    const uint32_t* c = platform::ReadWindowContents(window());
    EXPECT_EQ(c[205 * 800 + 105] & 0xFFFFFF, 0x00FF00u) << "drawn but not presented before the sleep";
    SetScreenWaitOverride(GameMode::Save, nullptr);
    SetModeHandlerOverride(GameMode::Save, nullptr);
    gSceneManager->mode = GameMode::RunScript;
    gSceneManager->DeleteOtherModeObjects();
}

TEST(PaceFrameTable, DrawingCallsAndSleepByModeAndSkipState) {
    struct Row {
        GameMode mode;
        bool ctrl, skipAll, skipMode, read, windowDuringTransition;
        PacePlan plan;  // click, compose, window, button, sleep
    };
    const PacePlan messagePass{true, true, true, false, 8};
    const PacePlan messageSkip{true, true, true, false, 0};
    const Row rows[] = {
        {GameMode::Message, false, false, false, false, false, messagePass},
        {GameMode::Message, true, false, false, false, false, messageSkip},
        {GameMode::Message, false, true, false, false, false, messageSkip},
        {GameMode::Message, false, false, true, true, false, messageSkip},
        {GameMode::Message, false, false, true, false, false, messagePass},   // skip mode, unread
        {GameMode::Message, false, false, false, true, false, messagePass},   // read, no skip
        {GameMode::PageWait, false, false, false, false, false, messagePass},
        {GameMode::PageWait, true, false, false, false, false, messageSkip},
        {GameMode::Transition, false, false, false, false, false, {false, false, true, false, 0}},
        {GameMode::Transition, false, false, false, false, true, {false, false, true, true, 0}},
        {GameMode::PicturePan, false, false, false, false, true, {false, false, true, false, 0}},
        {GameMode::CrossfadeUnderWindow, false, false, false, false, false, {false, false, true, false, 0}},
        {GameMode::Hold, false, false, false, false, false, {false, false, true, false, 0}},
        {GameMode::TimedWait, true, false, false, false, false, {true, false, true, false, 0}},
        {GameMode::WaitForSprites, false, false, false, false, false, {true, true, false, false, 0}},
        {GameMode::RunScript, false, false, false, false, false, {false, false, false, false, 0}},
        {GameMode::LogMessage, false, false, false, false, false, {false, false, false, false, 0}},
        {GameMode::OpeningMovie, true, false, false, false, false, {false, false, false, false, 1}},
        {GameMode::StaffRollMovie, false, false, false, false, false, {false, false, false, false, 1}},
        {GameMode::Title, true, true, true, true, false, {false, false, false, false, 8}},
        {GameMode::Choice, false, false, false, false, false, {false, false, false, false, 8}},
        {GameMode::Unused7, false, false, false, false, false, {false, false, false, false, 8}},
        {static_cast<GameMode>(99), false, false, false, false, false, {false, false, false, false, 8}},
    };
    for (const Row& r : rows) {
        PaceInputs in{r.mode, r.ctrl, r.skipAll, r.skipMode, r.read, r.windowDuringTransition};
        PacePlan got = PlanPace(in);
        EXPECT_EQ(got, r.plan) << "mode " << int(ModeByte(r.mode)) << " ctrl " << r.ctrl << " skipAll " << r.skipAll
                               << " skipMode " << r.skipMode << " read " << r.read;
    }
}

void FillRow(char* row, const char* text) {
    std::memset(row, 0, kBacklogRowBytes);
    std::snprintf(row, kBacklogRowBytes, "%s", text);
}

// A writer as the message modes are: make room, fill the row, commit.
void Commit(SceneManager& sm, int n) {
    sm.PrepareBacklogRow();
    char text[64];
    std::snprintf(text, sizeof text, "text %d", n);
    FillRow(sm.backlogText[sm.backlogCount], text);
    std::snprintf(text, sizeof text, "speaker %d", n);
    FillRow(sm.backlogSpeaker[sm.backlogCount], text);
    std::snprintf(text, sizeof text, "voice %d", n);
    FillRow(sm.backlogVoice[sm.backlogCount], text);
    sm.backlogCount += 1;
}

TEST(Backlog, The251stEntryShiftsTheHistoryByOneRow) {
    auto sm = std::make_unique<SceneManager>(nullptr, nullptr);
    for (int n = 0; n < 250; ++n) Commit(*sm, n);
    EXPECT_EQ(sm->backlogCount, 250);
    EXPECT_STREQ(sm->backlogText[0], "text 0");
    EXPECT_STREQ(sm->backlogText[249], "text 249");

    Commit(*sm, 250);
    EXPECT_EQ(sm->backlogCount, 250);
    EXPECT_STREQ(sm->backlogText[0], "text 1");
    EXPECT_STREQ(sm->backlogSpeaker[0], "speaker 1");
    EXPECT_STREQ(sm->backlogVoice[0], "voice 1");
    EXPECT_STREQ(sm->backlogText[248], "text 249");
    EXPECT_STREQ(sm->backlogText[249], "text 250");
    EXPECT_STREQ(sm->backlogVoice[249], "voice 250");
    // Rows past the kept 250 are never touched.
    EXPECT_EQ(sm->backlogText[250][0], 0);

    // A count above the limit (a damaged save) is brought back the same way.
    sm->backlogCount = 253;
    sm->PrepareBacklogRow();
    EXPECT_EQ(sm->backlogCount, 249);
    EXPECT_STREQ(sm->backlogText[0], "text 2");
}

TEST(Backlog, ShortRowsAreShiftedWithoutLeftoverBytes) {
    auto sm = std::make_unique<SceneManager>(nullptr, nullptr);
    for (int n = 0; n < 250; ++n) Commit(*sm, n);
    FillRow(sm->backlogText[0], "a much longer text than the next row holds");
    FillRow(sm->backlogText[1], "short");
    sm->PrepareBacklogRow();
    EXPECT_STREQ(sm->backlogText[0], "short");
    for (int i = 6; i < kBacklogRowBytes; ++i) ASSERT_EQ(sm->backlogText[0][i], 0) << i;
}

}  // namespace
