// The effect sequence test: the order of its steps, the sound effects it
// plays, the pace of a flash step and of the squeeze's halves, the glint
// trail and the click that restarts it only on its last frame.

#include "tests/sequences/dev/DevSceneFixture.h"

#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/PicturePrefetch.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class EffectsTest : public DevSceneTest {
protected:
    void SetUp() override {
        DevSceneTest::SetUp();
        for (const char* se : {"se/se056.ogg", "se/se057.ogg", "se/se058.ogg", "se/se005.ogg"}) WriteSound(se);
        // The eye sprite: opaque, 64 x 64.
        WriteSolid("bmp/red_eye.bmp", 64, 64, 0xE02020);
    }
    const EffectSequenceState& S() { return EffectSequenceTestSceneState(); }
    void Effects(uint32_t ms) {
        Call(EffectSequenceTestScene, ms);
        sounds.Look();
    }
    // Calls ms apart until the step is `step` (at most n calls); the steps
    // seen on the way, each once.
    std::vector<int> RunTo(int step, uint32_t ms, int n = 5000) {
        std::vector<int> seen;
        for (int i = 0; i < n && S().step != step; ++i) {
            if (seen.empty() || seen.back() != S().step) seen.push_back(S().step);
            Effects(ms);
        }
        return seen;
    }
};

TEST_F(EffectsTest, StepsRunInOrderAndPlayTheirSounds) {
    // At 10 s a call every timed step ends at its first call after the build.
    std::vector<int> seen = RunTo(43, 10000);
    std::vector<int> expected;
    for (int s = 0; s <= 42; ++s)
        if (s != 32) expected.push_back(s);
    EXPECT_EQ(seen, expected);
    std::vector<std::string> plays;
    for (const std::string& line : sounds.Lines())
        if (line.find(" play") != std::string::npos) plays.push_back(line);
    const std::vector<std::string> kPlays = {
        "se1 play once",  // the build
        "se1 play once", "se0 play once", "se2 play once", "se3 play once",  // the flash wipes
        "se2 play once",                                                     // after the panels
        "se0 play once",                                                     // after the squeeze
        "se0 play once", "se0 play once", "se1 play once",                   // after the jolt, a flash, the crossfade
    };
    EXPECT_EQ(plays, kPlays);
    for (int k = 0; k < 4; ++k) EXPECT_NE(gSePlayers[k], nullptr);
}

TEST_F(EffectsTest, FlashStepEndsAfter350ms) {
    Effects(0);  // the build
    ASSERT_EQ(S().step, 1);
    Effects(150);
    EXPECT_EQ(S().step, 1);
    Effects(201);  // 351 ms: u = 180, still drawn
    EXPECT_EQ(S().step, 1);
    Effects(1);  // 352 ms: u passes 180
    EXPECT_EQ(S().step, 2);
}

TEST_F(EffectsTest, EachSqueezeRunsTwoHalvesOfItsLength) {
    RunTo(11, 10000);
    ASSERT_EQ(S().step, 11);
    // The flat squeeze's halves are 100 ms, the turned one's 150 ms; a half
    // is still drawn at its full length and ends 1 ms later.
    struct Squeeze {
        int step;
        uint32_t half;
    };
    for (const Squeeze& q : {Squeeze{11, 100}, Squeeze{12, 150}}) {
        SCOPED_TRACE(q.step);
        Effects(q.half);
        EXPECT_EQ(S().step, q.step);
        EXPECT_EQ(S().phaseFlag, 0);
        Effects(1);
        EXPECT_EQ(S().step, q.step);
        EXPECT_EQ(S().phaseFlag, 1) << "the second half begins";
        Effects(q.half);
        EXPECT_EQ(S().step, q.step);
        Effects(1);
        EXPECT_EQ(S().step, q.step + 1);
        EXPECT_EQ(S().phaseFlag, 0);
    }
}

TEST_F(EffectsTest, GlintTrailFollowsFrameByFrameAndEndsOnTheEye) {
    RunTo(23, 10000);
    ASSERT_EQ(S().step, 23);
    for (int i = 0; i < kGlintCount; ++i) EXPECT_EQ(S().glints[i].alpha, 255 - 4 * i);
    EXPECT_EQ(S().glints[0].started, 1);
    EXPECT_EQ(S().glints[1].started, 0);
    for (int frame = 1; frame <= 5; ++frame) {
        Effects(16);
        int started = 0;
        for (const Glint& g : S().glints) started += g.started;
        EXPECT_EQ(started, frame + 1);  // each starts once the one before has moved on
    }
    RunTo(24, 16);
    // Glint 0 rests at the end of its path, full size: (464 - 13 - 0, 122 + 75).
    const Glint& first = S().glints[0];
    EXPECT_EQ(first.phase, 180);
    EXPECT_EQ(first.size, 64);
    EXPECT_EQ(464 - first.inset - first.x, 451);
    EXPECT_EQ(122 + first.y, 197);
    // The other glints have gone at the ends of their paths.
    for (int i = 1; i < kGlintCount; ++i) EXPECT_GE(S().glints[i].phase, 180) << i;
    // The end picture: the eye alone at that point.
    Image* end = gImageSlots[1];
    EXPECT_EQ(Rgb(end, 451, 197), 0xE02020u);
    EXPECT_EQ(Rgb(end, 514, 260), 0xE02020u);
    EXPECT_EQ(Rgb(end, 450, 197), 0u);
    EXPECT_EQ(Rgb(end, 515, 260), 0u);
}

TEST_F(EffectsTest, OnlyAClickOnTheLastFrameRestarts) {
    RunTo(5, 10000);
    // A click during the panels, released before the end, is gone there.
    platform::InjectButton(platform::kKeyLButton, true);
    Pump();
    Effects(10000);
    platform::InjectButton(platform::kKeyLButton, false);
    Pump();
    RunTo(43, 10000);
    Effects(10000);
    Effects(10000);
    EXPECT_EQ(S().step, 43);
    platform::InjectButton(platform::kKeyLButton, true);
    Pump();
    Effects(16);
    EXPECT_EQ(S().step, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(gSePlayers[k], nullptr);
    EXPECT_EQ(Back(400, 300), 0u);
    Effects(16);  // builds and plays again
    EXPECT_EQ(S().step, 1);
    platform::InjectButton(platform::kKeyLButton, false);
    Pump();
}

// The build's pictures read ahead are the ones the build loads: with the
// files gone once they are read, every slot still gets its own picture, and
// nothing read ahead is left over. The click that plays the sequence again
// reads them ahead for the build of the frame after it.
TEST_F(EffectsTest, TheBuildTakesThePicturesReadAheadForIt) {
    const struct {
        int slot;
        const char* file;
        uint32_t rgb;
    } pictures[] = {
        {2, "bmp/f036bk3.bmp", 0x200002},   {3, "bmp/01f.bmp", 0x300003},       {4, "bmp/f036bk3-1.bmp", 0x400004},
        {11, "bmp/test001.bmp", 0x110011},  {12, "bmp/test002.bmp", 0x120012},  {13, "bmp/test003.bmp", 0x130013},
        {14, "bmp/test004.bmp", 0x140014},  {15, "bmp/test005.bmp", 0x150015},  {-1, "bmp/mask32.bmp", 0x808080},
    };
    auto write = [&] {
        for (const auto& p : pictures) WriteSolid(p.file, 8, 4, p.rgb);
    };
    auto readAheadAndRemove = [&] {
        WaitForPrefetchedPictures();
        for (const auto& p : pictures) ASSERT_TRUE(std::filesystem::remove(folder_.path() / p.file)) << p.file;
    };
    auto expectBuilt = [&] {
        ASSERT_EQ(S().step, 1);
        for (const auto& p : pictures) {
            const Image* image = p.slot < 0 ? gRuleImage : gImageSlots[p.slot];
            ASSERT_NE(image, nullptr) << p.file;
            ASSERT_EQ(image->Width(), 8) << p.file;
            EXPECT_EQ(image->GetPixel(7, 3) & 0xFFFFFFu, p.rgb) << p.file;
            Image left;
            EXPECT_FALSE(TakePrefetchedPicture(left, std::string(p.file).replace(3, 1, "\\"))) << p.file;
        }
    };
    write();
    ASSERT_TRUE(ReadEffectSequenceBuildAhead());
    readAheadAndRemove();
    Effects(0);  // the build
    expectBuilt();
    EXPECT_FALSE(ReadEffectSequenceBuildAhead());  // past the build: nothing to read

    RunTo(43, 10000);
    write();
    platform::InjectButton(platform::kKeyLButton, true);
    Pump();
    Effects(16);
    ASSERT_EQ(S().step, 0);
    readAheadAndRemove();
    Effects(16);
    expectBuilt();
    platform::InjectButton(platform::kKeyLButton, false);
    Pump();
}

// The pictures of the panels, the squeeze, the pan, the slides and the zoom
// with pixels that tell where they came from, and the frames of those steps
// compared with the values the step formulas give.
class EffectPixelsTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        WritePicture("bmp/sample003.bmp", 908, 1020, [](int x, int y) { return Opaque(PanelColour(x / 454, y / 340)); });
        WritePicture("bmp/sample004.bmp", 800, 600, [](int x, int) { return Opaque(x < 400 ? kLeft : kRight); });
        const struct {
            const char* file;
            int w, h;
            uint32_t tag;
        } pictures[] = {
            {"bmp/test006.bmp", 1006, 600, 0x06},     {"bmp/test007.bmp", 1006, 600, 0x07},
            {"bmp/test008.bmp", 1006, 600, 0x08},     {"bmp/f003c01-01.bmp", 800, 1000, 0x11},
            {"bmp/f003c01-02.bmp", 800, 800, 0x12},   {"bmp/f003c01.bmp", 800, 600, 0x13},
            {"bmp/f003c02.bmp", 800, 700, 0x14},      {"bmp/f003c03.bmp", 800, 700, 0x15},
            {"bmp/f003c04.bmp", 800, 600, 0x16},
        };
        for (const auto& p : pictures)
            WritePicture(p.file, p.w, p.h, [tag = p.tag](int x, int y) { return Opaque(Pos(tag, x, y)); });
    }
    static constexpr uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }
    // Panel (column, row) of the sheet, each one colour.
    static constexpr uint32_t PanelColour(int column, int row) {
        return uint32_t(0x10 + 0x20 * column) << 16 | uint32_t(0x10 + 0x20 * row) << 8 | 0x30;
    }
    static constexpr uint32_t kLeft = 0x300000, kRight = 0x003018;
    // A picture's pixel: its row and column (modulo 256, each turned by a
    // mask of the picture's own, so two pictures differ at every place) and
    // the picture's tag.
    static constexpr uint32_t Pos(uint32_t tag, int x, int y) {
        return uint32_t((y % 256) ^ (tag * 37 % 256)) << 16 | uint32_t((x % 256) ^ (tag * 73 % 256)) << 8 | tag;
    }
    // d + ((s x 255 >> 8) x L >> 8) per channel: an opaque source added at level L.
    static uint32_t AddAlpha(uint32_t d, uint32_t s, int level) {
        uint32_t out = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t v = ((d >> shift) & 0xFF) + (((((s >> shift) & 0xFF) * 255) >> 8) * uint32_t(level) >> 8);
            out |= std::min<uint32_t>(v, 255) << shift;
        }
        return out;
    }
    static uint32_t Double(uint32_t s) { return s + s; }  // no channel passes 127 here
    static int Sine255(double degrees) { return int(255 * std::sin(degrees * 3.14159265358979323846 / 180)); }
    // Runs the sequence to the start of a step: the step's clock starts at
    // the last call.
    void StartOf(int step) {
        RunTo(step, 10000);
        ASSERT_EQ(S().step, step);
    }
    static uint32_t B(int x, int y) { return Back(x, y); }
};

// Steps 5 to 10: each 80 ms step fades the outgoing panel out and the
// incoming one in over black; its end frame shows the incoming panel at 255.
TEST_F(EffectPixelsTest, PanelsCrossOverEightyMilliseconds) {
    const struct {
        int step;
        int outColumn, outRow;  // -1: none
        int inColumn, inRow;
    } cases[] = {
        {5, -1, -1, 0, 0}, {6, 0, 0, 1, 0}, {7, 1, 0, 0, 1}, {8, 0, 1, 1, 1}, {9, 1, 1, 0, 2}, {10, 0, 2, -1, -1},
    };
    StartOf(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_EQ(S().step, c.step);
        Effects(20);  // I = 20 x 255 / 80 = 63
        uint32_t want = 0;
        if (c.outColumn >= 0) want = AddAlpha(want, PanelColour(c.outColumn, c.outRow), 255 - 63);
        if (c.inColumn >= 0) want = AddAlpha(want, PanelColour(c.inColumn, c.inRow), 63);
        EXPECT_EQ(B(400, 300), want);
        EXPECT_EQ(B(5, 5), want);
        EXPECT_EQ(B(795, 595), want);
        Effects(61);  // 81 ms: the step ends
        if (c.step < 10) {
            EXPECT_EQ(B(400, 300), AddAlpha(0, PanelColour(c.inColumn, c.inRow), 255)) << "the end frame";
        } else {
            EXPECT_EQ(B(400, 300), 0u) << "step 10 ends on black";
            EXPECT_EQ(S().step, 11);
        }
    }
}

// Step 11: the right half of the picture, added twice, opens from a line
// across the middle and widens from the left edge; the second half closes
// toward the middle while its source window slides left.
TEST_F(EffectPixelsTest, SqueezeOpensFromTheMiddleAndClosesToIt) {
    StartOf(11);
    Effects(50);  // K = 90, L = 255; b = 300, c = 400: (0, 150), 400 x 300
    EXPECT_EQ(S().phaseFlag, 0);
    EXPECT_EQ(B(200, 300), Double(kRight));
    EXPECT_EQ(B(5, 150), Double(kRight));
    EXPECT_EQ(B(395, 449), Double(kRight));
    EXPECT_EQ(B(200, 149), 0u);
    EXPECT_EQ(B(200, 450), 0u);
    EXPECT_EQ(B(400, 300), 0u);
    Effects(51);  // the first half ends
    ASSERT_EQ(S().phaseFlag, 1);
    Effects(50);  // b = 300: (0, 150), 800 x 300 from the source window at x 200
    EXPECT_EQ(B(100, 300), Double(kLeft));
    EXPECT_EQ(B(700, 300), Double(kRight));
    EXPECT_EQ(B(100, 149), 0u);
    EXPECT_EQ(B(100, 450), 0u);
    EXPECT_EQ(B(100, 449), Double(kLeft));
    // Step 12 turns the same squeeze: only the right half shows.
    Effects(51);
    ASSERT_EQ(S().step, 12);
    Effects(75);
    int right = 0, left = 0;
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3) {
            right += B(x, y) == Double(kRight);
            left += B(x, y) == Double(kLeft) || B(x, y) == kLeft;
        }
    EXPECT_GT(right, 1000);
    EXPECT_EQ(left, 0);
    // Its second half, from the source window at x 400 - 200: both halves.
    Effects(76);
    ASSERT_EQ(S().phaseFlag, 1);
    Effects(75);
    right = left = 0;
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 800; x += 3) {
            right += B(x, y) == Double(kRight);
            left += B(x, y) == Double(kLeft);
        }
    EXPECT_GT(right, 1000);
    EXPECT_GT(left, 1000);
}

// Step 19: three pictures crossfaded over black with the view at x (the
// back surface's own block at (x, 0), which CrossFadeImages copies first,
// reaches past its edge and so copies nothing). At 4500 ms: x = 103, levels
// 255, trunc(255 sine 67) and trunc(255 sine 45).
TEST_F(EffectPixelsTest, PanCrossfadesThreePicturesAndEndsOnTheLast) {
    StartOf(19);
    Effects(4500);
    const int x = 103, L2 = Sine255(67), L3 = Sine255(45);
    ASSERT_EQ(L2, 234);
    auto at = [&](int q) {
        const uint32_t r1 = Mix(0, Pos(0x07, q + x, 300), 255);
        const uint32_t r2 = Mix(r1, Pos(0x06, q + x, 300), L2);
        return Mix(r2, Pos(0x08, q + x, 300), L3);
    };
    EXPECT_EQ(B(0, 300), at(0));
    EXPECT_EQ(B(50, 300), at(50));
    Effects(4500);  // 9000 ms: the block at (206, 0) of the last picture
    EXPECT_EQ(S().step, 20);
    EXPECT_EQ(B(0, 300), Pos(0x08, 206, 300));
    EXPECT_EQ(B(799, 599), Pos(0x08, 1005, 599));
}

// Steps 35 to 37 at their middles: the slide in (dx 22, source y 259), the
// slide on (dx 22, source y 59) and the jolt (offset -11). Of the
// CrossFadeImages self-copies only the jolt's lies inside the back surface:
// it moves what is drawn by the offset once more.
TEST_F(EffectPixelsTest, SlidesAndJolt) {
    StartOf(35);
    Effects(150);  // a = 45, P = 127
    EXPECT_EQ(B(22 + 100, 100), Mix(0, Pos(0x11, 100, 259 + 100), 127));
    EXPECT_EQ(B(21, 100), 0u);
    Effects(152);  // P = 256
    ASSERT_EQ(S().step, 36);
    Effects(150);
    EXPECT_EQ(B(22 + 100, 100), Mix(Pos(0x11, 100, 59 + 100), Pos(0x12, 100, 59 + 100), 127));
    EXPECT_EQ(B(21, 100), 0u) << "left of dx: the slide in's black";
    Effects(152);
    ASSERT_EQ(S().step, 37);
    Effects(125);  // o = -trunc(16 sine 45) = -11, P = 63
    EXPECT_EQ(B(100, 100), Mix(Pos(0x12, 100 + 22, 100 + 22), Pos(0x13, 100 + 11, 100 + 11), 63));
    Effects(377);
    EXPECT_EQ(S().step, 38);
    EXPECT_EQ(B(100, 100), Pos(0x13, 100, 100)) << "the jolt ends on its picture";
}

// Step 41 at its middle (dx 32, source y 70) and its end (source y 100);
// step 42 at its middle: both pictures from the window at (127, 98) at
// level 180, then white at trunc(255 log10(10 sine 45)) = 216.
TEST_F(EffectPixelsTest, SlidingCrossfadeAndZoomIntoWhite) {
    StartOf(41);
    Effects(150);
    EXPECT_EQ(B(32 + 100, 100), Mix(Pos(0x14, 100, 70 + 100), Pos(0x15, 100, 70 + 100), 127));
    Effects(152);  // P = 256: the end, source y trunc(100 sine 90) = 100
    ASSERT_EQ(S().step, 42);
    EXPECT_EQ(B(0, 0), Pos(0x15, 0, 100));
    EXPECT_EQ(B(799, 599), Pos(0x15, 799, 699));
    EXPECT_EQ(Rgb(gImageSlots[1], 0, 0), Pos(0x15, 0, 100));
    Effects(150);
    const int level = Sine255(45);
    ASSERT_EQ(level, 180);
    const uint32_t zoomed = Mix(Mix(Pos(0x15, 0, 100), Pos(0x15, 127, 98), level), Pos(0x16, 127, 98), level);
    EXPECT_EQ(B(0, 0), Mix(zoomed, 0xFFFFFF, 216));
    Effects(154);  // a = 91
    EXPECT_EQ(S().step, 43);
}

}  // namespace
