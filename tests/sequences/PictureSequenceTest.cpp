// The picture sequence from an assembled script through the frame: the order
// of its steps, the pan window of each panel, the line and the opening of a
// panel, the music, the skips and the script that goes on.

#include "tests/sequences/CardFixture.h"
#include "tests/support/ChannelMix.h"

#include "sequences/PictureSequence.h"
#include "screens/ScreenConventions.h"
#include "sound/SoundPlayers.h"

#include <vector>

namespace {

using picture_sequence::kEndStep;
using picture_sequence::kPanels;

// The line picture by column, the halves by row: a pixel tells which part
// of them was drawn there.
constexpr uint32_t Line(int x) { return 0xF0E000u | uint32_t(x % 256); }
constexpr uint32_t Upper(int y) { return 0x30A000u | uint32_t(y); }
constexpr uint32_t Lower(int y) { return 0xF0A000u | uint32_t(y); }
constexpr uint32_t kBorder = 0x00FF00;

// A panned picture tells in every pixel where it was read: red and green
// carry x and y modulo 128 and blue their multiples of 128, each channel
// 1 higher, so that the pan's level 255 (source x 255 / 256, one less for
// any channel from 1 up) still decodes exactly.
uint32_t Encode(int x, int y) {
    const uint32_t r = 1 + (x & 0x7F), g = 1 + (y & 0x7F), b = 1 + (x >> 7) + 16 * (y >> 7);
    return 0xFF000000u | r << 16 | g << 8 | b;
}
// Where a pixel drawn at level 255 was read from.
void Decode(uint32_t rgb, int& x, int& y) {
    const int r = int(rgb >> 16 & 0xFF) + 1, g = int(rgb >> 8 & 0xFF) + 1, b = int(rgb & 0xFF) + 1;
    x = (r - 1) + 128 * ((b - 1) & 15);
    y = (g - 1) + 128 * ((b - 1) >> 4);
}

class PictureSequence : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        for (const char* name : {"e001a", "f002n", "f002j", "f002k", "f002l", "f002m"})
            WriteSolid(std::string("bmp/") + name + ".bmp", 800, 600, 0x506070);
        for (const auto& p : kPanels) {
            WritePicture(Path(p.picture), 1100, 900, Encode);
            // The frame overlay: clear inside, an opaque border of 4 pixels.
            const int w = p.frame.w, h = p.frame.h;
            WritePicture(Path(p.overlay), w, h, [w, h](int x, int y) {
                return x < 4 || y < 4 || x >= w - 4 || y >= h - 4 ? 0xFF000000u | kBorder : 0u;
            });
            WritePicture(Path(p.line), 520, 6, [](int x, int) { return 0xFF000000u | Line(x); });
            WritePicture(Path(p.upper), 138, 45, [](int, int y) { return 0xFF000000u | Upper(y); });
            WritePicture(Path(p.lower), 138, 45, [](int, int y) { return 0xFF000000u | Lower(y); });
        }
        WriteSound("bgm/bgm046b.ogg");
    }
    static std::string Path(const char* resource) {
        std::string s = resource;
        for (char& c : s)
            if (c == '\\') c = '/';
        return s;
    }
    void StartSequence() {
        StartScript("SetMode 26\nSetVar 1, 7\nstay:\nJump stay\n");
        Frame();
        ASSERT_EQ(Mode(), GameMode::PictureSequence);
    }
    // Frames of 10 s each, which end every step, until the step is `step`.
    void RunTo(uint8_t step) {
        for (int i = 0; i < 200 && StepOf() != step && Mode() == GameMode::PictureSequence; ++i) Frame(10000);
        ASSERT_EQ(StepOf(), step);
    }
};

TEST_F(PictureSequence, StepsRunInOrderAndTheScriptGoesOn) {
    StartSequence();
    std::vector<int> steps;
    while (Mode() == GameMode::PictureSequence && steps.size() < 200) {
        Frame(10000);  // longer than any step: each frame ends one
        steps.push_back(StepOf());
    }
    std::vector<int> expected{100};
    for (int s = 1; s <= 8; ++s) expected.push_back(s);
    for (int s = 10; s <= 74; ++s) expected.push_back(s);
    expected.push_back(0);  // the end hands back with the step at 0
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(Mode(), GameMode::RunScript);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 7);
}

TEST_F(PictureSequence, EachPanelPansItsWindowOver6000Ms) {
    // The source position at 3000 ms: half of each moving distance,
    // truncated; panel a moves on both axes, panel e only down.
    const struct {
        int x3000, y3000;
    } rows[8] = {{174, 333}, {170, 0}, {217, 0}, {197, 10}, {0, 140}, {157, 0}, {131, 0}, {132, 0}};
    StartSequence();
    for (int i = 0; i < 8; ++i) {
        const auto& p = kPanels[i];
        SCOPED_TRACE(i);
        RunTo(static_cast<uint8_t>(p.firstStep + 1));
        const int px = p.frame.x + 10, py = p.frame.y + 10;
        const uint32_t scene = Rgb(SlotImage(0), px, py);

        // 0 ms: the picture's level is 0, so only the frame overlay shows.
        Frame(0);
        EXPECT_EQ(Back(px, py), scene);
        EXPECT_EQ(Back(p.frame.x, p.frame.y), kBorder);
        int sx = 0, sy = 0;
        picture_sequence::PanWindow(p, 0, sx, sy);
        EXPECT_EQ(sx, p.panStartX);
        EXPECT_EQ(sy, p.panStartY);

        // 3000 ms: faded in (2000 ms) and halfway.
        Frame(3000);
        EXPECT_EQ(gSceneEngine->fadeLevel, 255);
        int x = 0, y = 0;
        Decode(Back(px, py), x, y);
        EXPECT_EQ(x - 10, rows[i].x3000);
        EXPECT_EQ(y - 10, rows[i].y3000);

        // 6000 ms: the window at its end goes into slot 0 with the overlay.
        Frame(3000);
        ASSERT_EQ(StepOf(), p.firstStep + 2);
        Decode(Rgb(SlotImage(0), px, py), x, y);
        EXPECT_EQ(x - 10, p.panEndX);
        EXPECT_EQ(y - 10, p.panEndY);
        EXPECT_EQ(Back(px, py), Rgb(SlotImage(0), px, py));
        EXPECT_EQ(Rgb(SlotImage(0), p.frame.x, p.frame.y), kBorder);
    }
}

TEST_F(PictureSequence, PanelLineGrowsThenTheHalvesOpenOutOfIt) {
    StartSequence();
    RunTo(12);  // panel a's line: (140, 430), 520 long
    const uint32_t scene = Rgb(SlotImage(0), 140, 430);

    // 150 ms: level 255, 150 x 520 / 300 = 260 columns.
    Frame(150);
    EXPECT_EQ(Back(140, 430), Line(0));
    EXPECT_EQ(Back(399, 435), Line(259));
    EXPECT_EQ(Back(400, 430), scene);
    EXPECT_EQ(Back(200, 436), Rgb(SlotImage(0), 200, 436));
    Frame(150);  // the whole line goes into slot 0
    ASSERT_EQ(StepOf(), 13);
    EXPECT_EQ(Rgb(SlotImage(0), 659, 430), Line(519));
    EXPECT_EQ(Rgb(SlotImage(0), 660, 430), scene);

    // The opening at (336, 128 wide), half height 44 from y 430 up and from
    // 436 down. 275 ms: h = 275 x 44 / 550 = 22 rows each.
    Frame(275);
    const uint32_t above = Rgb(SlotImage(0), 340, 407), below = Rgb(SlotImage(0), 340, 458);
    // Level 275 x 255 / 300 = 233: the upper half's rows 0 to 21 end at
    // y 429, the lower half's rows 22 to 43 start at y 436.
    auto under = [](int y) { return Rgb(SlotImage(0), 340, y); };
    EXPECT_EQ(Back(340, 407), above);
    EXPECT_EQ(Back(340, 408), Mix(under(408), Upper(0), 233));
    EXPECT_EQ(Back(340, 429), Mix(under(429), Upper(21), 233));
    EXPECT_EQ(Back(340, 436), Mix(under(436), Lower(22), 233));
    EXPECT_EQ(Back(340, 457), Mix(under(457), Lower(43), 233));
    EXPECT_EQ(Back(340, 458), below);
    EXPECT_EQ(Back(340, 432), Line(200));  // the line between the halves stays
    Frame(275);
    ASSERT_EQ(StepOf(), 14);
    EXPECT_EQ(Rgb(SlotImage(0), 340, 386), Upper(0));  // y0 - H = 386
    EXPECT_EQ(Rgb(SlotImage(0), 340, 429), Upper(43));
    EXPECT_EQ(Rgb(SlotImage(0), 340, 385), above);
    EXPECT_EQ(Rgb(SlotImage(0), 340, 436), Lower(0));
    EXPECT_EQ(Rgb(SlotImage(0), 340, 479), Lower(43));  // 436 + 44 - 1
    EXPECT_EQ(Rgb(SlotImage(0), 463, 430), Line(323));
    EXPECT_EQ(Rgb(SlotImage(0), 463, 400), Upper(14));
    EXPECT_NE(Rgb(SlotImage(0), 464, 400), Upper(14));
}

// Each finished panel, as its hold shows it: the frame overlay's border on
// the frame rectangle, the line of N columns at (x, y), and the two halves
// of W columns and H rows at (x, y0 - H) and (x, y1), each edge checked on
// both sides.
TEST_F(PictureSequence, EveryFinishedPanelShowsItsFrameLineAndHalvesWhereItsRowPutsThem) {
    const struct {
        int holdStep;
        int fx, fy, fw, fh;  // frame rectangle
        int lx, ly, n;       // line
        int ox, w, h, y0, y1;
    } rows[8] = {
        {14, 40, 50, 720, 250, 140, 430, 520, 336, 128, 44, 430, 436},
        {20, 90, 10, 300, 580, 380, 313, 420, 530, 138, 45, 313, 319},
        {30, 410, 10, 300, 580, 0, 313, 420, 146, 110, 43, 313, 319},
        {36, 90, 10, 300, 580, 380, 313, 420, 534, 126, 45, 313, 319},
        {46, 40, 260, 720, 250, 140, 159, 520, 340, 120, 43, 159, 165},
        {52, 420, 10, 300, 580, 0, 313, 420, 146, 108, 43, 313, 319},
        {62, 90, 10, 300, 580, 380, 313, 420, 532, 128, 43, 313, 319},
        {68, 420, 10, 300, 580, 0, 313, 420, 140, 120, 43, 313, 319},
    };
    auto at = [](int x, int y) { return Rgb(SlotImage(0), x, y); };
    auto isUpper = [](uint32_t c) { return (c & 0xFFFF00) == 0x30A000; };
    auto isLower = [](uint32_t c) { return (c & 0xFFFF00) == 0xF0A000; };
    auto isLine = [](uint32_t c) { return (c & 0xFFFF00) == 0xF0E000; };
    StartSequence();
    for (int i = 0; i < 8; ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE("panel " + std::string(1, char('a' + i)));
        RunTo(static_cast<uint8_t>(r.holdStep));
        EXPECT_EQ(at(r.fx, r.fy), kBorder);
        EXPECT_EQ(at(r.fx + r.fw - 1, r.fy + r.fh - 1), kBorder);
        EXPECT_NE(at(r.fx - 1, r.fy), kBorder);
        EXPECT_NE(at(r.fx + 4, r.fy + 4), kBorder);
        if (r.fx + r.fw < 800) {
            EXPECT_NE(at(r.fx + r.fw, r.fy + r.fh - 1), kBorder);
        }

        EXPECT_EQ(at(r.lx, r.ly), Line(0));
        EXPECT_EQ(at(r.lx + r.n - 1, r.ly + 5), Line(r.n - 1));
        EXPECT_FALSE(isLine(at(r.lx + r.n / 2, r.ly + 6)));
        EXPECT_FALSE(isLine(at(r.lx + r.n / 2, r.ly - 1)));
        if (r.lx > 0) {
            EXPECT_FALSE(isLine(at(r.lx - 1, r.ly)));
        }
        if (r.lx + r.n < 800) {
            EXPECT_FALSE(isLine(at(r.lx + r.n, r.ly)));
        }

        EXPECT_EQ(at(r.ox, r.y0 - r.h), Upper(0));
        EXPECT_EQ(at(r.ox + r.w - 1, r.y0 - 1), Upper(r.h - 1));
        EXPECT_FALSE(isUpper(at(r.ox - 1, r.y0 - 1)));
        EXPECT_FALSE(isUpper(at(r.ox + r.w, r.y0 - 1)));
        EXPECT_FALSE(isUpper(at(r.ox, r.y0 - r.h - 1)));
        EXPECT_EQ(at(r.ox, r.y1), Lower(0));
        EXPECT_EQ(at(r.ox + r.w - 1, r.y1 + r.h - 1), Lower(r.h - 1));
        EXPECT_FALSE(isLower(at(r.ox - 1, r.y1)));
        EXPECT_FALSE(isLower(at(r.ox + r.w, r.y1)));
        EXPECT_FALSE(isLower(at(r.ox, r.y1 + r.h)));
    }
}

TEST_F(PictureSequence, MusicPlaysOnceAndEndsWithNothingRecordedAsPlaying) {
    gSystemData.bgmVolume = 40;
    StartSequence();
    Frame();
    EXPECT_TRUE(Called("bgm open bgm046b.ogg"));
    EXPECT_TRUE(Called("bgm play once"));
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm046b.ogg");
    RunTo(73);
    EXPECT_EQ(gSceneEngine->bgmActive, 0);
    ASSERT_NE(gBgmPlayer, nullptr);
    EXPECT_TRUE(gBgmPlayer->IsFading());
    RunTo(kEndStep);
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_EQ(gSceneEngine->bgmName, nullptr);
    EXPECT_EQ(gSystemData.cgSeenFlags[0], 1);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);
    for (int s = 1; s < 64; ++s) EXPECT_EQ(SlotImage(s), nullptr) << s;
}

TEST_F(PictureSequence, WithMusicOffNothingPlaysAndTheTimelineRuns) {
    gSystemData.bgmOff = 1;
    StartSequence();
    Frame();
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm046b.ogg");
    RunTo(kEndStep);
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
}

TEST_F(PictureSequence, RightButtonEscapeOrCtrlInTheFirstFrameEndItAtOnce) {
    for (int input = 0; input < 2; ++input) {
        SCOPED_TRACE(input);
        StartScript("PlayBgm 1, \"bgm046b\"\nSetMode 26\nSetVar 1, 7\nstay:\nJump stay\n");
        Frame();
        ASSERT_NE(gBgmPlayer, nullptr);
        Frame();
        ASSERT_EQ(Mode(), GameMode::PictureSequence);
        gSystemData.cgSeenFlags[0] = 0;
        for (int s = 1; s <= 5; ++s) screen::FillSlot(s, 0x112233);
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, static_cast<int>(kSceneColour));
        if (input == 0) gInputState->ctrlHeld = 1;
        else gInputState->cancel = 1;

        Frame();
        EXPECT_EQ(Mode(), GameMode::RunScript);
        EXPECT_EQ(StepOf(), 0);
        EXPECT_EQ(gInputState->ctrlHeld, 0);
        EXPECT_EQ(gInputState->cancel, 0);
        EXPECT_EQ(gBgmPlayer, nullptr);  // the game's music is stopped
        EXPECT_EQ(gSceneEngine->bgmName, nullptr);
        EXPECT_EQ(gSystemData.cgSeenFlags[0], 1);
        for (int s = 1; s < 64; ++s) EXPECT_EQ(SlotImage(s), nullptr) << s;
        EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);
        EXPECT_EQ(Back(400, 300), kSceneColour);  // the game's last frame stays
        Frame();
        EXPECT_EQ(gSceneEngine->variables[1], 7);
    }
}

TEST_F(PictureSequence, CtrlHeldLaterSkipsToTheEnd) {
    StartSequence();
    RunTo(12);
    gInputState->ctrlHeld = 1;
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(gBgmPlayer, nullptr);
}

}  // namespace
