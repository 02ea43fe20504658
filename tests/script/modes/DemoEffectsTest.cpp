// The demo's fourth scene run through the frame on the generated demo game:
// the pan over the harbour picture, the quakes, the overlay picture, the
// colour fade, the flash and the rule-mask wipe to that night in the office
// (its own event picture), with a click on every finished message.

#include "tests/support/ChannelMix.h"
#include "tests/support/InstructionFixture.h"

#include "graphics/transitions/RuleWipe.h"
#include "platform/HostPath.h"

#include <filesystem>
#include <set>

namespace {

using DemoEffects = InstructionFixture;

TEST_F(DemoEffects, HarbourScene) {
    if (!OpenDemoGame()) GTEST_SKIP() << "demo game not generated";
    gSystemData.textSpeed = 100;
    Image harbour, night, mask;
    ASSERT_TRUE(harbour.LoadFile(nullptr, "bmp\\bg05_harbour.bmp"));
    ASSERT_TRUE(night.LoadFile(nullptr, "bmp\\e044.bmp"));
    ASSERT_TRUE(mask.LoadFile(nullptr, "bmp\\mask06.bmp"));
    ASSERT_EQ(harbour.Width(), 1600);
    ASSERT_NE(engine->LoadScript("story04.s"), nullptr);
    manager->mode = GameMode::RunScript;

    std::set<GameMode> modes;
    std::set<int> quakeModes;
    bool overlayLoaded = false, maskLoaded = false;
    uint32_t afterPan = 0, mist = 0;
    GameMode previous = manager->mode;
    for (int frame = 0; frame < 20000 && std::string(manager->scriptName) == "story04.s"; ++frame) {
        platform::AdvanceClock(16);
        if (manager->mode == GameMode::Message && engine->modeStep == 3) gInputState->click = 1;
        manager->Frame();
        engine->QuakeOffset(0);  // as the paint does
        modes.insert(manager->mode);
        if (engine->quakeActive) quakeModes.insert(engine->quakeMode);
        overlayLoaded |= gOverlayImage && gOverlayImage->Width() == 800;
        maskLoaded |= manager->mode == GameMode::Transition && gRuleImage &&
                      Rgb(gRuleImage, 700, 100) == Rgb(&mask, 700, 100);
        if (previous == GameMode::PicturePan && manager->mode == GameMode::RunScript)
            afterPan = Rgb(gImageSlots[0], 100, 500);
        if (previous == GameMode::ColourFade && manager->mode == GameMode::RunScript)
            mist = Rgb(gImageSlots[65], 100, 500);
        previous = manager->mode;
    }
    ASSERT_EQ(std::string(manager->scriptName), "inquiry.s");
    for (GameMode m : {GameMode::PicturePan, GameMode::ColourFade, GameMode::TimedWait, GameMode::ScreenEffect,
                       GameMode::Transition})
        EXPECT_TRUE(modes.count(m)) << ModeByte(m);
    // The pan ends on the right half of the harbour, which the mist's pale
    // grey tints.
    EXPECT_EQ(afterPan, Rgb(&harbour, 900, 500));
    EXPECT_EQ(gImageSlots[5], nullptr);
    EXPECT_EQ(mist, Mix(afterPan, 0xCED4DC, 120));
    EXPECT_EQ(quakeModes, (std::set<int>{0, 6}));
    EXPECT_EQ(engine->quakeActive, 0);
    EXPECT_TRUE(overlayLoaded);
    EXPECT_EQ(gOverlayImage, nullptr);
    EXPECT_TRUE(maskLoaded);
    EXPECT_EQ(gRuleImage, nullptr);
    EXPECT_EQ(Rgb(gImageSlots[0], 400, 300), Rgb(&night, 400, 300));
}

}  // namespace
