// The quadrilateral, rotate-and-zoom and warp slots through Image, on
// coordinate-coded pictures: each source pixel holds 0xFF000000 | y << 12 | x.

#include <gtest/gtest.h>

#include <memory>

#include "graphics/Image.h"
#include "graphics/RotateZoom.h"
#include "graphics/WarpMap.h"
#include "tests/graphics/GraphicsTestUtil.h"

namespace {

constexpr uint32_t kUntouched = 0x00DEAD00;

uint32_t Code(int x, int y) { return 0xFF000000u | (uint32_t(y) << 12) | uint32_t(x); }

std::unique_ptr<Image> Coded(int w, int h) { return MakeImage(w, h, Code); }

void ExpectCorners(const ImagePoint* q, std::initializer_list<ImagePoint> expected) {
    int i = 0;
    for (const ImagePoint& p : expected) {
        EXPECT_EQ(q[i].x, p.x) << "corner " << i;
        EXPECT_EQ(q[i].y, p.y) << "corner " << i;
        ++i;
    }
}

TEST(QuadMapSlots, WrappersBuildTheCornersOfRectangles) {
    auto src = Coded(8, 8);
    // Quadrilateral to rectangle: (2, 3, 10, 11) has the corners (2, 3),
    // (9, 3), (2, 10), (9, 10) and fills x 2-8, y 3-9 from source rows 1-7.
    const ImagePoint srcQuad[4] = {{0, 0}, {7, 0}, {0, 7}, {7, 7}};
    const Rect32 dstRect{2, 3, 10, 11};
    auto dst = MakeImage(16, 16, kUntouched);
    EXPECT_EQ(dst->MapQuadToRectOpaque(src.get(), srcQuad, &dstRect, nullptr), 0);
    // Rectangle to quadrilateral with the whole source (null rectangle).
    const ImagePoint dstQuad[4] = {{2, 3}, {9, 3}, {2, 10}, {9, 10}};
    auto dst2 = MakeImage(16, 16, kUntouched);
    EXPECT_EQ(dst2->MapRectToQuadWeighted(src.get(), nullptr, dstQuad, 0, 0xFFFFFF, nullptr), 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool inside = x >= 2 && x <= 8 && y >= 3 && y <= 9;
            ASSERT_EQ(dst->GetPixel(x, y), inside ? Code(x - 2, y - 2) : kUntouched) << x << "," << y;
            // Weighted: each channel x 255 >> 8, alpha 0.
            uint32_t c = Code(x - 2, y - 2);
            uint32_t weighted = (((c & 0xFF) * 255) >> 8) | (((((c >> 8) & 0xFF) * 255) >> 8) << 8) |
                                (((((c >> 16) & 0xFF) * 255) >> 8) << 16);
            ASSERT_EQ(dst2->GetPixel(x, y), inside ? weighted : kUntouched) << x << "," << y;
        }
    // A clip rectangle is intersected with the destination.
    auto dst3 = MakeImage(16, 16, kUntouched);
    const Rect32 clip{-100, 5, 4, 100};
    dst3->MapQuadToRectKeyed(src.get(), srcQuad, &dstRect, &clip);
    EXPECT_EQ(dst3->GetPixel(3, 5), Code(1, 3));
    EXPECT_EQ(dst3->GetPixel(4, 5), kUntouched);
    EXPECT_EQ(dst3->GetPixel(3, 4), kUntouched);
    EXPECT_EQ(dst3->MapQuadOpaque(nullptr, srcQuad, dstQuad, nullptr, 0), 0);
}

TEST(RotateZoom, CornersOfTheWorkedExamples) {
    auto src = Coded(100, 50);
    ImagePoint q[4];
    const Rect32 r{0, 0, 100, 50};
    ASSERT_EQ(RotateZoomQuad(q, src.get(), &r, 10, 20, 0, 65536, 0), 0);
    ExpectCorners(q, {{10, 20}, {110, 20}, {10, 70}, {110, 70}});

    // Zoom 0.5 of a 3-pixel-wide rectangle: W = MulDiv(3, 32768, 65536) = 2.
    const Rect32 narrow{0, 0, 3, 4};
    ASSERT_EQ(RotateZoomQuad(q, src.get(), &narrow, 0, 0, 0, 32768, 0), 0);
    ExpectCorners(q, {{0, 0}, {2, 0}, {0, 2}, {2, 2}});
    EXPECT_EQ(MulDiv(3, 32768, 65536), 2);
    EXPECT_EQ(MulDiv(-3, 32768, 65536), -2);

    // 90 degrees about (x, y): (x + W, y) goes to (x, y - W).
    const Rect32 square{0, 0, 10, 10};
    ASSERT_EQ(RotateZoomQuad(q, src.get(), &square, 50, 50, 90, 65536, 0), 0);
    EXPECT_EQ(q[1].x, 50);
    EXPECT_EQ(q[1].y, 40);
    EXPECT_EQ(q[0].x, 50);
    EXPECT_EQ(q[0].y, 50);

    // Anchors move the pivot: about the bottom-right corner nothing moves
    // there; about the centre (floor of the halves) an odd square turns in place.
    ASSERT_EQ(RotateZoomQuad(q, src.get(), &square, 50, 50, 90, 65536, 3), 0);
    EXPECT_EQ(q[3].x, 60);
    EXPECT_EQ(q[3].y, 60);
    const Rect32 odd{0, 0, 5, 5};
    ASSERT_EQ(RotateZoomQuad(q, src.get(), &odd, 0, 0, 0, 65536, 4), 0);
    ExpectCorners(q, {{0, 0}, {5, 0}, {0, 5}, {5, 5}});

    EXPECT_EQ(RotateZoomQuad(q, nullptr, &r, 0, 0, 0, 65536, 0), -1);
    EXPECT_EQ(RotateZoomQuad(q, src.get(), &r, 0, 0, 0, 0, 0), 1);
    const Rect32 empty{5, 5, 5, 9};
    EXPECT_EQ(RotateZoomQuad(q, src.get(), &empty, 0, 0, 0, 65536, 0), 1);
    EXPECT_EQ(RotateZoomQuad(q, src.get(), &narrow, 0, 0, 0, 100, 0), 1);  // zoomed to 0
}

TEST(RotateZoom, UnturnedUnscaledReproducesTheSource) {
    auto src = Coded(8, 16);
    const Rect32 part{0, 0, 8, 8};
    for (bool keyed : {false, true}) {
        auto dst = MakeImage(20, 20, kUntouched);
        int result = keyed ? dst->RotateZoomKeyed(src.get(), &part, 3, 2, 0, 65536, 0, nullptr)
                           : dst->RotateZoomOpaque(src.get(), &part, 3, 2, 0, 65536, 0, nullptr);
        EXPECT_EQ(result, 0);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                bool inside = x >= 3 && x < 11 && y >= 2 && y < 10;
                ASSERT_EQ(dst->GetPixel(x, y), inside ? Code(x - 3, y - 2) : kUntouched) << x << "," << y;
            }
    }
    // Nothing to draw: 0 without drawing.
    auto dst = MakeImage(4, 4, kUntouched);
    EXPECT_EQ(dst->RotateZoomWeighted(src.get(), nullptr, 0, 0, 0, 0, 0xFFFFFF, 0, 0, nullptr), 0);
    EXPECT_EQ(dst->RotateZoomWeightedKeyed(nullptr, nullptr, 0, 0, 0, 0, 0xFFFFFF, 65536, 0, nullptr), 0);
    EXPECT_EQ(dst->Unsupported(1, 2, 3, 4, 5, 6), 0);
    EXPECT_EQ(dst->GetPixel(0, 0), kUntouched);
}

TEST(RotateZoom, HalfTurnShowsTheSourceUpsideDown) {
    // 180 degrees about (x, y) = (16, 16): the corners land on (8, 8) to
    // (16, 16), so the picture covers x and y 8-15, mirrored both ways.
    auto src = Coded(8, 8);
    auto dst = MakeImage(32, 32, kUntouched);
    dst->RotateZoomOpaque(src.get(), nullptr, 16, 16, 180, 65536, 0, nullptr);
    int drawn = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t p = dst->GetPixel(x, y);
            if (p == kUntouched) continue;
            ++drawn;
            ASSERT_TRUE(x >= 8 && x < 16 && y >= 8 && y < 16) << x << "," << y;
            int sx = p & 0xFFF, sy = (p >> 12) & 0xFFF;
            // Screen (15 - i, 15 - j) shows about source (i, j).
            EXPECT_LE(std::abs((15 - x) - sx), 1) << x << "," << y;
            EXPECT_LE(std::abs((15 - y) - sy), 1) << x << "," << y;
        }
    EXPECT_EQ(drawn, 64);
}

TEST(WarpCopy, OffsetsMoveTheSourcePixel) {
    auto src = Coded(8, 8);
    src->SetPixel(2, 2, 0x0000FF00);  // the colour key is copied like any pixel
    WarpMap map;
    map.Resize(8, 8);
    int w = 0, h = 0;
    map.GetSize(&w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 8);
    auto dst = MakeImage(12, 12, kUntouched);
    EXPECT_EQ(dst->WarpCopy(src.get(), &map, 2, 3, nullptr, nullptr), 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            bool inside = x >= 2 && x < 10 && y >= 3 && y < 11;
            ASSERT_EQ(dst->GetPixel(x, y), inside ? src->GetPixel(x - 2, y - 3) : kUntouched) << x << "," << y;
        }

    // Offset (1, 2) at one position; offsets leading outside the source and
    // positions outside a smaller map leave the destination.
    WarpMap small;
    small.Resize(4, 4);
    small.Rows()[1][1] = {1, 2};
    small.Rows()[0][3] = {5, 0};
    const Rect32 part{2, 2, 8, 8};
    auto d2 = MakeImage(8, 8, kUntouched);
    d2->WarpCopy(src.get(), &small, 0, 0, &part, nullptr);
    EXPECT_EQ(d2->GetPixel(1, 1), Code(2 + 1 + 1, 2 + 1 + 2));
    EXPECT_EQ(d2->GetPixel(0, 0), 0x0000FF00u);
    EXPECT_EQ(d2->GetPixel(3, 0), kUntouched);  // source column 10
    EXPECT_EQ(d2->GetPixel(4, 0), kUntouched);  // outside the map
    EXPECT_EQ(d2->GetPixel(5, 5), kUntouched);
    // A source rectangle outside the source draws nothing.
    const Rect32 outside{4, 4, 12, 12};
    auto d3 = MakeImage(8, 8, kUntouched);
    d3->WarpCopy(src.get(), &map, 0, 0, &outside, nullptr);
    EXPECT_EQ(d3->GetPixel(0, 0), kUntouched);

    map.Clear();
    map.GetSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(WarpMap, Generators) {
    WarpMap bulge;
    bulge.FillBulge(10, 10, 2);
    // Measured from (5, 5); r^2 below 25 only.
    EXPECT_EQ(bulge.Rows()[5][5].x, 0);
    EXPECT_EQ(bulge.Rows()[5][3].x, 1);   // -(-2 / 2)
    EXPECT_EQ(bulge.Rows()[8][5].y, -1);  // -(3 / 2)
    EXPECT_EQ(bulge.Rows()[0][0].x, 0);   // r^2 = 50
    WarpMap none;
    none.FillBulge(10, 10, 0);
    EXPECT_EQ(none.width, 0);

    WarpMap swirl;
    swirl.FillSwirl(20, 20, 4.0);
    EXPECT_EQ(swirl.Rows()[10][10].x, 0);
    EXPECT_EQ(swirl.Rows()[10][10].y, 0);
    // (4, 0) from the centre turns by 1 radian: (2.16, 3.37) - (4, 0).
    EXPECT_EQ(swirl.Rows()[10][14].x, -1);
    EXPECT_EQ(swirl.Rows()[10][14].y, 3);

    WarpMap twirl;
    twirl.FillTwirl(20, 20, 1.0);
    // At the centre the angle is k, but the position is 0; at r = R nothing
    // lies inside the circle.
    EXPECT_EQ(twirl.Rows()[10][10].x, 0);
    EXPECT_EQ(twirl.Rows()[10][0].x, 0);
    EXPECT_NE(twirl.Rows()[10][12].y, 0);
}

}  // namespace
