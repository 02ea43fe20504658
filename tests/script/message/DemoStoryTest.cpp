// The demo story runs through the interpreter and the typer: every page is
// typed whole, the speaker plates match, the backlog holds each message once.

#include "tests/support/MessageFixture.h"

#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "platform/HostPath.h"
#include "resource/ResourceFolders.h"
#include "script/message/SpeakerNameTable.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

using DemoStory = MessageFixture;

TEST_F(DemoStory, TypesEveryPageWithPlates) {
    const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "demo-game";
    if (!std::filesystem::exists(game / "script.dat")) GTEST_SKIP() << "demo game not generated";
    platform::SetGameFolder(game);
    ResourceFolders::SetPath(ResourceKind::Script, platform::VirtualCurrentDirectory());
    ASSERT_NE(engine->LoadScript("story01.s"), nullptr);
    manager->mode = GameMode::RunScript;
    gSystemData.textSpeed = 100;

    std::vector<uint8_t> plates;
    int messages = 0;
    for (int frame = 0; frame < 5000 && messages < 8; ++frame) {
        platform::AdvanceClock(16);
        switch (manager->mode) {
        case GameMode::RunScript: engine->StepScript(); break;
        case GameMode::Message:
            engine->TypeMessageWindowed(engine->currentMessage);
            if (engine->modeStep == 3) {
                plates.push_back(engine->speakerIndex);
                EXPECT_EQ(engine->textPos, int(std::strlen(engine->currentMessage)));
                ++messages;
                input->click = 1;
                engine->TypeMessageWindowed(engine->currentMessage);
            }
            break;
        case GameMode::AutoAdvance:
            input->click = 1;
            engine->RunAutoAdvance();
            break;
        default: manager->mode = GameMode::RunScript; break;
        }
    }
    ASSERT_EQ(messages, 8);
    const std::vector<uint8_t> expected = {0, FindSpeakerIndex(Sj("千早").c_str()), FindSpeakerIndex(Sj("真柴").c_str()),
                                           FindSpeakerIndex(Sj("千早").c_str()), 0, FindSpeakerIndex(Sj("少年").c_str()),
                                           FindSpeakerIndex(Sj("真柴").c_str()), 0};
    EXPECT_EQ(plates, expected);
    EXPECT_EQ(expected[1], 3);
    EXPECT_EQ(manager->backlogCount, 8);
    EXPECT_EQ(std::string(manager->backlogSpeaker[1]), Sj("千早"));
    EXPECT_EQ(std::string(manager->backlogSpeaker[0]), "");
}

}  // namespace

namespace {

uint32_t BackPixel(int x, int y) {
    return *reinterpret_cast<const uint32_t*>(gImageSlots[kBackSurfaceSlot]->ReadPixelAddress(x, y)) & 0xFFFFFF;
}

bool Near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 2) return false;
    return true;
}

// The window pass over the demo's own system pictures: the window frame at
// (0, 480), the name plate at (3, 442), the button bar at (720, 442), the day
// plate, and the scene everywhere else.
TEST_F(DemoStory, WindowPassComposesTheDemoPictures) {
    const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "demo-game";
    if (!std::filesystem::exists(game / "system.dat")) GTEST_SKIP() << "demo pictures not generated";
    platform::SetGameFolder(game);
    ResourceFolders::SetPath(ResourceKind::System, platform::VirtualCurrentDirectory());
    delete gSceneEngine;
    gSceneEngine = engine = new SceneEngine(nullptr);
    ASSERT_NE(gTextLayerImage, nullptr);
    ASSERT_EQ(gTextLayerImage->Width(), 800);

    gImageSlots[kSceneSlot]->FillRect(0, 0, 800, 600, 0x204010);
    manager->mode = GameMode::Message;
    engine->messageWindowShown = 1;
    engine->speakerIndex = 2;
    engine->backgroundShown = 1;
    engine->day = 3;
    engine->DrawMessageWindow();
    const uint32_t line = 0xB8C8E8;  // the frame colour of the demo's window pictures
    EXPECT_TRUE(Near(BackPixel(400, 480 + 2), line));   // window frame
    EXPECT_TRUE(Near(BackPixel(3, 442 + 10), line));    // name plate frame, left edge
    EXPECT_TRUE(Near(BackPixel(736, 463 + 8), line));   // the outline of the bar's first button
    EXPECT_TRUE(Near(BackPixel(0, 30), line));           // area plate frame
    EXPECT_EQ(BackPixel(400, 200), 0x204010u);           // the scene above the window

    // Without a speaker the name plate is not drawn: the scene shows there.
    engine->speakerIndex = 0;
    engine->DrawMessageWindow();
    EXPECT_EQ(BackPixel(3, 442 + 10), 0x204010u);
}

}  // namespace

namespace {

// The whole frame from the demo's start script: the interpreter, the typer
// and the frame's pacing with the window pass, over the demo's pictures and
// the real font, with a click every half second.
TEST_F(DemoStory, FramesFromTheStartScriptShowTheTypedWindow) {
    const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "demo-game";
    if (!std::filesystem::exists(game / "script.dat")) GTEST_SKIP() << "demo game not generated";
    platform::SetGameFolder(game);
    for (ResourceKind k : {ResourceKind::Script, ResourceKind::System, ResourceKind::Bmp, ResourceKind::Voice,
                           ResourceKind::Se})
        ResourceFolders::SetPath(k, platform::VirtualCurrentDirectory());
    delete gSceneEngine;
    gSceneEngine = engine = new SceneEngine(nullptr);
    gGlyphRenderer = new GlyphRenderer(nullptr);
    gGlyphRenderer->SetFont(24, 0);
    ASSERT_NE(engine->LoadScript("start.s"), nullptr);
    manager->mode = GameMode::RunScript;
    gSystemData.textSpeed = 100;

    bool sawTypedWindow = false;
    for (int frame = 0; frame < 6000 && manager->backlogCount < 9; ++frame) {
        platform::AdvanceClock(16);
        if (frame % 30 == 29) input->click = 1;
        manager->Frame();
        if (manager->mode == GameMode::Message && engine->modeStep == 3) {
            // Glyph pixels (near white) in the first text line of the window.
            Image* back = gImageSlots[kBackSurfaceSlot];
            for (int y = 480 + 16; y < 480 + 16 + 24 && !sawTypedWindow; ++y)
                for (int x = 52; x < 600; ++x) {
                    const uint8_t* p = back->ReadPixelAddress(x, y);
                    if (p[0] > 200 && p[1] > 200 && p[2] > 200) {
                        sawTypedWindow = true;
                        break;
                    }
                }
        }
    }
    delete gGlyphRenderer;
    gGlyphRenderer = nullptr;
    EXPECT_GE(manager->backlogCount, 9);
    EXPECT_TRUE(sawTypedWindow);
    EXPECT_STREQ(manager->scriptName, "story01.s");
}

}  // namespace

namespace {

// The demo's window pictures carry words: each speaker's name-plate cell and
// each labelled button of the bar has ink, and no two name cells are alike.
TEST(DemoPictures, NamePlatesAndButtonsCarryText) {
    const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "demo-game";
    if (!std::filesystem::exists(game / "system.dat")) GTEST_SKIP() << "demo game not generated";
    platform::SetGameFolder(game);
    auto load = [](const char* name) {
        auto image = std::make_unique<Image>();
        EXPECT_TRUE(image->LoadFile(nullptr, name)) << name;
        return image;
    };
    auto ink = [](Image* image, int x, int y, int w, int h) {
        int count = 0;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) count += (image->ReadPixelAddress(i, j)[3] != 0);
        return count;
    };
    auto names = load("system\\w_name.bmp");
    ASSERT_EQ(names->Width(), 640);
    std::vector<std::vector<uint8_t>> cells;
    for (int s = 0; s < kSpeakerNameCount; ++s) {
        const int x = (s / 10) * 128, y = (s % 10) * 26;
        EXPECT_GT(ink(names.get(), x, y, 128, 26), 20) << "speaker cell " << s;
        std::vector<uint8_t> bytes;
        for (int j = y; j < y + 26; ++j)
            for (int i = x; i < x + 128; ++i) bytes.push_back(names->ReadPixelAddress(i, j)[3]);
        cells.push_back(bytes);
    }
    for (size_t a = 0; a < cells.size(); ++a)
        for (size_t b = a + 1; b < cells.size(); ++b) EXPECT_NE(cells[a], cells[b]) << a << " and " << b;
    auto bar = load("system\\win_menu.bmp");
    for (int n = 0; n < 6; ++n) EXPECT_GT(ink(bar.get(), 14, 22 + n * 23, 56, 14), 10) << "button " << n + 1;
}

}  // namespace
