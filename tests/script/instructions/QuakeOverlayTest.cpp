// The quake, overlay and effect-switch instructions run from assembled
// scripts: the quake fields and the offsets the paint then reads, the skip
// rule of the quake start, the overlay pictures and the scrolling band.

#include <cstdint>
#include <cstring>

#include "tests/support/InstructionFixture.h"

namespace {

using QuakeOverlayTest = InstructionFixture;

TEST_F(QuakeOverlayTest, HorizontalShakeRunsOnePeriodAndEnds) {
    Run("StartQuake 0, 0, 10, 400");
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->quakeActive, 1);
    EXPECT_EQ(engine->quakeMode, 0);
    EXPECT_EQ(engine->quakeRepeat, 0);
    EXPECT_EQ(engine->quakeAmplitude, 10);
    EXPECT_EQ(engine->quakePeriod, 400);
    EXPECT_EQ(engine->quakeStartTime, platform::TimeGetTime());
    const struct {
        uint32_t advance;
        int offset;
    } samples[] = {{100, 10}, {100, 0}, {100, -10}, {100, 0}};
    for (const auto& s : samples) {
        platform::AdvanceClock(s.advance);
        EXPECT_EQ(engine->QuakeOffset(0), s.offset);
    }
    EXPECT_EQ(engine->quakeActive, 0);
}

TEST_F(QuakeOverlayTest, StartSetsTheDiagonalDirectionAndWavesStartAtPhaseZero) {
    const struct {
        int mode, phase;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 1}, {5, 2}, {6, 0}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        engine->quakePhase = 77;
        Run("StartQuake " + std::to_string(c.mode) + ", 1, -8, 1000");
        EXPECT_EQ(engine->quakeActive, 1);
        EXPECT_EQ(engine->quakeRepeat, 1);
        EXPECT_EQ(engine->quakeAmplitude, -8);
        EXPECT_EQ(engine->quakePhase, c.phase);
    }
}

// Ctrl or the skip-animations setting: no shake starts (its fields are
// set all the same), while the rotation starts and blackens layer 1; the
// stop then leaves layer 1 as the rotation made it.
TEST_F(QuakeOverlayTest, SkippingStartsOnlyTheRotation) {
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        TearDown();
        SetUp();
        if (which == 0) gSystemData.skipAnimations = 1;
        if (which == 1) gInputState->ctrlHeld = 1;
        Image* layer = new Image();
        layer->Create(nullptr, 800, 600, 32);
        layer->FillRect(0, 0, 800, 600, 0x123456);
        ReplaceImageSlot(1, layer);
        engine->quakePhase = 5;
        Run("StartQuake 2, 1, 12, 300");
        EXPECT_EQ(engine->quakeActive, 0);
        EXPECT_EQ(engine->quakeMode, 2);
        EXPECT_EQ(engine->quakeAmplitude, 12);
        EXPECT_EQ(engine->quakePhase, 5);
        EXPECT_EQ(gImageSlots[1], layer);

        Run("StartQuake 10, 0, 0, 30");
        EXPECT_EQ(engine->quakeActive, 1);
        EXPECT_EQ(engine->quakePeriod, 30);  // the rotation angle for the compositor
        ASSERT_NE(gImageSlots[1], nullptr);
        EXPECT_NE(gImageSlots[1], layer);
        EXPECT_EQ(gImageSlots[1]->Width(), 800);
        EXPECT_EQ(Rgb(gImageSlots[1], 400, 300), 0u);
        EXPECT_EQ(engine->QuakeOffset(0), 0);

        Image* work = gImageSlots[1];
        work->FillRect(0, 0, 1, 1, 0x654321);
        Run("StopQuake");
        EXPECT_EQ(engine->quakeActive, 0);
        EXPECT_EQ(engine->quakeMode, 0);
        EXPECT_EQ(gImageSlots[1], work);
        EXPECT_EQ(Rgb(work, 0, 0), 0x654321u);
    }
}

TEST_F(QuakeOverlayTest, StopEndsARepeatingRasterWave) {
    Run("StartQuake 6, 1, 8, 1000");
    platform::AdvanceClock(500);
    EXPECT_EQ(engine->QuakeOffset(0), 0);  // row 0 at phase 4: sine 4 x 8 truncates to 0
    EXPECT_EQ(engine->QuakeOffset(86), 8);      // sine(90) x full envelope
    Run("StopQuake");
    EXPECT_EQ(engine->quakeActive, 0);
    EXPECT_EQ(engine->quakeMode, 0);
}

TEST_F(QuakeOverlayTest, OverlayLoadsItsPictureAndStopFreesIt) {
    WritePicture("bmp/noise.bmp", 800, 600, 0x101010);
    WritePicture("bmp/cloud.bmp", 800, 600, 0x202020);
    struct Case {
        int kind;
        uint32_t pixel;  // 0: no picture
    } const cases[] = {{1, 0x101010}, {2, 0x202020}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        engine->overlayScroll = 55;
        platform::AdvanceClock(1000);
        Run("StartOverlay " + std::to_string(c.kind));
        EXPECT_EQ(engine->overlayKind, c.kind);
        EXPECT_EQ(engine->overlayScroll, 0);
        EXPECT_EQ(engine->overlayStepTime, platform::TimeGetTime());
        EXPECT_EQ(Rgb(gOverlayImage, 400, 300), c.pixel);
    }
    Image* cloud = gOverlayImage;
    Run("StartOverlay 3");  // sets the kind, loads nothing
    EXPECT_EQ(engine->overlayKind, 3);
    EXPECT_EQ(gOverlayImage, cloud);
    Run("StopOverlay");
    EXPECT_EQ(engine->overlayKind, 0);
    EXPECT_EQ(engine->overlayScroll, 0);
    EXPECT_EQ(engine->overlayStepTime, 0u);
    EXPECT_EQ(gOverlayImage, nullptr);
}

TEST_F(QuakeOverlayTest, MissingOverlayPictureDrawsNothing) {
    gImageSlots[0]->FillRect(0, 0, 800, 600, 0x0000AA);
    gImageSlots[64]->FillRect(0, 0, 800, 600, 0x0000BB);
    Run("StartOverlay 1");
    ASSERT_NE(gOverlayImage, nullptr);
    EXPECT_EQ(gOverlayImage->Width(), 0);
    engine->DrawOverlayBand();
    EXPECT_EQ(Rgb(gImageSlots[64], 400, 300), 0x0000AAu);  // the band shows the scene alone
}

// The band (rows 110 to 489) shows the scene with the overlay's rows 75 to
// 454 over it, wrapped around and shifted right by the scroll position,
// which moves on by one after more than 166 ms.
TEST_F(QuakeOverlayTest, OverlayBandWrapsTheStripAndScrolls) {
    tooling::BmpPicture picture;
    picture.width = 800;
    picture.height = 600;
    picture.bitCount = 32;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) picture.pixels.push_back(0xFF000000u | uint32_t(x) << 10 | uint32_t(y));
    auto bytes = tooling::EncodeBmp(picture);
    game.Write("bmp/cloud.bmp", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    gImageSlots[0]->FillRect(0, 0, 800, 600, 0x0000AA);
    gImageSlots[64]->FillRect(0, 0, 800, 600, 0x0000BB);
    Run("StartOverlay 2");
    engine->overlayScroll = 100;
    engine->DrawOverlayBand();
    Image* back = gImageSlots[64];
    EXPECT_EQ(Rgb(back, 50, 110), 750u << 10 | 75u);    // the strip's right end, wrapped
    EXPECT_EQ(Rgb(back, 150, 489), 50u << 10 | 454u);   // the strip's left part, shifted
    EXPECT_EQ(Rgb(back, 400, 109), 0x0000BBu);          // outside the band: untouched
    EXPECT_EQ(Rgb(back, 400, 490), 0x0000BBu);
    EXPECT_EQ(engine->overlayScroll, 100);
    platform::AdvanceClock(167);
    engine->DrawOverlayBand();
    EXPECT_EQ(engine->overlayScroll, 101);
    engine->overlayScroll = 799;
    platform::AdvanceClock(167);
    engine->DrawOverlayBand();
    EXPECT_EQ(engine->overlayScroll, 0);
}

TEST_F(QuakeOverlayTest, EffectSwitches) {
    EXPECT_EQ(engine->particleLevel, 1);
    Run("SetParticleLevel 0\nSetParticleKind 3\nSetScratchFlag 7, 99");
    EXPECT_EQ(engine->particleLevel, 0);
    EXPECT_EQ(engine->particleKind, 3);
    EXPECT_EQ(engine->scratchFlag, 7);
}

}  // namespace
