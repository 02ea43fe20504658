// The backlog screen through the frame: its span of rows, paging by buttons
// and keys at the limits, the rows drawn at their worked-out pixels (speaker,
// text, ruby in the small font, logged choices, icons), the voice replay and
// its rules, the fades and the way back.

#include "tests/support/InstructionFixture.h"

#include "graphics/GlyphRenderer.h"
#include "platform/GlyphFake.h"
#include "script/message/BacklogScreen.h"
#include "script/message/MessageSound.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr uint32_t kBase = 0x102030;
constexpr uint32_t kCells = 0x405060;
constexpr uint32_t kVoiceFrame = 0x605040;
constexpr uint32_t kIconColour = 0x3366CC;

class Backlog : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        WritePicture("system/backlog_base.bmp", 800, 600, kBase, true);
        WritePicture("system/backlog_p.bmp", 110, 260, kCells, true);
        WritePicture("system/backlog_w.bmp", 718, 146, kVoiceFrame, true);
        // 24-pixel glyphs: ascent 18; the readings' glyph at gray-4 full cover.
        for (uint32_t code : {0x82A0u, 0x82A2u, 0x82CDu, 0x81A6u}) glyphs.SetSolidGlyph(code, 2, 2, 64, 24);
        glyphs.SetSolidGlyph(0x82A9u, 2, 2, 16, 12);
        glyphs.SetSolidGlyph('A', 2, 2, 64, 12);
        platform::SetGlyphSource(&glyphs);
        gGlyphRenderer = new GlyphRenderer(nullptr);
        gGlyphRenderer->SetFont(24, 0);
        delete gInlineIconImage;
        gInlineIconImage = new Image();
        gInlineIconImage->Create(nullptr, 240, 24, 32);
        gInlineIconImage->FillRect(5 * 24, 0, 24, 24, kIconColour);
        for (int y = 0; y < 24; ++y)
            for (int x = 5 * 24; x < 6 * 24; ++x) gInlineIconImage->PixelAddress(x, y)[3] = 255;
        engine->skipEffects = 1;
        manager->mode = GameMode::Message;
    }
    void TearDown() override {
        delete gGlyphRenderer;
        gGlyphRenderer = nullptr;
        platform::SetGlyphSource(nullptr);
        InstructionFixture::TearDown();
    }

    void Fill(int count) {
        for (int i = 0; i < count && i < kBacklogRows; ++i)
            std::snprintf(manager->backlogText[i], 256, "%.*s", 1 + i % 3, "AAA");
        manager->backlogCount = count;
    }
    void Frame() {
        platform::AdvanceClock(16);
        manager->Frame();
    }
    // Opens the backlog from the message mode and runs it until it waits.
    BacklogScreen* Open() {
        TakeBackSurfaceSnapshot();
        manager->returnMode = manager->mode;
        manager->mode = GameMode::Backlog;
        for (int i = 0; i < 5 && !(gBacklogScreen && gBacklogScreen->state == 2); ++i) Frame();
        EXPECT_NE(gBacklogScreen, nullptr);
        EXPECT_EQ(gBacklogScreen ? gBacklogScreen->state : -1, 2);
        return gBacklogScreen;
    }
    // Moves the cursor there for one frame (a new hover over an entry box
    // only redraws in its first frame).
    void Hover(int x, int y) {
        gInputState->x = x;
        gInputState->y = y;
        Frame();
    }
    // Moves the cursor and clicks once; true when the click sound played.
    bool ClickAt(int x, int y) {
        StopAndDeleteSe(0);
        gInputState->x = x;
        gInputState->y = y;
        gInputState->click = 1;
        Frame();
        EXPECT_EQ(gInputState->click, 0);
        return gSePlayers[0] != nullptr;
    }
    uint32_t Back(int x, int y) { return Rgb(gImageSlots[64], x, y); }
    static bool Near(uint32_t a, uint32_t b) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 2) return false;
        return true;
    }
    platform::FakeGlyphSource glyphs;
};

TEST(BacklogSpan, RowsOfTheNewestPage) {
    struct Row {
        int32_t count;
        bool letterbox;
        int32_t lastFirst, last;
    } rows[] = {
        {0, false, -5, -1},  {3, false, -2, 2},   {5, false, 0, 4},     {6, false, 1, 5},
        {250, false, 245, 249}, {5, true, 1, 5}, {250, true, 246, 250}, {-7, false, -5, -1},
        {100000, false, 245, 249},  // a count from a damaged save is held to the history's size
    };
    for (const Row& r : rows) {
        BacklogSpan s = BacklogSpanFor(r.count, r.letterbox);
        EXPECT_EQ(s.lastFirstEntry, r.lastFirst) << r.count << r.letterbox;
        EXPECT_EQ(s.lastEntry, r.last) << r.count << r.letterbox;
    }
}

TEST_F(Backlog, PagingByButtonsAtTheLimitsOf250Entries) {
    Fill(250);
    BacklogScreen* b = Open();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->firstEntry, 245) << "the newest page shows rows 245 to 248";
    EXPECT_EQ(b->lastFirstEntry, 245);
    EXPECT_EQ(b->lastEntry, 249);
    EXPECT_TRUE(ClickAt(770, 400));  // four back
    EXPECT_EQ(b->firstEntry, 241);
    EXPECT_TRUE(ClickAt(770, 540));  // four forward, held to the last page
    EXPECT_EQ(b->firstEntry, 245);
    EXPECT_FALSE(ClickAt(770, 490)) << "one forward on the last page plays nothing";
    EXPECT_EQ(b->firstEntry, 245);
    EXPECT_TRUE(ClickAt(770, 450));  // one back
    EXPECT_EQ(b->firstEntry, 244);
    b->firstEntry = 2;
    EXPECT_TRUE(ClickAt(770, 400));
    EXPECT_EQ(b->firstEntry, 0);
    EXPECT_FALSE(ClickAt(770, 400)) << "four back on the first page plays nothing";
    EXPECT_FALSE(ClickAt(770, 450));
    EXPECT_EQ(b->firstEntry, 0);
}

TEST_F(Backlog, KeysMoveTheHoverAndScrollAtTheEdges) {
    Fill(10);
    BacklogScreen* b = Open();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->firstEntry, 5);
    gInputState->x = 790;
    gInputState->y = 10;
    gKeyState->down = 1;
    Frame();
    EXPECT_EQ(b->hover, 1) << "down from no hover goes to the top box";
    EXPECT_EQ(gInputState->y, 2 + 118);
    EXPECT_EQ(gKeyState->down, 0);
    gKeyState->up = 1;
    Frame();
    EXPECT_EQ(b->firstEntry, 4) << "up in the top box scrolls one entry";
    EXPECT_EQ(gKeyState->up, 1) << "and keeps scrolling while the key is down";
    Frame();
    Frame();
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(b->firstEntry, 0);
    gKeyState->up = 0;
    EXPECT_TRUE(Near(Back(100, 42 + 18), 0xFFFFFF)) << "row 0 drawn in the top box";
    for (int i = 0; i < 3; ++i) {
        gKeyState->down = 1;
        Frame();
    }
    EXPECT_EQ(b->hover, 4);
    gKeyState->down = 1;
    Frame();
    EXPECT_EQ(b->firstEntry, 1) << "down in the bottom box scrolls";
}

TEST_F(Backlog, FiveOrFewerEntriesDoNotScrollButStillLeave) {
    for (int count : {3, 5}) {
        SCOPED_TRACE(count);
        Fill(count);
        BacklogScreen* b = Open();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->firstEntry, 0);
        EXPECT_EQ(b->lastFirstEntry, count - 5);
        for (auto [x, y] : {std::pair{770, 400}, {770, 450}, {770, 490}, {770, 540}}) {
            EXPECT_FALSE(ClickAt(x, y));
            EXPECT_EQ(b->firstEntry, 0);
        }
        gInputState->x = 100;
        gInputState->y = 500;
        Frame();
        gKeyState->down = 1;
        Frame();
        EXPECT_EQ(b->firstEntry, 0);
        gKeyState->down = 0;
        // The return button: the click sound, the fade out, back to the message.
        EXPECT_TRUE(ClickAt(760, 585));
        for (int i = 0; i < 3 && manager->mode == GameMode::Backlog; ++i) Frame();
        EXPECT_EQ(manager->mode, GameMode::Message);
        EXPECT_EQ(gBacklogScreen, nullptr);
        for (int slot = 20; slot <= 47; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
    }
}

TEST_F(Backlog, RowsAtTheirPixels) {
    Fill(5);
    // Row 0: a speaker and a text with a forced break, which breaks nothing.
    std::strcpy(manager->backlogSpeaker[0], Sj("あい").c_str());
    std::strcpy(manager->backlogText[0], Sj("あ＄い").c_str());
    // Row 1: ruby over one character, then an icon.
    std::strcpy(manager->backlogText[1], (Sj("<あ<かか>い∫05")).c_str());
    // Row 2: a logged choice, centred and coloured, markup as it stands.
    std::strcpy(manager->backlogText[2], Sj("※はい").c_str());
    // Row 3: a full line of 23 characters wraps before the 24th.
    std::strcpy(manager->backlogText[3], (std::string() + [] {
                    std::string s;
                    for (int i = 0; i < 23; ++i) s += "\x82\xA0";
                    return s;
                }() + "\x82\xA2").c_str());
    glyphs.requests.clear();
    ASSERT_NE(Open(), nullptr);

    EXPECT_EQ(Back(400, 20), kBase) << "the base over the game screen";
    // Speaker of 4 bytes: x = 68 - 1 x 10 = 58, drawn at x - 8, y 10.
    EXPECT_TRUE(Near(Back(50, 10 + 18), 0xFFFFFF));
    EXPECT_TRUE(Near(Back(74, 10 + 18), 0xFFFFFF));
    // Text from x 108 (drawn at x - 8) on y 42; the break mark is skipped.
    EXPECT_TRUE(Near(Back(100, 42 + 18), 0xFFFFFF));
    EXPECT_TRUE(Near(Back(124, 42 + 18), 0xFFFFFF));
    EXPECT_EQ(Back(100, 42 + 34 + 18), kBase);

    // Row 1 in box 1 (y + 150): the reading of 4 bytes over a 24-pixel base
    // at 108 + 12 - 12 - 6 = 102, y 150 + 42 - 12 + 2, in the 12-pixel font.
    bool small = false;
    for (const auto& r : glyphs.requests)
        if (r.code == 0x82A9 && r.height == 12 && r.format == platform::GlyphFormat::Gray4) small = true;
    EXPECT_TRUE(small);
    EXPECT_TRUE(Near(Back(102, 150 + 32 + 9), 0xFFFFFF));
    EXPECT_TRUE(Near(Back(114, 150 + 32 + 9), 0xFFFFFF));
    EXPECT_TRUE(Near(Back(124, 150 + 42 + 18), 0xFFFFFF));
    // The icon after the second character: at x - 6 = 156 - 6.
    EXPECT_EQ(Back(150, 150 + 42), kIconColour);
    EXPECT_EQ(Back(150 + 23, 150 + 42 + 23), kIconColour);
    EXPECT_EQ(Back(149, 150 + 42), kBase);

    // Row 2 in box 2: x = 378 - (4 / 2) x 13 = 352, drawn at x - 8 on y 66.
    EXPECT_TRUE(Near(Back(344, 300 + 66 + 18), 0xF000FF));
    EXPECT_TRUE(Near(Back(368, 300 + 66 + 18), 0xF000FF));

    // Row 3 in box 3: the 24th character at the start of the next line.
    EXPECT_TRUE(Near(Back(100 + 22 * 24, 450 + 42 + 18), 0xFFFFFF));
    EXPECT_TRUE(Near(Back(100, 450 + 42 + 34 + 18), 0xFFFFFF));
    EXPECT_EQ(Back(100 + 23 * 24, 450 + 42 + 18), kBase);
}

TEST_F(Backlog, VoiceReplayFollowsTheSettingsAndTheSpeakers) {
    Fill(5);
    std::strcpy(manager->backlogVoice[1], "nrm_0007.ogg");  // first table, position 3
    BacklogScreen* b = Open();
    ASSERT_NE(b, nullptr);

    // Over a box with a voice its frame is drawn behind it.
    gInputState->x = 100;
    gInputState->y = 200;
    Frame();
    EXPECT_EQ(b->hover, 2);
    EXPECT_EQ(Back(5, 155), kVoiceFrame);
    EXPECT_EQ(Back(5, 5), kBase);

    gSystemData.voiceOff = 1;
    ClickAt(100, 200);
    EXPECT_EQ(gVoicePlayers[0], nullptr) << "the voice setting is off";
    gSystemData.voiceOff = 0;
    Hover(100, 50);
    ClickAt(100, 50);
    EXPECT_EQ(gVoicePlayers[0], nullptr) << "a row without a voice";
    Hover(100, 200);
    ClickAt(100, 200);
    EXPECT_NE(gVoicePlayers[0], nullptr);

    // The volume: the speaker's own once met, else the others'.
    gSystemData.voiceVolumes[3] = 70;
    gSystemData.otherVoiceVolume = 40;
    int volume = -1;
    ASSERT_TRUE(BacklogReplayVolume("nrm_0007.ogg", &volume));
    EXPECT_EQ(volume, 40);
    engine->characterMet[VoiceCharacterIdTable[3]] = 1;
    ASSERT_TRUE(BacklogReplayVolume("NRM_0007.ogg", &volume));
    EXPECT_EQ(volume, 70);
    gSystemData.muteVoiceGroup1 = 1;
    EXPECT_FALSE(BacklogReplayVolume("nrm_0007.ogg", &volume));
    gSystemData.muteVoiceGroup1 = 0;
    gSystemData.voiceOff = 1;
    EXPECT_FALSE(BacklogReplayVolume("nrm_0007.ogg", &volume));
}

TEST_F(Backlog, CtrlShowsThePageAtOnceAndLeavingRestoresTheStyleFont) {
    Fill(2);
    engine->skipEffects = 0;
    engine->windowStyle = 1;
    TakeBackSurfaceSnapshot();
    gInputState->ctrlHeld = 1;
    manager->returnMode = GameMode::Message;
    manager->mode = GameMode::Backlog;
    Frame();  // build
    Frame();  // Ctrl: the page at once
    ASSERT_NE(gBacklogScreen, nullptr);
    EXPECT_EQ(gBacklogScreen->state, 2);
    EXPECT_EQ(gInputState->ctrlHeld, 0);
    EXPECT_EQ(Back(400, 20), kBase);

    // Without Ctrl the way out fades over 500 ms.
    gInputState->cancel = 1;
    Frame();
    EXPECT_EQ(gBacklogScreen->state, 3);
    EXPECT_EQ(gInputState->cancel, 0);
    Frame();
    EXPECT_EQ(gBacklogScreen->state, 3);
    platform::AdvanceClock(500);
    Frame();
    Frame();
    EXPECT_EQ(manager->mode, GameMode::Message);
    EXPECT_EQ(Back(400, 20), 0u) << "the game screen from the snapshot";
    EXPECT_EQ(gGlyphRenderer->height, 22);
    EXPECT_EQ(gGlyphRenderer->vertical, 1);
}

// The way out crossfades from the screen as last shown to the game's
// snapshot: the backlog's screen changes by column and the game's by row,
// so that at 250 ms, progress 250 x 255 / 500 = 127, each channel is
// (shown x 128 >> 8) + (game x 127 >> 8) at every pixel.
TEST_F(Backlog, TheWayOutCrossfadesFromTheScreenAsLastShownToTheGame) {
    Fill(2);
    auto game = [](int, int y) { return uint32_t(y % 5 * 50) << 16 | uint32_t(y * 3 % 256) << 8 | 0x20; };
    auto shown = [](int x, int) { return uint32_t(x * 7 % 256) << 16 | uint32_t(x % 9 * 25) << 8 | 0xC0; };
    for (int y = 0; y < 600; ++y) gImageSlots[64]->FillRect(0, y, 800, 1, game(0, y));
    BacklogScreen* b = Open();
    ASSERT_NE(b, nullptr);
    for (int x = 0; x < 800; ++x) gImageSlots[64]->FillRect(x, 0, 1, 600, shown(x, 0));
    engine->skipEffects = 0;
    gInputState->cancel = 1;
    Frame();
    ASSERT_EQ(b->state, 3);
    platform::SetClock(b->stateStartTime + 250);
    manager->Frame();
    ASSERT_EQ(b->state, 3);
    for (int y = 0; y < 600; y += 7) {
        for (int x = 0; x < 800; ++x) {
            uint32_t want = 0;
            for (int s = 0; s < 24; s += 8)
                want |= (((shown(x, y) >> s & 0xFF) * 128 >> 8) + ((game(x, y) >> s & 0xFF) * 127 >> 8)) << s;
            ASSERT_EQ(Back(x, y), want) << x << "," << y;
        }
    }
}

// The way in fades over 1000 ms: progress 255 is reached at 1000 ms, not
// before; a frame in the middle shows neither picture whole.
TEST_F(Backlog, FadesInOverOneSecond) {
    Fill(2);
    engine->skipEffects = 0;
    TakeBackSurfaceSnapshot();
    manager->returnMode = GameMode::Message;
    manager->mode = GameMode::Backlog;
    Frame();  // build
    ASSERT_NE(gBacklogScreen, nullptr);
    ASSERT_EQ(gBacklogScreen->state, 1);
    const uint32_t start = gBacklogScreen->stateStartTime;
    platform::SetClock(start + 500);
    manager->Frame();
    EXPECT_EQ(gBacklogScreen->state, 1);
    EXPECT_NE(Back(400, 20), kBase);
    platform::SetClock(start + 995);  // progress 253
    manager->Frame();
    EXPECT_EQ(gBacklogScreen->state, 1);
    platform::SetClock(start + 1000);
    manager->Frame();
    EXPECT_EQ(gBacklogScreen->state, 2);
}

// The whole road: messages with voices from an assembled script, Page Up in
// the waiting message, and the backlog showing every earlier entry.
TEST_F(Backlog, OpensFromTheMessageWithTheHistoryAndItsVoices) {
    gSystemData.textSpeed = 100;
    std::string script;
    for (int i = 0; i < 6; ++i)
        script += "PlayVoice 0, \"chy_000" + std::to_string(i) + ".ogg\"\nShowMessage \"" +
                  std::string(i % 2 ? "A" : "AA") + "\"\n";
    tooling::AssembleResult r = tooling::AssembleScript(script + "EndScript\n");
    ASSERT_TRUE(r.ok) << r.error;
    auto stored = ScriptFile::Complemented(r.bytes);
    ASSERT_TRUE(engine->InstallScript("t.s", stored.data(), stored.size()));
    manager->mode = GameMode::RunScript;
    for (int frame = 0; frame < 400 && manager->backlogCount < 6; ++frame) {
        Frame();
        if (manager->mode == GameMode::Message && engine->modeStep == 3 && manager->backlogCount < 6)
            gInputState->click = 1;
    }
    ASSERT_EQ(manager->backlogCount, 6);
    for (int i = 0; i < 3 && engine->modeStep != 3; ++i) Frame();
    ASSERT_EQ(engine->modeStep, 3);
    EXPECT_STREQ(manager->backlogVoice[4], "chy_0004.ogg");

    gKeyState->pageUp = 1;
    Frame();
    ASSERT_EQ(manager->mode, GameMode::Backlog);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_NE(gBacklogScreen, nullptr);
    EXPECT_EQ(gBacklogScreen->firstEntry, 1) << "rows 1 to 4; row 5 is the message on screen";
    // Box 4 holds row 4 ("AA"), box 1 row 1 ("A").
    EXPECT_TRUE(Near(Back(100, 450 + 42 + 18), 0xFFFFFF));
    EXPECT_TRUE(Near(Back(112, 450 + 42 + 18), 0xFFFFFF));
    EXPECT_EQ(Back(112, 42 + 18), kBase);
    gInputState->x = 100;
    gInputState->y = 500;
    Frame();
    EXPECT_EQ(Back(5, 455), kVoiceFrame) << "the row's voice marks its box";
    gInputState->cancel = 1;
    for (int i = 0; i < 4 && manager->mode == GameMode::Backlog; ++i) Frame();
    EXPECT_EQ(manager->mode, GameMode::Message);
    EXPECT_EQ(engine->modeStep, 3) << "the message waits again";
}

}  // namespace
