// The picture operation scenes: the point field's title and its points, the
// quadrilateral's corners, the blit-mode switches and kernels, the blur
// done once and the swing's positions.

#include "tests/sequences/dev/DevSceneFixture.h"

#include "platform/Random.h"

#include <cmath>

namespace {

using PointFieldTest = DevSceneTest;

TEST_F(PointFieldTest, TitleOfTheFirstFrameAfterSeedingZero) {
    Call(PointFieldTestScene);
    Call(PointFieldTestScene, 16);
    // Point 0 starts at (-800, -800, -800) and has risen to y -798; the
    // camera sits at (0, 0, 400) looking at the origin: depth 1200 / 400 = 3,
    // screen (-800 / -3, 798 / -3) truncated.
    EXPECT_EQ(Title(), "<0> [0.00] point[ 266:-266][3.00]");
}

TEST_F(PointFieldTest, TitleShowsTheBenchRunCountAndThePitchStepHeld) {
    // One bench run, ended at once with Ctrl, then the click to the next.
    TransitionTestBench(window());
    gInputState->ctrlHeld = 1;
    TransitionTestBench(window());
    TransitionTestBench(window());
    TransitionTestBench(window());
    gInputState->click = 1;
    TransitionTestBench(window());
    ASSERT_EQ(TransitionTestBenchState().runCount, 1);
    Call(PointFieldTestScene);
    struct Case {
        bool left, right;
        const char* pitch;
    } cases[] = {{false, false, "[0.00]"}, {true, false, "[0.01]"}, {false, true, "[-0.01]"}, {true, true, "[0.00]"}};
    for (const Case& c : cases) {
        if (c.left) platform::InjectButton(platform::kKeyLButton, true);
        if (c.right) platform::InjectButton(platform::kKeyRButton, true);
        Pump();
        Call(PointFieldTestScene, 16);
        EXPECT_EQ(Title().rfind("<1> " + std::string(c.pitch) + " point[", 0), 0u) << Title();
        platform::InjectButton(platform::kKeyLButton, false);
        platform::InjectButton(platform::kKeyRButton, false);
        Pump();
    }
    // Released: the latched buttons went with the release.
    Call(PointFieldTestScene, 16);
    EXPECT_EQ(Title().rfind("<1> [0.00]", 0), 0u) << Title();
}

TEST_F(PointFieldTest, PointsRisingPast800RestartAtTheBottom) {
    Call(PointFieldTestScene);
    const PointFieldState& s = PointFieldTestSceneState();
    EXPECT_EQ(s.points[0].x, -800);
    EXPECT_EQ(s.points[0].z, -800);
    for (int frame = 0; frame < 799; ++frame) Call(PointFieldTestScene, 16);
    EXPECT_EQ(s.points[0].y, 798);
    Call(PointFieldTestScene, 16);  // y 800: back to -800 at a new x and z
    EXPECT_EQ(s.points[0].y, -800);
    EXPECT_TRUE(s.points[0].x >= -800 && s.points[0].x < 800 && s.points[0].z >= -800 && s.points[0].z < 800);
}

TEST_F(PointFieldTest, SpritesAreSizedAndFadedByDepth) {
    WriteSolid("bmp/bg01a.bmp", 800, 600, 0x000000);
    gParticleImage = new Image;
    gParticleImage->Create(nullptr, 16, 16, 24);
    gParticleImage->FillRect(0, 0, 16, 16, 0xFFFFFF);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) gParticleImage->SetPixel(x, y, 0xFFFFFFFFu);
    Call(PointFieldTestScene);
    Call(PointFieldTestScene, 16);
    // Point 0 at depth 3.0: size 16 - 12 = 4, level 45, at (266 + 400, -266 + 300).
    const int x = 666, y = 34;
    const uint32_t lit = Back(x, y);
    EXPECT_NE(lit, 0u);
    EXPECT_EQ(Back(x + 3, y + 3), lit);
    EXPECT_EQ(Back(x + 4, y), 0u);
    EXPECT_EQ(Back(x, y + 4), 0u);
    EXPECT_LT(lit & 0xFF, 0x40u);  // level 45 of 255 over black
}

TEST(QuadCornersTest, FirstFrameIsHalfAsWideOneAndAHalfTimesAsTallAndTurnedAQuarter) {
    int x[4], y[4];
    QuadCorners(128, 200, 400, 800, 600, x, y);
    // Corners of the 100 x 600 squeezed picture, turned by pi / 2 about the
    // canvas centre (400, 300): top left (-50, -300) goes to (300, -50).
    const int ex[4] = {700, 700, 100, 100}, ey[4] = {250, 350, 250, 350};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(x[k], ex[k], 1) << k;
        EXPECT_NEAR(y[k], ey[k], 1) << k;
    }
    // Phase 0: unturned, squeezed to a line, twice as tall.
    QuadCorners(0, 200, 400, 800, 600, x, y);
    EXPECT_EQ(x[0], 400);
    EXPECT_EQ(x[3], 400);
    EXPECT_EQ(y[0], 300 - 400);
    EXPECT_EQ(y[3], 300 + 400);
}

class BlitModeTest : public DevSceneTest {
protected:
    static constexpr uint32_t kBackground = 0x204060;
    static constexpr uint32_t kCharacter = 0xA08060;
    void SetUp() override {
        DevSceneTest::SetUp();
        WriteSolid("bmp/bg01a.bmp", 800, 600, kBackground);
        // Half alpha, with one pixel of the colour key at (5, 5).
        WritePicture("bmp/chy0101.bmp", 40, 40,
                     [](int x, int y) { return x == 5 && y == 5 ? 0x0000FF00u : 0x80000000u | kCharacter; });
        Call(BlitModeTestScene);
    }
    void ClickAt(int x, int y) {
        MoveTo(x, y);
        platform::InjectButton(platform::kKeyLButton, true);
        Pump();
        Call(BlitModeTestScene, 16);
        Call(BlitModeTestScene, 16);  // still held: no second toggle
        platform::InjectButton(platform::kKeyLButton, false);
        Pump();
        Call(BlitModeTestScene, 16);
    }
    static bool Red(uint32_t c) { return ((c >> 16) & 0xFF) > 0x80 && (c & 0xFF) < 0x40; }
    static bool White(uint32_t c) { return (c & 0xFF) > 0x80 && ((c >> 8) & 0xFF) > 0x80; }
    // The brightest pixel of the label's cell.
    uint32_t Label(int y) {
        uint32_t best = 0, bestSum = 0;
        for (int j = y; j < y + 16; ++j)
            for (int i = 10; i < 26; ++i) {
                uint32_t c = Back(i, j), sum = (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
                if (sum > bestSum) best = c, bestSum = sum;
            }
        return best;
    }
};

TEST_F(BlitModeTest, SwitchesPickTheKernelAndLabelsShowThem) {
    Call(BlitModeTestScene, 16);
    const BlitModeState& s = BlitModeTestSceneState();
    EXPECT_TRUE(s.alpha && !s.weighted && s.opaque);
    EXPECT_TRUE(Red(Label(16)));
    EXPECT_TRUE(White(Label(32)));
    EXPECT_TRUE(Red(Label(48)));
    const uint32_t alphaCopy = Back(520, 20);
    EXPECT_NE(alphaCopy, kBackground);
    EXPECT_NE(alphaCopy, kCharacter);
    EXPECT_EQ(Back(320, 20), alphaCopy);  // three copies
    EXPECT_EQ(Back(120, 20), alphaCopy);

    ClickAt(12, 20);  // A off: opaque copies, the key pixel copied too
    EXPECT_FALSE(s.alpha);
    EXPECT_EQ(Back(520, 20), kCharacter);
    EXPECT_TRUE(White(Label(16)));
    ClickAt(12, 50);  // F off: keyed copies, the key pixel left out
    EXPECT_EQ(Back(520, 20), kCharacter);
    EXPECT_EQ(Back(505, 5), kBackground);
    ClickAt(12, 40);  // B on: even mix, (d x 0x80 + s x 0x80) / 256 per channel
    EXPECT_TRUE(s.weighted);
    uint32_t mix = 0;
    for (int sh = 0; sh <= 16; sh += 8)
        mix |= ((((kBackground >> sh) & 0xFF) * 0x80 + ((kCharacter >> sh) & 0xFF) * 0x80) / 256) << sh;
    EXPECT_EQ(Back(520, 20), mix);
    ClickAt(40, 40);  // outside the switches
    EXPECT_TRUE(s.weighted && !s.alpha && !s.opaque);
}

using BlurTest = DevSceneTest;

TEST_F(BlurTest, BlursOnceWith28RowPairs) {
    // Black above row 300, white from it: row 300 sees 29 white samples of
    // 56 (each counted twice, divided by 4 x 28), row 299 sees 27.
    WritePicture("bmp/bg13a.bmp", 800, 600, [](int, int y) { return y < 300 ? 0xFF000000u : 0xFFFFFFFFu; });
    Call(VerticalBlurTestScene);
    EXPECT_EQ(Back(400, 300) & 0xFF, 2u * 255 * 29 / 112);
    EXPECT_EQ(Back(400, 299) & 0xFF, 2u * 255 * 27 / 112);
    EXPECT_EQ(Back(400, 100), 0u);
    EXPECT_EQ(Back(400, 500), 0xFFFFFFu);
    gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, 0x123456);
    Call(VerticalBlurTestScene, 16);  // later calls do nothing
    EXPECT_EQ(Back(400, 300), 0x123456u);
}

using SwingTest = DevSceneTest;

TEST_F(SwingTest, OffsetsOfTheDampedSwing) {
    EXPECT_EQ(SwingOffset(0), 0);
    // Amplitude 300 - 300 sin 22 degrees = 187.6, at the peak of the sine.
    EXPECT_EQ(SwingOffset(90), 187);
    EXPECT_EQ(SwingOffset(180), 0);
    EXPECT_EQ(SwingOffset(360), 0);
    EXPECT_EQ(SwingOffset(270), -static_cast<int>(300 - 300 * std::sin(67 * M_PI / 180)));
}

TEST_F(SwingTest, ViewSwingsAndRestsOnTheCentreUntilAClick) {
    // Each pixel tells its own position: x in red and green, y in blue and alpha.
    WritePicture("bmp/e027.bmp", 1400, 1037, [](int x, int y) {
        return uint32_t(x & 0xFF) << 16 | uint32_t(x >> 8) << 8 | uint32_t(y & 0xFF) | 0xFF000000u;
    });
    auto at = [](int x, int y) { return uint32_t(x & 0xFF) << 16 | uint32_t(x >> 8) << 8 | uint32_t(y & 0xFF); };
    Call(SwingPanTestScene);
    EXPECT_EQ(Back(0, 0), at(400, 400));
    Call(SwingPanTestScene, 625);  // g = 625 x 360 / 2500 = 90
    EXPECT_EQ(Back(0, 0), at(587, 213));
    Call(SwingPanTestScene, 1875);  // g = 360: back on the centre block, waiting
    EXPECT_EQ(Back(0, 0), at(400, 400));
    EXPECT_EQ(SwingPanTestSceneState().step, 2);
    Call(SwingPanTestScene, 500);
    EXPECT_EQ(SwingPanTestSceneState().step, 2);
    gInputState->click = 1;
    Call(SwingPanTestScene, 16);
    EXPECT_EQ(gInputState->click, 0);
    EXPECT_EQ(SwingPanTestSceneState().step, 0);
    Call(SwingPanTestScene, 16);  // loads again and starts over
    EXPECT_EQ(SwingPanTestSceneState().step, 1);
}

}  // namespace
