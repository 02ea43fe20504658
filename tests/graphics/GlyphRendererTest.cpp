/*
 * Draws single characters through each GlyphRenderer variant and compares the resulting pixels,
 * the returned advance and the requests that reached the glyph source. Most tests use a fake
 * source whose glyphs are solid boxes of one level, so each expected pixel can be worked out by
 * hand; two use the real font and check only advances, rough ink counts and positions. The source
 * is process-wide state: it is set before a renderer makes its font and put back to null
 * afterwards. The last test covers the global renderer that the application creates and deletes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "platform/GlyphFake.h"
#include "platform/MessageBox.h"
#include "tests/graphics/GraphicsTestUtil.h"

namespace {

constexpr char kA[] = "\x82\xA0";        // あ
constexpr char kSpace[] = "\x81\x40";    // the ideographic space
// The two bytes of kA as one number, lead byte high: 0x82 << 8 | 0xA0. Glyphs are registered with
// the fake under this form.
constexpr uint32_t kCodeA = 0x82A0;

// Byte 0 is blue, the lowest, and byte 3 is alpha.
uint8_t Byte(uint32_t pixel, int i) { return static_cast<uint8_t>(pixel >> (8 * i)); }

// Gives each test a fake source and a 24-pixel horizontal font made from it. The renderer has to
// go before the fake, as it holds a font that the fake made and counts.
class GlyphRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.ascent = 20;
        // Has to precede SetFont, which takes its font from the source in force at that moment.
        platform::SetGlyphSource(&fake);
        renderer = std::make_unique<GlyphRenderer>(nullptr);
        ASSERT_NE(renderer->SetFont(24, 0), 0);
    }
    void TearDown() override {
        renderer.reset();
        platform::SetGlyphSource(nullptr);
    }
    // A 1 x 1 glyph of the given level whose pixel lands at (x, y) of the
    // cell: origin (0, ascent).
    void Dot(uint32_t code, uint8_t level, int advance = 24) { fake.SetSolidGlyph(code, 1, 1, level, advance, 0, 20); }

    platform::FakeGlyphSource fake;
    std::unique_ptr<GlyphRenderer> renderer;
};

// Each case draws a one-pixel glyph, so the pixel under it shows the blend alone. For the 64-level
// variants the weights are e = 256 - 4 x level for the old pixel and f = 255 - e for the colour;
// they add up to 255, not 256, which is why full white gives 255 x 255 >> 8 = 254.
TEST_F(GlyphRendererTest, BlendRulesPerVariant) {
    using Draw = int16_t (GlyphRenderer::*)(Image*, int, int, const char*, int);
    struct Case {
        const char* name;
        Draw draw;
        uint8_t level;
        uint32_t before;
        int colour;
        uint32_t after;
    } cases[] = {
        // Full coverage in white ends at 254 everywhere, after one blend or two.
        {"double 64", &GlyphRenderer::DrawGlyph, 64, 0x12345678, 0xFFFFFF, 0xFEFEFEFE},
        {"single 64", &GlyphRenderer::DrawGlyphSingle, 64, 0x12345678, 0xFFFFFF, 0xFEFEFEFE},
        {"noclear 64", &GlyphRenderer::DrawGlyphNoClear, 64, 0x12345678, 0xFFFFFF, 0xFEFEFEFE},
        // Level 1: e = 252, f = 3; 255 x 3 >> 8 = 2, then (2 x 252 + 765) >> 8 = 4.
        {"double 1", &GlyphRenderer::DrawGlyph, 1, 0x00000000, 0xFFFFFF, 0x04040404},
        {"single 1", &GlyphRenderer::DrawGlyphSingle, 1, 0x00000000, 0xFFFFFF, 0x02020202},
        // Level 32 (e = 128) toward black: 200 -> 100 with one blend, 50 with
        // two; alpha moves toward 255: 0 -> 126 -> 189.
        {"double 32", &GlyphRenderer::DrawGlyph, 32, 0x00C8C8C8, 0x000000, 0xBD323232},
        {"single 32", &GlyphRenderer::DrawGlyphSingle, 32, 0x00C8C8C8, 0x000000, 0x7E646464},
        // Gray-4: e = 256 - 16 v; the alpha byte is kept.
        {"gray4 16", &GlyphRenderer::DrawGlyphGray4, 16, 0x37000000, 0xFFFFFF, 0x37FEFEFE},
        {"gray4 8", &GlyphRenderer::DrawGlyphGray4, 8, 0x37000000, 0xFFFFFF, 0x377E7E7E},
        // Each channel takes its own byte x 255 >> 8: red 0x10 -> 0x0F, green
        // 0x80 -> 0x7F, blue 0xF0 -> 0xEF.
        {"colour", &GlyphRenderer::DrawGlyphSingle, 64, 0x00000000, 0x1080F0, 0xFE0F7FEF},
        // The fringe variant leaves full coverage alone and blends the rest once.
        {"edges 64", &GlyphRenderer::DrawGlyphEdges, 64, 0x00C8C8C8, 0x000000, 0x00C8C8C8},
        {"edges 32", &GlyphRenderer::DrawGlyphEdges, 32, 0x00C8C8C8, 0x000000, 0x7E646464},
    };
    for (const Case& c : cases) {
        Dot(kCodeA, c.level);
        auto image = MakeImage(4, 4, c.before);
        (renderer.get()->*c.draw)(image.get(), 1, 2, kA, c.colour);
        // With ascent and origin both 20 the dot lands exactly at the drawing position. The
        // neighbours to the left and above must keep their old value, which catches a placement
        // off by one.
        EXPECT_EQ(image->GetPixel(1, 2), c.after) << c.name;
        EXPECT_EQ(image->GetPixel(0, 2), c.before) << c.name;
        EXPECT_EQ(image->GetPixel(1, 1), c.before) << c.name;
    }
}

TEST_F(GlyphRendererTest, PlacementAdvancesAndCodes) {
    // A 3 x 2 box with origin (2, 18): its top-left pixel lands at
    // (x + 2, y + ascent - 18) = (x + 2, y + 2).
    fake.SetSolidGlyph(kCodeA, 3, 2, 64, 24, 2, 18);
    fake.SetSolidGlyph('A', 1, 1, 64, 12, 0, 20);
    auto image = MakeImage(16, 16, 0);
    EXPECT_EQ(renderer->DrawGlyph(image.get(), 5, 6, kA, 0xFFFFFF), 24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Drawn at (5, 6), the box starts at 5 + 2 = 7 and 6 + 20 - 18 = 8, so it covers
            // columns 7 to 9 and rows 8 to 9.
            bool inked = x >= 7 && x < 10 && y >= 8 && y < 10;
            ASSERT_EQ(image->GetPixel(x, y), inked ? 0xFEFEFEFEu : 0u) << x << "," << y;
        }
    EXPECT_EQ(fake.requests.back().code, kCodeA);
    EXPECT_EQ(fake.requests.back().format, platform::GlyphFormat::Gray8);

    // A single byte is its own code; the whole-cell variant steps by the height.
    EXPECT_EQ(renderer->DrawGlyph(image.get(), 0, 0, "A", 0xFFFFFF), 12);
    EXPECT_EQ(fake.requests.back().code, uint32_t{'A'});
    EXPECT_EQ(renderer->DrawGlyphNoClear(image.get(), 0, 0, "A", 0xFFFFFF), 24);
    EXPECT_EQ(renderer->DrawGlyphGray4(image.get(), 0, 0, "A", 0xFFFFFF), 12);
    EXPECT_EQ(fake.requests.back().format, platform::GlyphFormat::Gray4);
}

TEST_F(GlyphRendererTest, IdeographicSpaceDrawsNothingInEveryVariant) {
    using Draw = int16_t (GlyphRenderer::*)(Image*, int, int, const char*, int);
    const Draw draws[] = {&GlyphRenderer::DrawGlyph,      &GlyphRenderer::DrawGlyphSingle,
                          &GlyphRenderer::DrawGlyphNoClear, &GlyphRenderer::DrawGlyphGray4,
                          &GlyphRenderer::DrawGlyphEdges, &GlyphRenderer::DrawGlyphShadow,
                          &GlyphRenderer::DrawGlyph24};
    // The space is given solid ink and an advance of 24 on purpose: a variant that did fetch this
    // glyph would leave marks, and at height 22 it would return the wrong advance.
    fake.SetSolidGlyph(0x8140, 4, 4, 64, 24, 0, 20);
    for (int height : {24, 22}) {
        renderer->SetFont(height, 0);
        for (Draw draw : draws) {
            auto image = MakeImage(30, 30, 0x11223344);
            // Cleared for each variant, so an empty list afterwards proves that this one never
            // asked the source for a glyph.
            fake.requests.clear();
            EXPECT_EQ((renderer.get()->*draw)(image.get(), 2, 2, kSpace, 0xFFFFFF), height);
            EXPECT_TRUE(fake.requests.empty());
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 30; ++x) ASSERT_EQ(image->GetPixel(x, y), 0x11223344u);
        }
    }
}

// The last positions lie wholly outside and near the limits of int, where adding the glyph's size
// or origin in 32 bits could overflow. The advance is 24 in each case, however little is visible.
TEST_F(GlyphRendererTest, WritesStayInsideTheImage) {
    // A 10 x 10 solid glyph drawn across each corner of a 6 x 6 image.
    fake.SetSolidGlyph(kCodeA, 10, 10, 64, 24, 0, 20);
    for (auto [x, y] : {std::pair{-5, -5}, std::pair{3, -5}, std::pair{-5, 3}, std::pair{3, 3}, std::pair{100, 2},
                        std::pair{-100000, 0}, std::pair{INT32_MAX, INT32_MAX}}) {
        auto image = MakeImage(6, 6, 0);
        EXPECT_EQ(renderer->DrawGlyph(image.get(), x, y, kA, 0xFFFFFF), 24);
        for (int py = 0; py < 6; ++py)
            for (int px = 0; px < 6; ++px) {
                // Widened to 64 bits because INT32_MAX + 10 does not fit in an int. At x = -5 the
                // glyph covers columns -5 to 4, so 0 to 4 are inked.
                bool inked = px >= x && px < int64_t{x} + 10 && py >= y && py < int64_t{y} + 10;
                ASSERT_EQ(image->GetPixel(px, py), inked ? 0xFEFEFEFEu : 0u) << x << "," << y;
            }
    }
    // The packed variant, too: its rows hold pitch / 3 pixels.
    auto image = MakeImage(3, 2, 0);
    // A row of three 4-byte pixels has 12 bytes, which is four packed pixels. Starting at packed
    // pixel 1, the glyph may fill bytes 3 to 11 and must stop there.
    renderer->DrawGlyph24(image.get(), 1, 0, kA, 0xFFFFFF);
    EXPECT_EQ(image->GetPixel(0, 0), 0xFE000000u);  // byte 3 is packed pixel 1's blue
    EXPECT_EQ(image->GetPixel(2, 1), 0xFEFEFEFEu);
    // The low three bytes are still zero, so the row above did not run over into this one.
    EXPECT_EQ(image->GetPixel(0, 1), 0xFE000000u);
}

TEST_F(GlyphRendererTest, GlyphsThatCannotBeDrawnStillAdvance) {
    platform::FakeGlyphSource::Glyph big;
    // The last number, 30, is the advance that DrawGlyph returns below although the bitmap is
    // refused.
    big.metrics = {300, 300, 0, 20, 30};
    big.result = platform::GlyphResult::TooLarge;
    fake.SetGlyph(kCodeA, big);
    platform::FakeGlyphSource::Glyph broken;
    broken.metrics.cellIncX = 18;
    broken.result = platform::GlyphResult::Failed;
    fake.SetGlyph('B', broken);
    auto image = MakeImage(8, 8, 0x01020304);
    EXPECT_EQ(renderer->DrawGlyph(image.get(), 0, 0, kA, 0xFFFFFF), 30);
    EXPECT_EQ(renderer->DrawGlyphGray4(image.get(), 0, 0, "B", 0xFFFFFF), 18);
    // The glyph says 18, but this variant steps by the font height, 24, even when rendering fails.
    EXPECT_EQ(renderer->DrawGlyphNoClear(image.get(), 0, 0, "B", 0xFFFFFF), 24);
    // A null destination draws nothing either.
    fake.SetSolidGlyph('C', 2, 2, 64, 12, 0, 20);
    EXPECT_EQ(renderer->DrawGlyph(nullptr, 0, 0, "C", 0xFFFFFF), 12);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(image->GetPixel(x, y), 0x01020304u);
}

TEST_F(GlyphRendererTest, ShadowAndPackedVariants) {
    // Shadow: the pixel one down and right is first pulled toward grey 31
    // with the same weights (level 32: (200 x 128 + 31 x 127) >> 8 = 115).
    Dot(kCodeA, 32);
    // All four bytes start at 200, so the results also show that alpha is blended like the
    // colours, in the shadow as well as in the glyph.
    auto image = MakeImage(4, 4, 0xC8C8C8C8);
    renderer->DrawGlyphShadow(image.get(), 1, 1, kA, 0xFFFFFF);
    EXPECT_EQ(image->GetPixel(2, 2), 0x73737373u);
    // (200 x 128 + 255 x 127) >> 8 = 226, alpha too.
    EXPECT_EQ(image->GetPixel(1, 1), 0xE2E2E2E2u);
    // Packed 3-byte pixels: level 1 is skipped, others blend once.
    Dot(kCodeA, 1);
    auto packed = MakeImage(4, 1, 0);
    renderer->DrawGlyph24(packed.get(), 0, 0, kA, 0xFFFFFF);
    EXPECT_EQ(packed->GetPixel(0, 0), 0u);
    Dot(kCodeA, 64);
    renderer->DrawGlyph24(packed.get(), 1, 0, kA, 0x102030);
    // Pixel 1 occupies bytes 3-5: blue 0x30 -> 0x2F in byte 3, green and red
    // in bytes 4 and 5.
    EXPECT_EQ(packed->GetPixel(0, 0), 0x2F000000u);
    // The four bytes of this pixel are bytes 4 to 7 of the row: green 0x20 -> 0x1F is lowest, red
    // 0x10 -> 0x0F follows, and bytes 6 and 7 belong to packed pixel 2, which is not drawn.
    EXPECT_EQ(packed->GetPixel(1, 0), 0x00000F1Fu);
}

TEST_F(GlyphRendererTest, SetFontFailureShowsTheError) {
    // The record outlives a single test, so boxes from earlier ones would spoil the count below.
    platform::ClearRecordedMessageBoxes();
    fake.createError = 5;
    EXPECT_EQ(renderer->SetFont(22, 1), 0);
    auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "[5]");
    EXPECT_EQ(boxes[0].caption, "CreateFont");
    // The height is taken over even though no font was made. Advances then come from it alone: 22
    // for a two-byte character and 22 / 2 = 11 for a single byte, with nothing drawn.
    EXPECT_EQ(renderer->height, 22);
    auto image = MakeImage(8, 8, 0);
    EXPECT_EQ(renderer->DrawGlyph(image.get(), 0, 0, kA, 0xFFFFFF), 22);
    EXPECT_EQ(renderer->DrawGlyph(image.get(), 0, 0, "A", 0xFFFFFF), 11);
    EXPECT_EQ(image->GetPixel(0, 0), 0u);

    fake.createError = 0;
    EXPECT_NE(renderer->SetFont(22, 1), 0);
    EXPECT_EQ(fake.lastHeight, 22);
    EXPECT_TRUE(fake.lastVertical);
    EXPECT_NE(renderer->SetFont(13, 2), 0);  // anything but 1 is horizontal
    EXPECT_FALSE(fake.lastVertical);
    EXPECT_EQ(fake.fontsAlive, 1);  // each SetFont replaces the font
}

// The real font through the renderer.
class GlyphRendererRealFont : public ::testing::Test {
protected:
    // A null source selects the real font rather than leaving none.
    void SetUp() override { platform::SetGlyphSource(nullptr); }
};

// The three characters are laid side by side by their advances: 0, then 24, then 24 + 12 = 36. Ink
// at column 36 or beyond could only come from the space, and the cell is 24 rows high.
TEST_F(GlyphRendererRealFont, JapaneseAndLatinAdvances) {
    GlyphRenderer renderer(nullptr);
    ASSERT_NE(renderer.SetFont(24, 0), 0);
    auto image = MakeImage(64, 32, 0);
    EXPECT_EQ(renderer.DrawGlyph(image.get(), 0, 0, kA, 0xFFFFFF), 24);
    EXPECT_EQ(renderer.DrawGlyph(image.get(), 24, 0, "A", 0xFFFFFF), 12);
    EXPECT_EQ(renderer.DrawGlyph(image.get(), 36, 0, kSpace, 0xFFFFFF), 24);
    int inkA = 0, inkLatin = 0, full = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t p = image->GetPixel(x, y);
            if (p == 0) continue;
            ASSERT_LT(y, 24) << "ink below the cell";
            ASSERT_LT(x, 36) << "ink in the space";
            (x < 24 ? inkA : inkLatin)++;
            // 0xFEFEFEFE is what full coverage in white leaves, so this counts the solid inner
            // pixels as opposed to the soft edges.
            full += p == 0xFEFEFEFE;
            // Alpha and colour move together in white.
            ASSERT_EQ(Byte(p, 0), Byte(p, 3));
        }
    EXPECT_GT(inkA, 40);
    EXPECT_GT(inkLatin, 15);
    EXPECT_GT(full, 10);
}

TEST_F(GlyphRendererRealFont, VerticalFullStopSitsTopRight) {
    GlyphRenderer renderer(nullptr);
    // Mean position of the non-zero pixels, or (-1, -1) for a blank image. A blank image cannot
    // pass below: -1 fails hy > 11 in the horizontal case and vx > 11 in the vertical one.
    auto centre = [](Image& image) {
        long sx = 0, sy = 0, n = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x)
                if (image.GetPixel(x, y)) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        return std::pair<double, double>(n ? double(sx) / n : -1, n ? double(sy) / n : -1);
    };
    ASSERT_NE(renderer.SetFont(22, 0), 0);
    // The image is exactly one 22-pixel cell, so 11 is its middle in both directions.
    auto h = MakeImage(22, 22, 0);
    renderer.DrawGlyphNoClear(h.get(), 0, 0, "\x81\x42", 0xFFFFFF);
    ASSERT_NE(renderer.SetFont(22, 1), 0);
    auto v = MakeImage(22, 22, 0);
    EXPECT_EQ(renderer.DrawGlyphNoClear(v.get(), 0, 0, "\x81\x42", 0xFFFFFF), 22);
    auto [hx, hy] = centre(*h);
    auto [vx, vy] = centre(*v);
    EXPECT_LT(hx, 11);
    EXPECT_GT(hy, 11);
    EXPECT_GT(vx, 11);
    EXPECT_LT(vy, 11);
}

}  // namespace

#include "app/LifecycleSteps.h"

namespace {

// Creation alone must set the default font, 24 high and horizontal, without a SetFont call from
// here. The fake is installed first so that this font comes from it and is counted.
TEST(GlyphRendererLifecycle, WindowCreateOrderMakesTheDefaultFont) {
    platform::FakeGlyphSource fake;
    platform::SetGlyphSource(&fake);
    CreateGlyphRenderer(nullptr);
    ASSERT_NE(gGlyphRenderer, nullptr);
    EXPECT_EQ(gGlyphRenderer->height, 24);
    EXPECT_EQ(gGlyphRenderer->vertical, 0);
    EXPECT_EQ(fake.lastHeight, 24);
    EXPECT_FALSE(fake.lastVertical);
    EXPECT_EQ(fake.fontsAlive, 1);
    DeleteGlyphRenderer();
    EXPECT_EQ(gGlyphRenderer, nullptr);
    // Deleting the renderer has to release its font too, not just clear the global pointer.
    EXPECT_EQ(fake.fontsAlive, 0);
    // The fake is a local of this test, so the source must not keep pointing at it after the
    // return.
    platform::SetGlyphSource(nullptr);
}

}  // namespace
