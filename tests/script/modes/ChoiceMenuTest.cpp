// The choice menu and its side menu, opened from assembled scripts: the
// boxes by choice count, the taken colour, key and click selection,
// the backlog row of the chosen line, the taken flag and the jump; the side
// menu's slide, items and skip marker on the settable clock.

#include "tests/support/InstructionFixture.h"

#include "graphics/GlyphRenderer.h"
#include "platform/GlyphFake.h"
#include "script/modes/ChoiceMenu.h"

namespace {

// Picture colours. The scene under the menu is grey 0x80; the dimming
// overlay is black at alpha 128, so the dimmed scene is 0x40.
constexpr uint32_t kScene = 0x808080;
constexpr uint32_t kDimmed = 0x404040;
// Screen blends of the box backgrounds over the dimmed scene:
// 255 - (255 - 0x40)(255 - s) / 256.
constexpr uint32_t kNormalBox = 0x717171;  // s = 0x40
constexpr uint32_t kHoverBox = 0xA1A1A1;   // s = 0x80
constexpr uint32_t kPanel = 0x3060A0;
constexpr uint32_t PartColour(int k) { return 0x102030u * uint32_t(k + 1); }

class ChoiceMenu : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        Write32("system/select_base.bmp", 800, 600, [](int, int) { return 0x80000000u; });
        Write32("system/select_p.bmp", kChoiceBoxWidth, 216, [](int x, int y) -> uint32_t {
            if (y >= 144) return 0xFF404040u;
            if (y >= 72) return 0xFF808080u;
            bool edge = x == 0 || y == 0 || x == kChoiceBoxWidth - 1 || y == 71;
            return edge ? 0xFFFFFFFFu : 0;
        });
        WriteSparkle(false);
        Write32("system/map_win.bmp", 80, 141, [](int, int) { return 0xFF000000u | kPanel; });
        Write32("system/window_p.bmp", 600, 62, [](int x, int y) -> uint32_t {
            if (y < 30) return 0xFF000000u | PartColour(x / 68);
            return x < 32 ? 0xFFFFFFFFu : 0u;  // the skip and auto marker
        });
        ReloadEngine();
        // A glyph at half coverage, 20 x 20 from the top-left of its cell:
        // two blends per pixel give a colour only DrawGlyph gives.
        glyphs.ascent = 18;
        glyphs.SetSolidGlyph(0x82A0u, 20, 20, 32, 24, 0, 18);
        platform::SetGlyphSource(&glyphs);
        gGlyphRenderer = new GlyphRenderer(nullptr);
        std::strcpy(manager->scriptName, "story.s");
    }
    void TearDown() override {
        delete gGlyphRenderer;
        gGlyphRenderer = nullptr;
        platform::SetGlyphSource(nullptr);
        InstructionFixture::TearDown();
    }

    template <typename F>
    void Write32(const std::string& relative, int w, int h, F colour) {
        tooling::BmpPicture picture;
        picture.width = w;
        picture.height = h;
        picture.bitCount = 32;
        picture.pixels.resize(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) picture.pixels[size_t(y) * w + x] = colour(x, y);
        auto bytes = tooling::EncodeBmp(picture);
        game.Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The click-wait sheet; its sparkle cell white or transparent.
    void WriteSparkle(bool visible) {
        Write32("system/c_wait.bmp", 480, 60, [visible](int x, int) {
            return visible && x >= 180 && x < 240 ? 0xFFFFFFFFu : 0u;
        });
    }
    static void advance(uint32_t ms) { platform::AdvanceClock(ms); }
    // The engine reads its pictures when it is built.
    void ReloadEngine() {
        delete gSceneEngine;
        gSceneEngine = engine = new SceneEngine(nullptr);
    }

    // A script offering n choices "ああ" (choice i jumps to a SetVar 0, i),
    // run up to the menu, and the menu's set-up frame.
    void Open(int n, int set = 5) {
        std::string text = "BeginChoices\n";
        for (int i = 1; i <= n; ++i) text += "AddChoice c" + std::to_string(i) + ", \"ああ\"\n";
        text += "ShowChoices " + std::to_string(set) + "\n";
        for (int i = 1; i <= n; ++i)
            text += "c" + std::to_string(i) + ":\nSetVar 0, " + std::to_string(i) + "\nEndScript\n";
        tooling::AssembleResult r = tooling::AssembleScript(text);
        ASSERT_TRUE(r.ok) << r.error;
        auto stored = ScriptFile::Complemented(r.bytes);
        ASSERT_TRUE(engine->InstallScript("story.s", stored.data(), stored.size()));
        manager->mode = GameMode::RunScript;
        for (int i = 0; i < 10 && manager->mode == GameMode::RunScript; ++i) engine->StepScript();
        ASSERT_EQ(manager->mode, GameMode::Choice);
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, kScene);
        Move(20, 20);
        Frame();
    }
    void Frame() { engine->RunChoiceMenu(); }
    void Move(int x, int y) {
        input->x = x;
        input->y = y;
    }
    // The cursor inside box i (1-based).
    void OnBox(int i) { Move(kChoiceBoxLeft + 30, engine->choiceRects[i - 1].top + 10); }
    uint32_t Back(int x, int y) const { return Rgb(gImageSlots[kBackSurfaceSlot], x, y); }
    // Runs the interpreter after the menu handed back.
    void RunOn() {
        for (int i = 0; i < 10 && manager->mode == GameMode::RunScript && !engine->scriptStopped; ++i)
            engine->StepScript();
    }
    // Frames until the menu hands back to the script.
    void FinishChoice() {
        for (int i = 0; i < 5 && manager->mode == GameMode::Choice; ++i) Frame();
    }

    InputState* input = nullptr;
    KeyState* keys = nullptr;
    platform::FakeGlyphSource glyphs;

    void Bind() {
        input = gInputState;
        keys = gKeyState;
    }
};

class Menu : public ChoiceMenu {
protected:
    void SetUp() override {
        ChoiceMenu::SetUp();
        Bind();
    }
};

TEST_F(Menu, BoxesByChoiceCount) {
    const int tops[] = {210, 170, 140, 118};
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        Open(n);
        EXPECT_EQ(engine->modeStep, 1);
        EXPECT_EQ(engine->choiceTopY, tops[n - 1]);
        EXPECT_EQ(gGlyphRenderer->height, 24);
        EXPECT_EQ(manager->dirtyRect.right, 800);
        for (int i = 0; i < n; ++i) {
            const int top = tops[n - 1] + 76 * i;
            const Rect32 want{157, top, 664, top + 72};
            EXPECT_EQ(engine->choiceRects[i], want) << i;
            EXPECT_EQ(Back(157, top), 0xFFFFFFu) << "frame corner " << i;
            EXPECT_EQ(Back(158, top + 1), kNormalBox) << i;
            EXPECT_EQ(Back(662, top + 70), kNormalBox) << i;
            EXPECT_EQ(Back(156, top + 30), kDimmed) << i;
            EXPECT_EQ(Back(664, top + 30), kDimmed) << i;
            EXPECT_EQ(Back(300, top + 73), kDimmed) << "below box " << i;
        }
        EXPECT_EQ(Back(300, tops[n - 1] - 1), kDimmed);
        // The menu screen in slot 5, the panel in slot 6 and the closed strip.
        ASSERT_NE(gImageSlots[5], nullptr);
        EXPECT_EQ(Rgb(gImageSlots[5], 158, tops[n - 1] + 1), kNormalBox);
        ASSERT_NE(gImageSlots[6], nullptr);
        EXPECT_EQ(gImageSlots[6]->Width(), 80);
        EXPECT_EQ(Back(785, 459), kPanel);
        EXPECT_EQ(Back(799, 599), kPanel);
        EXPECT_EQ(Back(784, 500), kDimmed);
        EXPECT_EQ(Rgb(gWindowCopyImage, 158, tops[n - 1] + 1), kDimmed);
    }
}

TEST_F(Menu, TakenChoicesAreWrittenInTheirOwnColour) {
    gSystemData.choiceTakenFlags[5 * 4 + 1] = 1;  // choice 2 of set 5
    gSystemData.choiceTakenFlags[6 * 4 + 0] = 1;  // another set
    Open(2, 5);
    // "ああ" is four bytes: it starts at 400 - 2 x 12 = 376, 24 below the box top.
    const int x = 376 + 5;
    // Half coverage blended twice over 0x71: white gives 0xDA; 0xA9BBFF
    // gives 0x99, 0xA7, 0xDA.
    EXPECT_EQ(Back(x, 170 + 24 + 5), 0xDADADAu);
    EXPECT_EQ(Back(x, 246 + 24 + 5), 0x99A7DAu);
    // The second character follows at the glyph's advance.
    EXPECT_EQ(Back(x + 24, 246 + 24 + 5), 0x99A7DAu);
    EXPECT_EQ(Back(376 - 1, 170 + 24 + 5), kNormalBox);
}

// (The wheel moves nothing here: the window never sets the wheel step, see
// the window's wheel tests.)
TEST_F(Menu, KeysMoveTheSelectionRound) {
    struct Case {
        int from;  // 0: the cursor on no box
        int up, down;
        int expected;
    } cases[] = {
        {0, 0, 1, 3}, {0, 1, 0, 1}, {1, 1, 0, 3}, {3, 0, 1, 1}, {2, 1, 0, 1}, {2, 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " up " << c.up << " down " << c.down);
        Open(3);
        if (c.from) OnBox(c.from);
        else Move(20, 20);
        keys->up = static_cast<uint8_t>(c.up);
        keys->down = static_cast<uint8_t>(c.down);
        Frame();
        EXPECT_EQ(engine->choiceHover, c.expected);
        EXPECT_EQ(keys->up, 0);
        EXPECT_EQ(keys->down, 0);
    }
    // Return chooses the selected box once the cursor has been warped onto
    // it (at box left + 400, box top + 30).
    Open(3);
    keys->down = 1;
    Frame();
    Move(157 + 400, engine->choiceRects[2].top + 30);
    input->click = 1;
    Frame();
    EXPECT_EQ(engine->modeStep, 2);
    FinishChoice();
    RunOn();
    EXPECT_EQ(engine->variables[0], 3);
}

TEST_F(Menu, ClickChoosesWritesTheBacklogMarksTheChoiceAndJumps) {
    gImageSlots[kSceneSlot]->FillRect(0, 0, 800, 600, 0x123456);
    manager->backlogCount = 7;
    std::strcpy(manager->backlogSpeaker[7], "stale");
    Open(3, 9);
    OnBox(2);
    advance(40);
    Frame();
    EXPECT_EQ(engine->choiceHover, 2);
    EXPECT_EQ(Back(158, engine->choiceRects[1].top + 1), kHoverBox);
    // Leaving the box puts its normal look back.
    OnBox(1);
    Frame();
    EXPECT_EQ(Back(158, engine->choiceRects[1].top + 1), kNormalBox);
    OnBox(2);
    input->click = 1;
    Frame();
    EXPECT_EQ(engine->modeStep, 2);
    EXPECT_EQ(input->click, 0);
    ASSERT_NE(gSePlayers[0], nullptr) << "the click sound";
    Frame();
    EXPECT_EQ(engine->modeStep, 3);
    EXPECT_EQ(manager->mode, GameMode::Choice);
    EXPECT_EQ(gWindowCopyImage, nullptr);
    EXPECT_EQ(engine->messageWindowShown, 0);
    EXPECT_EQ(Back(400, 300), 0x123456u);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->modeStep, 0);

    EXPECT_EQ(manager->backlogCount, 8);
    const std::string row = "\x81\xA6\x81\x40" + Sj("ああ") + "\x81\x40\x81\xA6";
    EXPECT_EQ(std::string(manager->backlogText[7]), row);
    EXPECT_EQ(manager->backlogText[7][row.size()], 0);
    EXPECT_EQ(manager->backlogSpeaker[7][0], 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gSystemData.choiceTakenFlags[9 * 4 + i], i == 1 ? 1 : 0) << i;
    EXPECT_EQ(engine->scriptIp, engine->resumePoint);
    RunOn();
    EXPECT_EQ(engine->variables[0], 2);
}

TEST_F(Menu, AClickBesideTheBoxesIsNotKeptForLater) {
    Open(2);
    Move(20, 20);
    input->click = 1;
    Frame();
    OnBox(1);
    Frame();
    EXPECT_EQ(engine->modeStep, 1);
    EXPECT_EQ(engine->choiceHover, 1);
}

TEST_F(Menu, ClickSoundFollowsTheSoundEffectSwitch) {
    gSystemData.seOff = 1;
    Open(1);
    OnBox(1);
    input->click = 1;
    Frame();
    EXPECT_EQ(engine->modeStep, 2);
    EXPECT_EQ(gSePlayers[0], nullptr);
}

TEST_F(Menu, BacklogRowsAtTheLimitAndLongTexts) {
    for (int i = 0; i < 250; ++i) std::snprintf(manager->backlogText[i], kBacklogRowBytes, "entry %d", i);
    manager->backlogCount = 250;
    std::string text;
    for (int i = 0; i < 125; ++i) text += Sj("あ");  // 250 bytes
    tooling::AssembleResult r = tooling::AssembleScript(
        "BeginChoices\nAddChoice e, \"" + platform::Cp932ToUtf8(text) + "\"\nShowChoices 0\ne:\nEndScript\n");
    ASSERT_TRUE(r.ok) << r.error;
    auto stored = ScriptFile::Complemented(r.bytes);
    ASSERT_TRUE(engine->InstallScript("story.s", stored.data(), stored.size()));
    for (int i = 0; i < 3; ++i) engine->StepScript();
    ASSERT_EQ(manager->mode, GameMode::Choice);
    Frame();
    OnBox(1);
    input->click = 1;
    FinishChoice();
    EXPECT_EQ(manager->backlogCount, 250);
    EXPECT_STREQ(manager->backlogText[0], "entry 1");
    EXPECT_STREQ(manager->backlogText[248], "entry 249");
    // The row holds 255 bytes and its zero: the text is cut after 123
    // characters so that the closing marks still fit.
    const std::string want = "\x81\xA6\x81\x40" + text.substr(0, 246) + "\x81\x40\x81\xA6";
    EXPECT_EQ(std::string(manager->backlogText[249]), want);
}

TEST_F(Menu, RightClickAndBacklogKeysOutsideTheStartScript) {
    struct Case {
        const char* script;
        uint8_t replay;
        int input;  // 0 right button, 1 middle button, 2 Left arrow
        GameMode mode;
    } cases[] = {
        {"story.s", 0, 0, GameMode::SystemMenu}, {"story.s", 0, 1, GameMode::Backlog},
        {"story.s", 0, 2, GameMode::Backlog},    {"story.s", 1, 0, GameMode::SceneReplay},
        {"START.s", 0, 0, GameMode::Choice},     {"start.S", 0, 1, GameMode::Choice},
        {"Start.s", 0, 2, GameMode::Choice},     {"start.s", 1, 0, GameMode::Choice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.script << " replay " << int(c.replay) << " input " << c.input);
        platform::ClearRecordedMessageBoxes();
        delete gScreenSnapshot;
        gScreenSnapshot = nullptr;
        Open(2);
        std::strcpy(manager->scriptName, c.script);
        engine->replayMode = c.replay;
        engine->speakerName = new char[2]{'a', 0};
        manager->returnMode = GameMode::Title;
        input->cancel = c.input == 0;
        input->middleButton = c.input == 1;
        keys->left = c.input == 2;
        Frame();
        EXPECT_EQ(manager->mode, c.mode);
        EXPECT_EQ(input->cancel, 0);
        if (c.mode == GameMode::SystemMenu || c.mode == GameMode::Backlog) {
            EXPECT_EQ(manager->returnMode, GameMode::Choice);
            EXPECT_NE(gScreenSnapshot, nullptr);
        }
        if (c.mode == GameMode::SystemMenu || c.mode == GameMode::SceneReplay) {
            EXPECT_EQ(engine->speakerName, nullptr);
        }
        EXPECT_EQ(platform::RecordedMessageBoxes().size(), c.mode == GameMode::SceneReplay ? 1u : 0u);
        keys->left = 0;
        engine->replayMode = 0;
        delete[] engine->speakerName;
        engine->speakerName = nullptr;
    }
}

TEST_F(Menu, CursorGlidesOntoTheFirstBoxWhenTheSettingAsks) {
    gSystemData.cursorWarp = 1;
    Open(2);
    EXPECT_EQ(engine->modeStep, 6);
    EXPECT_EQ(engine->cursorWarpToX, 410);
    EXPECT_EQ(engine->cursorWarpToY, 170 + 36);
    EXPECT_EQ(engine->cursorWarpFromX, 20);
    advance(100);
    input->click = 1;
    Frame();
    EXPECT_EQ(engine->modeStep, 6);
    EXPECT_EQ(engine->fadeLevel, 60);
    advance(50);
    Frame();
    EXPECT_EQ(engine->modeStep, 1);
    EXPECT_EQ(input->click, 0);
    // Ctrl cuts the glide short.
    Open(2);
    input->ctrlHeld = 1;
    Frame();
    EXPECT_EQ(engine->modeStep, 1);
}

TEST_F(Menu, SparklesRiseThroughTheBoxUnderTheCursor) {
    WriteSparkle(true);
    ReloadEngine();
    Open(1);
    OnBox(1);
    int brighter = 0;
    for (int f = 0; f < 20; ++f) {
        advance(30);
        Frame();
    }
    const Rect32& r = engine->choiceRects[0];
    // Left of the text, only sparkles are brighter than the box.
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int x = r.left + 2; x < 370; ++x) brighter += (Back(x, y) & 0xFF) > 0xA1;
    EXPECT_GT(brighter, 0);
    // Every sparkle stays inside its band of the box.
    for (const auto& s : gChoiceSparkles.sparkles) {
        EXPECT_GE(s.x, 8);
        EXPECT_LE(s.x, 489);
        EXPECT_GT(s.y, 4);
        EXPECT_LE(s.y, 54);
        EXPECT_GE(s.size, 1);
        EXPECT_LE(s.size, 16);
    }
}

// ---- The side menu

class Side : public Menu {
protected:
    void SetUp() override {
        Menu::SetUp();
        Open(2);
    }
    void OpenPanel() {
        Move(790, 500);
        Frame();
        advance(300);
        Frame();
        ASSERT_EQ(engine->sideMenuState, 2);
    }
};

TEST_F(Side, SlidesOutFromTheStripAndSnapsOpenPast65) {
    EXPECT_EQ(engine->sideMenuState, 0);
    Move(790, 500);
    Frame();
    EXPECT_EQ(engine->sideMenuState, 1);
    EXPECT_EQ(engine->stepStartTime, platform::TimeGetTime());
    struct Step {
        uint32_t advance;
        int state;
        int left;  // the panel's left edge
    } steps[] = {{256, 1, 785 - 64}, {4, 1, 785 - 65}, {1, 2, 720}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.left);
        advance(s.advance);
        Frame();
        EXPECT_EQ(engine->sideMenuState, s.state);
        EXPECT_EQ(Back(s.left, 520), kPanel);
        if (s.left > 720) {
            EXPECT_EQ(Back(s.left - 1, 520), kDimmed);
        }
    }
    // Leaving the panel closes it at once: back to the strip.
    Move(600, 300);
    Frame();
    EXPECT_EQ(engine->sideMenuState, 0);
    EXPECT_EQ(Back(721, 520), kDimmed);
    EXPECT_EQ(Back(785, 520), kPanel);
}

TEST_F(Side, ItemsHighlightAndOpenTheirScreens) {
    struct Case {
        int x, y;
        int item;  // 2-7
        GameMode mode;
    } cases[] = {
        {745, 515, 4, GameMode::Save},
        {745, 537, 5, GameMode::Load},
        {745, 560, 6, GameMode::Settings},
        {745, 580, 7, GameMode::ExitMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Open(2);
        OpenPanel();
        Move(c.x, c.y);
        Frame();
        EXPECT_EQ(engine->sideMenuHover, c.item);
        const Rect32& at = engine->sideMenuItemPos[c.item - 1];
        EXPECT_EQ(Back(at.left + 1, at.top + 1), PartColour(c.item - 2));
        engine->speakerName = new char[2]{'a', 0};
        engine->openedFromGame = 0;
        input->click = 1;
        Frame();
        EXPECT_EQ(manager->mode, c.mode);
        EXPECT_EQ(manager->returnMode, GameMode::Choice);
        EXPECT_EQ(engine->openedFromGame, 1);
        EXPECT_EQ(engine->speakerName, nullptr);
        EXPECT_NE(gScreenSnapshot, nullptr);
        EXPECT_NE(gSePlayers[0], nullptr) << "the click sound";
        // Back from the screen, the menu goes on where it was.
        manager->mode = manager->returnMode;
        Frame();
        EXPECT_EQ(manager->mode, GameMode::Choice);
        EXPECT_EQ(engine->modeStep, 1);
    }
    // In the strip's column the strip's rectangle decides, open or not.
    Open(2);
    OpenPanel();
    Move(788, 560);
    Frame();
    EXPECT_EQ(engine->sideMenuHover, 0);
}

TEST_F(Side, SkipFromThePanelRunsItsMarkerUntilTheNextClick) {
    OpenPanel();
    Move(745, 468);  // skip
    Frame();
    EXPECT_EQ(engine->sideMenuHover, 2);
    input->click = 1;
    Frame();
    EXPECT_EQ(engine->skipMode, 1);
    EXPECT_EQ(engine->buttonPhase, 3);
    EXPECT_EQ(engine->buttonIndex, 1);
    EXPECT_EQ(engine->buttonPressed, 1);
    EXPECT_EQ(manager->mode, GameMode::Choice);
    // While the marker runs no item can be hovered.
    Move(745, 515);
    Frame();
    EXPECT_EQ(engine->sideMenuHover, 0);
    // Marker frame 1 (level 32) and frame 2 (level 64) of the white 32 x 32
    // cell at (path x + 221, path y + 13): above the panel it is added to
    // the rebuilt menu screen, so frame 2 does not pile onto frame 1.
    advance(34);
    Frame();
    EXPECT_EQ(engine->cursorFrame, 1);
    EXPECT_EQ(Back(740, 457), kDimmed + 0x1F1F1Fu);
    advance(34);
    Frame();
    EXPECT_EQ(engine->cursorFrame, 2);
    EXPECT_EQ(Back(740, 457), kDimmed + 0x3F3F3Fu);
    // The next click inside the panel only stops skipping.
    input->click = 1;
    Frame();
    EXPECT_EQ(engine->skipMode, 0);
    EXPECT_EQ(engine->buttonPhase, 0);
    EXPECT_EQ(input->click, 0);
    EXPECT_EQ(manager->mode, GameMode::Choice);
    EXPECT_EQ(engine->modeStep, 1);
    EXPECT_EQ(Back(740, 457), kDimmed);

    // Auto, then leaving the panel: it closes and auto mode stays on.
    Move(745, 492);
    Frame();
    input->click = 1;
    Frame();
    EXPECT_EQ(engine->autoMode, 1);
    EXPECT_EQ(engine->buttonIndex, 2);
    Move(500, 100);
    Frame();
    EXPECT_EQ(engine->sideMenuState, 0);
    EXPECT_EQ(engine->autoMode, 1);
}

TEST_F(Side, RightClickWaitsWhileThePanelIsOpen) {
    OpenPanel();
    input->cancel = 1;
    Frame();
    EXPECT_EQ(manager->mode, GameMode::Choice);
    Move(500, 100);
    Frame();
    input->cancel = 1;
    Frame();
    EXPECT_EQ(manager->mode, GameMode::SystemMenu);
}

}  // namespace
