#include <gtest/gtest.h>

#include "graphics/QuakeOffset.h"
#include "platform/Clock.h"
#include "script/SceneEngine.h"

namespace {

class QuakeTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetClock(start); }
    void Start(uint8_t mode, uint8_t repeat, int16_t amplitude, int32_t period, int32_t phase) {
        engine.quakeActive = 1;
        engine.quakeMode = mode;
        engine.quakeRepeat = repeat;
        engine.quakeAmplitude = amplitude;
        engine.quakePeriod = period;
        engine.quakePhase = phase;
        engine.quakeStartTime = start;
    }
    int16_t At(uint32_t ms, int line = 0) {
        platform::SetClock(start + ms);
        return engine.QuakeOffset(line);
    }
    const uint32_t start = 0xFFFFFF00u;  // the clock wraps during the tests
    SceneEngine engine{nullptr};
};

TEST_F(QuakeTest, HorizontalShakeOverOnePeriod) {
    Start(0, 0, 10, 400, 0);
    EXPECT_EQ(At(100), 10);
    EXPECT_EQ(At(200), 0);
    EXPECT_EQ(At(300), -10);
    EXPECT_EQ(engine.quakeActive, 1);
    EXPECT_EQ(At(400), 0);
    EXPECT_EQ(engine.quakeActive, 0);
}

TEST_F(QuakeTest, RepeatingDiagonalAlternatesItsDirection) {
    Start(2, 1, 10, 400, 1);
    EXPECT_EQ(At(100), 10);
    EXPECT_EQ(At(400), 0);  // first call of the next period
    EXPECT_EQ(engine.quakePhase, 2);
    EXPECT_EQ(engine.quakeStartTime, start + 400);
    EXPECT_EQ(At(500), 10);
    EXPECT_EQ(At(800), 0);
    EXPECT_EQ(engine.quakePhase, 1);
    EXPECT_EQ(At(1250), 0);
    EXPECT_EQ(engine.quakePhase, 2);
    EXPECT_EQ(engine.quakeActive, 1);
    // Mode 0 repeats without touching the direction.
    Start(0, 1, 10, 400, 0);
    EXPECT_EQ(At(400), 0);
    EXPECT_EQ(engine.quakePhase, 0);
}

TEST_F(QuakeTest, RasterWaveEnvelopeAndPhase) {
    Start(6, 0, 8, 1000, 86);
    // At 500 ms the envelope is full (sin 90); the phase moves to 90 with
    // the call for row 0, so rows 0 and 180 get +8 and -8.
    EXPECT_EQ(At(500, 0), 8);
    EXPECT_EQ(engine.quakePhase, 90);
    EXPECT_EQ(At(500, 180), -8);
    EXPECT_EQ(engine.quakePhase, 90);  // only row 0 moves the phase
    // At 250 ms: envelope trunc(sin 45 x 8) = 5.
    engine.quakePhase = 86;
    EXPECT_EQ(At(250, 0), 5);
    // Once the period is over the wave stays at full amplitude and the
    // quake does not end.
    engine.quakePhase = 86;
    EXPECT_EQ(At(5000, 0), 8);
    EXPECT_EQ(At(5000, 90), 0);
    EXPECT_EQ(engine.quakeActive, 1);
    // Vertical wave, period 0: full amplitude from the first call.
    Start(7, 0, 8, 0, 356);
    EXPECT_EQ(At(0, 0), 0);  // phase 0
    EXPECT_EQ(At(0, 90), 8);
}

TEST_F(QuakeTest, APhaseAtTheEdgeOfItsNumbersMovesOnWithoutOverflowing) {
    // A repeating diagonal at the largest phase starts its next period on
    // the first diagonal; one at the smallest counts up toward it.
    Start(3, 1, 10, 400, INT32_MAX);
    EXPECT_EQ(At(400), 0);
    EXPECT_EQ(engine.quakePhase, 1);
    Start(4, 1, 10, 400, INT32_MIN);
    EXPECT_EQ(At(400), 0);
    EXPECT_EQ(engine.quakePhase, INT32_MIN + 1);
    // A wave moves its phase 4 degrees: 2147483647 + 4 = 2147483651, which is
    // 131 modulo 360.
    Start(6, 0, 8, 0, INT32_MAX);
    At(0, 0);
    EXPECT_EQ(engine.quakePhase, 131);
}

TEST_F(QuakeTest, RotationAndPeriodZero) {
    Start(10, 0, 10, 45, 0);
    EXPECT_EQ(At(100), 0);
    EXPECT_EQ(At(100000), 0);
    EXPECT_EQ(engine.quakeActive, 1);
    // A shake with a period of 0 ends at once, repeating or not.
    for (uint8_t repeat : {0, 1}) {
        Start(0, repeat, 10, 0, 0);
        EXPECT_EQ(At(0), 0);
        EXPECT_EQ(engine.quakeActive, 0);
    }
}

TEST(QuakeArithmetic, LateFrameEndsThePeriod) {
    // A call hours into a quake lies far beyond the period.
    struct {
        uint8_t quakeActive = 1, quakeRepeat = 0;
        uint32_t quakeStartTime = 0;
        int32_t quakePeriod = 400;
        int16_t quakeAmplitude = 10;
        uint8_t quakeMode = 1;
        int32_t quakePhase = 0;
    } f;
    // 11930465 x 360 wraps 32 bits to 104, which would look like the start of
    // the period.
    EXPECT_EQ(ComputeQuakeOffset(f, 0, 11930465u), 0);
    EXPECT_EQ(f.quakeActive, 0);
}

}  // namespace
