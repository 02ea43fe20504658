// The transition test bench: the title strings, a run's frames and its
// finish, Ctrl, the rule pictures and durations, and the effect stepping.

#include "tests/sequences/dev/DevSceneFixture.h"

namespace {

constexpr uint32_t kFirst = 0x3060C0;   // "bmp\\e035.bmp"
constexpr uint32_t kSecond = 0xC06030;  // "bmp\\e037.bmp"

class BenchTest : public DevSceneTest {
protected:
    void SetUp() override {
        DevSceneTest::SetUp();
        WriteSolid("bmp/e035.bmp", 800, 600, kFirst);
        WriteSolid("bmp/e037.bmp", 800, 600, kSecond);
    }
    const TransitionBenchState& S() { return TransitionTestBenchState(); }
    void Bench(uint32_t ms = 0) { Call(TransitionTestBench, ms); }
    // Runs calls ms apart until the bench waits for input.
    int RunToWait(uint32_t ms) {
        int calls = 0;
        while (S().step != 3 && calls < 100000) {
            Bench(ms);
            ++calls;
        }
        return calls;
    }
    // Presses the right button in the waiting step until the effect is n.
    void SelectEffect(int n) {
        Bench();
        RunToWait(5000);
        for (int i = 0; i < 100 && S().effect != n; ++i) {
            gInputState->cancel = 1;
            Bench();
        }
        ASSERT_EQ(S().effect, n);
    }
};

TEST_F(BenchTest, FirstRunFromSlotZeroToTheFirstPictureWithItsTitles) {
    gImageSlots[0]->FillRect(0, 0, 800, 600, 0x000000);
    Bench();  // the build and the first frame at progress 0
    EXPECT_EQ(Title(), "0");
    EXPECT_EQ(S().step, 1);
    EXPECT_EQ(S().frameCount, 1);
    Bench(500);  // 500 ms of 1000: progress 127
    EXPECT_EQ(Back(400, 300), Mix(0, kFirst, 127));
    // Frames at 600, 700, 800, 900 ms; at 1000 ms the progress is 255: no
    // frame, the run ends.
    for (int i = 0; i < 4; ++i) Bench(100);
    EXPECT_EQ(S().step, 1);
    Bench(100);
    EXPECT_EQ(S().step, 2);
    EXPECT_EQ(S().frameCount, 6);
    Bench();
    EXPECT_EQ(S().step, 3);
    EXPECT_EQ(Title(), "0:6");
    EXPECT_EQ(Back(400, 300), kFirst);
    EXPECT_EQ(Rgb(gImageSlots[0], 10, 10), kFirst);
    EXPECT_EQ(gImageSlots[1], nullptr);

    // A click starts the next run from the picture now in slot 0 to the
    // other picture of the pair.
    gInputState->click = 1;
    Bench();
    EXPECT_EQ(gInputState->click, 0);
    EXPECT_EQ(S().runCount, 1);
    EXPECT_EQ(S().frameCount, 0);
    EXPECT_EQ(S().step, 0);
    Bench();
    EXPECT_EQ(Title(), "0");
    Bench(500);
    EXPECT_EQ(Back(400, 300), Mix(kFirst, kSecond, 127));
    RunToWait(100);
    EXPECT_EQ(Back(400, 300), kSecond);
}

TEST_F(BenchTest, CtrlEndsTheRunAtOnceAndTheTitleShowsTheFramesDrawn) {
    Bench();
    Bench(100);
    Bench(100);
    gInputState->ctrlHeld = 1;
    Bench(100);
    EXPECT_EQ(gInputState->ctrlHeld, 0);
    EXPECT_EQ(S().step, 2);
    Bench();
    EXPECT_EQ(Title(), "0:3");
    EXPECT_EQ(Back(0, 0), kFirst);  // the whole new picture after the early end
}

TEST_F(BenchTest, FrameCountOfALongRunShowsModulo256) {
    Bench();
    RunToWait(1);  // 1000 frames, one per millisecond
    EXPECT_EQ(Title(), "0:" + std::to_string(1000 % 256));
}

TEST_F(BenchTest, ButtonsStepTheEffectInTheTitleOnly) {
    Bench();
    RunToWait(5000);
    gInputState->middleButton = 1;
    Bench();
    EXPECT_EQ(Title(), "79:1");
    EXPECT_EQ(gInputState->middleButton, 0);
    gInputState->cancel = 1;
    Bench();
    EXPECT_EQ(Title(), "0:1");
    gInputState->cancel = 1;
    Bench();
    EXPECT_EQ(Title(), "1:1");
    EXPECT_EQ(S().step, 3);  // the new effect runs at the next click
    EXPECT_EQ(S().runCount, 0);
}

TEST_F(BenchTest, StepsPassOverTheEffectsThatAreNeverSelected) {
    struct Case {
        int from, next, previous;
    } cases[] = {
        {79, 0, 78}, {0, 1, 79}, {31, 33, 30}, {33, 34, 31}, {35, 38, 34},
        {38, 39, 35}, {67, 69, 66}, {69, 70, 67}, {34, 35, 33},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextBenchEffect(c.from), c.next) << c.from;
        EXPECT_EQ(PreviousBenchEffect(c.from), c.previous) << c.from;
    }
    // Going round once visits the 76 selectable effects, each once.
    int n = 0, visited = 0;
    do {
        EXPECT_TRUE(n != 32 && n != 36 && n != 37 && n != 68) << n;
        n = NextBenchEffect(n);
        ++visited;
    } while (n != 0 && visited < 100);
    EXPECT_EQ(visited, 76);
}

TEST_F(BenchTest, RuleWipesLoadTheirRulePictureAndRunTwoSeconds) {
    WriteSolid("bmp/mask01.bmp", 800, 600, 0x010101);
    WriteSolid("bmp/mask30.bmp", 800, 600, 0x1E1E1E);
    struct Case {
        int effect;
        uint32_t rule;
        int frames;  // at 100 ms a frame, the first at 0 ms
    } cases[] = {{40, 0x010101, 20}, {69, 0x1E1E1E, 10}};
    for (const Case& c : cases) {
        SelectEffect(c.effect);
        gInputState->click = 1;
        Bench();
        Bench();  // the build of the run
        EXPECT_EQ(Rgb(gRuleImage, 5, 5), c.rule) << c.effect;
        RunToWait(100);
        EXPECT_EQ(Title(), std::to_string(c.effect) + ":" + std::to_string(c.frames));
    }
}

TEST_F(BenchTest, EffectThirtyFourKeepsItsLastFrameOnTheScreen) {
    SelectEffect(34);
    gImageSlots[0]->FillRect(0, 0, 800, 600, 0x000000);
    gInputState->click = 1;
    Bench();
    Bench();
    RunToWait(300);  // frames at 0, 300, 600 and 900 ms
    // Slot 0 has the whole new picture; the screen the frame at progress 229.
    EXPECT_EQ(Rgb(gImageSlots[0], 400, 300), kSecond);
    int differing = 0;
    for (int y = 0; y < 600; y += 20)
        for (int x = 0; x < 800; x += 20) differing += Back(x, y) != kSecond;
    EXPECT_GT(differing, 0);
}

}  // namespace
