// The typer draws into the real text layer through the glyph renderer and the
// blend routines: pixels at the worked-out pen positions, the inline icon's
// cell, and the ruby reading in the small font.

#include "tests/support/MessageFixture.h"

#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "platform/GlyphFake.h"

namespace {

class TextLayer : public MessageFixture {
protected:
    void SetUp() override {
        MessageFixture::SetUp();
        // Solid 2 x 2 glyphs at full coverage, advancing 24 (full width) or
        // 12, placed ascent rows below the cell top (ascent 18 at height 24).
        for (uint32_t code : {0x82A0u, 0x82A2u, 0x82A9u}) glyphs.SetSolidGlyph(code, 2, 2, 64, 24);
        glyphs.SetSolidGlyph('A', 2, 2, 64, 12);
        platform::SetGlyphSource(&glyphs);
        gGlyphRenderer = new GlyphRenderer(nullptr);
        gGlyphRenderer->SetFont(24, 0);
        delete gTextLayerTemplate;
        gTextLayerTemplate = new Image();
        gTextLayerTemplate->Create(nullptr, 800, 120, 32);
        delete gTextLayerImage;
        gTextLayerImage = new Image();
        gTextLayerImage->Create(nullptr, 800, 120, 32);
        delete gInlineIconImage;
        gInlineIconImage = new Image();
        gInlineIconImage->Create(nullptr, 240, 24, 32);
        gInlineIconImage->FillRect(3 * 24, 0, 24, 24, 0x3366CC);
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 240; ++x) gInlineIconImage->PixelAddress(x, y)[3] = 255;
        gSystemData.textSpeed = 100;
    }
    void TearDown() override {
        delete gGlyphRenderer;
        gGlyphRenderer = nullptr;
        platform::SetGlyphSource(nullptr);
        MessageFixture::TearDown();
    }
    uint32_t Layer(int x, int y) { return *reinterpret_cast<const uint32_t*>(gTextLayerImage->ReadPixelAddress(x, y)); }
    void TypeAll() {
        for (int i = 0; i < 3; ++i) Frame();
        ASSERT_EQ(engine->modeStep, 3);
    }
    platform::FakeGlyphSource glyphs;
};

TEST_F(TextLayer, CharactersIconAndBreakAtTheirPixels) {
    ShowMessage(Sj("あ") + "A" + Sj("∫") + "03" + Sj("＄い"));
    TypeAll();
    // White at full coverage, blended twice by each of the two drawings:
    // every byte ends at 254, alpha included.
    EXPECT_EQ(Layer(52, 16 + 18), 0xFEFEFEFEu);
    EXPECT_EQ(Layer(76, 16 + 18), 0xFEFEFEFEu);   // 'A' after the 24-pixel advance
    EXPECT_EQ(Layer(54, 16 + 18), 0u);            // the glyph is 2 pixels wide
    EXPECT_EQ(Layer(88 + 2, 16), 0xFF3366CCu);    // icon cell 3 at pen x + 2, laid over the empty layer
    EXPECT_EQ(Layer(88 + 2 + 23, 16 + 23), 0xFF3366CCu);
    EXPECT_EQ(Layer(52, 16 + 35 + 18), 0xFEFEFEFEu);  // the character after the forced break
    EXPECT_EQ(engine->penX, 52 + 24);
    EXPECT_EQ(engine->penY, 16 + 35);
    EXPECT_EQ(engine->lineCount, 1);
}

TEST_F(TextLayer, RubyReadingIsCentredInTheSmallFont) {
    // Base of two full-width characters (48 pixels) and a reading of three
    // (6 bytes): x = 52 + 24 - 3 x 6 = 58, y = pen y - 12 + 2.
    std::string text = "<";
    text += Sj("ああ") + "<" + Sj("かかか") + ">";
    ShowMessage(text);
    glyphs.requests.clear();
    TypeAll();
    bool sawSmall = false;
    for (const auto& r : glyphs.requests)
        if (r.code == 0x82A9 && r.height == 12) sawSmall = true;
    EXPECT_TRUE(sawSmall);
    EXPECT_EQ(gGlyphRenderer->height, 24) << "the font goes back to 24 after the reading";
    const int ascent12 = 9;
    EXPECT_EQ(Layer(58, 16 - 12 + 2 + ascent12), 0xFEFEFEFEu);
    EXPECT_EQ(Layer(58 + 24, 16 - 12 + 2 + ascent12), 0xFEFEFEFEu);  // readings advance by their own glyphs
}

TEST_F(TextLayer, SizeCommandChangesTheFont) {
    ShowMessage("#s30#" + Sj("あ"));
    TypeAll();
    EXPECT_EQ(engine->textSize, 30);
    EXPECT_EQ(gGlyphRenderer->height, 30);
}

}  // namespace
