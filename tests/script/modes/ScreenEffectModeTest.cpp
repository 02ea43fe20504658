// GameMode::ScreenEffect on the headless clock: shake phases and the strips
// a shifted copy leaves, a colour flash, a wave's amplitude and rows, the
// layer filter, the skip inputs and what the end leaves in the slots.

#include <cstdint>

#include "tests/support/InstructionFixture.h"

namespace {

constexpr uint32_t kScene = 0x405060;
constexpr uint32_t kMark = 0xF0E0D0;      // one pixel (20, 20) and the column x 20 of the scene
constexpr uint32_t kPrevious = 0x0A0B0C;  // the back surface before the effect
constexpr uint32_t kClean = 0x336699;     // slot 65

class ScreenEffectModeTest : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        gImageSlots[0]->FillRect(0, 0, 800, 600, static_cast<int>(kScene));
        gImageSlots[0]->FillRect(20, 0, 1, 600, static_cast<int>(kMark));
        gImageSlots[64]->FillRect(0, 0, 800, 600, static_cast<int>(kPrevious));
        Image* clean = new Image();
        clean->Create(nullptr, 800, 600, 32);
        clean->FillRect(0, 0, 800, 600, static_cast<int>(kClean));
        ReplaceImageSlot(65, clean);
    }
    void Start(int kind, int32_t duration) {
        Run("ScreenEffect " + std::to_string(kind) + ", " + std::to_string(duration));
        ASSERT_EQ(manager->mode, GameMode::ScreenEffect);
        Frame();  // step 0 draws nothing
        ASSERT_EQ(engine->modeStep, 1);
    }
    void Frame() { engine->RunScreenEffect(engine->effectType, static_cast<uint32_t>(engine->effectDuration)); }
    static Image* Slot(int i) { return gImageSlots[i]; }
};

// Kind 0 of 400 ms: a new phase when more than 96 ms have passed since the
// last step. The scene's column x 20 shows where each phase puts it.
TEST_F(ScreenEffectModeTest, DiagonalShakePhasesAndUncoveredStrips) {
    Start(0, 400);
    struct Case {
        uint32_t advance;
        int markX, markY;  // where scene pixel (20, 20) lands
    } const cases[] = {
        {0, 4, 4},    // phase 0: (16, 16) -> (0, 0)
        {96, 4, 4},   // not more than 96 ms: still phase 0
        {1, 36, 36},  // phase 1: (0, 0) -> (16, 16)
        {97, 36, 4},  // phase 2: (0, 16) -> (16, 0)
        {97, 4, 36},  // phase 3: (16, 0) -> (0, 16)
    };
    for (const Case& c : cases) {
        platform::AdvanceClock(c.advance);
        Frame();
        EXPECT_EQ(Rgb(Slot(64), c.markX, c.markY), kMark) << c.markX << "," << c.markY;
        if (&c == &cases[0]) {
            // The strips the phase 0 copy does not cover keep the old pixels.
            EXPECT_EQ(Rgb(Slot(64), 790, 300), kPrevious);
            EXPECT_EQ(Rgb(Slot(64), 300, 595), kPrevious);
        }
    }
    // Past the duration: the next frame ends and shows the scene as it was.
    platform::AdvanceClock(110);
    Frame();
    EXPECT_EQ(engine->modeStep, 2);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->modeStep, 0);
    EXPECT_EQ(Rgb(Slot(64), 20, 300), kMark);
    EXPECT_EQ(Rgb(Slot(64), 790, 595), kScene);
    EXPECT_EQ(Slot(1), nullptr);
}

TEST_F(ScreenEffectModeTest, ColourFlashAlternatesEvery160Ms) {
    Start(4, 1000);
    EXPECT_EQ(Rgb(Slot(64), 400, 300), kClean);  // step 0 shows slot 65
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 400, 300), 0xAE0000u);
    platform::AdvanceClock(161);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 400, 300), kScene);
    platform::AdvanceClock(161);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 400, 300), 0xAE0000u);
}

// Ctrl, the skip-effects setting and the skip mode end the effect in the
// first frame of step 1 without drawing; the end shows the scene.
TEST_F(ScreenEffectModeTest, SkipInputsEndAtOnce) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        TearDown();
        SetUp();
        Start(3, 5000);
        if (which == 0) gInputState->ctrlHeld = 1;
        if (which == 1) gSystemData.skipEffects = 1;
        if (which == 2) engine->skipMode = 1;
        Frame();
        EXPECT_EQ(engine->modeStep, 2);
        EXPECT_EQ(Rgb(Slot(64), 400, 300), kClean);
        Frame();
        EXPECT_EQ(manager->mode, GameMode::RunScript);
        EXPECT_EQ(Rgb(Slot(64), 400, 300), kScene);
        EXPECT_EQ(Slot(1), nullptr);
    }
}

// A duration of 0 or below ends the effect in the first frame of step 1, as
// the skip inputs do; the end draws as usual.
TEST_F(ScreenEffectModeTest, ADurationOfZeroOrBelowEndsAtOnce) {
    for (int32_t duration : {0, -1, -100000}) {
        for (int kind : {0, 7, 16}) {
            SCOPED_TRACE(testing::Message() << kind << " " << duration);
            TearDown();
            SetUp();
            Start(kind, duration);
            gImageSlots[64]->FillRect(0, 0, 800, 600, static_cast<int>(kPrevious));
            Frame();
            EXPECT_EQ(engine->modeStep, 2);
            EXPECT_EQ(Rgb(Slot(64), 100, 90), kPrevious);  // nothing drawn
            Frame();
            EXPECT_EQ(manager->mode, GameMode::RunScript);
            EXPECT_EQ(Slot(1), nullptr);
        }
    }
}

// A := elapsed x 32 / (duration / 5 + 1), at most 32.
TEST_F(ScreenEffectModeTest, WaveAmplitudeGrowsOverTheFirstFifth) {
    struct Case {
        int32_t duration;
        uint32_t elapsed;
        int amplitude;
    } const cases[] = {{1000, 0, 0}, {1000, 100, 15}, {1000, 201, 32}, {1000, 900, 32}, {3, 1, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " " << c.elapsed);
        TearDown();
        SetUp();
        Start(7, c.duration);
        platform::AdvanceClock(c.elapsed);
        Frame();
        EXPECT_EQ(engine->waveAmplitude, c.amplitude);
    }
}

// The first wave frame at full amplitude: row 90 (sine 1) is shifted right
// by 32 pixels; row 0 (sine 0) stays in place.
TEST_F(ScreenEffectModeTest, HorizontalWaveShiftsRowsBySine) {
    Start(7, 1000);
    platform::AdvanceClock(201);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 52, 90), kMark);
    EXPECT_EQ(Rgb(Slot(64), 51, 90), kScene);
    EXPECT_EQ(Rgb(Slot(64), 20, 0), kMark);
    EXPECT_EQ(engine->effectDuration, 2);  // the counter steps by 2
}

// The window shakes repaint only the window strip.
TEST_F(ScreenEffectModeTest, WindowShakesRepaintOnlyTheWindowStrip) {
    const struct {
        int kind, top;
    } cases[] = {{6, 472}, {14, 480}, {15, 472}, {1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        Start(c.kind, 100);
        EXPECT_EQ(manager->dirtyRect.top, c.top);
        EXPECT_EQ(manager->dirtyRect.bottom, 600);
    }
}

// Kind 11 leaves the screen alone and makes layer 1 the negative of itself,
// kept (with its work copy in slot 31) for the next transition.
TEST_F(ScreenEffectModeTest, NegativeFilterOfLayerOne) {
    Image* layer = new Image();
    layer->Create(nullptr, 800, 600, 32);
    layer->FillRect(0, 0, 800, 600, 0x102030);
    ReplaceImageSlot(1, layer);
    Start(11, 500);
    Frame();
    EXPECT_EQ(engine->modeStep, 2);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->layerFilter, 1);
    EXPECT_EQ(Rgb(Slot(1), 400, 300), 0xEFDFCFu);
    EXPECT_NE(Slot(31), nullptr);
    EXPECT_EQ(Rgb(Slot(64), 400, 300), kPrevious);
}

}  // namespace

namespace {

// A scene whose pixel (x, y) holds x << 10 | y: a pixel of the back surface
// tells which scene pixel was copied there.
class ScreenEffectPixelTest : public ScreenEffectModeTest {
protected:
    void SetUp() override {
        ScreenEffectModeTest::SetUp();
        Image* scene = gImageSlots[0];
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const uint32_t v = uint32_t(x) << 10 | uint32_t(y);
                std::memcpy(scene->PixelAddress(x, y), &v, 4);
            }
    }
    static uint32_t At(int x, int y) { return uint32_t(x) << 10 | uint32_t(y); }
};

// Kind 2: phase 0 moves the scene up by 16 rows, phase 2 down by 16; the
// rows a shifted copy leaves keep the previous frame's pixels.
TEST_F(ScreenEffectPixelTest, VerticalShakePhases) {
    Start(2, 400);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 100, 0), At(100, 16));
    EXPECT_EQ(Rgb(Slot(64), 100, 583), At(100, 599));
    EXPECT_EQ(Rgb(Slot(64), 100, 590), kPrevious);
    platform::AdvanceClock(97);
    Frame();  // phase 1: the whole scene
    EXPECT_EQ(Rgb(Slot(64), 100, 590), At(100, 590));
    gImageSlots[64]->FillRect(0, 0, 800, 600, static_cast<int>(kPrevious));
    platform::AdvanceClock(97);
    Frame();  // phase 2
    EXPECT_EQ(Rgb(Slot(64), 100, 16), At(100, 0));
    EXPECT_EQ(Rgb(Slot(64), 100, 599), At(100, 583));
    EXPECT_EQ(Rgb(Slot(64), 100, 10), kPrevious);
    platform::AdvanceClock(300);
    Frame();
    Frame();  // the end: the scene as it was at the start
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(Rgb(Slot(64), 100, 10), At(100, 10));
    EXPECT_EQ(Slot(1), nullptr);
}

// Kinds 6, 14 and 15 shake the window's base picture over the strip of the
// scene: an opaque base whose pixel (x, y) holds 0x80 + y in red and x in
// the low bits tells where each phase put it; the end leaves it at (0, 480).
TEST_F(ScreenEffectPixelTest, WindowShakePlacesTheBasePicturePerPhase) {
    auto base = [](int x, int y) { return uint32_t(0x80 + y) << 16 | uint32_t(x); };
    const struct {
        int kind;
        int at[4][2];
    } cases[] = {
        {6, {{0, 472}, {0, 480}, {0, 488}, {0, 480}}},
        {14, {{-8, 480}, {0, 480}, {8, 480}, {0, 480}}},
        {15, {{-8, 472}, {8, 488}, {8, 472}, {-8, 488}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        TearDown();
        SetUp();
        ASSERT_NE(gWindowBaseImage, nullptr);
        gWindowBaseImage->Create(nullptr, 800, 100, 32);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 800; ++x) {
                const uint32_t v = 0xFF000000u | base(x, y);
                std::memcpy(gWindowBaseImage->PixelAddress(x, y), &v, 4);
            }
        Start(c.kind, 1000);
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(phase);
            if (phase) platform::AdvanceClock(97);
            Frame();
            const int dx = c.at[phase][0], dy = c.at[phase][1];
            EXPECT_EQ(Rgb(Slot(64), 400, 530), base(400 - dx, 530 - dy));
            EXPECT_EQ(Rgb(Slot(64), 400, 560), base(400 - dx, 560 - dy));
            // Above a lowered base and beside a shifted one: the scene's strip.
            if (c.kind != 14 && dy > 472) {
                EXPECT_EQ(Rgb(Slot(64), 400, 476), At(400, 476));
            }
            if (dx > 0) {
                EXPECT_EQ(Rgb(Slot(64), 4, 530), At(4, 530));
            }
            if (dx < 0) {
                EXPECT_EQ(Rgb(Slot(64), 796, 530), At(796, 530));
            }
            EXPECT_EQ(Rgb(Slot(64), 400, 300), kPrevious) << "above the strip";
        }
        platform::AdvanceClock(1000);
        Frame();
        Frame();
        EXPECT_EQ(manager->mode, GameMode::RunScript);
        EXPECT_EQ(Rgb(Slot(64), 400, 530), base(400, 50));
        EXPECT_EQ(Rgb(Slot(64), 400, 476), At(400, 476));
        EXPECT_EQ(Rgb(Slot(64), 400, 300), kPrevious);
    }
}

// Kind 8 at full amplitude 32: row y shows scene row y + trunc(sine(counter
// + y) x 32); the counter steps by 3; a row whose source is not inside the
// picture is left.
TEST_F(ScreenEffectPixelTest, VerticalWaveRows) {
    Start(8, 1000);
    gImageSlots[64]->FillRect(0, 0, 800, 1, static_cast<int>(kPrevious));
    platform::AdvanceClock(201);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 100, 90), At(100, 122));   // sine 90 = 1
    EXPECT_EQ(Rgb(Slot(64), 100, 270), At(100, 238));  // sine 270 = -1
    EXPECT_EQ(Rgb(Slot(64), 100, 30), At(100, 45));    // sine 30 x 32 = 15.99..., truncated
    EXPECT_EQ(Rgb(Slot(64), 100, 0), kPrevious);       // source row 0 is not above 0
    EXPECT_EQ(engine->effectDuration, 3);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 100, 87), At(100, 119));   // counter 3
    EXPECT_EQ(engine->effectDuration, 6);
}

// Kind 7 at full amplitude 32: row y is shifted by trunc(sine(counter + y)
// x 32), to the right or to the left; what a shifted row leaves uncovered
// keeps the previous frame's pixels.
TEST_F(ScreenEffectPixelTest, HorizontalWaveBendsRowsBothWays) {
    Start(7, 1000);
    gImageSlots[64]->FillRect(0, 0, 800, 600, static_cast<int>(kPrevious));
    platform::AdvanceClock(201);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 31, 90), kPrevious);  // sine 90 = 1: right by 32
    EXPECT_EQ(Rgb(Slot(64), 32, 90), At(0, 90));
    EXPECT_EQ(Rgb(Slot(64), 799, 90), At(767, 90));
    EXPECT_EQ(Rgb(Slot(64), 0, 270), At(32, 270));  // sine 270 = -1: left by 32
    EXPECT_EQ(Rgb(Slot(64), 767, 270), At(799, 270));
    EXPECT_EQ(Rgb(Slot(64), 768, 270), kPrevious);
    EXPECT_EQ(Rgb(Slot(64), 0, 210), At(16, 210));  // sine 210 x 32 = -16.000...: left by 16
    EXPECT_EQ(Rgb(Slot(64), 784, 210), kPrevious);
}

// Kind 9: row y shows scene row s = y + trunc(sine(counter - y + 600) x 24),
// shifted right by o = trunc(sine(counter + y) x 32).
TEST_F(ScreenEffectPixelTest, CombinedWaveRows) {
    Start(9, 1000);
    gImageSlots[64]->FillRect(0, 0, 800, 600, static_cast<int>(kPrevious));
    platform::AdvanceClock(201);
    Frame();
    EXPECT_EQ(engine->waveAmplitude, 32);
    EXPECT_EQ(engine->waveAmplitude2, 24);
    EXPECT_EQ(Rgb(Slot(64), 100, 510), At(85, 534));  // s: sine 90; o: sine 510 x 32 = 15.99...
    EXPECT_EQ(Rgb(Slot(64), 10, 510), kPrevious);      // left of the shifted row
    // Row 240: s = 240 (sine 360), o = -27: the row bends left, copied from
    // x 27 over the 773 pixels the scene has there; the right strip is left.
    EXPECT_EQ(Rgb(Slot(64), 0, 240), At(27, 240));
    EXPECT_EQ(Rgb(Slot(64), 100, 240), At(127, 240));
    EXPECT_EQ(Rgb(Slot(64), 772, 240), At(799, 240));
    EXPECT_EQ(Rgb(Slot(64), 773, 240), kPrevious);
    EXPECT_EQ(Rgb(Slot(64), 100, 0), kPrevious);  // s = -20: left
    EXPECT_EQ(engine->effectDuration, 2);
}

// Kinds 10 and 12 blink between slot 1 (the negative, or the blank picture
// of the second filter) and the scene every 120 ms; the end shows the scene.
TEST_F(ScreenEffectPixelTest, FilterBlinks) {
    for (int kind : {10, 12}) {
        SCOPED_TRACE(kind);
        TearDown();
        SetUp();
        Start(kind, 1000);
        const uint32_t filtered = kind == 10 ? 0xFFFFFFu - At(100, 200) : 0u;
        Frame();
        EXPECT_EQ(Rgb(Slot(64), 100, 200), filtered);
        platform::AdvanceClock(120);
        Frame();
        EXPECT_EQ(Rgb(Slot(64), 100, 200), filtered);  // not more than 120 ms
        platform::AdvanceClock(1);
        Frame();
        EXPECT_EQ(Rgb(Slot(64), 100, 200), At(100, 200));
        platform::AdvanceClock(121);
        Frame();
        EXPECT_EQ(Rgb(Slot(64), 100, 200), filtered);
        platform::AdvanceClock(1000);
        Frame();
        Frame();
        EXPECT_EQ(manager->mode, GameMode::RunScript);
        EXPECT_EQ(Rgb(Slot(64), 100, 200), At(100, 200));
        EXPECT_EQ(Slot(1), nullptr);
    }
}

// Kind 13 leaves a blank layer 1 (the second filter draws nothing) with the
// layer filter 2; the screen is not touched.
TEST_F(ScreenEffectPixelTest, SecondFilterOfLayerOne) {
    Image* layer = new Image();
    layer->Create(nullptr, 800, 600, 32);
    layer->FillRect(0, 0, 800, 600, 0x102030);
    ReplaceImageSlot(1, layer);
    Start(13, 500);
    EXPECT_EQ(engine->layerFilter, 2);
    Frame();
    EXPECT_EQ(engine->modeStep, 2);
    EXPECT_EQ(Rgb(Slot(1), 400, 300), 0u);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(Rgb(Slot(1), 400, 300), 0u);
    EXPECT_NE(Slot(31), nullptr);
    EXPECT_EQ(Rgb(Slot(64), 400, 300), kPrevious);
}

// A flash without the clean background copy shows nothing new in its first
// frame, then flashes as usual.
TEST_F(ScreenEffectModeTest, FlashWithoutCleanBackgroundCopy) {
    DeleteImageSlot(65);
    Start(3, 1000);
    EXPECT_EQ(Rgb(Slot(64), 400, 300), kPrevious);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 400, 300), 0xFFFFFFu);
}

}  // namespace
