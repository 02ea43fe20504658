// Clipping and stepping of the blit preparation, seen through the pixels
// the kernels copy and through the blit state they leave.
#include <gtest/gtest.h>

#include <vector>

#include "tests/graphics/GraphicsTestUtil.h"
#include "graphics/Blit.h"

namespace {
const uint32_t kBack = 0x00010203u;
}

TEST(PrepareBlit, NegativeDestinationCopiesTheVisibleColumns) {
    auto src = MakeImage(20, 10, CoordPixel);
    auto dst = MakeImage(100, 100, kBack);
    // Five columns fall off the left edge, so the source starts at column 5 and 20 - 5 = 15
    // columns remain. Rect32 holds left, top, right and bottom, the last two exclusive.
    EXPECT_TRUE(Blit(dst.get(), -5, 0, src.get(), 0, 0, 20, 10));
    for (int x = 0; x < 15; ++x) EXPECT_EQ(CoordX(dst->GetPixel(x, 3)), x + 5);
    EXPECT_EQ(dst->GetPixel(15, 3), kBack);
    EXPECT_EQ(dst->GetPixel(0, 10), kBack);
    const Surface* s = dst->GetSurface();
    EXPECT_EQ(s->blitSrc, (Rect32{5, 0, 20, 10}));
    EXPECT_EQ(s->blitDst, (Rect32{0, 0, 15, 10}));
    EXPECT_EQ(s->oneToOne, 1);
}

TEST(PrepareBlit, SourceReachingOutsideItsImageDrawsNothing) {
    auto src = MakeImage(20, 10, CoordPixel);
    auto dst = MakeImage(50, 50, kBack);
    Rect32 half{10, 0, 30, 10};
    // PrepareBlit returns 0 when the blit can go ahead, 1 when there is nothing to draw and 2 when
    // the source rectangle leaves its picture. Columns 10-29 of a 20-wide source are refused
    // whole, not cut down to the 10 that exist.
    EXPECT_EQ(dst->GetSurface()->PrepareBlit(src.get(), 0, 0, &half, nullptr, nullptr), 2);
    dst->BlitOpaque(src.get(), 0, 0, &half, nullptr, nullptr);
    // Blit and BlitStretch return true here although they draw nothing, so only the untouched
    // pixels show the refusal.
    EXPECT_TRUE(Blit(dst.get(), 0, 0, src.get(), -1, 0, 5, 5));
    EXPECT_TRUE(BlitStretch(dst.get(), 0, 0, 40, 40, src.get(), 0, 0, 21, 10));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(dst->GetPixel(x, y), kBack);
    // The part outside the source that the destination clipping removes
    // first does not matter: columns 20-29 would land beyond x = 50.
    EXPECT_EQ(dst->GetSurface()->PrepareBlit(src.get(), 40, 0, &half, nullptr, nullptr), 0);
}

TEST(PrepareBlit, NothingToDrawCases) {
    auto src = MakeImage(20, 10, CoordPixel);
    auto dst = MakeImage(50, 50, kBack);
    Surface* s = dst->GetSurface();
    Rect32 r{0, 0, 0, 10};
    EXPECT_EQ(s->PrepareBlit(src.get(), 0, 0, &r, nullptr, nullptr), 1);
    EXPECT_TRUE(Blit(dst.get(), 0, 0, src.get(), 0, 0, 0, 10));
    ImageSize zeroW{0, 10}, zeroH{10, 0};
    EXPECT_EQ(s->PrepareBlit(src.get(), 0, 0, nullptr, &zeroW, nullptr), 1);
    EXPECT_EQ(s->PrepareBlit(src.get(), 0, 0, nullptr, &zeroH, nullptr), 1);
    // The next two positions just touch the destination: x = 50 is one past its last column, and
    // -20 + 20 puts the exclusive right edge at 0.
    EXPECT_EQ(s->PrepareBlit(src.get(), 50, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(s->PrepareBlit(src.get(), -20, 0, nullptr, nullptr, nullptr), 1);
    // The right edge, 2147483620, still fits in an int32.
    EXPECT_EQ(s->PrepareBlit(src.get(), 2147483600, 0, nullptr, nullptr, nullptr), 1);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x) ASSERT_EQ(dst->GetPixel(x, y), kBack);
    // Into and out of an empty image.
    Image empty;
    EXPECT_EQ(empty.GetSurface()->PrepareBlit(src.get(), 0, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(s->PrepareBlit(&empty, 0, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(empty.BlitOpaque(src.get(), 0, 0, nullptr, nullptr, nullptr), 0);
}

TEST(PrepareBlit, ClipRectangleIsClampedInPlace) {
    auto src = MakeImage(10, 10, CoordPixel);
    auto dst = MakeImage(800, 600);
    // The caller's own rectangle is rewritten, so code that reuses a clip for another destination
    // gets the clamped edges, not the ones it set.
    Rect32 clip{-10, -10, 2000, 2000};
    dst->BlitOpaque(src.get(), 0, 0, nullptr, nullptr, &clip);
    EXPECT_EQ(clip, (Rect32{0, 0, 800, 600}));
    // A clip inside the destination limits the copy.
    auto small = MakeImage(20, 20, kBack);
    // The clip covers 3 x 4 pixels. Cutting the left and top must move the source start by the
    // same amount, or pixel (3, 4) would show source pixel (0, 0).
    Rect32 inner{3, 4, 6, 8};
    small->BlitOpaque(src.get(), 0, 0, nullptr, nullptr, &inner);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool in = x >= 3 && x < 6 && y >= 4 && y < 8;
            ASSERT_EQ(small->GetPixel(x, y), in ? CoordPixel(x, y) : kBack) << x << "," << y;
        }
}

TEST(PrepareBlit, DestinationSizeEqualToTheSourceIsOneToOne) {
    auto src = MakeImage(13, 7, CoordPixel);
    auto a = MakeImage(30, 30, kBack);
    auto b = MakeImage(30, 30, kBack);
    Blit(a.get(), 4, 5, src.get(), 2, 1, 9, 6);
    BlitStretch(b.get(), 4, 5, 9, 6, src.get(), 2, 1, 9, 6);
    // Equal sizes must take the one-to-one route, because the kernels can treat the two routes
    // differently, as MMX does with alpha 0.
    EXPECT_EQ(b->GetSurface()->oneToOne, 1);
    EXPECT_EQ(std::vector<uint8_t>(a->Pixels(), a->Pixels() + 30 * 30 * 4),
              std::vector<uint8_t>(b->Pixels(), b->Pixels() + 30 * 30 * 4));
}

TEST(PrepareBlit, StretchMapsColumnsAndRows) {
    struct Case {
        int srcW, dstW;
        // Source column expected at each destination column. It can be worked out by adding the
        // whole step, then adding the remainder to an error that starts at -(dstW + 1); when the
        // error reaches 0, one more column is taken and dstW subtracted. For 5 to 8 the error runs
        // -9, -4, 1, so column 2 is the first to show source column 1. With no remainder, as in 6
        // to 3, only the whole step counts.
        std::vector<int> columns;
    } cases[] = {
        {5, 8, {0, 0, 1, 1, 2, 3, 3, 4}},
        {8, 5, {0, 1, 3, 4, 6}},
        {4, 8, {0, 0, 0, 1, 1, 2, 2, 3}},  // floor((j x 4 - 1) / 8) for j >= 1
        {6, 3, {0, 2, 4}},
        {3, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        // Both pictures are square, so one list serves for columns and rows.
        auto src = MakeImage(c.srcW, c.srcW, CoordPixel);
        auto dst = MakeImage(c.dstW, c.dstW, kBack);
        BlitStretch(dst.get(), 0, 0, c.dstW, c.dstW, src.get(), 0, 0, c.srcW, c.srcW);
        for (int j = 0; j < c.dstW; ++j) {
            EXPECT_EQ(CoordX(dst->GetPixel(j, 0)), c.columns[size_t(j)]) << c.srcW << "->" << c.dstW << " col " << j;
            EXPECT_EQ(CoordY(dst->GetPixel(0, j)), c.columns[size_t(j)]) << c.srcW << "->" << c.dstW << " row " << j;
        }
    }
}

TEST(PrepareBlit, ClippedStretchShowsThePartOfTheUnclippedOne) {
    // A stretch drawn partly off the destination equals the same stretch
    // drawn whole into a larger picture, seen through the destination.
    struct Case {
        // Clipping has to carry the stepping forward to the first visible pixel instead of
        // restarting it. In the first case destination column 0 is column 4 of the stretch, which
        // shows source column floor((4 x 5 - 1) / 13) = 1, not 0.
        int srcW, srcH, dstW, dstH, dx, dy;
    } cases[] = {{5, 7, 13, 11, -4, -3}, {17, 9, 6, 5, -2, -1}, {8, 8, 21, 3, -19, 1}, {3, 5, 40, 40, 10, -37}};
    for (const Case& c : cases) {
        auto src = MakeImage(c.srcW, c.srcH, CoordPixel);
        auto whole = MakeImage(c.dstW, c.dstH, kBack);
        BlitStretch(whole.get(), 0, 0, c.dstW, c.dstH, src.get(), 0, 0, c.srcW, c.srcH);
        auto dst = MakeImage(12, 12, kBack);
        BlitStretch(dst.get(), c.dx, c.dy, c.dstW, c.dstH, src.get(), 0, 0, c.srcW, c.srcH);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                int wx = x - c.dx, wy = y - c.dy;
                uint32_t want = (wx >= 0 && wx < c.dstW && wy >= 0 && wy < c.dstH) ? whole->GetPixel(wx, wy) : kBack;
                ASSERT_EQ(dst->GetPixel(x, y), want) << c.srcW << "->" << c.dstW << " at " << x << "," << y;
            }
    }
}

TEST(PrepareBlit, StretchStateFields) {
    auto src = MakeImage(5, 8, CoordPixel);
    auto dst = MakeImage(40, 40);
    // Width grows from 5 to 8 and height shrinks from 8 to 5, so the two axes get different steps:
    // 5 / 8 is 0 remainder 5, and 8 / 5 is 1 remainder 3.
    ImageSize size{8, 5};
    ASSERT_EQ(dst->GetSurface()->PrepareBlit(src.get(), 1, 2, nullptr, &size, nullptr), 0);
    const Surface* s = dst->GetSurface();
    EXPECT_EQ(s->oneToOne, 0);
    EXPECT_EQ(s->blitDst, (Rect32{1, 2, 9, 7}));
    EXPECT_EQ(s->xStep, 0);
    EXPECT_EQ(s->xRemainder, 5);
    EXPECT_EQ(s->xDenominator, 8);
    // The start is -(8 + 1), not -8, so the added remainders must exceed the denominator before an
    // extra column is taken. This decides ties: 4 to 8 first advances at column 3, not 2.
    EXPECT_EQ(s->xError, -9);
    EXPECT_EQ(s->yStep, 1);
    EXPECT_EQ(s->yRemainder, 3);
    EXPECT_EQ(s->yDenominator, 5);
    EXPECT_EQ(s->yError, -6);
}

TEST(PrepareBlit, SelfBlitReadsBeforeWriting) {
    // Copying a picture onto itself shifted right and down gives the shifted
    // original in every column and on every path.
    for (KernelColumn column : {KernelColumn::Plain, KernelColumn::Mmx}) {
        ColumnScope scope(column);
        auto img = MakeImage(16, 16, CoordPixel);
        // The areas overlap. Writing row 2 straight away would destroy source pixels that row 4
        // still needs.
        Blit(img.get(), 3, 2, img.get(), 0, 0, 13, 14);
        for (int y = 2; y < 16; ++y)
            for (int x = 3; x < 16; ++x) ASSERT_EQ(img->GetPixel(x, y), CoordPixel(x - 3, y - 2));
        auto img2 = MakeImage(16, 16, CoordPixel);
        // Source and destination sizes match, so this is a one-to-one copy through the stretch
        // call. The shift stays within each row, where a plain left-to-right copy would smear
        // column 0 across it.
        BlitStretch(img2.get(), 1, 0, 15, 16, img2.get(), 0, 0, 15, 16);
        for (int x = 1; x < 16; ++x) ASSERT_EQ(img2->GetPixel(x, 5), CoordPixel(x - 1, 5));
    }
}
