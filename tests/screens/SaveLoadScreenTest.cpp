// The save and load screens through the frame: the slot pages and their
// file numbers, the previews (date digits, act and day rows, the event card
// or the thumbnail), the preview line's walk, the confirmation dialog (a
// cancel beats a click), saving into a slot and loading it back, and save
// files that are short or missing.

#include "tests/support/ScreenFixture.h"

#include "screens/LoadScreen.h"
#include "screens/SaveScreen.h"
#include "script/save/SaveRecord.h"

#include <cstdio>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Colours of the test pictures, one per cell, so a pixel tells which cell
// was drawn where.
constexpr uint32_t kFrameNormal = 0x204060;
constexpr uint32_t kFrameHover = 0x60A0E0;
uint32_t NumberCell(int n) { return 0x010000u * uint32_t(n + 1) + 0x000011u; }   // FilleNo.bmp
uint32_t DigitCell(int d) { return 0x000100u * uint32_t(d + 1) * 16 + 0x000007u; }  // number.bmp
uint32_t CardCell(int k) { return 0x050000u * uint32_t(k + 1) + 0x000033u; }       // ssam.bmp
uint32_t ActRow(int a) { return 0x000010u * uint32_t(a + 1) + 0x440000u; }         // curtain.bmp
uint32_t DayRow(int d) { return 0x000010u * uint32_t(d + 1) + 0x880000u; }         // s_day.bmp
constexpr uint32_t kTab = 0x00FF00;
constexpr uint32_t kBack = 0xFFFF00;
constexpr uint32_t kPanel = 0x808080;
constexpr uint32_t kYes = 0xFF0080;
constexpr uint32_t kNo = 0x8000FF;

class SaveLoadScreens : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Base: transparent, so the page is the screen below it.
        WritePicture("system/save_base.bmp", 800, 600, [](int, int) { return 0x00000000u; });
        WritePicture("system/load_base.bmp", 800, 600, [](int, int) { return 0x00000000u; });
        auto parts = [](int x, int y) -> uint32_t {
            uint32_t c = 0;
            if (y < 93 && x < 376) c = kFrameHover;
            else if (y < 186 && x < 376) c = kFrameNormal;
            else if (y < 220 && x < 204) c = kTab;
            else if (y < 213 && x < 264) c = kBack;
            else if (y >= 220 && y < 410 && x < 370) c = kPanel;
            else if (y >= 410 && y < 498 && x < 106) c = kYes;
            else if (y >= 410 && y < 498 && x < 212) c = kNo;
            else return 0;
            return 0xFF000000u | c;
        };
        WritePicture("system/save_parts.bmp", 640, 498, parts);
        WritePicture("system/load_parts.bmp", 640, 498, parts);
        WritePicture("system/FilleNo.bmp", 1080, 74, [](int x, int) { return 0xFF000000u | NumberCell(x / 18); });
        WritePicture("system/number.bmp", 132, 15, [](int x, int) { return 0xFF000000u | DigitCell(x / 11); });
        WritePicture("system/ssam.bmp", 495, 518,
                     [](int x, int y) { return 0xFF000000u | CardCell(y / 74 * 5 + x / 99); });
        WritePicture("system/curtain.bmp", 82, 90, [](int, int y) { return 0xFF000000u | ActRow(y / 15); });
        WritePicture("system/s_day.bmp", 82, 90, [](int, int y) { return 0xFF000000u | DayRow(y / 15); });
        WriteSound("se/sys_a002.ogg");
        WriteSound("se/sys_f003.ogg");
        fs::create_directories(folder_.path() / "save");
        if (!gScreenSnapshot) gScreenSnapshot = new Image();
        gScreenSnapshot->Create(nullptr, 800, 600, 24);
        gScreenSnapshot->FillRect(0, 0, 800, 600, 0x123456);
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, 0x123456);
        gSystemData.cursorWarp = 0;
        gSystemData.lastFilePage = 0;
    }

    fs::path SaveFile(int n) {
        char name[32];
        std::snprintf(name, sizeof name, "savefile%02d.sav", n);
        return folder_.path() / "save" / name;
    }

    // Opens a screen over the game (or from the title) and runs its build
    // and fade in; the screen is then waiting in its input state.
    void Open(GameMode mode, bool fromGame) {
        gSceneEngine->openedFromGame = fromGame ? 1 : 0;
        gSceneManager->returnMode = GameMode::RunScript;
        gSceneManager->mode = mode;
        Frame();  // build
        Frame(600);  // the fade in has run out
        ASSERT_EQ(Screen()->state, SlotPageScreen::kInput);
    }
    SlotPageScreen* Screen() {
        return gSceneManager->mode == GameMode::Save ? static_cast<SlotPageScreen*>(gSaveScreen)
                                                     : static_cast<SlotPageScreen*>(gLoadScreen);
    }
    void Click(int x, int y) {
        MoveTo(x, y);
        Frame();
        gInputState->click = 1;
        Frame();
    }
    // Runs frames until the screen reaches the state (or leaves its mode).
    bool RunTo(uint8_t state, int frames = 200) {
        for (int i = 0; i < frames; ++i) {
            SlotPageScreen* s = Screen();
            if (!s || (gSceneManager->mode != GameMode::Save && gSceneManager->mode != GameMode::Load)) return false;
            if (s->state == state) return true;
            Frame(50);
        }
        return false;
    }
    // A record with the given fields, written as the slot's file.
    static SaveRecord Record(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute) {
        SaveRecord r;
        uint16_t t[5] = {year, month, day, hour, minute};
        for (int i = 0; i < 5; ++i) {
            r.bytes[save::kSaveTime.offset + 2 * i] = uint8_t(t[i]);
            r.bytes[save::kSaveTime.offset + 2 * i + 1] = uint8_t(t[i] >> 8);
        }
        return r;
    }
    void WriteRecord(int n, const SaveRecord& r, size_t size = save::kRecordSize) {
        std::vector<uint8_t> bytes(r.bytes, r.bytes + size);
        ASSERT_TRUE(tooling::WriteWholeFile(SaveFile(n), bytes));
    }
};

TEST(SlotPages, PageAndSlotToFileNumberAndRectangle) {
    EXPECT_EQ(slotpage::FileNumber(0, 0), 0);
    EXPECT_EQ(slotpage::FileNumber(0, 9), 9);
    EXPECT_EQ(slotpage::FileNumber(3, 7), 37);
    EXPECT_EQ(slotpage::FileNumber(5, 0), 50);
    EXPECT_EQ(slotpage::FileNumber(5, 9), 59);
    struct Row {
        int slot, left, top;
    };
    const Row rows[] = {{0, 16, 83}, {4, 16, 495}, {5, 407, 83}, {7, 407, 289}, {9, 407, 495}};
    for (const Row& r : rows) {
        const Rect32 rect = slotpage::SlotRect(r.slot);
        EXPECT_EQ(rect.left, r.left) << r.slot;
        EXPECT_EQ(rect.top, r.top) << r.slot;
        EXPECT_EQ(rect.right, r.left + 376) << r.slot;
        EXPECT_EQ(rect.bottom, r.top + 93) << r.slot;
    }
    EXPECT_TRUE(slotpage::SaveFileVirtualPath(37).ends_with("\\save\\savefile37.sav"));
    EXPECT_TRUE(slotpage::SaveFileVirtualPath(5).ends_with("\\save\\savefile05.sav"));
}

TEST(SlotPages, PreviewLineWalkStopsAfterTheCharacterAtByte28) {
    auto walk = [](const std::vector<uint8_t>& text) {
        std::vector<uint8_t> field(256, 0);
        std::copy(text.begin(), text.begin() + std::min<size_t>(text.size(), 256), field.begin());
        std::vector<size_t> at;
        slotpage::WalkPreviewLine(field.data(), field.size(), [&](size_t j) { at.push_back(j); });
        return at;
    };
    const std::vector<uint8_t> singles(40, 'a');
    EXPECT_EQ(walk(singles).size(), 29u);  // bytes 0..28
    std::vector<uint8_t> doubles;
    for (int i = 0; i < 20; ++i) doubles.insert(doubles.end(), {0x82, 0xA0});
    EXPECT_EQ(walk(doubles).size(), 15u);  // bytes 0, 2, ..., 28
    EXPECT_EQ(walk(doubles).back(), 28u);
    // Marks before a character are skipped, once each and in order.
    EXPECT_EQ(walk({0x81, 0xE7, 0x81, 0x90, 0x81, 0xAB, 0x82, 0xA0, 'x'}), (std::vector<size_t>{6, 8}));
    EXPECT_EQ(walk({0x81, 0x90, 0x82, 0xA0}), (std::vector<size_t>{2}));
    // A single-byte character after a skipped mark takes one byte: the
    // character after it is drawn too.
    EXPECT_EQ(walk({0x81, 0x90, 'a', 'b'}), (std::vector<size_t>{2, 3}));
    EXPECT_EQ(walk({0x81, 0xE7, '1', '2', 0x82, 0xA0}), (std::vector<size_t>{2, 3, 4}));
    // The walk ends at the first zero byte; a lead byte with nothing after it
    // is not drawn.
    EXPECT_EQ(walk({'a', 'b', 0, 'c'}), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(walk({'a', 0x82}), (std::vector<size_t>{0}));
    EXPECT_TRUE(walk({0x81, 0x90}).empty());
    // 0x80 is a lead byte, as everywhere else in the text code.
    EXPECT_EQ(walk({0x80, 'a', 'b'}), (std::vector<size_t>{0, 2}));
    // A field filled to its end is never read past it.
    std::vector<uint8_t> full(256, 0x82);
    EXPECT_EQ(walk(full).size(), 15u);
}

TEST(SlotPages, EventCardOrThumbnail) {
    struct Row {
        const char* background;
        uint8_t mode;
        int card;
    };
    const Row rows[] = {
        {"E044.bmp", 3, 8},  {"e044", 2, 8},       {"e006xyz", 3, 0},  {"e083", 55, 31},
        {"E044.bmp", 17, -1}, {"e04", 3, -1},      {"bg01.bmp", 3, -1}, {"", 3, -1},
    };
    for (const Row& r : rows) {
        SaveRecord rec;
        std::memcpy(rec.bytes + save::kLayerNames.offset + 128, r.background, std::strlen(r.background));
        rec.bytes[save::kReturnMode.offset] = r.mode;
        EXPECT_EQ(slotpage::EventCardFor(rec), r.card) << r.background << " " << int(r.mode);
    }
}

TEST_F(SaveLoadScreens, PagePreviewsShowDateActDayAndPicture) {
    gSystemData.lastFilePage = 2;
    SaveRecord a = Record(2008, 7, 4, 9, 5);
    a.bytes[save::kActNumber.offset] = 2;
    a.bytes[save::kDay.offset] = 3;
    for (int i = 0; i < 100 * 75; ++i) {  // thumbnail: blue 0x11, green 0x22, red 0x33
        uint8_t* p = a.bytes + save::kThumbnail.offset + 4 * i;
        p[0] = 0x11, p[1] = 0x22, p[2] = 0x33, p[3] = 0x99;
    }
    WriteRecord(27, a);  // page index 2, slot 7
    SaveRecord b = Record(999, 1, 31, 23, 59);
    b.bytes[save::kDay.offset] = 0xFF;  // day -1: no day row
    std::memcpy(b.bytes + save::kLayerNames.offset + 128, "E044", 4);
    WriteRecord(20, b);  // slot 0
    Open(GameMode::Load, true);

    // Slot 7: L 407, T 289. Number cell 27 at L + 7, T + 10.
    const int L = 407, T = 289;
    EXPECT_EQ(Back(L + 7, T + 10), NumberCell(27));
    EXPECT_EQ(Back(L + 2, T + 2), kFrameNormal);
    const struct {
        int x, y, digit;
    } cells[] = {{196, 11, 2}, {206, 11, 0}, {216, 11, 0}, {226, 11, 8}, {236, 11, 10}, {246, 11, 0},
                 {256, 11, 7}, {266, 11, 10}, {276, 11, 0}, {286, 11, 4}, {307, 11, 0}, {317, 11, 9},
                 {325, 10, 11}, {334, 11, 0}, {344, 11, 5}};
    for (const auto& c : cells) EXPECT_EQ(Back(L + c.x + 1, T + c.y + 1), DigitCell(c.digit)) << c.x;
    EXPECT_EQ(Back(L + 192, T + 36), ActRow(2));
    EXPECT_EQ(Back(L + 274 + 81, T + 36 + 14), DayRow(2));
    EXPECT_EQ(Back(L + 32, T + 10), 0x332211u);       // thumbnail, alpha ignored
    EXPECT_EQ(Back(L + 32 + 98, T + 10 + 73), 0x332211u);
    EXPECT_EQ(Back(L + 32 + 99, T + 10), kFrameNormal);  // 99 x 74 only

    // Slot 0: L 16, T 83. Year 999: no thousands cell; event card 8.
    EXPECT_EQ(Back(16 + 196 + 1, 83 + 12), kFrameNormal);
    EXPECT_EQ(Back(16 + 206 + 1, 83 + 12), DigitCell(9));
    EXPECT_EQ(Back(16 + 246 + 1, 83 + 12), DigitCell(0));
    EXPECT_EQ(Back(16 + 256 + 1, 83 + 12), DigitCell(1));
    EXPECT_EQ(Back(16 + 192, 83 + 36), ActRow(0));
    EXPECT_EQ(Back(16 + 274 + 10, 83 + 40), kFrameNormal);
    EXPECT_EQ(Back(16 + 32, 83 + 10), CardCell(8));
    // An empty slot shows its frame and number only; the current tab is lit.
    EXPECT_EQ(Back(16 + 7, 186 + 10), NumberCell(21));
    EXPECT_EQ(Back(16 + 32, 186 + 10), kFrameNormal);
    EXPECT_EQ(Back(685 + 3, 18 + 3), kTab);
    EXPECT_EQ(Back(662 + 3, 18 + 3), 0x123456u);
}

TEST_F(SaveLoadScreens, ADamagedConfigPageOpensTheFirstPage) {
    gSystemData.lastFilePage = 9;
    Open(GameMode::Save, true);
    EXPECT_EQ(Screen()->page, 0);
    EXPECT_EQ(Back(16 + 7, 83 + 10), NumberCell(0));
    EXPECT_EQ(Back(638 + 3, 18 + 3), kTab);
}

TEST_F(SaveLoadScreens, SavingIntoASlotWritesTheSaveImageAndShowsItsPreview) {
    Open(GameMode::Save, true);
    // Tab 6 (page index 5), then slot 0: file 50.
    Click(770, 35);
    EXPECT_EQ(Screen()->page, 5);
    EXPECT_EQ(gSystemData.lastFilePage, 5);
    EXPECT_TRUE(Called("se0 open sys_f003.ogg"));
    EXPECT_EQ(Back(16 + 7, 83 + 10), NumberCell(50));
    EXPECT_EQ(Back(754 + 3, 18 + 3), kTab);
    MoveTo(100, 100);
    Frame();
    EXPECT_EQ(Screen()->hoverSlot, 1);  // an empty slot can be chosen when saving
    EXPECT_EQ(Back(18, 85), kFrameHover);
    gInputState->click = 1;
    Frame();
    ASSERT_TRUE(RunTo(SlotPageScreen::kDialogAnswer));
    EXPECT_EQ(Back(216 + 10, 214 + 10), kPanel);
    MoveTo(349, 342);
    Frame();
    EXPECT_EQ(Screen()->dialogChoice, 1);
    EXPECT_EQ(Back(296 + 2, 320 + 2), kYes);
    MoveTo(480, 342);
    Frame();
    EXPECT_EQ(Screen()->dialogChoice, 2);
    EXPECT_EQ(Back(426 + 2, 320 + 2), kNo);
    EXPECT_NE(Back(296 + 2, 320 + 2), kYes);
    MoveTo(349, 342);
    Frame();
    gInputState->click = 1;
    Frame();
    ASSERT_TRUE(RunTo(SlotPageScreen::kInput));

    auto bytes = tooling::ReadWholeFile(SaveFile(50));
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), save::kRecordSize);
    EXPECT_EQ(std::memcmp(bytes->data(), gSaveImage.bytes, save::kRecordSize), 0);
    // The save's date is the engine's stamp, and the slot shows it.
    const uint16_t* stamp = gSceneEngine->saveTime;
    EXPECT_GE(stamp[0], 2000);
    EXPECT_EQ((*bytes)[save::kSaveTime.offset], uint8_t(stamp[0]));
    EXPECT_EQ(Back(16 + 226 + 1, 83 + 12), DigitCell(stamp[0] % 10));
    EXPECT_EQ(Back(16 + 256 + 1, 83 + 12), DigitCell(stamp[1] % 10));
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    EXPECT_FALSE(fs::exists(SaveFile(0)));
}

TEST_F(SaveLoadScreens, ACancelBeatsAClickOnYesAndNothingIsWritten) {
    Open(GameMode::Save, true);
    Click(100, 300);  // slot 2
    ASSERT_TRUE(RunTo(SlotPageScreen::kDialogAnswer));
    MoveTo(349, 342);
    Frame();
    gInputState->click = 1;
    gInputState->cancel = 1;
    Frame();
    EXPECT_EQ(Screen()->dialogChoice, 2);
    EXPECT_EQ(gInputState->cancel, 0);
    ASSERT_TRUE(RunTo(SlotPageScreen::kInput));
    EXPECT_FALSE(fs::exists(SaveFile(2)));
    // A left click outside both buttons does nothing.
    Click(100, 300);
    ASSERT_TRUE(RunTo(SlotPageScreen::kDialogAnswer));
    Click(600, 500);
    EXPECT_EQ(Screen()->state, SlotPageScreen::kDialogAnswer);
}

TEST_F(SaveLoadScreens, AFailedWriteIsToldAndLeavesTheSlotAsItWas) {
    fs::create_directories(SaveFile(3));  // a folder where the file would go: no rename can replace it
    Open(GameMode::Save, true);
    Click(100, 400);  // slot 3
    ASSERT_TRUE(RunTo(SlotPageScreen::kDialogAnswer));
    Click(349, 342);
    ASSERT_TRUE(RunTo(SlotPageScreen::kInput));
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_FALSE(Screen()->lastError.empty());
    EXPECT_TRUE(fs::is_directory(SaveFile(3)));
}

TEST_F(SaveLoadScreens, TheBackButtonAndTheRightButtonLeave) {
    struct Row {
        GameMode mode;
        bool fromGame;
        bool rightButton;
        GameMode after;
        bool faded;  // through the fade to the game screen
    };
    const Row rows[] = {
        {GameMode::Save, true, false, GameMode::RunScript, true},
        {GameMode::Save, true, true, GameMode::RunScript, true},
        {GameMode::Load, true, true, GameMode::RunScript, true},
        {GameMode::Load, false, true, GameMode::Title, false},
    };
    for (const Row& r : rows) {
        Open(r.mode, r.fromGame);
        if (r.rightButton) {
            MoveTo(100, 100);  // over a slot: the cancel still leaves
            gInputState->cancel = 1;
        } else {
            MoveTo(750, 70);
            Frame();
            EXPECT_EQ(Screen()->hoverButton, 7);
            EXPECT_EQ(Back(724 + 5, 55 + 5), kBack);
            gInputState->click = 1;
        }
        Frame();
        ASSERT_EQ(Screen()->state, SlotPageScreen::kBackPress);
        bool sawFade = false;
        for (int i = 0; i < 40 && gSceneManager->mode == r.mode; ++i) {
            if (Screen() && Screen()->state == SlotPageScreen::kFadeOut) sawFade = true;
            Frame(50);
        }
        EXPECT_EQ(gSceneManager->mode, r.after) << int(r.mode) << r.fromGame;
        EXPECT_EQ(sawFade, r.faded) << int(r.mode) << r.fromGame;
        if (r.faded) {
            EXPECT_EQ(Back(400, 300), 0x123456u);
        }
        EXPECT_EQ(gImageSlots[20], nullptr);
        gSceneManager->mode = GameMode::RunScript;
        Frame();
    }
}

class LoadingSaves : public SaveLoadScreens {
protected:
    void SetUp() override {
        SaveLoadScreens::SetUp();
        WritePicture("bmp/bg01.bmp", 800, 600, [](int, int) { return 0xFFC8C8C8u; });
        // The background loaded and shown on the scene at once.
        WriteScript("story.s",
                    "LoadBackground 1, \"bg01.bmp\"\nRestoreLayers 1\n"
                    "SetVar 10, 77\n"
                    "ShowMessage \"hello\"\n"
                    "SetVar 11, 1\n"
                    "EndScript\n");
    }
    // Plays story.s up to its message and saves it into file n.
    void SaveAtMessage(int n) {
        ASSERT_NE(gSceneEngine->LoadScript("story.s"), nullptr);
        gSceneManager->mode = GameMode::RunScript;
        for (int i = 0; i < 20 && gSceneManager->mode == GameMode::RunScript; ++i) gSceneEngine->StepScript();
        ASSERT_EQ(gSceneManager->mode, GameMode::Message);
        gSceneManager->returnMode = GameMode::Message;
        StampSaveTime();
        BuildSaveImage();
        ASSERT_TRUE(WriteSaveFile(SaveFile(n)));
        gSceneEngine->variables[10] = 5;
    }
    void ChooseYes(int x, int y) {
        Click(x, y);
        ASSERT_TRUE(RunTo(SlotPageScreen::kDialogAnswer));
        Click(349, 342);
    }
};

TEST_F(LoadingSaves, LoadingFromTheTitleEndsInTheSavedSceneAndMode) {
    SaveAtMessage(4);
    gSceneEngine->replayMode = 1;
    Open(GameMode::Load, false);
    // An empty slot shows no highlight and a click on it does nothing.
    Click(100, 100);
    EXPECT_EQ(Screen()->hoverSlot, 0);
    EXPECT_EQ(Screen()->state, SlotPageScreen::kInput);
    EXPECT_EQ(Back(18, 85), kFrameNormal);
    ChooseYes(100, 500);  // slot 4
    for (int i = 0; i < 60 && gSceneManager->mode == GameMode::Load; ++i) Frame(50);
    EXPECT_EQ(gSceneManager->mode, GameMode::Message);
    EXPECT_EQ(gSceneEngine->variables[10], 77);
    EXPECT_EQ(gSceneEngine->replayMode, 0);
    EXPECT_EQ(Back(400, 100), 0xC8C8C8u);  // the restored background
}

// A load from the game's own load screen while a quake waves the picture,
// a character bobs and a sprite is drawn over the scene: none of them goes
// on over the restored scene, whose window shows each frame as it was.
TEST_F(LoadingSaves, NothingOfTheGameBeforeTheLoadGoesOn) {
    SaveAtMessage(4);
    WriteSolid("chara/c01.bmp", 100, 300, 0x0000FF);
    WriteSolid("bmp/sp.bmp", 50, 50, 0x00FF00);
    WriteScript("moving.s",
                "LoadBackground 1, \"bg01.bmp\"\nTransition 0, 0\n"
                "LoadCharacter 0, \"c01.bmp\"\nStartCharacterMotion 0, 2, 400, 0, 400, 0, 255, 255, 700\n"
                "LoadSprite 0, \"sp.bmp\"\nSetSpriteStart 0, 0, 20, 20, 50, 50, 0, 0, 50, 50, 0, 0, 0\n"
                "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, 255, 10\nStartSprite 0\n"
                "StartQuake 6, 1, 8, 1000\nShowMessage \"moving\"\nEndScript\n");
    ASSERT_NE(gSceneEngine->LoadScript("moving.s"), nullptr);
    gSceneManager->mode = GameMode::RunScript;
    for (int i = 0; i < 200 && !(gSceneManager->mode == GameMode::Message && gSceneEngine->modeStep == 3); ++i)
        Frame(50);
    ASSERT_EQ(gSceneManager->mode, GameMode::Message);
    ASSERT_EQ(gSceneEngine->quakeActive, 1);
    ASSERT_EQ(gSceneEngine->characterMotions.active[0], 1);
    ASSERT_EQ(Back(30, 30) & 0xFF00FFu, 0u);  // the green sprite over the scene

    Open(GameMode::Load, true);
    ChooseYes(100, 500);  // slot 4
    ASSERT_TRUE(RunTo(SlotPageScreen::kFadeToScene));
    for (int i = 0; i < 60 && gSceneManager->mode == GameMode::Load; ++i) Frame(50);
    ASSERT_EQ(gSceneManager->mode, GameMode::Message);
    EXPECT_EQ(gSceneEngine->quakeActive, 0);
    EXPECT_EQ(gSceneEngine->characterMotions.active[0], 0);
    EXPECT_EQ(gSpriteImages[0], nullptr);
    for (int i = 0; i < 10; ++i) Frame(50);
    // The saved scene has neither the character nor the sprite, and nothing
    // shifts its rows: the window shows the background unmoved.
    EXPECT_EQ(Back(400, 100), 0xC8C8C8u);
    EXPECT_EQ(Back(30, 30), 0xC8C8C8u);
    const uint32_t* shown = platform::ReadWindowContents(platform::MainWindow());
    ASSERT_NE(shown, nullptr);
    for (int y : {0, 100, 300})
        for (int x : {0, 4, 795, 799}) EXPECT_EQ(shown[y * 800 + x] & 0xFFFFFF, 0xC8C8C8u) << x << ", " << y;
}

TEST_F(LoadingSaves, ALongerFileLoadsItsFirstRecord) {
    SaveAtMessage(4);
    {
        std::ofstream tail(SaveFile(4), std::ios::binary | std::ios::app);
        tail << std::string(64, '\x55');
    }
    ASSERT_EQ(fs::file_size(SaveFile(4)), save::kRecordSize + 64);
    Open(GameMode::Load, false);
    ChooseYes(100, 500);  // slot 4
    for (int i = 0; i < 60 && gSceneManager->mode == GameMode::Load; ++i) Frame(50);
    EXPECT_EQ(gSceneManager->mode, GameMode::Message);
    EXPECT_EQ(gSceneEngine->variables[10], 77);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST_F(LoadingSaves, AShortFileIsRefusedWithNothingChanged) {
    SaveAtMessage(4);
    SaveRecord whole = gSaveImage;
    WriteRecord(1, whole, save::kRecordSize - 1);
    gSceneManager->returnMode = GameMode::RunScript;
    Open(GameMode::Load, true);
    MoveTo(100, 200);  // slot 1: the file is there, so it can be chosen
    Frame();
    EXPECT_EQ(Screen()->hoverSlot, 2);
    EXPECT_EQ(Back(18, 188), kFrameHover);
    ChooseYes(100, 200);
    ASSERT_TRUE(RunTo(SlotPageScreen::kInput));
    EXPECT_EQ(gSceneManager->mode, GameMode::Load);
    EXPECT_EQ(gSceneEngine->variables[10], 5);
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(std::memcmp(gSaveImage.bytes, whole.bytes, save::kRecordSize), 0);
    // A file that vanishes under the pointer loses its highlight next frame.
    MoveTo(100, 200);
    Frame();
    EXPECT_EQ(Screen()->hoverSlot, 2);
    fs::remove(SaveFile(1));
    Frame();
    EXPECT_EQ(Screen()->hoverSlot, 0);
    EXPECT_EQ(Back(18, 188), kFrameNormal);
    EXPECT_EQ(Back(16 + 32, 186 + 10), kFrameNormal);
}

TEST_F(LoadingSaves, AnsweringNoReturnsToThePageWithTheSlotLitAgain) {
    SaveAtMessage(4);
    Open(GameMode::Load, true);
    Click(100, 500);
    ASSERT_TRUE(RunTo(SlotPageScreen::kDialogAnswer));
    Click(480, 342);
    ASSERT_TRUE(RunTo(SlotPageScreen::kInput));
    EXPECT_EQ(gSceneEngine->variables[10], 5);
    MoveTo(100, 500);
    Frame();
    EXPECT_EQ(Screen()->hoverSlot, 5);
    EXPECT_EQ(Back(18, 497), kFrameHover);
}

// The dialog's closing brightens the screen from the darkened copy without
// the panel (slot 40) towards the page of the slot click (slot 30). The game
// screen below the page changes by column, so a copy a column off shows:
// 100 ms in, progress 100 x 90 / 300 = 30, and outside the sinking panel
// each channel is (dark x 225 >> 8) + (page x 30 >> 8), the dark copy being
// the page under black at level 200 of the fade: page x 55 >> 8.
TEST_F(SaveLoadScreens, TheDialogClosesFromThePageDarkenedWithoutItsPanel) {
    for (Image* screen : {gScreenSnapshot, gImageSlots[kBackSurfaceSlot]})
        for (int x = 0; x < 800; ++x) screen->FillRect(x, 0, 1, 600, uint32_t(x * 5 % 256) << 16 | uint32_t(x % 7 * 30) << 8 | 0x90);
    Open(GameMode::Save, true);
    Click(100, 100);
    ASSERT_TRUE(RunTo(SlotPageScreen::kDialogAnswer));
    Click(480, 342);  // no: the save screen's next frame writes nothing and starts the closing
    ASSERT_EQ(Screen()->state, SlotPageScreen::kWriteOrLoad);
    Frame(0);
    ASSERT_EQ(Screen()->state, SlotPageScreen::kDialogClose);
    Frame(100);
    ASSERT_EQ(Screen()->state, SlotPageScreen::kDialogClose);
    Image* page = gImageSlots[slotpage::kDialogPageSlot];
    ASSERT_NE(page, nullptr);
    for (int y : {20, 100, 500, 590}) {
        for (int x = 0; x < 800; ++x) {
            const uint32_t p = Rgb(page, x, y);
            uint32_t want = 0;
            for (int s = 0; s < 24; s += 8) {
                const uint32_t c = p >> s & 0xFF, dark = c * 55 >> 8;
                want |= std::min<uint32_t>(255, (dark * 225 >> 8) + (c * 30 >> 8)) << s;
            }
            ASSERT_EQ(Back(x, y), want) << x << "," << y;
        }
    }
}

// The back button's press keeps the screen as it was at the press (slot 20)
// and ends by putting it back whole: with a game screen that changes by
// column, the frame that ends the press shows every pixel of the screen as
// it was when the button was pressed.
TEST_F(SaveLoadScreens, TheBackButtonsPressEndsOnTheScreenAsItWasPressed) {
    for (Image* screen : {gScreenSnapshot, gImageSlots[kBackSurfaceSlot]})
        for (int x = 0; x < 800; ++x) screen->FillRect(x, 0, 1, 600, uint32_t(x * 5 % 256) << 16 | uint32_t(x % 7 * 30) << 8 | 0x90);
    Open(GameMode::Save, true);
    MoveTo(750, 70);
    Frame();
    ASSERT_EQ(Screen()->hoverButton, 7);
    std::vector<uint32_t> pressed;
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; ++x) pressed.push_back(Back(x, y));
    gInputState->click = 1;
    Frame(0);
    ASSERT_EQ(Screen()->state, SlotPageScreen::kBackPress);
    for (int i = 0; i < 20 && Screen()->state == SlotPageScreen::kBackPress; ++i) Frame(25);
    ASSERT_EQ(Screen()->state, SlotPageScreen::kFadeOut);
    size_t k = 0;
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; ++x) ASSERT_EQ(Back(x, y), pressed[k++]) << x << "," << y;
}

TEST_F(SaveLoadScreens, TheCursorWarpGlidesOntoYes) {
    gSystemData.cursorWarp = 1;
    Open(GameMode::Save, true);
    Click(100, 100);
    ASSERT_TRUE(RunTo(SlotPageScreen::kWarp, 20));
    const SlotPageScreen* s = Screen();
    EXPECT_EQ(s->warpToX, 349);
    EXPECT_EQ(s->warpToY, 342);
    EXPECT_EQ(s->warpFromX, 100);
    EXPECT_EQ(s->warpFromY, 100);
    Frame(100);  // b = 45: sin 135 = 0.7071
    EXPECT_EQ(gInputState->x, 349 + int(std::sin(135 * M_PI / 180) * (100 - 349)));
    EXPECT_EQ(gInputState->y, 342 + int(std::sin(135 * M_PI / 180) * (100 - 342)));
    Frame(150);
    EXPECT_EQ(Screen()->state, SlotPageScreen::kDialogAnswer);
    EXPECT_EQ(gInputState->x, 349);
    EXPECT_EQ(gInputState->y, 342);
}

}  // namespace
