#include <gtest/gtest.h>

#include <vector>

#include "graphics/QuadMapEngine.h"

namespace {

constexpr uint32_t kUntouched = 0xDEADBEEF;

// A pixel store whose source pictures encode each pixel's own position:
// 0xFF000000 | y << 12 | x.
struct Buffer {
    int w, h;
    std::vector<uint32_t> px;
    Buffer(int w, int h, uint32_t fill = kUntouched) : w(w), h(h), px(static_cast<size_t>(w) * h, fill) {}
    static Buffer Coded(int w, int h) {
        Buffer b(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b.at(x, y) = Code(x, y);
        return b;
    }
    static uint32_t Code(int x, int y) { return 0xFF000000u | (uint32_t(y) << 12) | uint32_t(x); }
    uint32_t& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    QuadPixels View() {
        QuadPixels v;
        v.pixels = reinterpret_cast<uint8_t*>(px.data());
        v.width = w;
        v.height = h;
        v.pitch = w * 4;
        return v;
    }
};

int Map(Buffer& dst, Buffer& src, std::initializer_list<QuadPoint> s, std::initializer_list<QuadPoint> d,
        int direction = 0, const QuadRect* clip = nullptr, QuadOp op = QuadOp::Opaque, uint32_t dw = 0,
        uint32_t sw = 0) {
    QuadPoint sq[4], dq[4];
    std::copy(s.begin(), s.end(), sq);
    std::copy(d.begin(), d.end(), dq);
    return MapQuadEngine(dst.View(), src.View(), sq, dq, clip, direction, op, dw, sw);
}

TEST(QuadMapEngine, EightByEightInBothDirections) {
    for (int direction : {0, 1}) {
        Buffer src = Buffer::Coded(8, 8);
        Buffer dst(16, 16);
        EXPECT_EQ(Map(dst, src, {{0, 0}, {7, 0}, {0, 7}, {7, 7}}, {{2, 3}, {9, 3}, {2, 10}, {9, 10}}, direction), 0);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                bool inside = x >= 2 && x <= 8 && y >= 3 && y <= 9;
                // Source rows 1-7 (row k after k + 1 steps), columns 0-6.
                uint32_t expected = inside ? Buffer::Code(x - 2, y - 3 + 1) : kUntouched;
                ASSERT_EQ(dst.at(x, y), expected) << "direction " << direction << " at " << x << "," << y;
            }
        }
    }
}

TEST(QuadMapEngine, DiamondBands) {
    Buffer src(20, 20, 0x00112233);
    Buffer dst(24, 24);
    ASSERT_EQ(Map(dst, src, {{0, 0}, {19, 0}, {0, 19}, {19, 19}}, {{10, 1}, {18, 9}, {2, 9}, {10, 18}}), 0);
    auto span = [&](int y) {
        int first = -1, last = -1;
        for (int x = 0; x < 24; ++x)
            if (dst.at(x, y) != kUntouched) {
                if (first < 0) first = x;
                last = x;
            }
        return std::pair<int, int>(first, last);
    };
    EXPECT_EQ(span(0), std::make_pair(-1, -1));
    EXPECT_EQ(span(1), std::make_pair(9, 10));
    EXPECT_EQ(span(8), std::make_pair(2, 17));
    EXPECT_EQ(span(9), std::make_pair(2, 16));
    EXPECT_EQ(span(16), std::make_pair(9, 9));
    EXPECT_EQ(span(17), std::make_pair(9, 9));
    EXPECT_EQ(span(18), std::make_pair(-1, -1));
    for (int y = 1; y <= 17; ++y) EXPECT_NE(span(y).first, -1) << y;
}

TEST(QuadMapEngine, OrderItDoesNotDraw) {
    Buffer src = Buffer::Coded(8, 8);
    Buffer dst(16, 16);
    // Corner 3 is the second highest: the outline 0-1-3-2 crosses itself.
    EXPECT_EQ(Map(dst, src, {{0, 0}, {7, 0}, {0, 7}, {7, 7}}, {{0, 0}, {10, 10}, {0, 12}, {5, 2}}), 1);
    for (uint32_t p : dst.px) ASSERT_EQ(p, kUntouched);
}

TEST(QuadMapEngine, ClippingMatchesTheUnclippedPicture) {
    // The same quad drawn into a large destination without clipping, shifted
    // by (20, 20), is the reference for every pixel of the clipped drawing.
    const QuadPoint shape[4] = {{-7, -5}, {13, -2}, {-3, 14}, {15, 11}};
    Buffer src = Buffer::Coded(16, 16);
    Buffer big(64, 64);
    Map(big, src, {{0, 0}, {15, 0}, {0, 15}, {15, 15}},
        {{shape[0].x + 20, shape[0].y + 20}, {shape[1].x + 20, shape[1].y + 20}, {shape[2].x + 20, shape[2].y + 20},
         {shape[3].x + 20, shape[3].y + 20}});
    QuadRect clip{2, 1, 7, 9};
    for (const QuadRect* c : {static_cast<const QuadRect*>(nullptr), static_cast<const QuadRect*>(&clip)}) {
        Buffer small(10, 10);
        Map(small, src, {{0, 0}, {15, 0}, {0, 15}, {15, 15}}, {shape[0], shape[1], shape[2], shape[3]}, 0, c);
        int drawn = 0;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                bool inClip = !c || (x >= c->left && x < c->right && y >= c->top && y < c->bottom);
                uint32_t expected = inClip ? big.at(x + 20, y + 20) : kUntouched;
                ASSERT_EQ(small.at(x, y), expected) << x << "," << y;
                drawn += small.at(x, y) != kUntouched;
            }
        }
        EXPECT_GT(drawn, 0);
    }
}

TEST(QuadMapEngine, SourceOutsideTheSourceLeavesPixels) {
    Buffer src = Buffer::Coded(8, 8);
    Buffer dst(16, 16);
    Map(dst, src, {{-4, -4}, {11, -4}, {-4, 11}, {11, 11}}, {{0, 0}, {16, 0}, {0, 16}, {16, 16}});
    int untouched = 0, drawn = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint32_t p = dst.at(x, y);
            if (p == kUntouched) {
                ++untouched;
                continue;
            }
            ++drawn;
            // The sampled source position is roughly (x - 4, y - 4).
            int sx = p & 0xFFF, sy = (p >> 12) & 0xFFF;
            EXPECT_LE(std::abs(sx - (x - 4)), 1) << x << "," << y;
            EXPECT_LE(std::abs(sy - (y - 4)), 1) << x << "," << y;
        }
    }
    EXPECT_GT(untouched, 0);
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(dst.at(0, 0), kUntouched);
    EXPECT_EQ(dst.at(15, 15), kUntouched);
}

TEST(QuadMapEngine, KeyAndWeights) {
    Buffer src(2, 1);
    src.at(0, 0) = 0x0000FF00;  // the key: skipped
    src.at(1, 0) = 0xFF00FF00;  // green with alpha: drawn
    for (QuadOp op : {QuadOp::Keyed, QuadOp::WeightedKeyed}) {
        Buffer dst(4, 4, 0x00808080);
        Map(dst, src, {{0, 0}, {1, 0}, {0, 0}, {1, 0}}, {{0, 0}, {2, 0}, {0, 1}, {2, 1}}, 0, nullptr, op, 0,
            0xFFFFFF);
        EXPECT_EQ(dst.at(0, 0), 0x00808080u);
        EXPECT_EQ(dst.at(1, 0), op == QuadOp::Keyed ? 0xFF00FF00u : 0x0000FE00u);
    }
    // The unkeyed engines draw the key; weights 0 and 0xFFFFFF give each
    // source channel x 255 >> 8 with alpha 0.
    Buffer dst(4, 4, 0x00808080);
    Map(dst, src, {{0, 0}, {1, 0}, {0, 0}, {1, 0}}, {{0, 0}, {2, 0}, {0, 1}, {2, 1}}, 0, nullptr, QuadOp::Opaque);
    EXPECT_EQ(dst.at(0, 0), 0x0000FF00u);
    Buffer one(1, 1, 0x7F64C801);  // r 100, g 200, b 1
    Buffer d2(2, 2, 0x55C86432);   // r 200, g 100, b 50
    Map(d2, one, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 0, nullptr, QuadOp::Weighted,
        0x00804020, 0x00402080);
    // r: 200x128>>8 + 100x64>>8 = 125; g: 100x64>>8 + 200x32>>8 = 50;
    // b: 50x32>>8 + 1x128>>8 = 6.
    EXPECT_EQ(d2.at(0, 0), 0x007D3206u);
}

TEST(QuadMapEngine, FarCornersDoNotOverflow) {
    // Corners far beyond what 12.20 in 32 bits holds: the destination sees
    // the middle of an enormous quad, i.e. the source's centre pixel.
    Buffer src = Buffer::Coded(8, 8);
    Buffer dst(16, 16);
    EXPECT_EQ(Map(dst, src, {{0, 0}, {7, 0}, {0, 7}, {7, 7}},
                  {{-100000, -100000}, {100000, -100000}, {-100000, 100000}, {100000, 100000}}),
              0);
    for (uint32_t p : dst.px) ASSERT_EQ(p, Buffer::Code(3, 3));
    // Extreme corners on every side.
    Buffer dst2(16, 16);
    EXPECT_EQ(Map(dst2, src, {{0, 0}, {7, 0}, {0, 7}, {7, 7}},
                  {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MAX}}),
              0);
    for (uint32_t p : dst2.px) ASSERT_TRUE(p == kUntouched || (p >> 24) == 0xFF);
}

TEST(QuadMapEngine, CornersOfARectangleAtTheLowestEdge) {
    // The last pixel of a rectangle is one before its right and bottom
    // edges; an edge at the lowest int32 has none and stays put instead of
    // wrapping round to the far side.
    struct Case {
        QuadRect r;
        QuadPoint topRight, bottomLeft;
    } cases[] = {
        {{2, 3, 10, 8}, {9, 3}, {2, 7}},
        {{0, 0, INT32_MIN, INT32_MIN}, {INT32_MIN, 0}, {0, INT32_MIN}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MAX - 1, INT32_MIN}, {INT32_MIN, INT32_MAX - 1}},
    };
    for (const Case& c : cases) {
        QuadPoint q[4];
        QuadCornersOfRect(c.r, q);
        EXPECT_EQ(q[0].x, c.r.left);
        EXPECT_EQ(q[0].y, c.r.top);
        EXPECT_EQ(q[1].x, c.topRight.x);
        EXPECT_EQ(q[1].y, c.topRight.y);
        EXPECT_EQ(q[2].x, c.bottomLeft.x);
        EXPECT_EQ(q[2].y, c.bottomLeft.y);
        EXPECT_EQ(q[3].x, c.topRight.x);
        EXPECT_EQ(q[3].y, c.bottomLeft.y);
    }
}

}  // namespace
