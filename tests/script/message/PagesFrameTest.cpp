// Full-screen pages and the letterbox from assembled scripts through the
// interpreter and the frame (the handlers, the pacing and the window pass),
// over pictures of our own and hand-made glyphs: pen positions, the text's
// pixels, the page wait with its cells, the letterbox bar and its mark.

#include "tests/support/InstructionFixture.h"

#include "graphics/GlyphRenderer.h"
#include "platform/GlyphFake.h"
#include "script/message/BacklogScreen.h"
#include "script/message/MessageSound.h"
#include "script/message/SpeakerNameTable.h"
#include "platform/TextCodec.h"

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr uint32_t kWaitCells03 = 0x30C050;  // the style's click-wait cells
constexpr uint32_t kWaitCells02 = 0xC05030;  // the page-wait cells

class Pages : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        // A page base that covers nothing (alpha 0), so the scene under the
        // page stays black and the glyphs show on black.
        WritePicture("system/window2.bmp", 800, 600, 0);
        WritePicture("system/window2_w.bmp", 800, 600, 0);
        WritePicture("system/window2_p.bmp", 46, 314, 0x203040);
        WritePicture("system/click_wait03.bmp", 140, 18, kWaitCells03, true);
        WritePicture("system/click_wait02.bmp", 150, 18, kWaitCells02, true);
        WritePicture("system/window3.bmp", 800, 600, 0);
        WritePicture("system/window_p3.bmp", 46, 314, 0x203040);
        for (uint32_t code : {0x82A0u, 0x82A2u}) glyphs.SetSolidGlyph(code, 2, 2, 64, 22);
        glyphs.SetSolidGlyph('A', 2, 2, 64, 11);
        platform::SetGlyphSource(&glyphs);
        gGlyphRenderer = new GlyphRenderer(nullptr);
        gGlyphRenderer->SetFont(24, 0);
        gSystemData.textSpeed = 100;
        engine->skipEffects = 1;  // the window crossfades end at once
    }
    void TearDown() override {
        delete gGlyphRenderer;
        gGlyphRenderer = nullptr;
        platform::SetGlyphSource(nullptr);
        InstructionFixture::TearDown();
    }

    void Start(const std::string& text) {
        tooling::AssembleResult r = tooling::AssembleScript(text + "\nEndScript\n");
        ASSERT_TRUE(r.ok) << r.error;
        auto stored = ScriptFile::Complemented(r.bytes);
        ASSERT_TRUE(engine->InstallScript("t.s", stored.data(), stored.size()));
        manager->mode = GameMode::RunScript;
    }
    // Runs whole frames until the condition holds (at most `limit` frames).
    bool FramesUntil(const std::function<bool()>& done, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            platform::AdvanceClock(16);
            manager->Frame();
        }
        return done();
    }
    bool Waiting(GameMode mode = GameMode::Message) {
        return manager->mode == mode && engine->modeStep == 3;
    }
    uint32_t Layer(int x, int y) { return *reinterpret_cast<const uint32_t*>(gTextLayerImage->ReadPixelAddress(x, y)); }
    static bool NearWhite(uint32_t rgb) {
        return (rgb & 0xFF) >= 250 && ((rgb >> 8) & 0xFF) >= 250 && ((rgb >> 16) & 0xFF) >= 250;
    }
    void SpaceHidesAndAClickShows(int style);
    platform::FakeGlyphSource glyphs;
};

std::string Times(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// Ascent of the 22-pixel font: three quarters of its height.
constexpr int kAscent22 = 16;

TEST_F(Pages, MessagesFillColumnsRightToLeft) {
    Start("SetWindowStyle 1\nShowMessage \"" + Times("あ", 23) + "\"\nShowMessage \"い\"");
    ASSERT_TRUE(FramesUntil([&] { return Waiting(); }));
    EXPECT_EQ(engine->windowStyle, 1);
    EXPECT_EQ(gGlyphRenderer->vertical, 1);
    EXPECT_EQ(gGlyphRenderer->height, 22);
    // 23 characters fill the first column at x 680 from y 12, 22 apart.
    EXPECT_EQ(Layer(680, 12 + kAscent22), 0xFEFEFEFEu);
    EXPECT_EQ(Layer(680, 12 + 22 * 22 + kAscent22), 0xFEFEFEFEu);
    EXPECT_EQ(Layer(638, 12 + kAscent22), 0u);
    EXPECT_EQ(engine->penX, 638) << "the next message begins a column further left";
    EXPECT_EQ(engine->penY, 12 + 23 * 22);
    EXPECT_EQ(engine->lineCount, 1);
    EXPECT_EQ(engine->pageColumnX, 680);
    EXPECT_EQ(manager->backlogCount, 1);
    EXPECT_EQ(engine->speakerIndex, 0);
    // The window pass lays the text layer over the scene.
    EXPECT_TRUE(NearWhite(Rgb(gImageSlots[64], 680, 12 + kAscent22)));
    EXPECT_EQ(Rgb(gImageSlots[64], 690, 12 + kAscent22), 0u);

    gInputState->click = 1;
    ASSERT_TRUE(FramesUntil([&] { return Waiting() && engine->textPos == 2; }));
    EXPECT_EQ(Layer(638, 12 + kAscent22), 0xFEFEFEFEu);
    EXPECT_EQ(Layer(680, 12 + kAscent22), 0xFEFEFEFEu) << "the page keeps the first message";
    EXPECT_EQ(engine->pageColumnX, 638);
    EXPECT_EQ(engine->penX, 596);
    EXPECT_EQ(engine->lineCount, 2);
    EXPECT_EQ(manager->backlogCount, 2);
}

// A page or letterbox message shows no name plate, and the plate of the
// bottom-window speaker before it does not come back with the bottom window
// (the wait after it draws the window with its plates).
TEST_F(Pages, PagesAndTheLetterboxForgetTheBottomWindowsSpeaker) {
    const std::string name = platform::Cp932ToUtf8(SpeakerNameTable[12 - 1]);  // speaker index 12
    for (int style : {1, 2}) {
        SCOPED_TRACE(style);
        engine->speakerIndex = 0;
        Start("ShowMessage \"＃" + name + "\"\nShowMessage \"あ\"\nSetWindowStyle " + std::to_string(style) +
              "\nShowMessage \"い\"\nSetWindowStyle 0\nWait 500");
        ASSERT_TRUE(FramesUntil([&] { return Waiting() && engine->windowStyle == 0; }));
        EXPECT_EQ(engine->speakerIndex, 12);
        gInputState->click = 1;
        ASSERT_TRUE(FramesUntil([&] { return Waiting() && engine->windowStyle == style; }));
        EXPECT_EQ(engine->speakerIndex, 0);
        gInputState->click = 1;
        ASSERT_TRUE(FramesUntil([&] { return manager->mode == GameMode::TimedWait; }));
        EXPECT_EQ(engine->windowStyle, 0);
        EXPECT_EQ(engine->speakerIndex, 0);
    }
}

TEST_F(Pages, PageMarkWaitsWithItsCellsAndTypingGoesOnAfterTheClick) {
    Start("SetWindowStyle 1\nShowMessage \"あ↓い\"");
    ASSERT_TRUE(FramesUntil([&] { return manager->mode == GameMode::PageWait; }));
    EXPECT_EQ(engine->modeStep, 3);
    EXPECT_EQ(engine->textPos, 4);
    EXPECT_EQ(engine->penX, 680);
    EXPECT_EQ(engine->penY, 34);
    ASSERT_NE(gClickWaitCellsImage, nullptr);
    EXPECT_EQ(gClickWaitCellsImage->Width(), 150) << "the page-wait cells";

    // The page-wait mark: the small cell at (pen x - 22 + 16, pen y + 8 + 18),
    // the same every frame.
    for (int i = 0; i < 3; ++i) {
        platform::AdvanceClock(16);
        manager->Frame();
        EXPECT_EQ(manager->mode, GameMode::PageWait);
        EXPECT_EQ(Rgb(gImageSlots[64], 674, 60), kWaitCells02);
        EXPECT_EQ(Rgb(gImageSlots[64], 674 + 27, 60 + 17), kWaitCells02);
        EXPECT_EQ(Rgb(gImageSlots[64], 673, 60), 0u);
    }
    EXPECT_EQ(Layer(680, 34 + kAscent22), 0u) << "nothing after the mark yet";

    gInputState->click = 1;
    ASSERT_TRUE(FramesUntil([&] { return Waiting(); }));
    EXPECT_EQ(Layer(680, 34 + kAscent22), 0xFEFEFEFEu) << "the rest at the same pen position";
    EXPECT_EQ(gClickWaitCellsImage->Width(), 140) << "the style's own cells again";
    EXPECT_EQ(engine->penX, 638);
    EXPECT_EQ(manager->backlogCount, 1) << "one message, one entry";
    // The message's mark: the style's cell at (pen x + 20 + 16, pen y + 8 + 18).
    EXPECT_EQ(Rgb(gImageSlots[64], 638 + 36, 56 + 26), kWaitCells03);
}

// While the page waits with nothing else changing, the frames step only the
// mark: its place shows the scene and the page under the mark's next cell
// (each cell opaque in its own band of columns, so a cell left from before
// would show), exactly as a whole pass draws it, and the frame may sleep
// until the next cell is due.
TEST_F(Pages, AWaitingPageStepsItsMarkAloneAsAWholePassDrawsIt) {
    Start("SetWindowStyle 1\nShowMessage \"あい\"");
    ASSERT_TRUE(FramesUntil([&] { return Waiting(); }));
    const uint32_t colours[5] = {0xF01010, 0x10F010, 0x1010F0, 0xF0F010, 0x10F0F0};
    delete gClickWaitCellsImage;
    gClickWaitCellsImage = new Image();
    gClickWaitCellsImage->Create(nullptr, 140, 18, 32);
    for (int k = 0; k < 5; ++k) {
        gClickWaitCellsImage->FillRect(k * 28 + 5 * k, 0, 5, 18, colours[k]);
        for (int y = 0; y < 18; ++y)
            for (int x = k * 28 + 5 * k; x < k * 28 + 5 * k + 5; ++x) gClickWaitCellsImage->PixelAddress(x, y)[3] = 255;
    }
    gImageSlots[kSceneSlot]->FillRect(0, 0, 800, 600, 0x202020);
    Image* back = gImageSlots[kBackSurfaceSlot];
    const int markX = engine->penX + 36, markY = engine->penY + 26;
    auto backPixels = [&] {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) pixels.push_back(Rgb(back, x, y));
        return pixels;
    };
    platform::AdvanceClock(16);
    manager->Frame();  // a whole pass over the new pictures
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        platform::AdvanceClock(81);
        manager->Frame();
        EXPECT_GT(engine->IdleMsAfterWindowPass(), 0u) << "the mark alone changed: the next cell is due later";
        const int k = int(engine->clickIconFrame % 5);
        for (int band = 0; band < 5; ++band) {
            EXPECT_EQ(Rgb(back, markX + band * 5 + 2, markY + 9), band == k ? colours[band] : 0x202020u)
                << "band " << band << " with cell " << k;
        }
        // A whole pass at the same moment draws the same picture.
        const std::vector<uint32_t> alone = backPixels();
        gImageSlots[kSceneSlot]->FillRect(0, 0, 1, 1, 0x202020);
        manager->Frame();
        EXPECT_EQ(engine->IdleMsAfterWindowPass(), 0u) << "the scene was written: a whole pass";
        EXPECT_TRUE(backPixels() == alone) << "the mark's pass differs from a whole pass";
    }
}

TEST_F(Pages, AutoModeTurnsThePageAtOnce) {
    engine->autoMode = 1;
    Start("SetWindowStyle 1\nShowMessage \"あ↓い\"");
    ASSERT_TRUE(FramesUntil([&] { return manager->mode == GameMode::PageWait; }));
    platform::AdvanceClock(16);
    manager->Frame();
    EXPECT_EQ(manager->mode, GameMode::Message);
    EXPECT_EQ(engine->modeStep, 2);
}

TEST_F(Pages, TextSpeedPacesColumnsAndAForcedBreakStartsAColumn) {
    gSystemData.textSpeed = 50;
    Start("SetWindowStyle 1\nShowMessage \"あ＄い\"");
    ASSERT_TRUE(FramesUntil([&] { return manager->mode == GameMode::Message && engine->modeStep == 2; }));
    manager->Frame();  // the first character
    EXPECT_EQ(engine->textPos, 2);
    EXPECT_EQ(engine->modeStep, 4);
    ASSERT_TRUE(FramesUntil([&] { return Waiting(); }));
    EXPECT_EQ(Layer(638, 12 + kAscent22), 0xFEFEFEFEu);
    EXPECT_EQ(engine->penX, 596);
}

TEST_F(Pages, LetterboxCentresTheWholeTextInOneFrameAtAnySpeed) {
    gSystemData.textSpeed = 0;
    gImageSlots[64]->FillRect(0, 0, 800, 600, 0x334455);
    Start("SetWindowStyle 2\nShowMessage \"" + Times("あ", 30) + "\"");
    ASSERT_TRUE(FramesUntil([&] { return manager->mode == GameMode::Message && engine->modeStep == 2; }));
    EXPECT_EQ(engine->penX, 400 - 30 * 11);
    EXPECT_EQ(engine->penY, 530);
    EXPECT_EQ(Rgb(gImageSlots[64], 10, 495), 0u) << "the bar is black";
    EXPECT_EQ(Rgb(gImageSlots[64], 10, 485), 0x334455u);
    platform::AdvanceClock(16);
    manager->Frame();
    EXPECT_EQ(engine->modeStep, 3) << "the whole text in one frame";
    EXPECT_EQ(manager->backlogCount, 0) << "the letterbox commits nothing";
    EXPECT_TRUE(NearWhite(Rgb(gImageSlots[64], 70, 530 + kAscent22)));
    EXPECT_TRUE(NearWhite(Rgb(gImageSlots[64], 70 + 29 * 22, 530 + kAscent22)));
    EXPECT_EQ(Rgb(gImageSlots[64], 72, 530 + kAscent22), 0u);
}

TEST_F(Pages, LetterboxMarkStaysInsideItsRebuiltCorner) {
    // The eight-part additive icon of the bottom window, which the letterbox
    // must not draw: the bar is never rebuilt, so it would build up.
    delete gClickWaitIconImage;
    gClickWaitIconImage = new Image();
    gClickWaitIconImage->Create(nullptr, 480, 60, 32);
    gClickWaitIconImage->FillRect(0, 0, 480, 60, 0x404040);
    Start("SetWindowStyle 2\nShowMessage \"あい\"");
    ASSERT_TRUE(FramesUntil([&] { return Waiting(); }));
    for (int i = 0; i < 20; ++i) {
        platform::AdvanceClock(90);
        manager->Frame();
        // The small cell at (740 + 16, 552 + 18), inside the black corner
        // (740, 544, 60 x 56) that the window pass fills every frame.
        EXPECT_EQ(Rgb(gImageSlots[64], 756, 570), kWaitCells03);
        EXPECT_EQ(Rgb(gImageSlots[64], 755, 570), 0u);
        EXPECT_EQ(Rgb(gImageSlots[64], 700, 570), 0u);
    }

    // A right click does nothing; the Left key opens the backlog.
    gInputState->cancel = 1;
    manager->Frame();
    EXPECT_EQ(manager->mode, GameMode::Message);
    EXPECT_EQ(gScreenSnapshot, nullptr);
    gInputState->cancel = 0;
    gKeyState->left = 1;
    manager->Frame();
    EXPECT_EQ(manager->mode, GameMode::Backlog);
    EXPECT_EQ(manager->returnMode, GameMode::Message);
    EXPECT_EQ(gKeyState->left, 0);
    EXPECT_NE(gScreenSnapshot, nullptr);
}

TEST_F(Pages, LetterboxAdvanceStopsTheVoiceAndTheBacklogEndsWithTheLastEntry) {
    StartSound({"voice/msb_0001.ogg"});
    gSystemData.stopVoiceOnAdvance = 0;
    Start("ShowMessage \"いち\"\nShowMessage \"に\"\nSetWindowStyle 2\n"
          "PlayVoice 0, \"msb_0001.ogg\"\nShowMessage \"さん\"");
    for (int m = 0; m < 2; ++m) {
        ASSERT_TRUE(FramesUntil([&] { return Waiting(); }));
        gInputState->click = 1;
        manager->Frame();
    }
    ASSERT_TRUE(FramesUntil([&] { return Waiting() && engine->windowStyle == 2; }));
    EXPECT_EQ(manager->backlogCount, 2);
    EXPECT_NE(gVoicePlayers[0], nullptr);

    gKeyState->left = 1;
    manager->Frame();
    ASSERT_TRUE(FramesUntil([&] { return gBacklogScreen && gBacklogScreen->state == 2; }));
    EXPECT_EQ(gBacklogScreen->lastEntry, 1 + 1) << "the last committed entry is history, not the screen";
    gInputState->cancel = 1;
    ASSERT_TRUE(FramesUntil([&] { return manager->mode == GameMode::Message; }));
    EXPECT_EQ(engine->modeStep, 3);
    EXPECT_EQ(gGlyphRenderer->height, 22);
    EXPECT_EQ(gGlyphRenderer->vertical, 0);

    ASSERT_TRUE(PlayMessageVoice("msb_0001.ogg", -1));
    engine->messageId = 3;
    gInputState->click = 1;
    manager->Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(gVoicePlayers[0], nullptr) << "the letterbox always stops the voice";
    EXPECT_EQ(gSystemData.readFlags[3], 1);
}

// Space hides the window with its text; a click only shows it again, the
// screen as it was, and the message keeps waiting.
void Pages::SpaceHidesAndAClickShows(int style) {
    ASSERT_TRUE(FramesUntil([&] { return Waiting(); }));
    Image* back = gImageSlots[kBackSurfaceSlot];
    int tx = -1, ty = -1;
    for (int y = 0; y < 600 && tx < 0; ++y)
        for (int x = 0; x < 800 && tx < 0; ++x)
            if (NearWhite(Rgb(back, x, y))) tx = x, ty = y;
    ASSERT_GE(tx, 0) << "the text shows on the screen";

    gKeyState->space = 1;
    for (int i = 0; i < 2; ++i) {
        platform::AdvanceClock(16);
        manager->Frame();
        EXPECT_EQ(engine->windowHidden, 1);
        EXPECT_EQ(engine->messageWindowShown, 0);
        EXPECT_FALSE(NearWhite(Rgb(back, tx, ty))) << "style " << style << ": the text is hidden";
    }
    EXPECT_EQ(gKeyState->space, 0);
    ASSERT_NE(gScreenSnapshot, nullptr);

    gInputState->click = 1;
    platform::AdvanceClock(16);
    manager->Frame();
    EXPECT_EQ(engine->windowHidden, 0);
    EXPECT_EQ(engine->messageWindowShown, 1);
    EXPECT_EQ(gScreenSnapshot, nullptr);
    EXPECT_EQ(gInputState->click, 0);
    EXPECT_TRUE(Waiting()) << "style " << style << ": the click does not advance";
    EXPECT_TRUE(NearWhite(Rgb(back, tx, ty))) << "style " << style << ": the text shows again";
}

TEST_F(Pages, SpaceHidesThePageAndAClickShowsItAgain) {
    Start("SetWindowStyle 1\nShowMessage \"あい\"");
    SpaceHidesAndAClickShows(1);
}

TEST_F(Pages, SpaceHidesTheLetterboxAndAClickShowsItAgain) {
    Start("SetWindowStyle 2\nShowMessage \"あい\"");
    SpaceHidesAndAClickShows(2);
}

}  // namespace
