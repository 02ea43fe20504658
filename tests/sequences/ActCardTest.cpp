// The act card from an assembled script through the frame: the fade to the
// base, the title, the hold and the fade to black under the scrolling bands
// and the noise, the ticks of the animation, and the looping sound on effect
// player 2.

#include "tests/sequences/CardFixture.h"

#include "sequences/ActCard.h"
#include "sound/SoundPlayers.h"

#include <cstring>

namespace {

constexpr uint32_t kBase = 0x302010;
constexpr uint32_t kTitle = 0xC08040;
// Pixel (x, y) of the band picture: upper band rows 0-79, lower 80-159.
constexpr uint32_t Band(int x, int y) { return (y < 80 ? 0x100000u : 0x200000u) | uint32_t(x >> 8) << 8 | uint32_t(x & 0xFF); }
// The marker of noise cell k: an opaque 10 x 10 block at the cell's top left
// (the rest of the cell is clear), stretched to about (0..19, 80..99) of the screen.
constexpr uint32_t Noise(int k) { return uint32_t(10 * (k + 1)) << 16 | 0x0505u; }

class ActCard : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        WriteSolid("system/maku_base.bmp", 800, 600, kBase);
        WritePicture("system/maku_w.bmp", 800, 160, [](int x, int y) { return 0xFF000000u | Band(x, y); });
        WritePicture("system/noise.bmp", 1200, 1800, [](int x, int y) {
            if (x % 400 >= 10 || y % 300 >= 10) return 0x00FFFFFFu;
            return 0xFF000000u | Noise(x / 400 + 3 * (y / 300));
        });
        WriteSolid("system/maku_t_03.bmp", 230, 440, kTitle);
    }
    void StartCard(const std::string& before = "") {
        StartScript(before + "ActCard 3\nSetVar 1, 7\nstay:\nJump stay\n");
        FramesWhile(GameMode::RunScript, 5);
        ASSERT_EQ(Mode(), GameMode::ActCard);
        ASSERT_EQ(gSceneEngine->actNumber, 3);
    }
    void ExpectAnimation(int offset, int cell) {
        EXPECT_EQ(gActCardBandOffset, offset);
        EXPECT_EQ(gActCardNoiseFrame, cell);
        EXPECT_EQ(Back(0, 0), Band(offset, 0));
        EXPECT_EQ(Back(799 - offset, 79), Band(799, 79));
        if (offset > 0) {
            EXPECT_EQ(Back(800 - offset, 0), Band(0, 0));
        }
        EXPECT_EQ(Back(0, 520), Band(offset, 80));
        EXPECT_EQ(Back(799, 599), Band(offset == 0 ? 799 : offset - 1, 159));
    }
};

TEST_F(ActCard, Timeline) {
    WriteSound("se/rain.ogg");
    WriteSound("se/se054.ogg");
    StartCard("PlaySe 1, 1, \"rain\"\n");
    ASSERT_STREQ(gSceneManager->loopSoundName, "rain.ogg");
    ASSERT_EQ(gSceneEngine->seLoopActive, 1);
    gActCardBandOffset = 100;  // left over: the card starts at 0
    Frame();                   // the build
    ASSERT_EQ(StepOf(), 1);
    EXPECT_EQ(gSceneEngine->modeSubStep, 0);
    EXPECT_EQ(gActCardBandOffset, 0);
    EXPECT_EQ(Rgb(SlotImage(4), 0, 0), kTitle);  // maku_t_03.bmp
    // The script's looping sound on player 2 gives way to the card's, and a
    // save no longer names it.
    EXPECT_STREQ(gSceneManager->loopSoundName, "");
    EXPECT_EQ(gSceneEngine->seLoopActive, 0);
    EXPECT_NE(gSePlayers[2], nullptr);

    // Sub-step 0, 16 ms: the first tick (bands 4 px on, noise cell 1); the
    // crossfade at 16 x 255 / 800 = 5 under the clear noise pixels.
    Frame(16);
    ExpectAnimation(4, 1);
    const uint32_t fade5 = Mix(kSceneColour, kBase, 5);
    EXPECT_EQ(Back(400, 300), Dim(fade5));
    EXPECT_EQ(Back(5, 85), Mix(fade5, Noise(1), 254));
    EXPECT_EQ(Back(18, 98), Mix(fade5, Noise(1), 254));
    EXPECT_EQ(Back(30, 85), Dim(fade5));
    // 15 ms later nothing ticks: the same cell at the same offset.
    Frame(15);
    ExpectAnimation(4, 1);
    Frame(1);
    ExpectAnimation(8, 2);
    Frame(768);
    ASSERT_EQ(gSceneEngine->modeSubStep, 1);
    EXPECT_EQ(gSceneEngine->fadeLevel, 255);
    EXPECT_EQ(Back(400, 300), Dim(kBase));
    ExpectAnimation(12, 3);

    // Sub-step 1: the title fades in at (520, 80).
    Frame(400);
    EXPECT_EQ(Back(520, 80), Dim(Mix(kBase, kTitle, 127)));
    EXPECT_EQ(Back(749, 519), Dim(Mix(kBase, kTitle, 127)));
    EXPECT_EQ(Back(519, 300), Dim(kBase));
    EXPECT_EQ(Back(750, 300), Dim(kBase));
    // A click shows the whole title at once and starts the hold.
    gInputState->click = 1;
    Frame(16);
    EXPECT_EQ(gSceneEngine->modeSubStep, 2);
    EXPECT_EQ(gInputState->click, 0);
    EXPECT_EQ(Back(520, 80), Dim(kTitle));
    EXPECT_EQ(Rgb(SlotImage(1), 600, 300), kTitle);

    // Sub-step 2 holds 2000 ms; then the sound fades out over 800 ms.
    Frame(1999);
    EXPECT_EQ(gSceneEngine->modeSubStep, 2);
    Frame(1);
    EXPECT_EQ(gSceneEngine->modeSubStep, 3);
    ASSERT_NE(gSePlayers[2], nullptr);
    EXPECT_TRUE(gSePlayers[2]->IsFading());
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);

    // Sub-step 3: the crossfade to black, the noise fading with it (at
    // 255 - 127), the bands over everything.
    Frame(400);
    const uint32_t fadeOut = Mix(kBase, 0, 127);
    EXPECT_EQ(Back(100, 300), Dim(fadeOut));
    EXPECT_EQ(Back(5, 85), Mix(fadeOut, Noise(gActCardNoiseFrame), 128));
    ExpectAnimation(gActCardBandOffset, gActCardNoiseFrame);
    Frame(400);
    EXPECT_EQ(StepOf(), 2);
    EXPECT_EQ(Back(0, 0), 0u);  // nothing drawn over the black screen
    EXPECT_EQ(Back(5, 85), 0u);
    EXPECT_EQ(Back(400, 560), 0u);

    // Step 2 leaves: pictures and player gone, the animation at 0.
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(StepOf(), 0);
    EXPECT_EQ(gSceneEngine->modeSubStep, 0);
    EXPECT_EQ(gActCardBandOffset, 0);
    EXPECT_EQ(gActCardNoiseFrame, 0);
    for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(SlotImage(slot), nullptr) << slot;
    EXPECT_EQ(gSePlayers[2], nullptr);
    EXPECT_EQ(Back(400, 300), 0u);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 7);
}

TEST_F(ActCard, NoiseCellsAndBandsWrapRound) {
    StartCard();
    Frame();
    // From 792 and cell 17 a tick gives 796 and cell 0; the next wraps the
    // bands back to 0 and shows cell 1.
    gActCardBandOffset = 792;
    gActCardNoiseFrame = 17;
    Frame(16);
    ExpectAnimation(796, 0);
    Frame(16);
    ExpectAnimation(0, 1);
    EXPECT_EQ(Back(5, 85), Mix(Mix(kSceneColour, kBase, 10), Noise(1), 254));
}

TEST_F(ActCard, TheLoopingSoundFadesUnlessSoundIsSwitchedOff) {
    struct Row {
        const char* what;
        bool soundFile;
        uint8_t seVolume, seOff;
        bool fades;
    };
    const Row rows[] = {
        {"plays and fades", true, 50, 0, true},
        {"silent setting: no fade", true, 0, 1, false},
        {"no file: the silent player stays", false, 50, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove(folder_.path() / "se" / "se054.ogg");
        if (r.soundFile) WriteSound("se/se054.ogg");
        gSystemData.seVolume = r.seVolume;
        gSystemData.seOff = r.seOff;
        gSceneEngine->skipEffects = 1;
        StartCard();
        Frame();
        ASSERT_NE(gSePlayers[2], nullptr);
        for (int i = 0; i < 10 && gSceneEngine->modeSubStep != 3; ++i) Frame();
        ASSERT_EQ(gSceneEngine->modeSubStep, 3);
        ASSERT_NE(gSePlayers[2], nullptr);
        if (r.soundFile) {
            EXPECT_EQ(gSePlayers[2]->IsFading(), r.fades);
        }
        EXPECT_EQ(FramesWhile(GameMode::ActCard, 20), 2);
        EXPECT_EQ(gSePlayers[2], nullptr);
        platform::ClearRecordedMessageBoxes();
    }
}

}  // namespace
