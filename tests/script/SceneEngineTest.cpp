/*
 * Checks the scene engine as an object: the values it starts with, the pictures its constructor
 * loads, what its destruction frees, and a run of the demo's first script. Small pictures are
 * generated in memory and written to the test's game folder, while the last test reads a generated
 * demo folder and is skipped when there is none. The window pictures and image slots are globals,
 * so the order of writing files, building the engine and deleting it matters throughout.
 */
#include <cstring>
#include <filesystem>

#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "tests/support/ScriptTestGame.h"
#include "tools/lib/FileIo.h"

namespace {

// A 32-bit bottom-up BMP of w x h pixels, pixel (x, y) = f(x, y) as 0xAARRGGBB.
template <typename F>
std::vector<uint8_t> Bmp32(int w, int h, F f) {
    // The pixels start after a 14-byte file header and a 40-byte info header, at 54. Four bytes
    // per pixel make each row a multiple of four, so no row padding is needed. The 3 x 2 picture
    // takes 54 + 24 = 78 bytes.
    std::vector<uint8_t> b(54 + size_t(w) * h * 4, 0);
    auto le32 = [&](size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> (8 * k));
    };
    b[0] = 'B';
    b[1] = 'M';
    le32(2, uint32_t(b.size()));
    le32(10, 54);
    le32(14, 40);
    le32(18, uint32_t(w));
    le32(22, uint32_t(h));
    b[26] = 1;
    b[28] = 32;
    size_t at = 54;
    // A positive height means that the bottom row is stored first.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x, at += 4) le32(at, f(x, y));
    return b;
}

// Puts the bytes together in the order Bmp32 writes them, lowest first, so results compare
// directly with its 0xAARRGGBB values.
uint32_t PixelOf(Image* image, int x, int y) {
    const uint8_t* p = image->ReadPixelAddress(x, y);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

using SceneEngineRecord = ScriptTest;

// Needs an engine that has not run a script yet, since scripts change many of these fields.
TEST_F(SceneEngineRecord, FreshObjectStartsAtZeroWithItsFewConstants) {
    EXPECT_EQ(engine->platesVisible, 1);
    EXPECT_EQ(engine->particleLevel, 1);
    EXPECT_EQ(engine->sceneRect, (Rect32{0, 0, 800, 600}));
    EXPECT_EQ(engine->currentMessage, nullptr);
    EXPECT_EQ(engine->speakerName, nullptr);
    EXPECT_EQ(engine->bgmName, nullptr);
    EXPECT_EQ(engine->inferenceTextPage, nullptr);
    EXPECT_EQ(engine->scriptBuffer, nullptr);
    for (char* text : engine->choiceTexts) EXPECT_EQ(text, nullptr);
    for (int32_t v : engine->variables) EXPECT_EQ(v, 0);
    EXPECT_EQ(engine->windowStyle, 0);
    EXPECT_EQ(engine->skipMode, 0);
    EXPECT_EQ(engine->autoMode, 0);
    EXPECT_EQ(engine->modeStep, 0);

    // Button geometry and the press-marker tables.
    EXPECT_EQ(gWindowButtonHotRects[1], (Rect32{740, 464, 779, 480}));
    EXPECT_EQ(gWindowButtonCellRects[10].left, 728);
    EXPECT_EQ(gWindowButtonCellRects[10].top, 400);
    EXPECT_EQ(gWindowPartCells[10].x, 472);
    EXPECT_EQ(gWindowPartCells[7].width, 16);
    EXPECT_EQ(gFullScreenButtonHotRects[9], (Rect32{757, 377, 773, 388}));
    EXPECT_EQ(gFullScreenButtonCells[6].height, 42);
    // The x, y and alpha arrays of the path share one index, the frame number, so an entry added
    // to or removed from one of them has to be matched in the others.
    EXPECT_EQ(engine->cursorPathX[0], 513);
    EXPECT_EQ(engine->cursorPathY[38], 435);
    EXPECT_EQ(engine->cursorPathAlpha[4], 196);
    EXPECT_EQ(engine->cursorPathAlpha[32], 255);
    EXPECT_EQ(engine->cursorPathAlpha[33], 224);
    // Frame 39 of the skip marker: x 445, y 478, opacity 0.
    EXPECT_EQ(engine->cursorPathX[39], 445);
    EXPECT_EQ(engine->cursorPathY[39], 478);
    EXPECT_EQ(engine->cursorPathAlpha[39], 0);
    EXPECT_EQ(engine->bounceY[10], 475);
    EXPECT_EQ(engine->bounceY[33], 478);
    EXPECT_EQ(engine->bounceAlpha[7], 224);
    EXPECT_EQ(engine->bounceAlpha[23], 255);
    EXPECT_EQ(engine->bounceAlpha[25], 198);
}

TEST_F(SceneEngineRecord, TextLayerIsACopyOfItsTemplate) {
    delete gSceneManager;  // rebuild the engine over a folder with pictures
    // The constructor loads the pictures, so both files must exist before the new engine is made.
    // Each pixel gets its own value from x * 16 + y, which makes swapped rows or columns show up:
    // pixel (2, 1) holds 33.
    game.Write("system/window_w.bmp", Bmp32(3, 2, [](int x, int y) { return 0x80000000u | uint32_t(x * 16 + y); }));
    game.Write("system/win_name.bmp", Bmp32(5, 4, [](int, int) { return 0xFF102030u; }));
    gSceneManager = new SceneManager(nullptr, nullptr);
    engine = gSceneEngine = new SceneEngine(nullptr);
    ASSERT_NE(gTextLayerImage, nullptr);
    EXPECT_EQ(gTextLayerImage->Width(), 3);
    EXPECT_EQ(gTextLayerImage->Height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(PixelOf(gTextLayerImage, x, y), PixelOf(gTextLayerTemplate, x, y));
    EXPECT_EQ(PixelOf(gTextLayerImage, 2, 1) & 0xFF, 2u * 16 + 1);
    EXPECT_EQ(gNamePlateCopyImage->Width(), 5);
    // A missing picture leaves an empty picture object.
    ASSERT_NE(gWindowBaseImage, nullptr);
    EXPECT_EQ(gWindowBaseImage->Width(), 0);
    ASSERT_NE(gSpriteWorkImage, nullptr);
    EXPECT_EQ(gSpriteWorkImage->Width(), 800);
    // The last pixel shows that the clearing reaches the far corner; the mask leaves alpha out of
    // the comparison.
    EXPECT_EQ(PixelOf(gSpriteWorkImage, 799, 599) & 0xFFFFFF, 0u);
}

// Slots 65 and 66 go with the engine, while 0, 1 and 64 stay filled and are freed by the test. A
// choice text and a current message are set as well, so the destruction runs with both present.
TEST_F(SceneEngineRecord, DestructionDeletesWorkSlotsOnly) {
    for (int slot : {0, 1, 64, 65, 66}) gImageSlots[slot] = new Image();
    engine->choiceTexts[2] = new char[4]();
    engine->SetCurrentMessage("abc");
    delete gSceneManager;
    gSceneManager = nullptr;
    EXPECT_EQ(gImageSlots[65], nullptr);
    EXPECT_EQ(gImageSlots[66], nullptr);
    for (int slot : {0, 1, 64}) {
        EXPECT_NE(gImageSlots[slot], nullptr) << slot;
        DeleteImageSlot(slot);
    }
    EXPECT_EQ(gTextLayerImage, nullptr);
    EXPECT_EQ(gSpriteWorkImage, nullptr);
    gSceneManager = new SceneManager(nullptr, nullptr);  // for TearDown
}

// The demo's first script: counts three clues, takes the case and hands
// over to chapter one.
TEST_F(SceneEngineRecord, DemoStartScriptSetsItsVariablesAndChangesScript) {
    auto text = tooling::ReadWholeFile(std::filesystem::path(SORVANE_SOURCE_DIR) / "demo/scripts/start.txt");
    ASSERT_TRUE(text);
    Install("start.s", std::string(text->begin(), text->end()));
    // The script change at the end loads this file; without it a box would be shown and the last
    // check would fail.
    Install("story01.s", "EndScript\n");
    ASSERT_NE(engine->LoadScript("start.s"), nullptr);
    int frames = 0;
    // The limit of 200 steps ends the loop if the script never reaches its change, and the name
    // check below then fails.
    while (std::strcmp(gSceneManager->scriptName, "story01.s") != 0 && frames++ < 200) {
        gSceneManager->mode = GameMode::RunScript;  // every message hands back at once
        engine->StepScript();
        ASSERT_EQ(engine->scriptStopped, 0) << Boxes();
    }
    EXPECT_STREQ(gSceneManager->scriptName, "story01.s");
    EXPECT_EQ(engine->variables[10], 3);
    EXPECT_EQ(engine->variables[11], 3);
    EXPECT_EQ(engine->variables[12], 1);
    EXPECT_EQ(engine->variables[13], 1);
    EXPECT_EQ(Boxes(), 0u);
    // The script shows the office: its pictures are the test's to free.
    for (int slot = 0; slot < kImageSlotCount; ++slot) DeleteImageSlot(slot);
}

// The generated demo folder holds every message-window picture, at the
// sizes their cells need.
TEST(DemoWindowPictures, AllNineteenLoadWithTheirCellSizes) {
    std::filesystem::path demo = std::filesystem::path(SORVANE_BINARY_DIR) / "demo-game";
    if (!std::filesystem::exists(demo / "system.dat")) GTEST_SKIP() << "demo folder not generated";
    platform::SetGameFolder(demo);
    // Folder paths left by earlier tests in the same process are cleared before the engine looks
    // for its pictures.
    for (std::string& p : gResourceFolderPaths) p.clear();
    gBaseDirectory.clear();
    SceneEngine* e = new SceneEngine(nullptr);
    Image* pictures[] = {gWindowBaseImage, gTextLayerTemplate, gWindowFrameImage, gSpeakerNameCellsImage,
                         gNamePlateFrameImage, gNamePlateBaseImage, gAreaPlateFrameImage, gAreaPlateBaseImage,
                         gDayCellsImage, gAreaCellsImage, gAreaPlateMarkImage, gButtonBarImage, gWindowPartsImage,
                         gClickWaitIconImage, gClickWaitCellsImage, gChoiceBaseImage, gIconImage, gInlineIconImage,
                         gChoicePartsImage};
    // A picture that fails to load still leaves an object of width 0, so the width is what proves
    // the loading.
    for (Image* p : pictures) {
        ASSERT_NE(p, nullptr);
        EXPECT_GT(p->Width(), 0);
    }
    EXPECT_EQ(gTextLayerImage->Width(), 800);
    EXPECT_EQ(gTextLayerImage->Height(), 120);
    EXPECT_EQ(gClickWaitIconImage->Width(), 8 * 60);
    EXPECT_EQ(gClickWaitCellsImage->Width(), 5 * 28);
    EXPECT_EQ(gChoicePartsImage->Width(), 507);
    EXPECT_EQ(gChoicePartsImage->Height(), 3 * 72);
    EXPECT_EQ(gInlineIconImage->Width(), 100 * 24);
    // From here on the sizes are lower bounds, set by the cell furthest out: 49 names at ten per
    // column need five columns, or 640 pixels. Larger pictures are accepted.
    EXPECT_GE(gWindowPartsImage->Width(), 536 + 64);
    EXPECT_GE(gSpeakerNameCellsImage->Width(), 5 * 128);  // 49 names, ten cells per column
    EXPECT_GE(gIconImage->Height(), 472 + 50);
    EXPECT_GE(gAreaCellsImage->Width(), 8 * 190);  // area 77
    delete e;
}

}  // namespace
