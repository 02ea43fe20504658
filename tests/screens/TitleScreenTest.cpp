// The title screen through the frame: the new-game reset and the settings
// write of its build, the title music, the opening animation with its worked
// pixels, the menu with the mouse and the keys, the locked gallery, the accent
// pictures, the confirmation zoom and fade, and each choice.

#include "tests/support/ChannelMix.h"
#include "tests/support/ScreenFixture.h"

#include "graphics/Trig.h"
#include "screens/TitleScreen.h"
#include "sound/SoundPlayers.h"

namespace {

// The test pictures: every cell a colour of its own, opaque.
constexpr uint32_t kBg = 0x303030;
constexpr uint32_t kPanel = 0x2040C0, kShadow = 0x000000;
constexpr uint32_t kBar = 0xC02020, kUpright = 0xC0A020, kSquare = 0x20C0A0, kPieceA = 0xA020C0,
                   kPieceB = 0x6080E0, kPieceC = 0xE08060;
uint32_t ButtonColour(int item) { return uint32_t(0x20 * item) << 16 | 0x8040; }
uint32_t HighlightColour(int item) { return 0xF00010 | uint32_t(0x20 * item) << 8; }
uint32_t LabelColour(int item) { return 0x505000 | uint32_t(0x30 * item); }
uint32_t AccentColour(int k) { return uint32_t(0x40 + 0x10 * k) << 16 | 0xC0E0; }
constexpr int kAccentSourceY[8] = {0, 65, 95, 140, 215, 285, 405, 475};
uint32_t PieceAt(int x, int y) {
    if (y < 40) return x < 289 ? kBar : kBg;
    if (x < 37) return kUpright;
    if (x < 247 && y < 250) return kSquare;
    if (x < 167 && y < 278) return kPieceA;
    if (x >= 247 && x < 312) return kPieceB;
    if (x >= 312) return kPieceC;
    return kBg;
}

class Title : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        auto opaque = [](uint32_t rgb) { return 0xFF000000u | rgb; };
        WriteSolid("system/title_bg.bmp", 800, 600, kBg);
        WritePicture("system/title_p04.bmp", 578, 600, [&](int x, int) { return opaque(x < 289 ? kPanel : kShadow); });
        WritePicture("system/title_p03.bmp", 377, 640, [&](int x, int y) { return opaque(PieceAt(x, y)); });
        WritePicture("system/title_p.bmp", 72, 220, [&](int, int y) { return opaque(ButtonColour(y / 44 + 1)); });
        WritePicture("system/title_p01.bmp", 124, 220, [&](int, int y) { return opaque(HighlightColour(y / 44 + 1)); });
        WritePicture("system/title_p00.bmp", 226, 220, [&](int, int y) { return opaque(LabelColour(y / 44 + 1)); });
        WritePicture("system/title_p02.bmp", 489, 555, [&](int, int y) {
            int k = 7;
            while (k > 0 && y < kAccentSourceY[k]) --k;
            return opaque(AccentColour(k));
        });
        WriteSound("bgm/bgm14a.ogg");
        WriteSound("bgm/bgm03.ogg");
        WriteSound("se/sys_010.ogg");
        WriteScript("start.s", "SetVar 1, 7\nEndScript\n");
        gSceneManager->mode = GameMode::Title;
        MoveTo(700, 20);  // over no item
    }
    TitleScreen* title() { return gTitleScreen; }
    void HoldCtrl(bool down) {
        platform::InjectKey(platform::kKeyControl, down);
        Pump();
    }
    void Click() {
        platform::InjectButton(platform::kKeyLButton, true);
        platform::InjectButton(platform::kKeyLButton, false);
        Pump();
    }
    // A key pressed for one frame: the window procedure sets its flag on the
    // key-down message and its release clears it again.
    void KeyFrame(int key) {
        platform::InjectKey(key, true);
        Pump();
        Frame();
        platform::InjectKey(key, false);
        Pump();
    }
    // The settings screen opened from the title and cancelled at once (Ctrl
    // held through its fades): it returns to the title.
    void CancelSettings() {
        WriteSound("se/sys_a002.ogg");
        WriteSound("se/sys_e002.ogg");
        HoldCtrl(true);
        for (int i = 0; i < 10 && gSceneManager->mode == GameMode::Settings; ++i) {
            platform::InjectKey(platform::kKeyEscape, true);
            platform::InjectKey(platform::kKeyEscape, false);
            Pump();
            Frame();
        }
        HoldCtrl(false);
    }
    // The title entered again as a screen opened from it hands back: the
    // settings screen is cancelled and a new title object builds.
    void ReenterFromSettings() {
        gSceneManager->mode = GameMode::Settings;
        gSceneEngine->openedFromGame = 0;
        gSceneManager->DeleteOtherModeObjects();
        CancelSettings();
        ASSERT_EQ(gSceneManager->mode, GameMode::Title);
        ASSERT_EQ(title(), nullptr);
        // The settings screen's own sounds: its click player is gone as
        // after the sound ended.
        delete gSePlayers[0];
        gSePlayers[0] = nullptr;
        sounds.Clear();
        Frame();
    }
    // Build and opening with Ctrl held: the menu is up after six frames.
    void ToMenu() {
        HoldCtrl(true);
        for (int i = 0; i < 6; ++i) Frame();
        HoldCtrl(false);
        ASSERT_NE(title(), nullptr);
        ASSERT_EQ(title()->state, 2);
    }
    // The choice under the pointer, then the zoom and the fade with Ctrl.
    void ChooseAndPassTheFades() {
        Click();
        Frame();
        ASSERT_EQ(title()->state, 6);
        HoldCtrl(true);
        Frame();  // zoom ends
        Frame();  // fade to black ends
        Frame();  // the choice
        HoldCtrl(false);
    }
    void PointAt(int item) {
        const Rect32 r = title()->buttonRects[item - 1];
        MoveTo(r.left + 5, r.top + 5);
    }
};

TEST_F(Title, EveryBuildResetsTheGameAndWritesTheSettings) {
    SceneEngine* e = gSceneEngine;
    SceneManager* sm = gSceneManager;
    e->variables[0] = 5;
    e->variables[255] = -1;
    e->speakerName = new char[4]{'a', 'b', 'c', 0};
    e->personName[44] = 2;
    e->personList[0] = 3;
    e->personCount = 1;
    e->proofText[255] = 1;
    e->proofCount = 9;
    e->diaryDay[99] = 4;
    e->placeSeen[18] = 1;
    e->mapPins[8] = 1;
    e->chartLinkLabel[49] = 3;
    e->mapVisited[9] = 1;
    e->searchVisits[19] = 2;
    e->day = 3;
    e->actNumber = 2;
    e->modeStep = 7;
    e->windowStyle = 1;
    e->replayMode = 1;
    e->overlayKind = 2;
    e->bgmActive = 0;
    e->platesVisible = 0;
    e->skipMode = e->autoMode = e->skipAll = 1;
    e->buttonPhase = 3;
    e->iconSlots.state[4] = 1;
    e->characterMotions.duration[2] = 500;
    e->characterMet[7] = 1;  // only a new game clears the met characters
    sm->backlogCount = 12;
    std::strcpy(sm->backlogText[255], "old");
    std::strcpy(sm->backlogVoice[3], "v");
    std::strcpy(sm->spriteNames[9], "key.bmp");
    sm->spritePlacement[8][9] = 200;
    sm->spriteReservedB[9] = 1;
    std::strcpy(sm->loopSoundName, "rain_loop.ogg");
    gSePlayers[3] = new SePlayer();
    gSystemData.textSpeed = 77;

    Frame();  // the build
    ASSERT_NE(title(), nullptr);
    EXPECT_EQ(title()->state, 1);
    EXPECT_EQ(e->variables[0], 0);
    EXPECT_EQ(e->variables[255], 0);
    EXPECT_EQ(e->speakerName, nullptr);
    EXPECT_EQ(e->personName[44], 0);
    EXPECT_EQ(e->personList[0], 0);
    EXPECT_EQ(e->personCount, 0);
    EXPECT_EQ(e->proofText[255], 0);
    EXPECT_EQ(e->proofCount, 0);
    EXPECT_EQ(e->diaryDay[99], 0);
    EXPECT_EQ(e->placeSeen[18], 0);
    EXPECT_EQ(e->mapPins[8], 0);
    EXPECT_EQ(e->chartLinkLabel[49], 0);
    EXPECT_EQ(e->mapVisited[9], 0);
    EXPECT_EQ(e->searchVisits[19], 0);
    EXPECT_EQ(e->day, 0);
    EXPECT_EQ(e->actNumber, 0);
    EXPECT_EQ(e->modeStep, 0);
    EXPECT_EQ(e->windowStyle, 0);
    EXPECT_EQ(e->replayMode, 0);
    EXPECT_EQ(e->overlayKind, 0);
    EXPECT_EQ(e->bgmActive, 1);
    EXPECT_EQ(e->platesVisible, 1);
    EXPECT_EQ(e->skipMode + e->autoMode + e->skipAll + e->buttonPhase, 0);
    EXPECT_EQ(e->iconSlots.state[4], 0);
    EXPECT_EQ(e->characterMotions.duration[2], 0);
    EXPECT_EQ(e->textSize, 24);
    EXPECT_EQ(e->characterMet[7], 1);
    EXPECT_EQ(sm->backlogCount, 0);
    EXPECT_EQ(sm->backlogText[255][0], 0);
    EXPECT_EQ(sm->backlogVoice[3][0], 0);
    EXPECT_EQ(sm->spriteNames[9][0], 0);
    EXPECT_EQ(sm->spritePlacement[8][9], 0);
    EXPECT_EQ(sm->spriteReservedB[9], 0);
    EXPECT_EQ(sm->loopSoundName[0], 0);
    EXPECT_EQ(gSePlayers[3], nullptr);
    // "Config.dat" holds the record as it was at the build.
    auto config = tooling::ReadWholeFile(folder_.path() / "save" / "Config.dat");
    ASSERT_TRUE(config);
    ASSERT_EQ(config->size(), kSystemDataSize);
    EXPECT_EQ((*config)[1], 77);

    // Entering the title again (the settings screen hands back at once)
    // builds a new object that resets and writes again.
    gSystemData.textSpeed = 33;
    e->variables[9] = 1;
    ReenterFromSettings();
    EXPECT_EQ(e->variables[9], 0);
    config = tooling::ReadWholeFile(folder_.path() / "save" / "Config.dat");
    ASSERT_TRUE(config);
    EXPECT_EQ((*config)[1], 33);
}

TEST_F(Title, TitleMusicStartsOnceAndGoesOnWhenAlreadyPlaying) {
    gSystemData.bgmVolume = 40;
    Frame();
    ASSERT_NE(gBgmPlayer, nullptr);
    EXPECT_FALSE(gBgmPlayer->IsStopped());
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm14a.ogg");
    EXPECT_TRUE(Called("bgm open bgm14a.ogg"));
    EXPECT_TRUE(Called("bgm volume 40"));
    EXPECT_TRUE(Called("bgm play loop"));
    BgmPlayer* playing = gBgmPlayer;

    // Back from the settings screen: the same player plays on.
    sounds.Clear();
    ReenterFromSettings();
    EXPECT_EQ(gBgmPlayer, playing);
    EXPECT_TRUE(sounds.Lines().empty());

    // The name is compared without regard to case.
    delete[] gSceneEngine->bgmName;
    gSceneEngine->bgmName = new char[11];
    std::strcpy(gSceneEngine->bgmName, "BGM14A.OGG");
    ReenterFromSettings();
    EXPECT_EQ(gBgmPlayer, playing);

    // Another piece (the game's own) is stopped and the title's starts anew.
    gSceneEngine->ClearBgmName();
    gSceneEngine->bgmName = new char[10];
    std::strcpy(gSceneEngine->bgmName, "bgm03.ogg");
    sounds.Clear();
    ReenterFromSettings();
    const std::vector<std::string> restart = {"bgm delete", "bgm open bgm14a.ogg", "bgm volume 40", "bgm play loop"};
    EXPECT_EQ(sounds.Lines(), restart);
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm14a.ogg");
}

TEST_F(Title, MusicSwitchedOffStartsNothingButTheNameIsSet) {
    gSystemData.bgmOff = 1;
    Frame();
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm14a.ogg");
}

TEST_F(Title, CtrlPassesTheOpeningInFiveFramesAndTheMenuIsAtRest) {
    HoldCtrl(true);
    Frame();  // build
    for (int step = 0; step < 5; ++step) {
        ASSERT_EQ(title()->state, 1);
        EXPECT_EQ(title()->introStep, step);
        Frame();
    }
    EXPECT_EQ(title()->state, 2);
    EXPECT_EQ(title()->introStep, 0);
    EXPECT_EQ(title()->endingSum, 0);
    EXPECT_LT(title()->accentIndex, 8);
    EXPECT_EQ(title()->accentIndex, title()->previousAccentIndex);
    // Background, panel with its shadow, buttons at rest.
    EXPECT_EQ(Back(10, 10), kBg);
    EXPECT_EQ(Back(460, 0), kPanel);
    EXPECT_EQ(Back(748, 599), kPanel);
    EXPECT_EQ(Back(749, 300), kShadow);
    EXPECT_EQ(Back(751, 7), kShadow);
    EXPECT_EQ(Back(751, 6), kBg);
    EXPECT_EQ(Back(752, 300), kBg);
    for (int item : {1, 2, 3, 5}) {
        const Rect32 r = title()->buttonRects[item - 1];
        EXPECT_EQ(Back(r.left, r.top), ButtonColour(item)) << item;
        EXPECT_EQ(Back(r.right - 1, r.bottom - 1), ButtonColour(item)) << item;
        EXPECT_EQ(Back(r.left - 1, r.top), kBg) << item;
    }
    // No ending yet: the gallery button at opacity 128.
    EXPECT_EQ(Back(148, 458), Mix(kBg, ButtonColour(4), 128));
}

TEST_F(Title, OpeningPiecesAtWorkedTimes) {
    // The screen before the title: a colour of its own.
    gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, 0x806040);
    Frame();  // build: slot 0 holds that screen
    Frame(250);
    EXPECT_EQ(Back(100, 100), Mix(0x806040, kBg, 127));  // 250 x 255 / 500
    Frame(250);
    EXPECT_EQ(title()->introStep, 1);
    EXPECT_EQ(Back(100, 100), kBg);

    // Step 1 at 150 ms: w = 144, h = 300, the square at p = 127.
    Frame(150);
    // The bar (604 - 144 / 2, 145 wide) lies under the half-shown square.
    EXPECT_EQ(Back(532, 280), Mix(kBar, kSquare, 127));
    EXPECT_EQ(Back(676, 319), Mix(kBar, kSquare, 127));
    EXPECT_EQ(Back(531, 280), Mix(kBg, kSquare, 127));
    EXPECT_EQ(Back(677, 280), Mix(kBg, kSquare, 127));
    EXPECT_EQ(Back(586, 150), kUpright);  // 300 - 300 / 2, 300 high
    EXPECT_EQ(Back(622, 449), kUpright);
    EXPECT_EQ(Back(586, 149), kBg);
    EXPECT_EQ(Back(586, 450), kBg);
    EXPECT_EQ(Back(500, 200), Mix(kBg, kSquare, 127));
    Frame(150);
    EXPECT_EQ(title()->introStep, 2);
    EXPECT_EQ(Back(460, 280), kBar);
    EXPECT_EQ(Back(748, 319), kBar);
    EXPECT_EQ(Back(586, 0), kUpright);
    EXPECT_EQ(Back(500, 200), kSquare);

    // Step 2 at 400 ms: a = 14, p = 127.
    Frame(400);
    EXPECT_EQ(Back(530, 290), Mix(kSquare, kPieceA, 127));  // at (526, 286), over the square
    EXPECT_EQ(Back(545, 5), Mix(kBg, kPieceB, 127));      // at (540, -14)
    EXPECT_EQ(Back(610, 20), Mix(kUpright, kPieceC, 127)); // at (605, 14)
    EXPECT_EQ(Back(610, 10), kUpright);
    Frame(400);
    EXPECT_EQ(title()->introStep, 3);
    // The 130-wide block from (247, 40) holds both strips and covers the
    // small piece.
    EXPECT_EQ(Back(540, 286), kPieceB);
    EXPECT_EQ(Back(545, 5), kPieceB);
    EXPECT_EQ(Back(669, 599), kPieceC);
    EXPECT_EQ(Back(670, 100), kBg);

    // Step 3 at 250 ms: the shadow at (461, 3), opacity 212, under the panel.
    Frame(250);
    EXPECT_EQ(Back(749, 3), Mix(kBg, kShadow, 212));
    EXPECT_EQ(Back(749, 2), kBg);
    EXPECT_EQ(Back(748, 100), kPanel);
    EXPECT_EQ(Back(750, 300), kBg);
    Frame(250);
    EXPECT_EQ(title()->introStep, 4);
    EXPECT_EQ(Back(751, 7), kShadow);
    EXPECT_EQ(title()->buttonStarted[0], 1);

    // Step 4, the cascade: button 1 from 0 ms, each next one when the one
    // before has slid 16 pixels (126 ms after it), 250 ms to arrive.
    Frame(100);  // button 1: opacity 102, offset 12
    EXPECT_EQ(title()->buttonAlpha[0], 102);
    EXPECT_EQ(title()->buttonOffset[0], 12);
    EXPECT_EQ(title()->buttonStarted[1], 0);
    EXPECT_EQ(Back(60, 282), Mix(kBg, ButtonColour(1), 102));
    EXPECT_EQ(Back(59, 282), kBg);
    Frame(30);  // 130 ms: offset 16, button 2 starts now
    EXPECT_EQ(title()->buttonOffset[0], 16);
    EXPECT_EQ(title()->buttonStarted[1], 1);
    EXPECT_EQ(title()->buttonAlpha[1], 0);
    Frame(130);  // 260 ms: button 1 arrived, button 2 at 130 ms, button 3 starts
    EXPECT_EQ(title()->buttonAlpha[0], 255);
    EXPECT_EQ(title()->buttonOffset[0], 32);
    EXPECT_EQ(Back(80, 282), ButtonColour(1));
    EXPECT_EQ(title()->buttonOffset[1], 16);
    EXPECT_EQ(Back(88, 338), Mix(kBg, ButtonColour(2), 132));
    EXPECT_EQ(title()->buttonStarted[2], 1);
    Frame(130);  // 390 ms: button 3 half way, button 4 starts
    EXPECT_EQ(title()->buttonStarted[3], 1);
    Frame(130);  // 520 ms: button 4 at 130 ms, its opacity halved
    EXPECT_EQ(title()->buttonAlpha[3], 132);
    EXPECT_EQ(Back(148 + 16 - 32, 458), Mix(kBg, ButtonColour(4), 66));
    Frame(780);  // 1300 ms: the step ends with the buttons at rest
    EXPECT_EQ(title()->state, 2);
    EXPECT_EQ(Back(168, 516), ButtonColour(5));
    EXPECT_EQ(Back(148, 458), Mix(kBg, ButtonColour(4), 128));
}

// The final pictures of the opening's steps 1 and 2 with a pieces picture
// whose every pixel tells where it lies in the picture: each piece's corners
// are the corners of its source block. The rows of the last block that lie
// over the small piece are left clear, so that the small piece below shows.
TEST_F(Title, EachOpeningPieceEndsAtItsPlaceFromItsSourceBlock) {
    auto piece = [](int x, int y) {
        return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(x >> 8 | (y >> 8) << 1 | 0x40);
    };
    WritePicture("system/title_p03.bmp", 377, 640, [&](int x, int y) {
        const bool clear = x >= 247 && y >= 40 + 286 && y < 40 + 286 + 28;
        return clear ? 0u : 0xFF000000u | piece(x, y);
    });
    Frame();
    Click();
    Frame(10);  // step 0 ends
    ASSERT_EQ(title()->introStep, 1);
    Frame(100);
    Click();
    Frame(10);
    ASSERT_EQ(title()->introStep, 2);
    struct Corner {
        int x, y, sx, sy;
    };
    // The bar (0, 0) 289 x 40 at (460, 280), the upright (0, 40) 37 x 600 at
    // (586, 0), the square (37, 40) 210 x 210 at (490, 190), drawn last.
    const Corner first[] = {{460, 280, 0, 0},   {748, 319, 288, 39},  {586, 0, 0, 40},
                            {622, 599, 36, 639}, {490, 190, 37, 40}, {699, 399, 246, 249}};
    for (const Corner& c : first) EXPECT_EQ(Back(c.x, c.y), piece(c.sx, c.sy)) << c.x << "," << c.y;
    EXPECT_EQ(Back(489, 190), kBg);

    Frame(100);
    Click();
    Frame(10);
    ASSERT_EQ(title()->introStep, 3);
    // The small piece (37, 250) 130 x 28 at (540, 286), then the block
    // (247, 40) 130 x 600 at (540, 0), clear where it lies over the piece.
    const Corner second[] = {{540, 286, 37, 250}, {669, 313, 166, 277}, {540, 0, 247, 40},
                             {669, 285, 376, 325}, {540, 314, 247, 354}, {669, 599, 376, 639}};
    for (const Corner& c : second) EXPECT_EQ(Back(c.x, c.y), piece(c.sx, c.sy)) << c.x << "," << c.y;
}

TEST_F(Title, AClickEndsOneOpeningStepWithItsFinalPicture) {
    Frame();
    Frame(100);  // step 0 running
    Click();
    Frame(10);
    EXPECT_EQ(title()->introStep, 1);
    EXPECT_EQ(Back(100, 100), kBg);
    EXPECT_EQ(gInputState->click, 0);  // the step's end takes the click
    Frame(100);                        // step 1 runs normally: w = 96
    EXPECT_EQ(title()->introStep, 1);
    EXPECT_EQ(Back(556, 280), Mix(kBar, kSquare, 85));  // 604 - 48, under the square at p = 85
    EXPECT_EQ(Back(555, 280), Mix(kBg, kSquare, 85));
}

TEST_F(Title, AClickThatEndsTheCascadeOverAButtonChoosesItInTheNextFrame) {
    HoldCtrl(true);
    for (int i = 0; i < 5; ++i) Frame();  // build and steps 0 to 3
    HoldCtrl(false);
    ASSERT_EQ(title()->introStep, 4);
    Frame(100);
    PointAt(2);
    Click();
    Frame();
    EXPECT_EQ(title()->state, 2);
    EXPECT_EQ(gInputState->click, 1);  // kept for the menu
    Frame();
    EXPECT_EQ(title()->state, 6);
    EXPECT_EQ(title()->hoverItem, 2);
    EXPECT_TRUE(Called("se0 open sys_010.ogg"));
    EXPECT_EQ(gInputState->click, 0);
}

TEST_F(Title, MenuHighlightsTheItemUnderThePointer) {
    ToMenu();
    PointAt(3);
    Frame();
    EXPECT_EQ(title()->hoverItem, 3);
    EXPECT_EQ(Back(128, 398), HighlightColour(3));
    EXPECT_EQ(Back(251, 441), HighlightColour(3));  // 124 x 44
    EXPECT_EQ(Back(252, 398), kBg);
    EXPECT_EQ(Back(104, 338), ButtonColour(2));
    // A click over no item selects nothing.
    MoveTo(300, 100);
    Click();
    Frame();
    EXPECT_EQ(title()->hoverItem, 0);
    EXPECT_EQ(title()->state, 2);
    EXPECT_FALSE(Called("se0 play once"));
}

TEST_F(Title, KeysMoveTheChoiceAndThePointerAndTheLockedGalleryIsSkippedOver) {
    ToMenu();
    int x = 0, y = 0;
    // From no item: Up starts at the first item, Down at the last.
    KeyFrame(platform::kKeyUp);
    EXPECT_EQ(title()->hoverItem, 1);
    platform::HeadlessCursorPosition(x, y);
    EXPECT_EQ(x, 80 + 36);
    EXPECT_EQ(y, 282 + 30);
    Frame();  // the pointer now keeps the choice
    EXPECT_EQ(title()->hoverItem, 1);
    KeyFrame(platform::kKeyUp);  // wraps to quit
    EXPECT_EQ(title()->hoverItem, 5);
    platform::HeadlessCursorPosition(x, y);
    EXPECT_EQ(x, 168 + 36);
    EXPECT_EQ(y, 516 + 30);
    KeyFrame(platform::kKeyUp);  // onto the locked gallery: no item chosen
    EXPECT_EQ(title()->hoverItem, 0);
    platform::HeadlessCursorPosition(x, y);
    EXPECT_EQ(x, 148 + 36);
    EXPECT_EQ(y, 458 + 30);
    EXPECT_EQ(Back(148, 458), Mix(kBg, ButtonColour(4), 128));  // not highlighted
    // Over the locked gallery a click does nothing.
    Click();
    Frame();
    EXPECT_EQ(title()->state, 2);
    EXPECT_EQ(title()->hoverItem, 0);
    gInputState->click = 0;
    // Down from the gallery's place goes on to quit.
    KeyFrame(platform::kKeyDown);
    EXPECT_EQ(title()->hoverItem, 5);
    KeyFrame(platform::kKeyDown);  // wraps to new game
    EXPECT_EQ(title()->hoverItem, 1);
    EXPECT_EQ(gKeyState->down, 0);
}

TEST_F(Title, OneEndingUnlocksTheGallery) {
    gSystemData.endingFlags[7] = 1;
    ToMenu();
    EXPECT_EQ(title()->endingSum, 1);
    EXPECT_EQ(Back(148, 458), ButtonColour(4));
    PointAt(4);
    Frame();
    EXPECT_EQ(title()->hoverItem, 4);
    EXPECT_EQ(Back(148, 458), HighlightColour(4));
    ChooseAndPassTheFades();
    // The gallery stand-in hands back to the title at once.
    EXPECT_EQ(gSceneManager->mode, GameMode::CgGallery);
    EXPECT_EQ(gSceneEngine->replayMode, 1);
    EXPECT_EQ(gSceneEngine->openedFromGame, 0);
    EXPECT_NE(gBgmPlayer, nullptr);  // the title music plays on
}

TEST_F(Title, AccentPictureRisesAndSinksOverTwelveSecondsAndNeverFollowsItself) {
    ToMenu();
    const uint32_t menuStart = platform::TimeGetTime();
    // A point of each box that neither the panel nor a button covers.
    static constexpr int kProbe[8][2] = {{251, 361}, {66, 29},  {11, 551}, {798, 71},
                                         {16, 86},   {306, 161}, {798, 451}, {16, 281}};
    auto accentPixel = [&]() {
        const int k = title()->accentIndex;
        return Back(kProbe[k][0], kProbe[k][1]);
    };
    Frame(3000 - (platform::TimeGetTime() - menuStart));  // 45 degrees
    EXPECT_EQ(title()->accentAngle, 45);
    EXPECT_EQ(title()->accentAlpha, int(LookupSin(45) * 255));  // 180
    EXPECT_EQ(accentPixel(), Mix(kBg, AccentColour(title()->accentIndex), 180));
    Frame(3000);  // 90 degrees: fully shown
    EXPECT_EQ(title()->accentAlpha, 255);
    EXPECT_EQ(accentPixel(), AccentColour(title()->accentIndex));
    // Each 12 s cycle ends on a new picture, never the one before.
    std::vector<int> seen;
    for (int cycle = 0; cycle < 40; ++cycle) {
        const int before = title()->accentIndex;
        Frame(12000);
        EXPECT_NE(title()->accentIndex, before);
        EXPECT_EQ(title()->previousAccentIndex, title()->accentIndex);
        seen.push_back(title()->accentIndex);
    }
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_GT(seen.size(), 4u);
}

// An idle menu frame redraws only the accent's box, and what it leaves is
// what a whole frame of the same state draws: checked over a background, an
// accent and a panel whose pixels tell their place, an accent box across the
// panel or the buttons, hover changes and a return from another screen.
TEST_F(Title, AnIdleMenuRedrawsTheAccentBoxAloneAsAWholeFrameDrawsIt) {
    auto colour = [](int x, int y, uint32_t alpha) {
        return alpha << 24 | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x + y) & 0xFF);
    };
    WritePicture("system/title_bg.bmp", 800, 600, [&](int x, int y) { return colour(x, y, 0xFF); });
    WritePicture("system/title_p02.bmp", 489, 555,
                 [&](int x, int y) { return colour(y, x, uint32_t(40 + (x * 7 + y) % 200)); });
    WritePicture("system/title_p04.bmp", 578, 600,
                 [&](int x, int y) { return colour(x + 3, y, x < 289 ? uint32_t(60 + y % 150) : 0x80u); });
    ToMenu();
    Image* back = gImageSlots[kBackSurfaceSlot];
    auto snapshot = [&]() {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) pixels.push_back(Back(x, y));
        return pixels;
    };
    // The same state drawn as a whole: the back surface written over, so the
    // menu cannot keep any of it, and a frame that does not move the clock.
    auto wholeFrame = [&]() {
        back->FillRect(0, 0, 800, 600, 0x123456);
        Frame(0);
        return snapshot();
    };
    struct Step {
        int accent;   // the accent picture shown from this step on, -1: the one shown
        int hover;    // the item under the pointer, 0: none
        uint32_t ms;  // the clock's step before the frame
    };
    const Step steps[] = {
        {5, 0, 16}, {-1, 0, 700}, {-1, 0, 16}, {-1, 1, 500}, {-1, 1, 600}, {-1, 0, 700},
        {7, 0, 16}, {-1, 0, 800}, {-1, 2, 900}, {-1, 2, 700}, {-1, 0, 16}, {-1, 0, 1200},
    };
    int partial = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "accent " << int(title()->accentIndex) << " hover " << step.hover
                                        << " after " << step.ms << " ms");
        if (step.accent >= 0) title()->accentIndex = title()->previousAccentIndex = uint8_t(step.accent);
        if (step.hover) PointAt(step.hover);
        else MoveTo(700, 20);
        const uint16_t alphaBefore = title()->accentAlpha;
        const uint8_t hoverBefore = title()->hoverItem;
        const uint64_t before = Surface::WriteClock();
        Frame(step.ms);
        ASSERT_EQ(title()->state, 2);
        // A frame where only the opacity moved writes the accent's rows alone.
        const TitleScreen::Box box = title()->accentBoxes[title()->accentIndex];
        if (step.accent < 0 && hoverBefore == title()->hoverItem && alphaBefore != title()->accentAlpha) {
            ++partial;
            for (int y = 0; y < 600; ++y) {
                if (y < box.y || y >= box.y + box.h) {
                    ASSERT_LE(back->GetSurface()->RowStamp(y), before) << "row " << y;
                }
            }
        }
        // A second frame over what the first left.
        Frame(33);
        const std::vector<uint32_t> drawn = snapshot();
        EXPECT_TRUE(drawn == wholeFrame());
    }
    EXPECT_GE(partial, 5);
    // Back from the settings screen, the new menu redraws its accent alone
    // too, over the picture its own first frame drew.
    ReenterFromSettings();
    HoldCtrl(true);
    for (int i = 0; i < 6; ++i) Frame();
    HoldCtrl(false);
    ASSERT_EQ(title()->state, 2);
    Frame(3000);
    Frame(700);
    EXPECT_TRUE(snapshot() == wholeFrame());
}

TEST_F(Title, NewGameZoomsFadesOutTheMusicAndStartsTheStory) {
    gSceneEngine->characterMet[3] = 1;
    gSceneEngine->openedFromGame = 1;
    ToMenu();
    PointAt(1);
    Frame();
    Click();
    Frame();
    ASSERT_EQ(title()->state, 6);
    ASSERT_NE(gBgmPlayer, nullptr);
    EXPECT_TRUE(gBgmPlayer->fadingOut);
    EXPECT_EQ(gBgmPlayer->fadeDuration, 1000u);
    EXPECT_EQ(gSceneEngine->bgmActive, 0);
    EXPECT_EQ(Rgb(gImageSlots[0], 400, 300), 0x000000u);  // slot 0 is black for the fade-out

    // The zoom at 200 ms: d = 45, level 180, f = 63, dx = 16, dy = 4.
    Frame(200);
    EXPECT_EQ(title()->level, int(LookupSin(45) * 255));
    EXPECT_EQ(Back(14, 278), Mix(kBg, LabelColour(1), 180));  // from (30 - 16, 282 - 4)
    EXPECT_EQ(Back(13, 278), kBg);
    EXPECT_EQ(Back(104, 338), Mix(kBg, ButtonColour(2), 192));
    EXPECT_EQ(Back(148, 458), Mix(kBg, ButtonColour(4), 97));  // 128 - 63 / 2
    // At 400 ms the label is at its brightest: d = 90, dx = 32, dy = 9.
    Frame(200);
    EXPECT_EQ(title()->level, 255);
    EXPECT_EQ(Back(0, 273), LabelColour(1));  // from x -2
    EXPECT_EQ(Back(287, 334), LabelColour(1));
    EXPECT_EQ(Back(288, 273), kBg);
    // A click does not end the zoom (it is taken here so that it does not
    // end the fade that follows at once).
    Click();
    Frame(399);
    EXPECT_EQ(title()->state, 6);
    gInputState->click = 0;
    Frame(1);  // 800 ms: on to the fade to black, the panel baked into slot 1
    EXPECT_EQ(title()->state, 4);
    EXPECT_EQ(Rgb(gImageSlots[1], 460, 0), kPanel);

    // The fade from the background (with panel) to black; a click ends it.
    Frame(500);
    EXPECT_EQ(Back(460, 0), Mix(kPanel, 0, 127));
    Click();
    Frame(1);
    EXPECT_EQ(title()->state, 5);
    EXPECT_EQ(Back(460, 0), 0u);
    EXPECT_EQ(gInputState->click, 0);

    Frame();
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    EXPECT_EQ(title(), nullptr);
    EXPECT_STREQ(gSceneManager->scriptName, "start.s");
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_EQ(gSceneEngine->bgmName, nullptr);
    EXPECT_EQ(gSceneEngine->characterMet[3], 0);
    EXPECT_EQ(gSceneEngine->openedFromGame, 0);
    for (int slot = 1; slot <= 10; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
    Frame();  // the story's first instruction
    EXPECT_EQ(gSceneEngine->variables[1], 7);
}

TEST_F(Title, NewGameWithoutAStartScriptStillSwitchesToTheScript) {
    std::filesystem::remove_all(folder_.path() / "script");
    ToMenu();
    PointAt(1);
    ChooseAndPassTheFades();
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 1u);  // the loader's own report
}

TEST_F(Title, LoadAndSettingsOpenTheirScreensWhichComeBackToTheTitle) {
    struct Row {
        int item;
        GameMode mode;
    };
    for (const Row& r : {Row{2, GameMode::Load}, Row{3, GameMode::Settings}}) {
        SCOPED_TRACE(r.item);
        gSceneEngine->openedFromGame = 1;
        gSceneEngine->replayMode = 1;
        gSceneEngine->particleKind = 4;
        ToMenu();
        PointAt(r.item);
        Frame();
        BgmPlayer* music = gBgmPlayer;
        ChooseAndPassTheFades();
        EXPECT_EQ(gSceneManager->mode, r.mode);
        EXPECT_EQ(gSceneEngine->openedFromGame, 0);
        if (r.item == 2) {
            EXPECT_EQ(gSceneEngine->particleKind, 0);
        }
        EXPECT_EQ(gBgmPlayer, music);  // the music goes on into the screen
        if (r.mode == GameMode::Settings) {
            CancelSettings();
        } else {
            // The load screen leaves on a cancel, straight back to the title.
            gInputState->cancel = 1;
            for (int i = 0; i < 40 && gSceneManager->mode == GameMode::Load; ++i) Frame(50);
        }
        EXPECT_EQ(gSceneManager->mode, GameMode::Title);
    }
}

TEST_F(Title, QuitStopsTheMusicAndEndsTheProgramWithoutAQuestion) {
    ToMenu();
    PointAt(5);
    Frame();
    Click();
    Frame();
    HoldCtrl(true);
    Frame();
    Frame();
    ASSERT_EQ(title()->state, 5);
    platform::AdvanceClock(16);
    gSceneManager->Frame();
    EXPECT_EQ(gBgmPlayer, nullptr);
    int code = -1;
    EXPECT_FALSE(RunFrameStep(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(gSceneManager, nullptr);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

}  // namespace
