// Sprite slots through assembled scripts and the frame: the motion curves
// and the opacity wave sampled on the headless clock, the compositor's
// blend table, the rule reveal over a ramp mask, the sprite wait's ends, and
// what the load, clear, reset and bake instructions leave.

#include <cmath>
#include <string>

#include "graphics/transitions/RuleWipe.h"
#include "tests/support/InstructionFixture.h"

namespace {

constexpr uint32_t kScene = 0x404040;   // slot 0, 64 in every channel
constexpr uint32_t kMarker = 0x0A0B0C;  // what the back surface held before
constexpr uint32_t kSprite = 0xC06020;  // the sprite's colour
constexpr uint32_t kSpriteAlpha = 128;  // alpha of the 32-bit sprite

// Each of the three channels through one formula.
template <typename F>
uint32_t PerChannel(uint32_t d, uint32_t s, F f) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t v = f((d >> shift) & 0xFF, (s >> shift) & 0xFF);
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

class SpriteSlotTest : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        gImageSlots[kSceneSlot]->FillRect(0, 0, 800, 600, static_cast<int>(kScene));
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, static_cast<int>(kMarker));
        WritePicture("bmp/s24.bmp", 10, 10, kSprite);
        tooling::BmpPicture p;
        p.width = p.height = 10;
        p.bitCount = 32;
        p.pixels.assign(100, kSpriteAlpha << 24 | kSprite);
        auto bytes = tooling::EncodeBmp(p);
        game.Write("bmp/s32.bmp", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A frame of the game loop (the sprite wait's handler, then the
    // compositor).
    void Frame() { manager->Frame(); }
    Image* Back() { return gImageSlots[kBackSurfaceSlot]; }

    // Slot 0 with a picture, a start at (x, y) with the given size, a
    // motion to (tx, ty), a wave and a start; the script then waits.
    void StartSlot(const std::string& pic, int kind, int ease, int duration, int fromAngle, int peak,
                   int waveDuration, int tx = 100, int ty = 0, int delay = 0) {
        Run("LoadSprite 0, \"" + pic + "\"\n" +
            "SetSpriteStart 0, 0, 0, 0, 10, 10, 0, 0, 10, 10, 0, " + std::to_string(fromAngle) + ", " +
            std::to_string(delay) + "\n" + "SetSpriteMotion 0, " + std::to_string(kind) + ", " + std::to_string(tx) +
            ", " + std::to_string(ty) + ", 10, 10, 0, 0, 10, 10, " + std::to_string(ease) + ", 0, " +
            std::to_string(duration) + "\n" + "SetSpriteOpacityWaveStart 0, 0, 0\n" +
            "StartSpriteOpacityWave 0, 90, " + std::to_string(peak) + ", " + std::to_string(waveDuration) + "\n" +
            "StartSprite 0\nWaitSprites 0, 1000000");
        ASSERT_EQ(manager->mode, GameMode::WaitForSprites);
    }
};

TEST_F(SpriteSlotTest, MotionCurvesAtTheirSamples) {
    // From x 0 to 100 (and y 0 to 100 where it says), duration 1000 ms.
    struct Case {
        int kind, ease, duration;
        uint32_t at;
        int x, y;
    } const cases[] = {
        {1, 90, 1000, 500, 69, 69},    // p = 90 x 500 / 1001 = 44: S(44) = 0.6947
        {1, 90, 1000, 1000, 99, 99},   // p = 89
        {1, 90, 1000, 1500, 100, 100}, // p = 90: on the target
        {1, 180, 1000, 501, 100, 100}, // p = 90: out to the target ...
        {1, 180, 1000, 1500, 0, 0},    // ... and back to the start (S(180) = 0)
        {2, 90, 1000, 500, 71, 71},    // S(134) = 0.7193
        {3, 90, 1000, 500, 86, 86},    // log10(9 x 0.6947 + 1) = 0.8605
        {4, 90, 1000, 500, 12, 12},    // 100 - log10(9 x 0.7193 + 1) x 100
        {5, 90, 1000, 500, 71, 71},    // S(134) x sine(88)
        {6, 90, 1000, 500, 69, 69},    // S(44) x sine(88)
        {10, 90, 1000, 500, 70, 49},   // x: p = 90 x 500 / 1000 = 45; y linear
        {11, 90, 1000, 500, 49, 69},   // y eased, x linear
        {0, 90, 1000, 500, 49, 49},    // linear: 100 x 500 / 1001
        {7, 90, 1000, 1001, 100, 100},
        {1, 90, 1000, 5, 0, 0},        // p = 0: nothing moves yet
        {0, 90, -1, 1, 100, 100},      // D + 1 = 0 divides nothing: on the target at once
        {1, 90, -1, 1, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " ease " << c.ease << " at " << c.at);
        TearDown();
        SetUp();
        StartSlot("s24.bmp", c.kind, c.ease, c.duration, 0, 255, 0, 100, 100);
        Frame();  // the slot starts
        platform::AdvanceClock(c.at);
        Frame();
        EXPECT_EQ(engine->spriteSlots.destX[0], c.x);
        EXPECT_EQ(engine->spriteSlots.destY[0], c.y);
    }
}

TEST_F(SpriteSlotTest, OpacityWaveSamples) {
    StartSlot("s24.bmp", 0, 0, 0, 0, 255, 1000);
    Frame();
    EXPECT_EQ(engine->spriteSlots.opacity[0], 0);
    const std::pair<uint32_t, int> samples[] = {{250, 95}, {500, 177}, {1000, 254}, {1001, 255}, {60000, 255}};
    uint32_t at = 0;
    for (auto [ms, opacity] : samples) {
        platform::AdvanceClock(ms - at);
        at = ms;
        Frame();
        EXPECT_EQ(engine->spriteSlots.opacity[0], opacity) << ms;
    }

    // The falling half ends at sine(270) x 255 and hides the slot.
    Run("SetSpriteOpacityWaveStart 0, 90, 0\nStartSpriteOpacityWave 0, 180, 255, 1000\nWaitSprites 0, 1000000");
    platform::AdvanceClock(1001);
    Frame();
    EXPECT_EQ(engine->spriteSlots.opacity[0], -255);
    // An end angle below the start angle goes to the angle f + g at once.
    Run("SetSpriteOpacityWaveStart 0, 60, 0\nStartSpriteOpacityWave 0, 30, 200, 1000\nWaitSprites 0, 1000000");
    platform::AdvanceClock(1);
    Frame();
    EXPECT_EQ(engine->spriteSlots.opacity[0], 200);  // |sine(90) x 200|
}

TEST_F(SpriteSlotTest, StartDelayHoldsTheSlotBack) {
    StartSlot("s24.bmp", 0, 0, 1000, 0, 256, 0, 100, 0, 500);
    platform::AdvanceClock(499);
    Frame();
    EXPECT_EQ(engine->spriteSlots.started[0], 0);
    EXPECT_EQ(Rgb(Back(), 5, 5), kScene);     // the box of slot 0 is cleaned ...
    EXPECT_EQ(Rgb(Back(), 50, 50), kMarker);  // ... and nothing else
    platform::AdvanceClock(1);
    Frame();  // starts: motion and wave begin now
    EXPECT_EQ(engine->spriteSlots.started[0], 1);
    EXPECT_EQ(Rgb(Back(), 5, 5), kScene);  // not drawn in the frame it starts
    platform::AdvanceClock(500);
    Frame();
    EXPECT_EQ(engine->spriteSlots.destX[0], 49);
    EXPECT_EQ(Rgb(Back(), 49, 0), kSprite);  // an opacity of 256 copies a 24-bit sprite
    EXPECT_EQ(Rgb(Back(), 5, 0), kScene);    // last frame's place was erased
    EXPECT_EQ(Rgb(Back(), 48, 0), kMarker);
}

TEST_F(SpriteSlotTest, BlendTable) {
    const uint32_t o = 129;  // the opacity every row is drawn at
    auto alphaFade = [](uint32_t level) {
        // Slot 6 with factors 255 - L and L: both weights a' x L >> 8.
        const uint32_t ws = kSpriteAlpha * level >> 8, wd = 255 - (kSpriteAlpha * level >> 8);
        return PerChannel(kScene, kSprite, [&](uint32_t d, uint32_t s) { return (s * ws >> 8) + (d * wd >> 8); });
    };
    const uint32_t addAlpha =
        PerChannel(kScene, kSprite, [&](uint32_t d, uint32_t s) { return d + (((s * kSpriteAlpha >> 8) * o) >> 8); });
    const uint32_t weighted =
        PerChannel(kScene, kSprite, [&](uint32_t d, uint32_t s) { return (d * (255 - o) >> 8) + (s * o >> 8); });
    const uint32_t rotatedWeighted =
        PerChannel(kScene, kSprite, [&](uint32_t d, uint32_t s) { return (d * (256 - o) >> 8) + (s * o >> 8); });
    const uint32_t add = PerChannel(kScene, kSprite, [](uint32_t d, uint32_t s) { return d + s; });
    const uint32_t multiply = PerChannel(
        kScene, kSprite, [&](uint32_t d, uint32_t s) { return (((s * d >> 8) * o) >> 8) + (d * (255 - o) >> 8); });
    struct Case {
        const char* picture;
        int kind;
        int fromAngle;
        int quakeMode;
        int peak;
        uint32_t expected;  // inside the drawn square
        bool centred = false;
    } const cases[] = {
        {"s32.bmp", 0, 0, 0, 129, alphaFade(128)},  // the alpha fade gets the opacity minus 1
        {"s32.bmp", 0, 0, 0, 1, kScene},            // opacity 1: level 0 draws nothing
        {"s32.bmp", 20, 0, 0, 129, addAlpha},
        {"s32.bmp", 20, 90, 0, 129, addAlpha},      // the blend kinds ignore the angle
        {"s32.bmp", 0, 0, 12, 129, addAlpha},
        {"s32.bmp", 0, 0, 11, 129, kScene},         // into layer 1
        {"s32.bmp", 0, 360, 0, 129, alphaFade(128), true},
        {"s24.bmp", 0, 0, 0, 129, weighted},
        {"s24.bmp", 20, 0, 0, 129, add},
        {"s24.bmp", 21, 0, 0, 129, multiply},
        {"s24.bmp", 0, 360, 0, 129, rotatedWeighted, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture << " kind " << c.kind << " angle " << c.fromAngle << " quake "
                                        << c.quakeMode);
        TearDown();
        SetUp();
        Image* layer = new Image();
        layer->Create(nullptr, 800, 600, 32);
        ReplaceImageSlot(1, layer);
        engine->quakeMode = static_cast<uint8_t>(c.quakeMode);
        Run(std::string("LoadSprite 0, \"") + c.picture + "\"\n" +
            "SetSpriteStart 0, 0, 100, 100, 10, 10, 0, 0, 10, 10, 0, " + std::to_string(c.fromAngle) + ", 0\n" +
            "SetSpriteMotion 0, " + std::to_string(c.kind) + ", 100, 100, 10, 10, 0, 0, 10, 10, 0, 0, 0\n" +
            "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, " + std::to_string(c.peak) +
            ", 0\nStartSprite 0\nWaitSprites 0, 1000000");
        Frame();
        platform::AdvanceClock(1);
        Frame();
        EXPECT_EQ(engine->spriteSlots.opacity[0], c.peak);
        if (!c.centred) {
            EXPECT_EQ(Rgb(Back(), 104, 104), c.expected);
            EXPECT_EQ(Rgb(Back(), 100, 100), c.expected);  // the destination is the top-left corner
            EXPECT_EQ(Rgb(Back(), 109, 109), c.expected);
            // Outside the box the wait cleans; any start angle copies the whole scene.
            EXPECT_EQ(Rgb(Back(), 110, 110), c.fromAngle ? kScene : kMarker);
        } else {
            EXPECT_EQ(Rgb(Back(), 100, 100), c.expected);
            EXPECT_EQ(Rgb(Back(), 95, 95), c.expected);  // the destination is the centre
            EXPECT_EQ(Rgb(Back(), 94, 94), kScene);  // a turned slot has the whole scene copied
            EXPECT_EQ(Rgb(Back(), 105, 105), kScene);
        }
    }
}

TEST_F(SpriteSlotTest, RuleRevealOverARampMask) {
    // The mask's rule value rises from 0 at the left to 255 at the right.
    tooling::BmpPicture mask;
    mask.width = 800;
    mask.height = 600;
    mask.bitCount = 24;
    mask.pixels.resize(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) mask.pixels[y * 800 + x] = uint32_t(x * 255 / 799) * 0x010101u;
    auto bytes = tooling::EncodeBmp(mask);
    game.Write("bmp/mask01.bmp", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    WritePicture("bmp/full.bmp", 800, 600, 0xC8C8C8);
    gImageSlots[kSceneSlot]->FillRect(0, 0, 800, 600, 0x101010);

    // Slot 0's opacity, 128, is both its level and the reveal's progress.
    Run("LoadSprite 0, \"full.bmp\"\n"
        "SetSpriteStart 0, 1, 0, 0, 800, 600, 0, 0, 800, 600, 0, 0, 0\n"
        "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, 128, 0\nStartSprite 0\n"
        "WaitSprites 0, 1000000");
    ASSERT_NE(gRuleImage, nullptr);
    EXPECT_EQ(engine->spriteMask, 1);
    Frame();
    platform::AdvanceClock(1);
    Frame();
    // Layer 1 (blank) got the sprite at level 128: 200 x 128 >> 8 = 100.
    EXPECT_EQ(Rgb(gImageSlots[1], 400, 300), 0x646464u);
    // P = 320 x 128 / 256 = 160; weight 0 up to rule 96, 4 (k - 96) up to
    // 160, 255 beyond; each byte is 16 + ((100 - 16) x m >> 8).
    auto revealed = [](int x) {
        const int k = x * 255 / 799;
        const int m = k <= 96 ? 0 : k >= 160 ? 255 : 4 * (k - 96);
        return uint32_t(16 + (84 * m >> 8)) * 0x010101u;
    };
    for (int x : {0, 300, 301, 400, 480, 500, 799}) EXPECT_EQ(Rgb(Back(), x, 300), revealed(x)) << x;
    EXPECT_EQ(Rgb(Back(), 400, 300), 0x383838u);  // k = 127, m = 124

    // A later start without a rule number turns the reveal off.
    Run("SetSpriteStart 0, 0, 0, 0, 800, 600, 0, 0, 800, 600, 0, 0, 0");
    EXPECT_EQ(engine->spriteMask, 0);
    Run("SetSpriteStart 1, 29, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 0");
    EXPECT_EQ(engine->spriteMask, 29);
    EXPECT_EQ(gRuleImage->Width(), 0);  // above 28: the rule picture stays empty
}

TEST_F(SpriteSlotTest, RotationQuakeTurnsLayerOneOverTheScreen) {
    // Quake mode 10 sends the sprites into layer 1, which the compositor maps
    // 1.2 times enlarged about (350, 350) at weight 255 and then clears.
    Image* layer = new Image();
    layer->Create(nullptr, 800, 600, 32);
    ReplaceImageSlot(1, layer);
    engine->quakeActive = 1;
    engine->quakeMode = 10;
    engine->quakePeriod = 0;
    Run("LoadSprite 0, \"s24.bmp\"\n"
        "SetSpriteStart 0, 0, 400, 300, 10, 10, 0, 0, 10, 10, 0, 0, 0\n"
        "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, 256, 0\nStartSprite 0\n"
        "WaitSprites 0, 1000000");
    Frame();
    platform::AdvanceClock(1);
    Frame();
    // The sprite's corner (400, 300) lands on (350, 350), 12 x 12 pixels;
    // each byte is s x 255 >> 8.
    const uint32_t turned = PerChannel(0, kSprite, [](uint32_t, uint32_t s) { return s * 255 >> 8; });
    EXPECT_EQ(Rgb(Back(), 351, 351), turned);
    EXPECT_EQ(Rgb(Back(), 360, 360), turned);
    EXPECT_EQ(Rgb(Back(), 363, 363), 0u);
    EXPECT_EQ(Rgb(Back(), 100, 500), 0u);  // the blank layer covers the whole screen
    EXPECT_EQ(Rgb(gImageSlots[1], 405, 305), 0u);  // cleared for the next frame
    EXPECT_EQ(manager->dirtyRect, (Rect32{0, 0, 800, 600}));
}

TEST_F(SpriteSlotTest, WaitEndsByTimeOutClickAndSkip) {
    // Time-out 0: the wait ends after two frames while the sprite still moves.
    StartSlot("s24.bmp", 0, 0, 1000, 0, 255, 0);
    engine->spriteSlots.waitTimeout = 0;
    Frame();
    EXPECT_EQ(manager->mode, GameMode::WaitForSprites);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->spriteSlots.destX[0], 0);

    // A click puts every slot on its target at once and ends the wait in
    // the next frame; the click is taken.
    TearDown();
    SetUp();
    StartSlot("s24.bmp", 0, 0, 1000, 0, 256, 0, 300, 200);
    Frame();
    platform::AdvanceClock(10);
    gInputState->click = 1;
    Frame();
    EXPECT_EQ(gInputState->click, 0);
    EXPECT_EQ(engine->spriteSlots.destX[0], 300);
    EXPECT_EQ(engine->spriteSlots.destY[0], 200);
    EXPECT_EQ(engine->spriteSlots.moveDuration[0], 0);
    EXPECT_EQ(Rgb(Back(), 305, 205), kSprite);
    EXPECT_EQ(Rgb(Back(), 5, 5), kScene);  // the old place was erased from the scene
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->modeStep, 0);

    // The skip key completes the sprites in the same way.
    TearDown();
    SetUp();
    StartSlot("s24.bmp", 0, 0, 1000, 0, 255, 0, 300, 200);
    Frame();
    gInputState->ctrlHeld = 1;
    Frame();
    EXPECT_EQ(engine->spriteSlots.destX[0], 300);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
}

TEST_F(SpriteSlotTest, WaitCopiesTheBoxOrTheWholeScene) {
    struct Case {
        int angle0, angle1;
        bool whole;
    } const cases[] = {{0, 0, false}, {90, -90, false}, {90, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle0 << " " << c.angle1);
        TearDown();
        SetUp();
        Run("LoadSprite 0, \"s24.bmp\"\nLoadSprite 1, \"s24.bmp\"\n"
            "SetSpriteStart 0, 0, 100, 100, 10, 10, 0, 0, 10, 10, 0, " + std::to_string(c.angle0) + ", 0\n" +
            "SetSpriteStart 1, 0, 200, 150, 10, 10, 0, 0, 10, 10, 0, " + std::to_string(c.angle1) + ", 0\n" +
            "StartSprite 0\nStartSprite 1\nWaitSprites 0, 1000000");
        Frame();  // the slots start (and stay invisible: no wave)
        Frame();
        EXPECT_EQ(Rgb(Back(), 150, 130), kScene);  // inside the box of both slots
        EXPECT_EQ(Rgb(Back(), 50, 50), c.whole ? kScene : kMarker);
        EXPECT_EQ(engine->sceneRect, (Rect32{100, 100, 110, 110}));
    }
}

TEST_F(SpriteSlotTest, LoadClearResetAndBake) {
    // The recorded name is the file part, cut at a character into its row.
    Run("LoadSprite 3, \"sub\\\\s24.bmp\"\nLoadSprite 4, \"s32.bmp\"");
    EXPECT_STREQ(manager->spriteNames[3], "s24.bmp");
    EXPECT_EQ(gSpriteImages[3]->Width(), 0);  // sub\s24.bmp does not exist
    EXPECT_EQ(gSpriteImages[4]->Width(), 10);
    std::string longName = "ab";  // 254 bytes in code page 932
    for (int i = 0; i < 126; ++i) longName += "あ";
    Run("LoadSprite 5, \"" + longName + "\"");
    EXPECT_EQ(std::string(manager->spriteNames[5]), Sj(longName.c_str()).substr(0, 126));  // "ab" and 62 characters

    // The character variant keeps the recorded name; slots above 9 do nothing.
    game.Write("chara/c.bmp", "");
    Run("LoadSpriteCharacter 4, \"c.bmp\"\nLoadSprite 10, \"s24.bmp\"\nClearSprite -1");
    EXPECT_STREQ(manager->spriteNames[4], "s32.bmp");

    // Bake: -1 bakes nothing; 9 bakes every slot with a picture, started or
    // not, at the wave's end level; a faded-out slot is not baked.
    Run("LoadSprite 0, \"s24.bmp\"\n"
        "SetSpriteStart 0, 0, 20, 20, 10, 10, 0, 0, 10, 10, 0, 0, 0\n"
        "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, 256, 100\n"
        "LoadSprite 1, \"s24.bmp\"\n"
        "SetSpriteStart 1, 0, 40, 20, 10, 10, 0, 0, 10, 10, 0, 0, 0\n"
        "SetSpriteOpacityWaveStart 1, 90, 0\nStartSpriteOpacityWave 1, 180, 255, 100\n"
        "BakeSprites -1");
    EXPECT_EQ(Rgb(gImageSlots[0], 25, 25), kScene);
    Run("BakeSprites 9");
    EXPECT_EQ(Rgb(gImageSlots[0], 25, 25), kSprite);
    EXPECT_EQ(Rgb(Back(), 25, 25), kSprite);
    EXPECT_EQ(Rgb(gImageSlots[0], 45, 25), kScene);
    EXPECT_EQ(manager->spritePlacement[kSpriteOpacity][0], 256);

    // Clear empties one slot and keeps its record; reset empties all and
    // copies the scene into slot 66.
    Run("ClearSprite 0");
    EXPECT_EQ(gSpriteImages[0], nullptr);
    EXPECT_EQ(engine->spriteSlots.destX[0], 0);
    EXPECT_EQ(engine->spriteSlots.waveActive[0], 0);
    EXPECT_STREQ(manager->spriteNames[0], "s24.bmp");
    engine->spriteSlots.waitTimeout = 77;
    engine->messageWindowShown = 1;
    Run("ResetSprites");
    for (Image* sprite : gSpriteImages) EXPECT_EQ(sprite, nullptr);
    EXPECT_EQ(engine->spriteSlots.destX[1], 0);
    EXPECT_EQ(engine->spriteSlots.waitTimeout, 77);
    EXPECT_EQ(engine->messageWindowShown, 0);
    EXPECT_EQ(Rgb(gImageSlots[66], 25, 25), kSprite);
    // Slot 1 was never baked: it leaves the scene and its record with it.
    EXPECT_STREQ(manager->spriteNames[1], "");
}

TEST_F(SpriteSlotTest, SpritesStayUnderTheBottomWindow) {
    // In the message mode the window pass copies the scene over the back
    // surface; the sprites composed in the same frame are kept.
    StartSlot("s24.bmp", 0, 0, 0, 0, 256, 0, 0, 0);
    Frame();
    platform::AdvanceClock(1);
    Frame();
    manager->mode = GameMode::Message;
    engine->windowStyle = 0;
    engine->messageWindowShown = 1;
    manager->PaceFrame();
    EXPECT_EQ(Rgb(Back(), 5, 5), kSprite);
    EXPECT_EQ(Rgb(Back(), 50, 50), kScene);
    EXPECT_EQ(engine->sceneComposed, 0);
    // Without the compositor the pass copies the scene as before.
    manager->mode = GameMode::TimedWait;
    manager->PaceFrame();
    EXPECT_EQ(Rgb(Back(), 5, 5), kScene);
}

}  // namespace
