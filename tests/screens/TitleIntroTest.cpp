// The logo intro through the frame: three logos with crossfades and holds,
// white, the title background, and the hand-over to the title.

#include "tests/support/ChannelMix.h"
#include "tests/support/ScreenFixture.h"

#include "screens/TitleIntroScene.h"

namespace {

constexpr uint32_t kLogo1 = 0xC00000, kLogo2 = 0x00A000, kLogo3 = 0x0000C0, kTitleBg = 0x406080;

class TitleIntro : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        WriteSolid("system/logo01.bmp", 800, 600, kLogo1);
        WriteSolid("system/logo02.bmp", 800, 600, kLogo2);
        WriteSolid("system/logo04.bmp", 800, 600, kLogo3);
        WriteSolid("system/title_bg.bmp", 800, 600, kTitleBg);
        // The title that follows is held where it starts.
        SetModeHandlerOverride(GameMode::Title, [](SceneManager&) {});
    }
    void TearDown() override {
        SetModeHandlerOverride(GameMode::Title, nullptr);
        ScreenTest::TearDown();
    }
    // The frames until the intro hands over, each followed by what the back
    // surface shows at its centre.
    std::vector<uint32_t> RunToTitle(uint32_t ms, int limit) {
        std::vector<uint32_t> shown;
        for (int i = 0; i < limit && gSceneManager->mode == GameMode::TitleIntro; ++i) {
            Frame(ms);
            shown.push_back(Back(400, 300));
        }
        return shown;
    }
};

TEST_F(TitleIntro, CtrlPassesItInElevenFramesEndingOnTheTitleBackground) {
    platform::InjectKey(platform::kKeyControl, true);
    Pump();
    ASSERT_EQ(gInputState->ctrlHeld, 1);
    const std::vector<uint32_t> shown = RunToTitle(16, 30);
    // Build (still black), seven logo steps each ending on its final
    // picture, white to the title background, one frame, the hand-over.
    const std::vector<uint32_t> expected = {0x000000, kLogo1, kLogo1, kLogo2, kLogo2,   kLogo3,
                                            kLogo3,   0xFFFFFF, kTitleBg, kTitleBg, kTitleBg};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(gSceneManager->mode, GameMode::Title);
    EXPECT_EQ(gTitleIntroScene, nullptr);  // deleted at the end of the hand-over frame
    // Slot 0 stays for the title; the logos, white and background are freed.
    EXPECT_NE(gImageSlots[0], nullptr);
    for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
}

TEST_F(TitleIntro, SkipEffectsPassesItInElevenFramesWithoutAKey) {
    gSceneEngine->skipEffects = 1;
    EXPECT_EQ(RunToTitle(16, 30).size(), 11u);
    EXPECT_EQ(gSceneManager->mode, GameMode::Title);
    EXPECT_EQ(Back(0, 0), kTitleBg);
}

TEST_F(TitleIntro, LogosCrossfadeAndHoldOnTheClockAndIgnoreClicksAndKeys) {
    // The first crossfade starts from what was on screen before the intro.
    const uint32_t before = 0x204060;
    gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, before);
    Frame(0);  // build
    TitleIntroScene* intro = gTitleIntroScene;
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->state, 1);
    EXPECT_EQ(intro->logoStep, 0);

    Frame(1250);  // p = 1250 x 255 / 2500 = 127
    EXPECT_EQ(Back(10, 10), Mix(before, kLogo1, 127));
    // Clicks, Return, Escape and arrows do not end a step.
    platform::InjectButton(platform::kKeyLButton, true);
    platform::InjectButton(platform::kKeyLButton, false);
    platform::InjectKey(platform::kKeyReturn, true);
    platform::InjectKey(platform::kKeyEscape, true);
    platform::InjectKey(platform::kKeyDown, true);
    Pump();
    Frame(1249);  // 2499 ms: p = 254
    EXPECT_EQ(intro->logoStep, 0);
    EXPECT_EQ(Back(10, 10), Mix(before, kLogo1, 254));
    Frame(1);  // 2500 ms: the step ends on logo 1 and the hold begins
    EXPECT_EQ(intro->logoStep, 1);
    EXPECT_EQ(Back(10, 10), kLogo1);

    // A hold draws nothing: a mark on the back surface stays.
    gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 4, 4, 0x123456);
    Frame(2499);
    EXPECT_EQ(Back(0, 0), 0x123456u);
    Frame(1);
    EXPECT_EQ(intro->logoStep, 2);
    EXPECT_EQ(Back(0, 0), kLogo1);
    Frame(625);  // the second crossfade at p = 63
    EXPECT_EQ(Back(400, 300), Mix(kLogo1, kLogo2, 63));
}

TEST_F(TitleIntro, LastsEighteenThousandThreeHundredMillisecondsAndEndsWhiteToTitle) {
    Frame(0);  // build
    const uint32_t built = platform::TimeGetTime();
    int whiteToTitleFrames = 0;
    uint32_t atHalf = 0;
    while (gSceneManager->mode == GameMode::TitleIntro && platform::TimeGetTime() - built < 30000) {
        Frame(100);
        if (gTitleIntroScene && gTitleIntroScene->state == 3) {
            ++whiteToTitleFrames;
            if (platform::TimeGetTime() - built == 17500 + 400) atHalf = Back(400, 300);
        }
    }
    // Seven 2500 ms steps and 800 ms from white, then state 4 and the
    // hand-over take one frame each.
    EXPECT_EQ(platform::TimeGetTime() - built, 18300u + 200);
    EXPECT_EQ(whiteToTitleFrames, 8);  // from the frame that ends the logos to 700 ms into the fade
    EXPECT_EQ(atHalf, Mix(0xFFFFFF, kTitleBg, 127));  // 400 x 255 / 800
    EXPECT_EQ(Back(400, 300), kTitleBg);
}

TEST_F(TitleIntro, MissingPicturesAreNotReportedAndTheIntroStillHandsOver) {
    std::filesystem::remove_all(folder_.path() / "system");
    gSceneEngine->skipEffects = 1;
    EXPECT_EQ(RunToTitle(16, 30).size(), 11u);
    EXPECT_EQ(gSceneManager->mode, GameMode::Title);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

}  // namespace
