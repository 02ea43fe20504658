#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/BlendOps.h"
#include "graphics/Image.h"
#include "tests/graphics/GraphicsTestUtil.h"

namespace {

// Blue holds x, green y, alpha 0xFF.
std::unique_ptr<Image> Coded(int w, int h) {
    return MakeImage(w, h, [](int x, int y) { return 0xFF000000u | (uint32_t(y) << 8) | uint32_t(x); });
}

uint32_t Grey(uint32_t v, uint32_t alpha = 0) { return (alpha << 24) | (v << 16) | (v << 8) | v; }

BlendOps ops;

TEST(BlendOps, ArithmeticOfOnePixel) {
    using Routine = bool (BlendOps::*)(Image*, int, int, Image*, int, int, int, int, int);
    struct Case {
        const char* name;
        Routine routine;
        uint32_t d, s;
        int level;
        uint32_t expected;
    } cases[] = {
        // t = (200 x 128) >> 8 = 100, (100 x 255) >> 8 = 99: 199, alpha 0.
        {"add alpha 255", &BlendOps::AddAlpha, Grey(100, 0x33), Grey(200, 128), 255, Grey(199)},
        // 508 added at level 512: saturated.
        {"add alpha 512", &BlendOps::AddAlpha, Grey(100, 0x33), Grey(255, 255), 512, Grey(255)},
        {"add alpha a 0", &BlendOps::AddAlpha, Grey(100, 0x33), Grey(255, 0), 255, Grey(100, 0x33)},
        // (((255 d) >> 8) x 255) >> 8: 100 -> 98, alpha kept.
        {"multiply", &BlendOps::Multiply, Grey(100, 0x33), Grey(255, 0), 255, Grey(98, 0x33)},
        {"multiply half", &BlendOps::Multiply, Grey(200), Grey(100), 128, Grey(138)},
        // 255 - ((155 x 205) >> 8) = 131 at any level 1-255.
        {"screen masked 1", &BlendOps::ScreenMasked, Grey(100, 9), Grey(50, 1), 1, Grey(131)},
        {"screen masked 255", &BlendOps::ScreenMasked, Grey(100, 9), Grey(50, 1), 255, Grey(131)},
        {"screen masked a 0", &BlendOps::ScreenMasked, Grey(100, 9), Grey(50, 0), 255, Grey(100, 9)},
        {"screen", &BlendOps::Screen, Grey(100, 9), Grey(50, 0), 7, Grey(131)},
        // Onto transparent black the source is copied with its alpha.
        {"alpha over empty", &BlendOps::AlphaOver, 0x00000000, 0x40C86432, 0, 0x40C86432},
        // Any zero channel counts as empty.
        {"alpha over zero channel", &BlendOps::AlphaOver, 0x7F003232, 0x40C86432, 0, 0x40C86432},
        // (d (256 - 64) + s 64) >> 8 with alpha 255: r 57, g 40, b 35.
        {"alpha over blend", &BlendOps::AlphaOver, 0x000A141E, 0x40C86432, 0, 0xFF392823},
        {"alpha over a 0", &BlendOps::AlphaOver, 0x000A141E, 0x00C86432, 0, 0x000A141E},
        {"add scaled", &BlendOps::AddScaled, Grey(100, 9), Grey(200, 9), 128, Grey(200)},
        {"add", &BlendOps::Add, Grey(100, 9), Grey(200, 9), 1, Grey(255)},
        // 2 d s / 255 below 128, else 255 - 2 (255 - d)(255 - s) / 255.
        {"overlay dark", &BlendOps::Overlay, Grey(100, 9), Grey(200), 1, Grey(156, 9)},
        {"overlay light", &BlendOps::Overlay, Grey(200, 9), Grey(100), 1, Grey(189, 9)},
        {"dodge", &BlendOps::Dodge, Grey(50, 9), Grey(55, 9), 1, Grey(63)},
        {"dodge white", &BlendOps::Dodge, Grey(0, 9), Grey(255, 9), 1, Grey(255)},
        {"dodge masked a 0", &BlendOps::DodgeMasked, Grey(50, 9), Grey(55, 0), 1, Grey(50, 9)},
        // m = (254 d) >> 8 = 99, then (99 x 255) >> 8 = 98, alpha kept.
        {"multiply alpha", &BlendOps::MultiplyAlpha, Grey(100, 9), Grey(255, 255), 255, Grey(98, 9)},
        {"multiply alpha a 0", &BlendOps::MultiplyAlpha, Grey(100, 9), Grey(255, 0), 255, Grey(100, 9)},
    };
    for (const Case& c : cases) {
        auto dst = MakeImage(3, 3, 0x01010101);
        auto src = MakeImage(2, 2, c.s);
        dst->SetPixel(1, 1, c.d);
        EXPECT_TRUE((ops.*c.routine)(dst.get(), 1, 1, src.get(), 0, 0, 1, 1, c.level)) << c.name;
        EXPECT_EQ(dst->GetPixel(1, 1), c.expected) << c.name;
        EXPECT_EQ(dst->GetPixel(0, 0), 0x01010101u) << c.name;
        EXPECT_EQ(dst->GetPixel(2, 1), 0x01010101u) << c.name;
    }
}

TEST(BlendOps, LevelZeroAndCopyCase) {
    auto src = Coded(4, 4);
    auto dst = MakeImage(4, 4, 0x55555555);
    EXPECT_FALSE(ops.AddAlpha(dst.get(), 0, 0, src.get(), 0, 0, 4, 4, 0));
    EXPECT_FALSE(ops.AddAlphaStretched(dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 2, 2, 0));
    EXPECT_FALSE(ops.AddAlphaStretched(dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 2, 2, 65536));  // 16 bits: 0
    EXPECT_FALSE(ops.Multiply(dst.get(), 0, 0, src.get(), 0, 0, 4, 4, 65536));  // 16 bits: 0
    EXPECT_EQ(dst->GetPixel(2, 2), 0x55555555u);
    // Above 255 the copy case copies all four bytes.
    EXPECT_TRUE(ops.Multiply(dst.get(), 1, 0, src.get(), 0, 1, 2, 2, 256));
    EXPECT_EQ(dst->GetPixel(1, 0), 0xFF000100u);
    EXPECT_EQ(dst->GetPixel(2, 1), 0xFF000201u);
    EXPECT_EQ(dst->GetPixel(3, 0), 0x55555555u);
    // AddTwoScaled copies its first source.
    auto other = MakeImage(4, 4, 0);
    EXPECT_TRUE(ops.AddTwoScaled(dst.get(), 0, 3, src.get(), other.get(), 3, 3, 1, 1, 300));
    EXPECT_EQ(dst->GetPixel(0, 3), 0xFF000303u);
    // Coordinates are 16-bit: 65536 + 2 is 2.
    auto d2 = MakeImage(4, 4, 0);
    ops.Copy(d2.get(), 65536 + 2, 0, src.get(), 0, 0, 1, 1);
    EXPECT_EQ(d2->GetPixel(2, 0), 0xFF000000u);
}

TEST(BlendOps, AddTwoScaled) {
    auto dst = MakeImage(2, 2, Grey(10, 7));
    auto a = MakeImage(2, 2, Grey(100));
    auto b = MakeImage(2, 2, Grey(200));
    EXPECT_TRUE(ops.AddTwoScaled(dst.get(), 0, 0, a.get(), b.get(), 0, 0, 2, 2, 128));
    EXPECT_EQ(dst->GetPixel(1, 1), Grey(10 + 50 + 100, 7));
}

TEST(BlendOps, RectanglesAreClippedToBothImages) {
    // Every routine with the block straddling each edge of both images: the
    // part inside both is drawn exactly as an in-bounds block would be.
    using Routine = bool (BlendOps::*)(Image*, int, int, Image*, int, int, int, int, int);
    const Routine routines[] = {&BlendOps::AddAlpha, &BlendOps::Multiply, &BlendOps::ScreenMasked,
                                &BlendOps::AlphaOver, &BlendOps::AddScaled, &BlendOps::Add,
                                &BlendOps::MultiplyAlpha, &BlendOps::Dodge, &BlendOps::DodgeMasked,
                                &BlendOps::Screen, &BlendOps::Overlay, &BlendOps::BlurHorizontal,
                                &BlendOps::BlurVertical, &BlendOps::BlurVerticalSymmetric};
    struct Block {
        int dx, dy, sx, sy, w, h;
    } blocks[] = {{-3, -2, 0, 0, 8, 8}, {5, 6, 0, 0, 8, 8}, {0, 0, -3, -2, 8, 8},
                  {0, 0, 4, 5, 8, 8},   {-7, 1, 7, 0, 8, 8}, {1, 1, 1, 1, 30000, 30000}, {0, 0, 0, 0, -5, 4}};
    for (Routine r : routines) {
        for (const Block& b : blocks) {
            auto src = Coded(8, 8);
            auto dst = MakeImage(8, 8, Grey(90, 200));
            (ops.*r)(dst.get(), b.dx, b.dy, src.get(), b.sx, b.sy, b.w, b.h, 1);
            // The same pixels drawn one by one through in-bounds calls.
            auto src2 = Coded(8, 8);
            auto ref = MakeImage(8, 8, Grey(90, 200));
            bool blur = r == &BlendOps::BlurHorizontal || r == &BlendOps::BlurVertical ||
                        r == &BlendOps::BlurVerticalSymmetric;
            if (blur) continue;  // a blur's samples depend on the block; checked by ASan only
            for (int j = 0; j < b.h && j < 8; ++j)
                for (int i = 0; i < b.w && i < 8; ++i) {
                    int dx = b.dx + i, dy = b.dy + j, sx = b.sx + i, sy = b.sy + j;
                    if (dx < 0 || dy < 0 || sx < 0 || sy < 0 || dx >= 8 || dy >= 8 || sx >= 8 || sy >= 8) continue;
                    (ops.*r)(ref.get(), dx, dy, src2.get(), sx, sy, 1, 1, 1);
                }
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) ASSERT_EQ(dst->GetPixel(x, y), ref->GetPixel(x, y)) << x << "," << y;
        }
    }
}

TEST(BlendOps, AlphaOverKeepsTheScreenWidth) {
    // A destination wider than the screen: columns from 800 on stay.
    auto dst = MakeImage(900, 1, 0);
    auto src = MakeImage(900, 1, 0x80FFFFFF);
    ops.AlphaOver(dst.get(), 790, 0, src.get(), 0, 0, 100, 1, 0);
    EXPECT_EQ(dst->GetPixel(799, 0), 0x80FFFFFFu);
    EXPECT_EQ(dst->GetPixel(800, 0), 0u);
    // A negative dx moves the source start.
    auto d2 = MakeImage(4, 1, 0);
    auto coded = Coded(8, 1);
    ops.AlphaOver(d2.get(), -2, 0, coded.get(), 0, 0, 4, 1, 0);
    EXPECT_EQ(d2->GetPixel(0, 0), 0xFF000002u);
    EXPECT_EQ(d2->GetPixel(1, 0), 0xFF000003u);
    EXPECT_EQ(d2->GetPixel(2, 0), 0u);
}

TEST(BlendOps, StretchedSteppingAndClipping) {
    // dx = -10, 100 columns one to one: destination 0-89 from source 10-99.
    auto src = Coded(100, 2);
    auto dst = MakeImage(120, 2, 0x77000000);
    EXPECT_TRUE(ops.AddStretched(dst.get(), -10, 0, 100, 1, src.get(), 0, 0, 100, 1, 1));
    for (int x = 0; x < 90; ++x) ASSERT_EQ(dst->GetPixel(x, 0), uint32_t(x + 10)) << x;
    EXPECT_EQ(dst->GetPixel(90, 0), 0x77000000u);
    // The source pixels read lose their alpha; the others keep it.
    EXPECT_EQ(src->GetPixel(10, 0), 10u);
    EXPECT_EQ(src->GetPixel(9, 0), 0xFF000009u);

    // 5 columns stretched to 8 read 0, 0, 1, 1, 2, 3, 3, 4; 8 squeezed to 5
    // read 0, 1, 3, 4, 6.
    struct Case {
        int srcW, dstW;
        std::vector<int> columns;
    } cases[] = {{5, 8, {0, 0, 1, 1, 2, 3, 3, 4}}, {8, 5, {0, 1, 3, 4, 6}}};
    for (const Case& c : cases) {
        auto s = Coded(8, 1);
        auto d = MakeImage(8, 1, 0);
        ops.AddAlphaStretched(d.get(), 0, 0, c.dstW, 1, s.get(), 0, 0, c.srcW, 1, 256);
        for (int i = 0; i < c.dstW; ++i) {
            uint32_t x = c.columns[i];
            // Alpha 255 and level 256: (x x 255 >> 8) = x - 1 for x > 0.
            EXPECT_EQ(d->GetPixel(i, 0), x ? x - 1 : 0) << c.srcW << "->" << c.dstW << " " << i;
        }
    }

    // The stretched routines stay inside the destination, the screen and
    // the source: a block reaching past all three.
    auto small = MakeImage(10, 10, 0);
    auto tiny = Coded(4, 4);
    ops.AddStretched(small.get(), 5, 5, 20, 20, tiny.get(), 2, 2, 20, 20, 1);
    EXPECT_EQ(small->GetPixel(5, 5), 0x0202u);
    EXPECT_EQ(small->GetPixel(6, 6), 0x0303u);
    EXPECT_EQ(small->GetPixel(7, 7), 0u);  // source (4, 4) lies outside
    auto wide = MakeImage(900, 700, 0);
    auto white = MakeImage(900, 700, 0xFFFFFFFF);
    ops.AddAlphaStretched(wide.get(), 0, 0, 900, 700, white.get(), 0, 0, 900, 700, 256);
    EXPECT_EQ(wide->GetPixel(799, 599), 0x00FEFEFEu);
    EXPECT_EQ(wide->GetPixel(800, 0), 0u);
    EXPECT_EQ(wide->GetPixel(0, 600), 0u);
    EXPECT_FALSE(ops.AddStretched(wide.get(), 0, 0, 0, 10, white.get(), 0, 0, 10, 10, 1));
}

TEST(BlendOps, BoxBlurs) {
    auto src = MakeImage(5, 5, 0);
    src->SetPixel(2, 2, Grey(90, 9));
    // Three samples at offsets 0, 0, -1 of pixel 2: (90 + 90 + 0) / 3.
    auto dst = MakeImage(5, 5, 0x11111111);
    ops.BlurHorizontal(dst.get(), 0, 0, src.get(), 0, 0, 5, 5, 3);
    EXPECT_EQ(dst->GetPixel(2, 2), Grey(60));
    // Pixel 3 reads 3, 3 and 2: 90 / 3.
    EXPECT_EQ(dst->GetPixel(3, 2), Grey(30));
    EXPECT_EQ(dst->GetPixel(1, 2), Grey(0));
    EXPECT_EQ(src->GetPixel(2, 2), Grey(90));  // source alpha cleared
    auto dv = MakeImage(5, 5, 0);
    ops.BlurVertical(dv.get(), 0, 0, src.get(), 0, 0, 5, 5, 4);
    EXPECT_EQ(dv->GetPixel(2, 2), Grey(45));  // offsets 0, 0, -1, +1
    auto ds = MakeImage(5, 5, 0);
    ops.BlurVerticalSymmetric(ds.get(), 0, 0, src.get(), 0, 0, 5, 5, 2);
    // Pairs (0, 0) and (-1, +1), each twice: (4 x 90) / 8.
    EXPECT_EQ(ds->GetPixel(2, 2), Grey(45));
    EXPECT_EQ(ds->GetPixel(2, 1), Grey(22));
}

// The blurs as first written: each of the level samples (pairs for the
// symmetric one) of every pixel read and summed, a sample outside the source
// block replaced by the pixel. The source is read from a copy taken before
// anything is written, as the blur does when it writes its own source.
void ReferenceBlur(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, uint32_t level, int axis,
                   bool symmetric) {
    int64_t bdx = int16_t(dx), bdy = int16_t(dy), bsx = int16_t(sx), bsy = int16_t(sy), bw = int16_t(w),
            bh = int16_t(h);
    const int64_t wsx = bsx, wsy = bsy, ww = bw, wh = bh;
    const int64_t sw = src->Width(), sh = src->Height();
    if (bdx < 0) bsx -= bdx, bw += bdx, bdx = 0;
    if (bdy < 0) bsy -= bdy, bh += bdy, bdy = 0;
    if (bsx < 0) bdx -= bsx, bw += bsx, bsx = 0;
    if (bsy < 0) bdy -= bsy, bh += bsy, bsy = 0;
    bw = std::min({bw, int64_t(dst->Width()) - bdx, sw - bsx});
    bh = std::min({bh, int64_t(dst->Height()) - bdy, sh - bsy});
    if (bw <= 0 || bh <= 0) return;
    const int64_t lo = axis == 0 ? std::max<int64_t>(wsx, 0) : std::max<int64_t>(wsy, 0);
    const int64_t hi = axis == 0 ? std::min(wsx + ww, sw) : std::min(wsy + wh, sh);
    std::vector<uint32_t> copy(size_t(sw * sh));
    for (int64_t y = 0; y < sh; ++y)
        for (int64_t x = 0; x < sw; ++x) copy[size_t(y * sw + x)] = src->GetPixel(int(x), int(y));
    auto channel = [&](int64_t x, int64_t y, int c) { return (copy[size_t(y * sw + x)] >> (8 * c)) & 0xFF; };
    for (int64_t j = 0; j < bh; ++j)
        for (int64_t i = 0; i < bw; ++i) {
            const int64_t x = bsx + i, y = bsy + j, t = axis == 0 ? x : y;
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t k = 0; k < level; ++k) {
                const int sides = symmetric ? 2 : 1;
                for (int side = 0; side < sides; ++side) {
                    int64_t p = symmetric ? t + (side ? 1 : -1) * int64_t(k)
                                          : t + int64_t(k / 2) * ((k % 2) ? 1 : -1);
                    if (p < lo || p >= hi) p = t;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (symmetric ? 2 : 1) * (axis == 0 ? channel(p, y, c) : channel(x, p, c));
                }
            }
            const uint32_t divisor = symmetric ? 4 * level : level;
            uint32_t out = 0;
            for (int c = 0; c < 3; ++c) out |= std::min<uint32_t>(sum[c] / divisor, 255) << (8 * c);
            dst->SetPixel(int(bdx + i), int(bdy + j), out);
        }
    for (int64_t j = 0; j < bh; ++j)
        for (int64_t i = 0; i < bw; ++i)
            src->SetPixel(int(bsx + i), int(bsy + j), src->GetPixel(int(bsx + i), int(bsy + j)) & 0xFFFFFF);
}

TEST(BlendOps, BlursEqualTheSummingOfEverySample) {
    using Routine = bool (BlendOps::*)(Image*, int, int, Image*, int, int, int, int, int);
    const struct {
        Routine routine;
        int axis;
        bool symmetric;
    } blurs[] = {{&BlendOps::BlurHorizontal, 0, false},
                 {&BlendOps::BlurVertical, 1, false},
                 {&BlendOps::BlurVerticalSymmetric, 1, true}};
    // Pictures of one pixel, one row, one column and a few rows; blocks of
    // the whole picture, inside it, reaching past each side, and onto the
    // picture itself.
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {9, 1}, {1, 9}, {23, 17}};
    const struct {
        int dx, dy, sx, sy, dw, dh;  // dw, dh: the block's size less the picture's
        bool same;
    } blocks[] = {{0, 0, 0, 0, 0, 0, false},   {2, 1, 3, 2, -5, -4, false}, {-3, -2, 0, 0, 0, 0, false},
                  {0, 0, -4, -3, 0, 0, false}, {4, 3, 0, 0, 9, 9, false},   {0, 0, 5, 4, 9, 9, false},
                  {0, 0, 0, 0, 0, 0, true},    {1, 2, 3, 1, -2, -1, true}};
    const uint32_t levels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 33, 100, 254, 255};
    uint32_t seed = 12345;
    auto noise = [&](int, int) {
        seed = seed * 1103515245u + 12345u;
        return seed;
    };
    for (const auto& blur : blurs)
        for (const auto& size : sizes)
            for (const auto& b : blocks)
                for (uint32_t level : levels) {
                    auto src = MakeImage(size.w, size.h, noise);
                    auto ref = MakeImage(size.w, size.h, noise);
                    auto refSrc = MakeImage(size.w, size.h, [&](int x, int y) { return src->GetPixel(x, y); });
                    auto dst = MakeImage(size.w, size.h, [&](int x, int y) { return ref->GetPixel(x, y); });
                    Image* target = b.same ? src.get() : dst.get();
                    Image* refTarget = b.same ? refSrc.get() : ref.get();
                    const int w = size.w + b.dw, h = size.h + b.dh;
                    ASSERT_TRUE((ops.*blur.routine)(target, b.dx, b.dy, src.get(), b.sx, b.sy, w, h, int(level)));
                    ReferenceBlur(refTarget, b.dx, b.dy, refSrc.get(), b.sx, b.sy, w, h, level, blur.axis,
                                  blur.symmetric);
                    for (int y = 0; y < size.h; ++y)
                        for (int x = 0; x < size.w; ++x) {
                            ASSERT_EQ(target->GetPixel(x, y), refTarget->GetPixel(x, y))
                                << "axis " << blur.axis << (blur.symmetric ? " symmetric" : "") << " level "
                                << level << " size " << size.w << "x" << size.h << " block " << b.dx << ","
                                << b.dy << "," << b.sx << "," << b.sy << " at " << x << "," << y;
                            ASSERT_EQ(src->GetPixel(x, y), refSrc->GetPixel(x, y)) << "source at " << x << "," << y;
                        }
                }
}

TEST(BlendOps, SmoothStretchBlendsByAlpha) {
    auto src = MakeImage(4, 4, 0xFFFFFFFF);
    auto dst = MakeImage(8, 8, 0);
    EXPECT_TRUE(ops.BlendStretchedSmooth(dst.get(), 0, 0, 8, 8, src.get(), 0, 0, 4, 4, 256));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(dst->GetPixel(x, y) & 0xFFFFFF, 0xFEFEFEu);  // weight 255
    // Level 128: weight (255 x 128) >> 8 = 127, (255 x 127) >> 8 = 126.
    auto half = MakeImage(8, 8, 0);
    ops.BlendStretchedSmooth(half.get(), 0, 0, 8, 8, src.get(), 0, 0, 4, 4, 128);
    EXPECT_EQ(half->GetPixel(3, 3) & 0xFF, 126u);
    // A source of two columns, black then white: the stretched picture
    // climbs from black to white instead of jumping.
    auto ramp = MakeImage(2, 1, 0xFF000000);
    ramp->SetPixel(1, 0, 0xFFFFFFFF);
    auto wide = MakeImage(8, 1, 0);
    ops.BlendStretchedSmooth(wide.get(), 0, 0, 8, 1, ramp.get(), 0, 0, 2, 1, 256);
    int previous = -1, levels = 0;
    for (int x = 0; x < 8; ++x) {
        int v = wide->GetPixel(x, 0) & 0xFF;
        EXPECT_GE(v, previous) << x;
        levels += v != previous;
        previous = v;
    }
    EXPECT_GT(levels, 3);
}

}  // namespace
