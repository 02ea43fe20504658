// The effect sequence test: the order of its steps, the sound effects it
// plays, the pace of a flash step and of the squeeze's halves, the glint
// trail and the click that restarts it only on its last frame.

#include "tests/sequences/dev/DevSceneFixture.h"

#include <algorithm>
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

}  // namespace
