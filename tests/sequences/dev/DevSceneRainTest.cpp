// The rain test scenes: where far drops land and splash by their depth, the
// splash cells' pace, the respawns, the near layer, the build's spread, the
// expression stepping, where the faces are laid and the typed line.

#include "tests/sequences/dev/DevSceneFixture.h"

#include "graphics/Blit.h"

#include <memory>

namespace {

class RainTest : public DevSceneTest {
protected:
    void SetUp() override {
        DevSceneTest::SetUp();
        back_ = std::make_unique<Image>();
        back_->Create(nullptr, 800, 600, 24);
        back_->FillRect(0, 0, 800, 600, 0);
        splash_ = std::make_unique<Image>();
        splash_->Create(nullptr, 60, 16, 24);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 60; ++x) splash_->SetPixel(x, y, 0xFFFFFFFFu);
    }
    // A far drop of the depth that lands in the coming frame, splashing.
    static RainDrop Landing(int depth) {
        RainDrop d;
        d.x = 400;
        d.depth = static_cast<int16_t>(depth);
        d.length = d.groundSpan = static_cast<int16_t>(depth / 2 + 240);
        d.y = static_cast<int16_t>(depth + 472 - d.groundSpan - 48);
        d.splashing = 1;
        d.splashTime = static_cast<int32_t>(platform::TimeGetTime());
        return d;
    }
    bool Lit(int x, int y) { return Rgb(back_.get(), x, y) != 0; }

    std::unique_ptr<Image> back_, splash_;
};

TEST_F(RainTest, FarDropsSplashOnTheirGroundLineBySize) {
    struct Case {
        int depth, top, w, h;
    } cases[] = {{0, 464, 10, 8}, {64, 520, 20, 16}, {127, 576, 29, 23}};
    for (const Case& c : cases) {
        back_->FillRect(0, 0, 800, 600, 0);
        RainDrop d = Landing(c.depth);
        FarRainDropFrame(d, back_.get(), nullptr, splash_.get());
        EXPECT_EQ(d.length, c.depth / 2 + 240 - 48) << c.depth;  // landed: it sinks by 48
        const int left = 400 - c.w / 2;
        EXPECT_TRUE(Lit(left, c.top) && Lit(left + c.w - 1, c.top + c.h - 1)) << c.depth;
        EXPECT_FALSE(Lit(left - 1, c.top) || Lit(left + c.w, c.top)) << c.depth;
        EXPECT_FALSE(Lit(400, c.top - 1) || Lit(400, c.top + c.h)) << c.depth;
    }
}

TEST_F(RainTest, FallingDropHasNoSplashAndALandingOneStartsItsSplash) {
    RainDrop d = Landing(100);
    d.y = static_cast<int16_t>(d.y - 48);  // one frame above its ground line
    d.splashing = 0;
    FarRainDropFrame(d, back_.get(), nullptr, splash_.get());
    EXPECT_EQ(d.splashing, 0);
    EXPECT_EQ(d.length, 290);
    // The first landing only marks the splash; the next frame draws it.
    FarRainDropFrame(d, back_.get(), nullptr, splash_.get());
    EXPECT_EQ(d.splashing, 1);
    EXPECT_FALSE(Lit(400, 553));
    FarRainDropFrame(d, back_.get(), nullptr, splash_.get());
    EXPECT_TRUE(Lit(400, 553));  // top 464 + 100 - 100 / 8, 20 rows
}

TEST_F(RainTest, SplashCellsChangeAtMostEvery100ms) {
    RainDrop d = Landing(80);
    d.length = 2000;  // a long landing
    d.groundSpan = 0;
    d.y = 600;
    FarRainDropFrame(d, back_.get(), nullptr, splash_.get());
    EXPECT_EQ(d.splashFrame, 0);
    platform::AdvanceClock(100);
    FarRainDropFrame(d, back_.get(), nullptr, splash_.get());
    EXPECT_EQ(d.splashFrame, 0);
    platform::AdvanceClock(1);
    FarRainDropFrame(d, back_.get(), nullptr, splash_.get());
    EXPECT_EQ(d.splashFrame, 1);
    for (int i = 0; i < 5; ++i) {
        platform::AdvanceClock(200);
        FarRainDropFrame(d, back_.get(), nullptr, splash_.get());
    }
    EXPECT_EQ(d.splashFrame, 3);  // the splash is over
}

TEST_F(RainTest, UsedUpDropsRespawnAboveTheScreen) {
    RainDrop far = Landing(40);
    far.length = 30;  // sinks below 1 in this frame
    FarRainDropFrame(far, back_.get(), nullptr, splash_.get());
    EXPECT_EQ(far.y, -(far.depth / 2 + 240));
    EXPECT_EQ(far.length, far.depth / 2 + 240);
    EXPECT_EQ(far.groundSpan, far.length);
    EXPECT_LT(far.x, 800);
    EXPECT_EQ(far.splashing, 1);  // already marked: its next landing splashes at once
    EXPECT_EQ(far.splashFrame, 0);

    RainDrop near;
    near.y = 540;
    near.length = 250;
    NearRainDropFrame(near, back_.get(), nullptr);
    EXPECT_EQ(near.y, -(near.depth / 2 + 240));
    EXPECT_EQ(near.splashing, 0);  // near drops never splash
    near.y = 100;
    NearRainDropFrame(near, back_.get(), nullptr);
    EXPECT_EQ(near.y, 164);
}

TEST_F(RainTest, BuildSpreadsTheDropsOverAndAboveTheScreen) {
    WriteSolid("bmp/bg13a.bmp", 800, 600, 0x102030);
    Call(RainTestScene);
    const RainSceneState& s = RainTestSceneState();
    ASSERT_EQ(s.step, 1);
    int above = 0;
    for (const RainDrop& d : s.drops) {
        EXPECT_TRUE(d.x >= 0 && d.x < 800 && d.y >= -480 && d.y < 480 && d.depth >= 0 && d.depth < 128);
        EXPECT_EQ(d.length, d.depth / 2 + 240);
        above += d.y < 0;
    }
    EXPECT_GT(above, 128 / 4);
    EXPECT_LT(above, 128 * 3 / 4);
    Call(RainTestScene, 16);
    // The background under the rain: the streaks cover a few columns only.
    int background = 0, samples = 0;
    for (int y = 0; y < 600; y += 10)
        for (int x = 0; x < 800; x += 10, ++samples) background += Back(x, y) == 0x102030u;
    EXPECT_GT(background, samples * 9 / 10);
}

TEST_F(RainTest, ButtonsStepTheExpressionsAndRecomposeTheLayer) {
    Call(RainExpressionTestScene);
    const RainSceneState& s = RainExpressionTestSceneState();
    ASSERT_EQ(s.step, 1);
    for (int i = 1; i <= 11; ++i) {
        gInputState->click = 1;
        Call(RainExpressionTestScene, 16);
        EXPECT_EQ(gInputState->click, 0);
        EXPECT_EQ(s.step, 2);
        EXPECT_EQ(s.expressionA, i % 11);
        Call(RainExpressionTestScene, 16);  // the recomposition
        EXPECT_EQ(s.step, 1);
    }
    for (int i = 1; i <= 14; ++i) {
        gInputState->cancel = 1;
        Call(RainExpressionTestScene, 16);
        Call(RainExpressionTestScene, 16);
        EXPECT_EQ(s.expressionB, i % 14);
    }
    EXPECT_EQ(s.expressionA, 0);
}

TEST_F(RainTest, ExpressionsLayTheirFaceCellsBesideTheBodies) {
    WriteSolid("chara/chy0201.bmp", 100, 300, 0x800000);
    WriteSolid("chara/tkt0201.bmp", 100, 300, 0x000080);
    // Face cell n of a sheet (five to a row) is green (n + 1) x 8.
    const auto cells = [](int w, int h) {
        return [w, h](int x, int y) { return 0xFF000000u | uint32_t(((y / h) * 5 + x / w + 1) * 8) << 8; };
    };
    const auto cell = [](int n) { return uint32_t((n + 1) * 8) << 8; };
    WritePicture("chara/chy0202.bmp", 5 * 120, 3 * 84, cells(120, 84));
    WritePicture("chara/tkt0202.bmp", 5 * 106, 3 * 94, cells(106, 94));
    Call(RainExpressionTestScene);
    Image* layer = gImageSlots[20];
    // The 100-wide bodies are centred on x 200 and 600; each face stands half
    // a body left of x 424 (A, 120 x 84 at y 160) and x 770 (B, 106 x 94 at
    // y 176). The build lays character A only.
    EXPECT_EQ(Rgb(layer, 150, 0), 0x800000u);
    EXPECT_EQ(Rgb(layer, 249, 299), 0x800000u);
    EXPECT_EQ(Rgb(layer, 374, 160), cell(0));
    EXPECT_NE(Rgb(layer, 600, 10), 0x000080u);
    for (int i = 0; i < 7; ++i) {
        gInputState->click = 1;
        Call(RainExpressionTestScene, 16);
        Call(RainExpressionTestScene, 16);
    }
    for (int i = 0; i < 6; ++i) {
        gInputState->cancel = 1;
        Call(RainExpressionTestScene, 16);
        Call(RainExpressionTestScene, 16);
    }
    // A at expression 7 (row 1, column 2), B at expression 6 (row 1, column 1).
    EXPECT_EQ(Rgb(layer, 374, 160), cell(7));
    EXPECT_EQ(Rgb(layer, 493, 243), cell(7));
    EXPECT_NE(Rgb(layer, 373, 160), cell(7));
    EXPECT_NE(Rgb(layer, 494, 243), cell(7));
    EXPECT_NE(Rgb(layer, 374, 244), cell(7));
    EXPECT_EQ(Rgb(layer, 550, 0), 0x000080u);
    EXPECT_EQ(Rgb(layer, 649, 299), 0x000080u);
    EXPECT_EQ(Rgb(layer, 720, 176), cell(6));
    EXPECT_EQ(Rgb(layer, 799, 269), cell(6));
    EXPECT_NE(Rgb(layer, 720, 270), cell(6));
    EXPECT_NE(Rgb(layer, 719, 176), cell(6));
}

TEST_F(RainTest, NarrationBreaksAfter28Characters) {
    WriteSolid("system/window.bmp", 800, 120, 0x000000);
    Call(RainExpressionTestScene);
    Image* w = gImageSlots[10];
    ASSERT_NE(w, nullptr);
    auto inked = [&](int x0, int x1, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Rgb(w, x, y) != 0) return true;
        return false;
    };
    const int adv = 24;  // full-width characters at 24 pixels
    EXPECT_TRUE(inked(52, 52 + 28 * adv, 16, 16 + 24));
    EXPECT_TRUE(inked(52 + 27 * adv, 52 + 28 * adv, 16, 16 + 24));   // the 28th character
    EXPECT_TRUE(inked(52 + 14 * adv, 52 + 15 * adv, 50, 50 + 24));   // the 43rd, 34 pixels lower
    EXPECT_FALSE(inked(52 + 15 * adv, 800, 50, 120));                // nothing after it
}

}  // namespace
