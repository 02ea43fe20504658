// The epilogue's pan shows a 250 x 380 window of the logbook's page whose
// source moves from x 450 back to x 1 and then rests there while the last
// lines are spoken: the demo's page has writing in that resting window and
// none under its edges or near them, so no column of it is cut while it
// rests and none touches the paper's edge.

#include "graphics/Image.h"
#include "platform/HostPath.h"
#include "tests/support/DemoGame.h"

#include <gtest/gtest.h>

namespace {

// The page's ink is dark brown on pale paper and ruled lines: a pixel whose
// red is below 120 is writing.
bool Ink(uint32_t pixel) { return (pixel >> 16 & 0xFF) < 120; }

TEST(EpilogueLogbook, TheRestingWindowHoldsWholeColumns) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    Image page;
    ASSERT_TRUE(page.LoadFile(nullptr, "bmp\\f027a.bmp"));
    ASSERT_GE(page.Width(), 700);
    ASSERT_GE(page.Height(), 380);
    int inside = 0;
    for (int y = 0; y < 380; ++y) {
        for (int x = 1; x < 251; ++x) inside += Ink(page.GetPixel(x, y));
        // The resting window's edges with a margin of 8 pixels inside them
        // (no column touches the paper's edge), and a pixel beyond each.
        for (int x = 0; x <= 9; ++x)
            EXPECT_FALSE(Ink(page.GetPixel(x, y))) << "writing at the window's left edge at " << x << "," << y;
        for (int x = 242; x <= 251; ++x)
            EXPECT_FALSE(Ink(page.GetPixel(x, y))) << "writing at the window's right edge at " << x << "," << y;
    }
    EXPECT_GT(inside, 500) << "the resting window shows no writing";
    platform::SetGameFolder({});
}

}  // namespace
