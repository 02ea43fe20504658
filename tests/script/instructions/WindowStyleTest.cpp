// The window style instructions: the picture set and font each style loads,
// the text layer it builds, and what the next message draws into it.

#include "tests/support/InstructionFixture.h"

#include "graphics/GlyphRenderer.h"
#include "platform/GlyphFake.h"

namespace {

class WindowStyles : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        // Each picture of a set has a size of its own, so that a test can
        // tell which file each global holds.
        WritePicture("system/window.bmp", 800, 120, 0x101010);
        WritePicture("system/window_w.bmp", 700, 110, 0);
        WritePicture("system/window_p.bmp", 64, 32, 0x202020);
        WritePicture("system/click_wait01.bmp", 24, 24, 0x303030);
        WritePicture("system/window2.bmp", 800, 600, 0x404040);
        WritePicture("system/window2_w.bmp", 780, 580, 0x505050, true);
        WritePicture("system/window2_p.bmp", 66, 33, 0x606060);
        WritePicture("system/click_wait03.bmp", 26, 26, 0x707070);
        WritePicture("system/window3.bmp", 800, 90, 0x808080);
        WritePicture("system/window_p3.bmp", 68, 34, 0x909090);
        glyphs.SetSolidGlyph(0x82A0u, 2, 2, 64, 24);
        platform::SetGlyphSource(&glyphs);
        gGlyphRenderer = new GlyphRenderer(nullptr);
    }
    void TearDown() override {
        delete gGlyphRenderer;
        gGlyphRenderer = nullptr;
        platform::SetGlyphSource(nullptr);
        InstructionFixture::TearDown();
    }
    static int W(Image* image) { return image ? image->Width() : -1; }
    static int H(Image* image) { return image ? image->Height() : -1; }
    platform::FakeGlyphSource glyphs;
};

TEST_F(WindowStyles, EachStylesPicturesFontAndMode) {
    struct Case {
        int style;
        int baseW, baseH, templateW, partsW, clickW, textW, textH;
        int fontHeight;
        GameMode mode;
    } cases[] = {
        {0, 800, 120, 700, 64, 24, 800, 120, 24, GameMode::RunScript},
        {1, 800, 600, 780, 66, 26, 800, 600, 22, GameMode::ShowMessageWindow},
        {2, 800, 90, 0, 68, 26, 0, 0, 22, GameMode::RunScript},
        {5, 800, 120, 700, 64, 24, 0, 0, 24, GameMode::RunScript},
        {10, 800, 120, 700, 64, 24, 800, 120, 24, GameMode::RunScript},
        {7, 800, 120, 700, 64, 24, 0, 0, 24, GameMode::RunScript},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        manager->dirtyRect = {};
        Run("SetWindowStyle " + std::to_string(c.style));
        EXPECT_EQ(engine->windowStyle, c.style);
        EXPECT_EQ(W(gWindowBaseImage), c.baseW);
        EXPECT_EQ(H(gWindowBaseImage), c.baseH);
        EXPECT_EQ(W(gTextLayerTemplate), c.templateW);
        EXPECT_EQ(W(gWindowPartsImage), c.partsW);
        EXPECT_EQ(W(gClickWaitCellsImage), c.clickW);
        EXPECT_EQ(W(gTextLayerImage), c.textW);
        EXPECT_EQ(H(gTextLayerImage), c.textH);
        EXPECT_EQ(gGlyphRenderer->height, c.fontHeight);
        EXPECT_EQ(manager->mode, c.mode);
        EXPECT_EQ(manager->dirtyRect.right, c.style == 1 ? 800 : 0);
    }
}

TEST_F(WindowStyles, FullScreenStyleCopiesTheScreenAndStartsAPage) {
    gImageSlots[64]->FillRect(0, 0, 800, 600, 0x123456);
    engine->penX = 5;
    engine->lineCount = 3;
    Run("SetWindowStyle 1");
    EXPECT_EQ(Rgb(gImageSlots[66], 799, 599), 0x123456u);
    EXPECT_EQ(engine->penX, 680);
    EXPECT_EQ(engine->lineCount, 0);
    // The text layer: colour 0 over the template's size, the template laid over it.
    EXPECT_EQ(Rgb(gTextLayerImage, 779, 579), 0x505050u);
    EXPECT_EQ(Rgb(gTextLayerImage, 780, 0), 0u);

    // The full-screen window over the next picture.
    engine->messageWindowShown = 0;
    Run("FillLayer 1, 0x00000080\nRefreshWindow");
    EXPECT_EQ(Rgb(gImageSlots[66], 0, 0), 0x000080u);
    ASSERT_NE(gWindowCopyImage, nullptr);
    EXPECT_EQ(Rgb(gWindowCopyImage, 0, 0), 0x000080u);
    EXPECT_EQ(engine->windowRedrawPending, 1);

    // The page clear puts the clean copy back into the scene.
    gImageSlots[0]->FillRect(0, 0, 800, 600, 0xFFFFFF);
    gSystemData.windowTransparency = 100;  // opacity 0: the base is not drawn
    engine->penX = 100;
    Run("RedrawWindow");
    EXPECT_EQ(Rgb(gImageSlots[0], 400, 300), 0x000080u);
    EXPECT_EQ(engine->penX, 680);
}

TEST_F(WindowStyles, HidePlatesAndPageClearInTheBottomStyle) {
    Run("SetWindowStyle 0");
    gTextLayerImage->FillRect(0, 0, 800, 120, 0xABCDEF);
    Image* base = gWindowBaseImage;
    Image* scene = gImageSlots[0];
    Run("RedrawWindow");
    EXPECT_EQ(Rgb(gTextLayerImage, 0, 0), 0u);           // the template's pixels
    EXPECT_EQ(Rgb(gTextLayerImage, 750, 0), 0xABCDEFu);  // outside the template's size
    EXPECT_EQ(gWindowBaseImage, base);
    EXPECT_EQ(gImageSlots[0], scene);

    Run("SetPlatesVisible 0\nHideWindow 450");
    EXPECT_EQ(engine->platesVisible, 0);
    EXPECT_EQ(engine->effectDuration, 450);
    EXPECT_EQ(engine->penX, 680);
    EXPECT_EQ(manager->mode, GameMode::HideMessageWindow);
}

TEST_F(WindowStyles, NextMessageTypesIntoTheNewStylesLayer) {
    Run("SetWindowStyle 2\nSetWindowStyle 0");
    gSystemData.textSpeed = 100;
    tooling::AssembleResult r = tooling::AssembleScript("ShowMessage \"あ\"\nEndScript\n");
    ASSERT_TRUE(r.ok);
    auto stored = ScriptFile::Complemented(r.bytes);
    ASSERT_TRUE(engine->InstallScript("m.s", stored.data(), stored.size()));
    engine->StepScript();
    for (int i = 0; i < 3; ++i) engine->TypeMessageWindowed(engine->currentMessage);
    // The first character at the first pen position of the bottom window, in
    // the 24-pixel font: white blended twice.
    EXPECT_EQ(gGlyphRenderer->height, 24);
    uint32_t px;
    std::memcpy(&px, gTextLayerImage->ReadPixelAddress(52, 34), 4);
    EXPECT_EQ(px, 0xFEFEFEFEu);
}

}  // namespace
