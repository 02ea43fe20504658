// Every transition at the progress values around its ends, on the full
// frame and on rectangles and images that do not fit, checked against what
// each effect must do at progress 0 and at 256 and above, and against its
// incremental or whole-frame nature.

#include "graphics/Image.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionTable.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "tests/graphics/transitions/TransitionTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace ttest;

namespace {

enum class AtZero {
    Unchanged,    // nothing is drawn
    CurrentBgr,   // dst shows current's colours (alpha not written)
    CurrentExact, // dst is current
    NextExact,    // dst is next
    Draws,        // the formula draws something at 0; not checked here
};

struct EffectRow {
    int index;
    bool incremental;
    AtZero atZero;
    int copiesNextFrom;  // progress from which the frame is next exactly (0: never)
};

// The effect table: incremental, what progress 0 draws, and where next is
// copied whole. 25 draws only what changes, but on the whole frame every row
// is covered by next's row and the shifted row, so nothing old shows. The
// pixel effects write colours only, so alpha is compared only where whole
// pixels are copied.
const EffectRow kRows[] = {
    {0, false, AtZero::Unchanged, 256},    {1, true, AtZero::Unchanged, 256},
    {2, true, AtZero::Unchanged, 256},     {3, true, AtZero::Unchanged, 256},
    {4, true, AtZero::Unchanged, 256},     {5, false, AtZero::CurrentExact, 256},
    {6, false, AtZero::CurrentExact, 256}, {7, false, AtZero::CurrentExact, 256},
    {8, false, AtZero::CurrentExact, 256}, {9, true, AtZero::Unchanged, 256},
    {10, true, AtZero::Unchanged, 256},    {11, true, AtZero::Unchanged, 256},
    {12, true, AtZero::Unchanged, 256},    {13, true, AtZero::Unchanged, 256},
    {14, true, AtZero::Unchanged, 256},    {15, false, AtZero::NextExact, 0},
    {16, false, AtZero::Unchanged, 256},   {17, false, AtZero::Unchanged, 256},
    {18, true, AtZero::Unchanged, 255},    {19, false, AtZero::Unchanged, 256},
    {20, false, AtZero::Unchanged, 256},   {21, true, AtZero::Unchanged, 256},
    {22, true, AtZero::Draws, 0},          {23, true, AtZero::Draws, 0},
    {24, true, AtZero::Draws, 0},          {25, false, AtZero::Draws, 0},
    {26, true, AtZero::Draws, 0},          {27, true, AtZero::Draws, 0},
    {28, false, AtZero::NextExact, 0},     {29, false, AtZero::NextExact, 0},
    {30, true, AtZero::Unchanged, 256},    {31, true, AtZero::Unchanged, 256},
    {32, true, AtZero::Unchanged, 256},    {33, true, AtZero::Unchanged, 0},  
    {34, true, AtZero::Unchanged, 0},      {35, false, AtZero::Draws, 256},
    {36, false, AtZero::Unchanged, 256},   {37, true, AtZero::Unchanged, 256},
    {38, false, AtZero::Draws, 255},       {39, true, AtZero::Draws, 0},
    {60, true, AtZero::Draws, 0},          {61, true, AtZero::Draws, 0},
    {62, true, AtZero::Unchanged, 255},    {63, true, AtZero::Unchanged, 255},
    {64, true, AtZero::Unchanged, 255},    {65, true, AtZero::Unchanged, 255},
    {66, true, AtZero::Unchanged, 255},    {67, true, AtZero::Unchanged, 255},
    {68, false, AtZero::Unchanged, 256},   {71, true, AtZero::Unchanged, 256},
    {72, true, AtZero::Unchanged, 256},    {73, false, AtZero::CurrentBgr, 0},
    {74, true, AtZero::Unchanged, 256},    {75, true, AtZero::Unchanged, 256},
    {76, true, AtZero::Unchanged, 256},    {77, true, AtZero::Unchanged, 256},
    {78, true, AtZero::Unchanged, 256},    {79, true, AtZero::Unchanged, 256},
};

EffectRow RowOf(int index) {
    if ((index >= 40 && index <= 59) || index == 69 || index == 70) return {index, false, AtZero::CurrentBgr, 0};
    for (const EffectRow& row : kRows)
        if (row.index == index) return row;
    ADD_FAILURE() << "no row for " << index;
    return {};
}

void CopyPixels(Image* to, Image* from) {
    std::memcpy(to->Pixels(), from->ReadPixels(), size_t(from->Pitch()) * from->Height());
}

struct Frame {
    std::unique_ptr<Image> dstStart = MakeCoded(kDst);
    std::unique_ptr<Image> otherStart = MakeFlat(0x40123456u);
    std::unique_ptr<Image> next = MakeCoded(kNext);
    std::unique_ptr<Image> current = MakeCoded(kCurrent);
    std::unique_ptr<Image> rule = MakeImage(800, 600, [](int x, int) { return uint32_t(x * 255 / 799); });
    std::unique_ptr<Image> dst = MakeCoded(kDst);

    // One frame into dst, which starts as `start`; the generator and the
    // clock start the same way every time.
    void Run(int index, int p, Image* start) {
        CopyPixels(dst.get(), start);
        next->interlacePhase = 0;
        platform::SeedRandom(4321);
        platform::SetClock(1000);
        gRuleImage = rule.get();
        RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, p, 0);
        gRuleImage = nullptr;
    }
};

}  // namespace

TEST(TransitionSweep, EveryIndexAtTheEndsOfItsRange) {
    Frame f;
    const int progresses[] = {-1, 0, 1, 128, 254, 255, 256, 300};
    for (int index = 0; index < kTransitionCount; ++index) {
        const EffectRow row = RowOf(index);
        for (int p : progresses) {
            SCOPED_TRACE("index " + std::to_string(index) + " progress " + std::to_string(p));
            f.Run(index, p, f.dstStart.get());
            if (p <= 0) {
                switch (row.atZero) {
                case AtZero::Unchanged: EXPECT_EQ(CountDifferent(f.dst.get(), f.dstStart.get()), 0); break;
                case AtZero::CurrentExact: EXPECT_EQ(CountDifferent(f.dst.get(), f.current.get()), 0); break;
                case AtZero::CurrentBgr:
                    EXPECT_EQ(CountDifferent(f.dst.get(), f.current.get(), 0xFFFFFF), 0);
                    EXPECT_EQ(CountDifferent(f.dst.get(), f.dstStart.get(), 0xFF000000u), 0);
                    break;
                case AtZero::NextExact: EXPECT_EQ(CountDifferent(f.dst.get(), f.next.get()), 0); break;
                case AtZero::Draws: EXPECT_GT(CountDifferent(f.dst.get(), f.dstStart.get()), 0); break;
                }
            }
            if (row.copiesNextFrom != 0 && p >= row.copiesNextFrom) {
                EXPECT_EQ(CountDifferent(f.dst.get(), f.next.get(), index == 68 ? 0xFFFFFF : 0xFFFFFFFF), 0);
            }
        }
    }
}

TEST(TransitionSweep, IncrementalEffectsKeepWhatTheyDoNotDraw) {
    // Halfway through, an effect that redraws its whole area gives the same
    // frame whatever dst held; an incremental one shows some of the old dst.
    Frame f;
    for (int index = 0; index < kTransitionCount; ++index) {
        if (index == 32) continue;  // partly incremental: every pixel moves at 128
        SCOPED_TRACE("index " + std::to_string(index));
        const EffectRow row = RowOf(index);
        f.Run(index, 128, f.dstStart.get());
        auto first = CopyOf(f.dst.get());
        f.Run(index, 128, f.otherStart.get());
        const long differing = CountDifferent(first.get(), f.dst.get(), 0xFFFFFF);
        if (row.incremental) {
            EXPECT_GT(differing, 0);
        } else {
            EXPECT_EQ(differing, 0);
        }
    }
}

TEST(TransitionSweep, RectanglesAndImagesThatDoNotFitStayInside) {
    // Under the sanitizers: no index, progress or rectangle reads or writes
    // outside an image. Pictures of three different sizes, none 800 x 600,
    // then an 800 x 600 target over the same small pictures. The sources are
    // never written.
    auto dst = MakeCoded(kDst, 37, 23);
    auto next = MakeCoded(kNext, 41, 19);
    auto current = MakeCoded(kCurrent, 29, 31);
    auto rule = MakeFlat(0x80, 33, 21);
    auto big = MakeCoded(kDst, 800, 600);
    const auto nextBefore = CopyOf(next.get());
    const auto currentBefore = CopyOf(current.get());
    struct Rect {
        int x, y, sx, sy, w, h;
    };
    const Rect rects[] = {
        {0, 0, 0, 0, 800, 600},      {-5, -7, 3, -2, 50, 40}, {10, 5, 12, 6, 3, 2},
        {30, 20, 35, 15, 100, 100},  {0, 0, 0, 0, 0, 0},      {0, 0, 0, 0, -5, 10},
        {-100000, 5, 0, 0, 30, 10},  {0, 0, 0, 0, 2000, 1500}, {0, 0, 0, 0, 1 << 30, 1 << 30},
        {1 << 30, 1 << 30, -(1 << 30), 0, 100, 100},
    };
    const int progresses[] = {-1000, 0, 1, 128, 255, 256, 70000};
    for (int index = 0; index < kTransitionCount; ++index) {
        for (const Rect& r : rects) {
            for (int p : progresses) {
                gRuleImage = (index % 2) ? rule.get() : nullptr;
                RunTransition(index, dst.get(), next.get(), current.get(), r.x, r.y, r.sx, r.sy, r.w, r.h, p, index & 1);
                RunTransition(index, big.get(), next.get(), current.get(), r.x, r.y, r.sx, r.sy, r.w, r.h, p, 1);
            }
        }
        ASSERT_EQ(CountDifferent(next.get(), nextBefore.get()), 0) << index;
        ASSERT_EQ(CountDifferent(current.get(), currentBefore.get()), 0) << index;
    }
    gRuleImage = nullptr;
}

TEST(TransitionSweep, BadIndexOrNullImageDrawsNothing) {
    auto dst = MakeCoded(kDst, 40, 30);
    auto start = CopyOf(dst.get());
    auto next = MakeCoded(kNext, 40, 30);
    auto current = MakeCoded(kCurrent, 40, 30);
    for (int index : {-1, 80, 1000, -2147483647 - 1}) {
        EXPECT_EQ(RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 40, 30, 128, 0), 0);
    }
    for (int index = 0; index < kTransitionCount; ++index) {
        RunTransition(index, dst.get(), nullptr, current.get(), 0, 0, 0, 0, 40, 30, 300, 0);
        RunTransition(index, nullptr, next.get(), current.get(), 0, 0, 0, 0, 40, 30, 300, 0);
        if (index != 68) RunTransition(index, dst.get(), next.get(), nullptr, 0, 0, 0, 0, 40, 30, 300, 0);
    }
    EXPECT_EQ(CountDifferent(dst.get(), start.get()), 0);
    // Effect 68 blends over dst itself without a current picture.
    RunTransition(68, dst.get(), next.get(), nullptr, 0, 0, 0, 0, 40, 30, 256, 0);
    EXPECT_EQ(CountDifferent(dst.get(), next.get(), 0xFFFFFF), 0);
}

TEST(TransitionSweep, TableEffectsDrawNothingWithoutTheTable) {
    auto dst = MakeCoded(kDst);
    auto start = CopyOf(dst.get());
    auto next = MakeCoded(kNext);
    auto current = MakeCoded(kCurrent);
    ResetTransitionTableForTesting();
    FailTransitionTableAllocationForTesting(true);
    for (int index : {2, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 36}) {
        SCOPED_TRACE(index);
        RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
        EXPECT_EQ(CountDifferent(dst.get(), start.get()), 0);
    }
    FailTransitionTableAllocationForTesting(false);
    // Their ends do not need the table.
    RunTransition(16, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 256, 0);
    EXPECT_EQ(CountDifferent(dst.get(), next.get()), 0);
}
