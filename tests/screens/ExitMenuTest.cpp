// The exit menu and the system menu with its exit panels, run through the
// frame with injected pointer, buttons and keys.

#include "tests/support/ScreenFixture.h"

#include "screens/ExitMenuScreen.h"
#include "screens/SystemMenuScreen.h"
#include "sound/SoundPlayers.h"

#include <cstring>

namespace {

// Colours of the panel sheet's cells (opaque); everything else is clear.
constexpr uint32_t kGame = 0x808080;
constexpr uint32_t kDark = 0x3F3F3F;  // 0x80 x (255 - 128) / 256 per channel
constexpr uint32_t kMenuPanel = 0x2040A0;
constexpr uint32_t kReplayMenuPanel = 0xA04020;
constexpr uint32_t kTitlePanel = 0x00A000;
constexpr uint32_t kQuitPanel = 0xA000A0;
constexpr uint32_t kItem1Lit = 0xFFFF00;
constexpr uint32_t kYesLit = 0x00FFFF;
constexpr uint32_t kNoLit = 0xFF00FF;
// The system menu's item picture: each item's label in a colour of its own,
// and the underline.
uint32_t ItemLabel(int item) { return 0x200000u * uint32_t(item) | 0x60u; }
constexpr uint32_t kUnderline = 0x00C0C0;

class ExitPanels : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        WriteSheet("system/EXIT_P.bmp", kMenuPanel);
        WriteSheet("system/EXIT_P01.bmp", kReplayMenuPanel);
        WriteSound("se/sys_a002.ogg");
        WriteSound("se/sys_010.ogg");
        WriteSound("se/loop.ogg");
        // The system menu's pictures: a clear base and strip; the item
        // picture's labels and underline opaque, the rest clear.
        WritePicture("system/sys_m_base.bmp", 800, 600, [](int, int) { return 0u; });
        WritePicture("system/sys_m_moji.bmp", 140, 600, [](int, int) { return 0u; });
        WritePicture("system/sys_m_p02.bmp", 390, 297, [](int x, int y) -> uint32_t {
            if (y >= 294) return 0xFF000000u | kUnderline;
            if (x >= 155 && x < 242 && y < 240) return 0xFF000000u | ItemLabel(y / 40 + 1);
            return 0;
        });
        Image* back = gImageSlots[kBackSurfaceSlot];
        back->FillRect(0, 0, 800, 600, kGame);
        TakeBackSurfaceSnapshot();
        gSceneManager->returnMode = GameMode::Message;
        // The script's effect channel 0 plays a looping sound.
        gSePlayers[1] = new SePlayer();
        gSePlayers[1]->Open("loop.ogg");
        gSePlayers[1]->Play(true);
        std::strcpy(gSceneManager->loopSoundName, "loop");
    }

    void WriteSheet(const std::string& path, uint32_t menuColour) {
        WritePicture(path, 784, 380, [menuColour](int x, int y) -> uint32_t {
            auto in = [x, y](int l, int t, int w, int h) { return x >= l && x < l + w && y >= t && y < t + h; };
            if (in(370, 0, 370, 190)) return 0xFF000000u | menuColour;
            if (in(0, 0, 370, 190)) return 0xFF000000u | kTitlePanel;
            if (in(0, 190, 370, 190)) return 0xFF000000u | kQuitPanel;
            if (in(370, 190, 234, 46)) return 0xFF000000u | kItem1Lit;
            if (in(604, 190, 104, 44)) return 0xFF000000u | kYesLit;
            if (in(604, 234, 104, 44)) return 0xFF000000u | kNoLit;
            return 0;
        });
    }

    void Click(int x, int y) {
        MoveTo(x, y);
        platform::InjectButton(platform::kKeyLButton, true);
        platform::InjectButton(platform::kKeyLButton, false);
        Pump();
    }
    void Key(int key) {
        platform::InjectKey(key, true);
        platform::InjectKey(key, false);
        Pump();
    }
    // An arrow key is a level while it is down: held over one frame.
    void ArrowFrame(int key) {
        platform::InjectKey(key, true);
        Pump();
        Frame();
        platform::InjectKey(key, false);
        Pump();
    }
    // Ctrl held: every fade and slide passes in one frame.
    void HoldCtrl(bool down = true) {
        platform::InjectKey(platform::kKeyControl, down);
        Pump();
        gInputState->ctrlHeld = down ? 1 : 0;
    }
    // A fresh runtime in the same folder, for the next row of a table.
    void Restart() {
        const auto cwd = oldCwd_;
        TearDown();
        sounds.Clear();
        SetUp();
        oldCwd_ = cwd;
    }
    // Frames until the predicate holds (at most 200); false when it never did
    // or the program ended.
    template <class Pred>
    bool RunUntil(Pred pred, uint32_t ms = 16) {
        for (int i = 0; i < 200; ++i) {
            if (!Frame(ms)) return false;
            if (pred()) return true;
        }
        return false;
    }
    static uint8_t ExitState() { return gExitMenuScreen ? gExitMenuScreen->state : 255; }
    static uint8_t MenuState() { return gSystemMenuScreen ? gSystemMenuScreen->state : 255; }
};

TEST_F(ExitPanels, ExitMenuDarkensShowsItsPanelAndLightsTheItemUnderThePointer) {
    gSceneManager->mode = GameMode::ExitMenu;
    MoveTo(20, 20);
    ASSERT_TRUE(RunUntil([] { return ExitState() == 3; }));
    EXPECT_EQ(Back(20, 20), kDark);
    EXPECT_EQ(Back(216, 214), kMenuPanel);  // the panel at rest
    EXPECT_EQ(Back(585, 403), kMenuPanel);
    EXPECT_EQ(Back(215, 214), kDark);
    MoveTo(300, 250);  // item 1
    Frame();
    EXPECT_EQ(gExitMenuScreen->dialog.hoverItem, 1);
    EXPECT_EQ(Back(292, 237), kItem1Lit);
    EXPECT_EQ(Back(525, 282), kItem1Lit);
    EXPECT_EQ(Back(526, 282), kMenuPanel);
    MoveTo(20, 20);  // off: the panel is drawn again without the highlight
    Frame();
    EXPECT_EQ(Back(292, 237), kMenuPanel);
}

TEST_F(ExitPanels, ExitMenuChoicesAndAnswers) {
    struct Row {
        const char* what;
        uint8_t replay;
        int itemX, itemY;      // 0: Escape at the menu
        int answer;            // 1 yes, 2 no, 3 Escape, 4 yes and Escape in one frame
        uint32_t panel;        // the confirmation panel shown
        GameMode mode;         // the mode the screen ends in
        bool quits;
        bool channelStopped;
    };
    const Row rows[] = {
        {"cancel item", 0, 540, 370, 0, 0, GameMode::Message, false, false},
        {"escape at the menu", 0, 0, 0, 0, 0, GameMode::Message, false, false},
        {"title, yes", 0, 300, 250, 1, kTitlePanel, GameMode::Title, false, true},
        {"title in a replay, yes", 1, 300, 250, 1, kTitlePanel, GameMode::SceneReplay, false, true},
        {"quit, yes", 0, 300, 320, 1, kQuitPanel, GameMode::ExitMenu, true, false},
        {"title, no", 0, 300, 250, 2, kTitlePanel, GameMode::ExitMenu, false, false},
        {"quit, escape answers no", 0, 300, 320, 3, kQuitPanel, GameMode::ExitMenu, false, false},
        {"quit, a click on yes and escape together answer no", 0, 300, 320, 4, kQuitPanel, GameMode::ExitMenu,
         false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Restart();
        gSceneEngine->replayMode = r.replay;
        HoldCtrl();
        gSceneManager->mode = GameMode::ExitMenu;
        ASSERT_TRUE(RunUntil([] { return ExitState() == 3; }));
        if (r.replay) {
            EXPECT_EQ(Back(300, 300), kReplayMenuPanel);
        }
        if (r.itemX) Click(r.itemX, r.itemY);
        else Key(platform::kKeyEscape);
        if (r.answer == 0) {
            ASSERT_TRUE(RunUntil([] { return gSceneManager->mode != GameMode::ExitMenu; }));
            EXPECT_EQ(gSceneManager->mode, r.mode);
            EXPECT_EQ(Back(400, 300), kGame);  // back to the game as it was
            EXPECT_EQ(gImageSlots[30], nullptr);
            EXPECT_EQ(gImageSlots[32], nullptr);
            continue;
        }
        ASSERT_TRUE(RunUntil([] { return ExitState() == 10; }));
        EXPECT_EQ(Back(230, 230), r.panel);
        EXPECT_EQ(Count("se0 play once"), 1u);
        if (r.answer == 3) {
            Key(platform::kKeyEscape);
        } else if (r.answer == 4) {
            MoveTo(350, 342);
            platform::InjectButton(platform::kKeyLButton, true);
            platform::InjectButton(platform::kKeyLButton, false);
            platform::InjectKey(platform::kKeyEscape, true);
            platform::InjectKey(platform::kKeyEscape, false);
            Pump();
        } else {
            Click(r.answer == 1 ? 350 : 480, 342);
        }
        if (r.quits) {
            EXPECT_FALSE(RunUntil([] { return false; }));  // the program ended
            EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
            continue;
        }
        if (r.mode == GameMode::ExitMenu) {
            // No: the menu panel enters again and takes input.
            ASSERT_TRUE(RunUntil([] { return ExitState() == 3; }));
            EXPECT_EQ(Back(230, 230), kMenuPanel);
            EXPECT_EQ(gExitMenuScreen->dialog.hoverAnswer, 2);
            continue;
        }
        ASSERT_TRUE(RunUntil([] { return gSceneManager->mode != GameMode::ExitMenu; }));
        EXPECT_EQ(gSceneManager->mode, r.mode);
        EXPECT_EQ(gSePlayers[1], nullptr);
        EXPECT_TRUE(Called("se1 delete"));
        EXPECT_EQ(gSceneManager->loopSoundName[0], 0);
        for (int slot = 30; slot <= 46; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
    }
}

TEST_F(ExitPanels, ClicksDoNotShortenTheFadesButTimeDoes) {
    gSceneManager->mode = GameMode::ExitMenu;
    Frame();  // build
    EXPECT_EQ(ExitState(), 1);
    Click(5, 5);
    Frame(100);
    EXPECT_EQ(ExitState(), 1);
    Frame(200);  // 300 ms: darkened
    EXPECT_EQ(ExitState(), 2);
    EXPECT_EQ(Back(5, 5), kDark);
    // Halfway through the slide: p = 150 x 255 / 300 = 127, the panel's top at
    // 180 + 127 x 34 / 256 = 196.
    Frame(150);
    EXPECT_NE(Back(400, 196), kDark);
    EXPECT_EQ(Back(400, 195), kDark);
    Frame(150);
    EXPECT_EQ(ExitState(), 3);
    EXPECT_EQ(Back(400, 214), kMenuPanel);
    EXPECT_EQ(Back(400, 213), kDark);
}

TEST_F(ExitPanels, CursorWarpGlidesOntoItemOneAndTheYesButton) {
    gSystemData.cursorWarp = 1;
    gSceneManager->mode = GameMode::ExitMenu;
    MoveTo(109, 60);
    ASSERT_TRUE(RunUntil([] { return ExitState() == 22; }, 100));
    EXPECT_EQ(gExitMenuScreen->nextState, 3);
    ASSERT_TRUE(RunUntil([] { return ExitState() == 3; }));
    int x = 0, y = 0;
    platform::HeadlessCursorPosition(x, y);
    EXPECT_EQ(x, 409);
    EXPECT_EQ(y, 260);
    Click(300, 320);  // quit
    ASSERT_TRUE(RunUntil([] { return ExitState() == 22; }, 100));
    EXPECT_EQ(gExitMenuScreen->nextState, 10);
    ASSERT_TRUE(RunUntil([] { return ExitState() == 10; }));
    platform::HeadlessCursorPosition(x, y);
    EXPECT_EQ(x, 350);
    EXPECT_EQ(y, 342);
}

// The cascade: each item fades in and slides over 100 ms, the next one
// starting when the one before has slid 128 of its 200 pixels (65 ms).
TEST_F(ExitPanels, SystemMenuItemsCascadeInOverAboutFourHundredMilliseconds) {
    gSceneManager->mode = GameMode::SystemMenu;
    MoveTo(20, 20);
    Frame();     // build
    Frame(300);  // the fade in ends
    ASSERT_EQ(MenuState(), 2);
    Frame(200);  // the text strip ends; item 1 starts
    ASSERT_EQ(MenuState(), 3);
    // 50 ms: item 1 at opacity 50 x 255 / 100 = 127, its label at
    // 712 - 127 x 22 / 256 = 702, its underline slid 127 x 200 / 256 = 99
    // pixels, to 511; item 2 has not started.
    Frame(50);
    EXPECT_EQ(Back(701, 200), kGame);
    EXPECT_NE(Back(702, 200), kGame);
    EXPECT_NE(Back(702, 200), ItemLabel(1));
    EXPECT_EQ(Back(510, 225), kGame);
    EXPECT_NE(Back(511, 225), kGame);
    EXPECT_NE(Back(511, 225), kUnderline);
    EXPECT_EQ(Back(760, 250), kGame);
    // In 10 ms frames each next item starts 70 ms after the one before, and
    // the sixth reaches full opacity 100 ms after its start: 450 ms in all.
    uint32_t at = 50;
    while (MenuState() == 3 && at < 2000) {
        Frame(10);
        at += 10;
        if (at == 170) {
            EXPECT_EQ(Back(690, 200), ItemLabel(1));  // item 1 at rest
            EXPECT_EQ(Back(410, 225), kUnderline);
            EXPECT_EQ(Back(690, 230), ItemLabel(2));  // item 2, started at 70 ms, whole
            EXPECT_EQ(Back(689, 270), kGame);         // item 3, started at 140 ms, still sliding in
            EXPECT_NE(Back(760, 280), kGame);
            EXPECT_EQ(Back(760, 320), kGame);         // item 4 not started
        }
    }
    EXPECT_EQ(at, 450u);
    EXPECT_EQ(MenuState(), 4);
    for (int item = 1; item <= 6; ++item) {
        EXPECT_EQ(Back(690, 190 + 40 * (item - 1)), ItemLabel(item)) << item;
        EXPECT_EQ(Back(410, 225 + 40 * (item - 1)), kUnderline) << item;
    }
}

TEST_F(ExitPanels, SystemMenuKeysCycleItemsOneToFiveAndPutThePointerOnThem) {
    gInputState->cancel = 1;  // the right click that opened the menu
    HoldCtrl();
    gSceneManager->mode = GameMode::SystemMenu;
    MoveTo(20, 20);
    ASSERT_TRUE(RunUntil([] { return MenuState() == 4; }));
    HoldCtrl(false);
    Frame();
    EXPECT_EQ(MenuState(), 4);  // the opening right click did not close it
    EXPECT_EQ(gSceneManager->mode, GameMode::SystemMenu);
    // Down from none starts at item 5, then wraps to 1; the pointer sits at
    // (right - 20, top + 11) of the item.
    const int downs[] = {5, 1, 2, 3, 4, 5, 1};
    const Rect32* rects = gSystemMenuScreen->itemRects;
    for (int item : downs) {
        ArrowFrame(platform::kKeyDown);
        int x = 0, y = 0;
        platform::HeadlessCursorPosition(x, y);
        EXPECT_EQ(x, rects[item - 1].right - 20);
        EXPECT_EQ(y, rects[item - 1].top + 11);
        Frame();  // hover follows the pointer
        EXPECT_EQ(gSystemMenuScreen->hoverItem, item);
    }
    ArrowFrame(platform::kKeyUp);
    Frame();
    EXPECT_EQ(gSystemMenuScreen->hoverItem, 5);  // Up from 1 wraps to 5
    // From item 6, reached with the pointer, Down goes to 1 and Up to 5.
    MoveTo(740, 410);
    Frame();
    EXPECT_EQ(gSystemMenuScreen->hoverItem, 6);
    ArrowFrame(platform::kKeyDown);
    Frame();
    EXPECT_EQ(gSystemMenuScreen->hoverItem, 1);
    MoveTo(740, 410);
    Frame();
    ArrowFrame(platform::kKeyUp);
    Frame();
    EXPECT_EQ(gSystemMenuScreen->hoverItem, 5);
}

TEST_F(ExitPanels, SystemMenuItemsAndTheExitPanels) {
    struct Row {
        const char* what;
        int x, y;  // the item clicked; 0: Escape at the menu
        GameMode mode;
    };
    const Row rows[] = {
        {"settings", 750, 215, GameMode::Settings}, {"backlog", 750, 255, GameMode::Backlog},
        {"load", 750, 295, GameMode::Load},         {"save", 750, 335, GameMode::Save},
        {"back to the game", 750, 415, GameMode::Message}, {"escape", 0, 0, GameMode::Message},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Restart();
        HoldCtrl();
        gSceneManager->mode = GameMode::SystemMenu;
        ASSERT_TRUE(RunUntil([] { return MenuState() == 4; }));
        if (r.x) Click(r.x, r.y);
        else Key(platform::kKeyEscape);
        ASSERT_TRUE(RunUntil([] { return gSceneManager->mode != GameMode::SystemMenu; }));
        EXPECT_EQ(gSceneManager->mode, r.mode);
        EXPECT_EQ(gSceneManager->returnMode, GameMode::Message);  // those screens come back to the game
        EXPECT_EQ(gSceneEngine->openedFromGame, r.mode == GameMode::Message ? 0 : 1);
        if (r.mode == GameMode::Message) {
            EXPECT_EQ(Back(400, 300), kGame);
        }
        for (int slot = 20; slot <= 24; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
    }

    // The exit item: cancel returns to the menu without a rebuild; yes on
    // the first item goes to the title even during a replay.
    Restart();
    gSceneEngine->replayMode = 1;
    HoldCtrl();
    gSceneManager->mode = GameMode::SystemMenu;
    ASSERT_TRUE(RunUntil([] { return MenuState() == 4; }));
    Click(760, 375);
    ASSERT_TRUE(RunUntil([] { return MenuState() == 13; }));
    EXPECT_EQ(Back(300, 300), kMenuPanel);  // never the replay sheet here
    Click(540, 370);  // cancel item
    ASSERT_TRUE(RunUntil([] { return MenuState() == 4; }));
    EXPECT_EQ(gImageSlots[30], nullptr);
    EXPECT_NE(gImageSlots[20], nullptr);
    Click(760, 375);
    ASSERT_TRUE(RunUntil([] { return MenuState() == 13; }));
    Click(300, 250);
    ASSERT_TRUE(RunUntil([] { return MenuState() == 20; }));
    Click(480, 342);  // no: the exit menu panel again
    ASSERT_TRUE(RunUntil([] { return MenuState() == 13; }));
    Click(300, 250);
    ASSERT_TRUE(RunUntil([] { return MenuState() == 20; }));
    Click(350, 342);
    ASSERT_TRUE(RunUntil([] { return gSceneManager->mode != GameMode::SystemMenu; }));
    EXPECT_EQ(gSceneManager->mode, GameMode::Title);
    EXPECT_EQ(gSePlayers[1], nullptr);

    Restart();
    HoldCtrl();
    gSceneManager->mode = GameMode::SystemMenu;
    ASSERT_TRUE(RunUntil([] { return MenuState() == 4; }));
    Click(760, 375);
    ASSERT_TRUE(RunUntil([] { return MenuState() == 13; }));
    Click(300, 320);
    ASSERT_TRUE(RunUntil([] { return MenuState() == 20; }));
    Click(350, 342);
    EXPECT_FALSE(RunUntil([] { return false; }));  // quit
}

}  // namespace
