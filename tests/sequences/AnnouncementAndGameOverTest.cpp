// The announcement card, entered with SetMode 46 from an assembled script,
// and the game-over sequence, run in place of the script's handler: their
// steps at their exact durations and their pictures at sample times.

#include "tests/sequences/CardFixture.h"

#include <filesystem>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

class AnnouncementCard : public CardTest {
protected:
    static constexpr uint32_t kFirst = 0x804020;
    static constexpr uint32_t kSecond = 0x208040;
    static constexpr uint32_t kOverlay = 0x4020C0;
    static constexpr uint32_t kText = 0x101010;
    void SetUp() override {
        CardTest::SetUp();
        WriteSolid("system/ann_base.bmp", 800, 600, kFirst);
        WriteSolid("system/ann_base02.bmp", 800, 600, kSecond);
        WriteSolid("system/ann_base03.bmp", 800, 600, kOverlay);
        WriteSolid("system/ann_moji.bmp", 510, 484, kText);
    }
};

TEST_F(AnnouncementCard, StepsAtTheirDurationsAndPicturesOnWhite) {
    const std::filesystem::path config = folder_.path() / "save" / "Config.dat";
    const bool configBefore = std::filesystem::exists(config);
    gSystemData.clearFlag = 1;
    StartScript("SetMode 46\nSetVar 1, 7\nstay:\nJump stay\n");
    Frame();
    ASSERT_EQ(Mode(), GameMode::AnnouncementCard);
    gSceneManager->dirtyRect = {0, 480, 800, 600};
    Frame();  // the build
    EXPECT_EQ(gSceneManager->dirtyRect.top, 0);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), kWhite);
    ASSERT_EQ(StepOf(), 1);

    const uint32_t baked = Mix(kSecond, kOverlay, 254);
    const uint32_t textOnWhite = Mix(kWhite, kText, 254);
    // Each step: its duration, the step that follows, and a pixel outside
    // and one inside the text's place halfway through.
    struct Row {
        uint8_t step;
        uint32_t duration;
        uint8_t next;
        uint32_t halfway, textHalfway;
    };
    const Row rows[] = {
        {1, 4500, 8, Mix(kWhite, kFirst, 127), Mix(kWhite, kFirst, 127)},
        {8, 4500, 2, Mix(kFirst, kWhite, 127), Mix(kFirst, kWhite, 127)},
        {2, 4500, 3, Mix(kWhite, kSecond, 127), Mix(kWhite, kSecond, 127)},
        // The overlay at 1000 x 254 / 2000 = 127.
        {3, 2000, 4, Mix(kSecond, kOverlay, 127), Mix(kSecond, kOverlay, 127)},
        // 1500 ms: the base is white (b = 256), the text at 2 x 63.
        {4, 3000, 5, kWhite, Mix(kWhite, kText, 126)},
        // The hold draws nothing.
        {5, 4500, 6, kWhite, textOnWhite},
        {6, 4500, 7, Mix(kWhite, kWhite, 127), Mix(textOnWhite, kWhite, 127)},
    };
    uint32_t total = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.step));
        ASSERT_EQ(StepOf(), r.step);
        Frame(r.duration / 2);
        EXPECT_EQ(Back(50, 50), r.halfway);
        EXPECT_EQ(Back(140, 56), r.textHalfway);
        EXPECT_EQ(Back(649, 539), r.textHalfway);
        // A click does not shorten a step.
        gInputState->click = 1;
        Frame(r.duration - r.duration / 2 - 1);
        EXPECT_EQ(StepOf(), r.step);
        gInputState->click = 0;
        Frame(1);
        EXPECT_EQ(StepOf(), r.next);
        total += r.duration;
        if (r.step == 3) {
            EXPECT_EQ(Back(50, 50), baked);
        }
    }
    EXPECT_EQ(total, 27500u);
    EXPECT_EQ(Back(140, 56), kWhite);
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(gSystemData.clearFlag, 2);
    for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(SlotImage(slot), nullptr) << slot;
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), kWhite);
    EXPECT_EQ(std::filesystem::exists(config), configBefore);  // not written here
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 7);
}

TEST_F(AnnouncementCard, TheTextFadesInWhileTheBaseTurnsWhite) {
    StartScript("SetMode 46\nstay:\nJump stay\n");
    Frame();
    Frame();
    gSceneEngine->skipEffects = 1;
    Frame();
    Frame();
    Frame();
    ASSERT_EQ(StepOf(), 3);
    Frame();
    ASSERT_EQ(StepOf(), 4);
    gSceneEngine->skipEffects = 0;
    const uint32_t baked = Mix(kSecond, kOverlay, 254);
    // 750 ms: c = 750 x 127 / 3000 = 31, b = 750 x 512 / 3000 = 128.
    Frame(750);
    EXPECT_EQ(gSceneEngine->fadeLevel, 31);
    EXPECT_EQ(Back(50, 50), Mix(baked, kWhite, 128));
    EXPECT_EQ(Back(140, 56), Mix(Mix(baked, kWhite, 128), kText, 62));
    EXPECT_EQ(Back(139, 56), Mix(baked, kWhite, 128));
    EXPECT_EQ(Back(650, 300), Mix(baked, kWhite, 128));
    EXPECT_EQ(Back(400, 540), Mix(baked, kWhite, 128));
    // 1494 ms: b = 254, the last mixed frame; 1500 ms: white.
    Frame(744);
    EXPECT_EQ(Back(50, 50), Mix(baked, kWhite, 254));
    Frame(6);
    EXPECT_EQ(Back(50, 50), kWhite);
    Frame(1500);
    EXPECT_EQ(StepOf(), 5);
    EXPECT_EQ(gSceneEngine->fadeLevel, 254);
    EXPECT_EQ(Back(140, 56), Mix(kWhite, kText, 254));
}

class GameOver : public CardTest {
protected:
    static constexpr uint32_t kPicture = 0x401010;
    static constexpr uint32_t kLabel = 0xF0F0F0;
    void SetUp() override {
        CardTest::SetUp();
        WriteSolid("system/g_o_base.bmp", 800, 600, kPicture);
        // The label cell and, around it, pixels of another colour.
        WritePicture("system/g_o_font.bmp", 80, 40,
                     [](int x, int y) { return 0xFF000000u | (x < 72 && y < 26 ? kLabel : 0x10F010u); });
        StartScript("SetVar 1, 7\nstay:\nJump stay\n");
    }
    // The label cell (0, 0, 72, 26) stands at (688, 538) of the picture.
    void ExpectLabel(uint32_t picture, uint32_t label) {
        EXPECT_EQ(Back(688, 538), label);
        EXPECT_EQ(Back(759, 563), label);
        EXPECT_EQ(Back(687, 538), picture);
        EXPECT_EQ(Back(760, 538), picture);
        EXPECT_EQ(Back(700, 564), picture);
        EXPECT_EQ(Back(700, 537), picture);
    }
};

TEST_F(GameOver, FadesInTheLabelledPictureHoldsAndFadesToBlack) {
    tooling::StartGameOverRun();
    Frame();  // the build
    ASSERT_EQ(StepOf(), 1);
    EXPECT_EQ(gSceneEngine->variables[1], 0);  // the script waits
    Frame(1250);
    ExpectLabel(Mix(kSceneColour, kPicture, 127), Mix(kSceneColour, kLabel, 127));
    Frame(1249);
    EXPECT_EQ(StepOf(), 1);
    Frame(1);
    ASSERT_EQ(StepOf(), 2);
    EXPECT_EQ(gSceneEngine->fadeLevel, 255);
    ExpectLabel(kPicture, kLabel);
    // The hold draws nothing: what is on the window stays.
    gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 10, 10, 0x123456);
    Frame(2999);
    EXPECT_EQ(Back(5, 5), 0x123456u);
    EXPECT_EQ(StepOf(), 2);
    Frame(1);
    ASSERT_EQ(StepOf(), 3);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);
    Frame(1500);
    ExpectLabel(Mix(kPicture, 0, 127), Mix(kLabel, 0, 127));
    Frame(1500);
    ASSERT_EQ(StepOf(), 4);
    EXPECT_EQ(Back(400, 300), 0u);
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(StepOf(), 0);
    EXPECT_EQ(SlotImage(1), nullptr);
    EXPECT_EQ(SlotImage(2), nullptr);
    EXPECT_FALSE(tooling::GameOverRunning());
    EXPECT_EQ(gSceneEngine->variables[1], 0);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 7);  // the script goes on
}

}  // namespace
