// The FreeType glyph source on the installed Japanese font.

#include <gtest/gtest.h>

#include <vector>

#include "platform/Glyph.h"

namespace {

using platform::GlyphFormat;
using platform::GlyphMetrics;
using platform::GlyphResult;

struct Rendered {
    GlyphResult result;
    GlyphMetrics m;
    std::vector<uint8_t> bitmap;
    int maxLevel = 0;
};

Rendered Render(platform::GlyphFont& font, uint32_t code, GlyphFormat format = GlyphFormat::Gray8,
                size_t size = 65536) {
    Rendered r;
    r.bitmap.assign(size, 0xEE);
    r.result = font.Render(code, format, r.bitmap.data(), size, r.m);
    if (r.result == GlyphResult::Ok) {
        int pitch = platform::GlyphPitch(r.m.blackBoxWidth);
        for (int y = 0; y < r.m.blackBoxHeight; ++y)
            for (int x = 0; x < r.m.blackBoxWidth; ++x)
                r.maxLevel = std::max<int>(r.maxLevel, r.bitmap[static_cast<size_t>(y) * pitch + x]);
    }
    return r;
}

TEST(GlyphSource, CoverageLevels) {
    struct Case {
        uint8_t coverage;
        int gray8, gray4;
    } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {7, 2, 0}, {8, 2, 1}, {128, 32, 8}, {254, 64, 16}, {255, 64, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::CoverageToLevel(c.coverage, GlyphFormat::Gray8), c.gray8) << int(c.coverage);
        EXPECT_EQ(platform::CoverageToLevel(c.coverage, GlyphFormat::Gray4), c.gray4) << int(c.coverage);
    }
    EXPECT_EQ(platform::GlyphPitch(1), 4);
    EXPECT_EQ(platform::GlyphPitch(8), 8);
    EXPECT_EQ(platform::GlyphPitch(9), 12);
}

TEST(GlyphSource, HorizontalAdvancesAndInk) {
    int error = -1;
    auto font = platform::GetGlyphSource().CreateFont(24, false, &error);
    ASSERT_TRUE(font) << "error " << error;
    EXPECT_EQ(error, 0);
    EXPECT_EQ(font->Height(), 24);
    EXPECT_GT(font->Ascent(), 12);
    EXPECT_LT(font->Ascent(), 24);

    Rendered a = Render(*font, 0x82A0);  // あ
    ASSERT_EQ(a.result, GlyphResult::Ok);
    EXPECT_EQ(a.m.cellIncX, 24);
    EXPECT_GT(a.m.blackBoxWidth, 10);
    EXPECT_GT(a.m.blackBoxHeight, 10);
    EXPECT_LE(a.m.blackBoxWidth, 24);
    EXPECT_EQ(a.maxLevel, 64);
    // The black box lies inside the cell.
    EXPECT_GE(a.m.originX, 0);
    EXPECT_LE(a.m.originY, font->Ascent());
    EXPECT_GE(font->Ascent() - a.m.originY + a.m.blackBoxHeight, 12);
    EXPECT_LE(font->Ascent() - a.m.originY + a.m.blackBoxHeight, 24);

    Rendered latin = Render(*font, 'A');
    ASSERT_EQ(latin.result, GlyphResult::Ok);
    EXPECT_EQ(latin.m.cellIncX, 12);
    EXPECT_GT(latin.m.blackBoxWidth, 0);

    Rendered gray4 = Render(*font, 0x82A0, GlyphFormat::Gray4);
    ASSERT_EQ(gray4.result, GlyphResult::Ok);
    EXPECT_EQ(gray4.maxLevel, 16);

    // Half-width katakana ア (0xB1) is single-byte and half-width.
    EXPECT_EQ(Render(*font, 0xB1).m.cellIncX, 12);

    // The space has no ink and still advances.
    Rendered space = Render(*font, ' ');
    EXPECT_EQ(space.result, GlyphResult::Ok);
    EXPECT_EQ(space.m.blackBoxWidth, 0);
    EXPECT_EQ(space.m.cellIncX, 12);
}

TEST(GlyphSource, OddHeightsHaveHalfHeightCharacterWidth) {
    auto font = platform::GetGlyphSource().CreateFont(13, false, nullptr);
    ASSERT_TRUE(font);
    EXPECT_EQ(Render(*font, 'A').m.cellIncX, 6);
    EXPECT_EQ(Render(*font, 0x82A0).m.cellIncX, 12);
}

TEST(GlyphSource, VerticalAlternatesAndTurnedHalfWidth) {
    auto horizontal = platform::GetGlyphSource().CreateFont(24, false, nullptr);
    auto vertical = platform::GetGlyphSource().CreateFont(24, true, nullptr);
    ASSERT_TRUE(horizontal && vertical);

    // The ideographic full stop sits at the bottom left of a horizontal cell
    // and at the top right of a vertical one.
    Rendered h = Render(*horizontal, 0x8142);  // 。
    Rendered v = Render(*vertical, 0x8142);
    ASSERT_EQ(h.result, GlyphResult::Ok);
    ASSERT_EQ(v.result, GlyphResult::Ok);
    EXPECT_LT(h.m.originX, 8);
    EXPECT_LT(h.m.originY, 8);
    EXPECT_GT(v.m.originX, 10);
    EXPECT_GT(v.m.originY, 12);

    // The long vowel mark turns into a vertical bar: taller than wide.
    Rendered hb = Render(*horizontal, 0x815B);  // ー
    Rendered vb = Render(*vertical, 0x815B);
    EXPECT_GT(hb.m.blackBoxWidth, hb.m.blackBoxHeight);
    EXPECT_GT(vb.m.blackBoxHeight, vb.m.blackBoxWidth);

    // あ has no vertical form and stays as it is.
    Rendered ha = Render(*horizontal, 0x82A0), va = Render(*vertical, 0x82A0);
    EXPECT_EQ(ha.m.blackBoxWidth, va.m.blackBoxWidth);
    EXPECT_EQ(ha.m.blackBoxHeight, va.m.blackBoxHeight);
    EXPECT_EQ(ha.bitmap, va.bitmap);

    // A half-width letter lies on its side: its box turns, and it stays
    // inside the 24-pixel-wide column, below the cell's top.
    Rendered hl = Render(*horizontal, 'L'), vl = Render(*vertical, 'L');
    ASSERT_EQ(vl.result, GlyphResult::Ok);
    EXPECT_NEAR(vl.m.blackBoxWidth, hl.m.blackBoxHeight, 1);
    EXPECT_NEAR(vl.m.blackBoxHeight, hl.m.blackBoxWidth, 1);
    EXPECT_GE(vl.m.originX, 0);
    EXPECT_LE(vl.m.originX + vl.m.blackBoxWidth, 24);
    EXPECT_GE(vertical->Ascent() - vl.m.originY, 0);
    EXPECT_EQ(vl.m.cellIncX, 12);
}

TEST(GlyphSource, TooLargeAndUnrenderable) {
    auto huge = platform::GetGlyphSource().CreateFont(400, false, nullptr);
    ASSERT_TRUE(huge);
    Rendered big = Render(*huge, 0x82A0);
    EXPECT_EQ(big.result, GlyphResult::TooLarge);
    EXPECT_EQ(big.m.cellIncX, 400);
    EXPECT_GT(big.m.blackBoxWidth * big.m.blackBoxHeight, 65536);
    for (size_t i = 0; i < 65536; ++i) ASSERT_EQ(big.bitmap[i], 0xEE);

    auto font = platform::GetGlyphSource().CreateFont(24, false, nullptr);
    // 0x8540 is not a character of code page 932.
    Rendered none = Render(*font, 0x8540);
    EXPECT_EQ(none.result, GlyphResult::Failed);
    EXPECT_EQ(none.m.cellIncX, 24);

    int error = 0;
    EXPECT_FALSE(platform::GetGlyphSource().CreateFont(0, false, &error));
    EXPECT_NE(error, 0);
}

TEST(GlyphSource, CachedGlyphsAreTheRenderedOnes) {
    // Kana, kanji, punctuation, a Latin letter, a half-width katakana, a code
    // that is no character, and an ideograph too large for a small buffer.
    const uint32_t codes[] = {0x82A0, 0x8EE8, 0x8142, 0x8149, 'g', 0xB1, 0x8540};
    for (int height : {16, 24, 25}) {
        for (bool vertical : {false, true}) {
            auto font = platform::GetGlyphSource().CreateFont(height, vertical, nullptr);
            ASSERT_TRUE(font);
            for (GlyphFormat format : {GlyphFormat::Gray8, GlyphFormat::Gray4}) {
                for (uint32_t code : codes) {
                    SCOPED_TRACE(testing::Message() << "height " << height << " vertical " << vertical << " code "
                                                    << std::hex << code);
                    platform::SetGlyphCacheEnabled(false);
                    const Rendered plain = Render(*font, code, format);
                    const Rendered plainSmall = Render(*font, code, format, 64);
                    platform::SetGlyphCacheEnabled(true);
                    // The first draw fills the cache, the second reads it;
                    // a font made afterwards shares it.
                    auto again = platform::GetGlyphSource().CreateFont(height, vertical, nullptr);
                    for (platform::GlyphFont* f : {font.get(), font.get(), again.get()}) {
                        const Rendered cached = Render(*f, code, format);
                        EXPECT_EQ(cached.result, plain.result);
                        EXPECT_EQ(cached.m.blackBoxWidth, plain.m.blackBoxWidth);
                        EXPECT_EQ(cached.m.blackBoxHeight, plain.m.blackBoxHeight);
                        EXPECT_EQ(cached.m.originX, plain.m.originX);
                        EXPECT_EQ(cached.m.originY, plain.m.originY);
                        EXPECT_EQ(cached.m.cellIncX, plain.m.cellIncX);
                        EXPECT_TRUE(cached.bitmap == plain.bitmap);
                        // A buffer too small for the bitmap: too large, and untouched.
                        const Rendered small = Render(*f, code, format, 64);
                        EXPECT_EQ(small.result, plainSmall.result);
                        EXPECT_TRUE(small.bitmap == plainSmall.bitmap);
                    }
                }
            }
        }
    }
    // The two sizes and directions keep apart: the same character differs.
    auto a = platform::GetGlyphSource().CreateFont(16, false, nullptr);
    auto b = platform::GetGlyphSource().CreateFont(24, false, nullptr);
    EXPECT_NE(Render(*a, 0x82A0).m.blackBoxHeight, Render(*b, 0x82A0).m.blackBoxHeight);
}

}  // namespace

TEST(GlyphSource, AGlyphLargerThanTheCacheBoundIsNeverKept) {
    platform::SetGlyphCacheEnabled(true);  // starts empty
    auto small = platform::GetGlyphSource().CreateFont(24, false, nullptr);
    ASSERT_TRUE(small);
    ASSERT_EQ(Render(*small, 0x8EE8).result, GlyphResult::Ok);
    const size_t kept = platform::GlyphCacheBytes();
    EXPECT_GT(kept, 0u);
    // A kanji 4000 pixels high: its bitmap alone is larger than the bound.
    auto huge = platform::GetGlyphSource().CreateFont(4000, false, nullptr);
    ASSERT_TRUE(huge);
    const size_t room = size_t(32) << 20;
    const Rendered first = Render(*huge, 0x8EE8, GlyphFormat::Gray8, room);
    ASSERT_EQ(first.result, GlyphResult::Ok);
    ASSERT_GT(size_t(platform::GlyphPitch(first.m.blackBoxWidth)) * size_t(first.m.blackBoxHeight),
              platform::kGlyphCacheLimitBytes);
    // Not kept, and the glyphs kept before it stay: the cache is neither
    // above its bound nor emptied for a glyph it will not hold.
    EXPECT_EQ(platform::GlyphCacheBytes(), kept);
    const Rendered again = Render(*huge, 0x8EE8, GlyphFormat::Gray8, room);
    EXPECT_EQ(again.result, GlyphResult::Ok);
    EXPECT_TRUE(again.bitmap == first.bitmap);
    EXPECT_EQ(platform::GlyphCacheBytes(), kept);
}
