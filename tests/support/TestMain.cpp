#include "platform/Platform.h"
#include "sound/SoundPlayers.h"

#include <gtest/gtest.h>

namespace {

// The players' class-wide settings outlive every object a test makes. Each
// test starts from the values a fresh process has and leaves them so, in
// whatever order the tests run (CI also runs them shuffled).
void ResetSoundClassSettings() {
    gBgmVolume = 50;
    gBgmFadeInTarget = 50;
    gBgmEnabled = 1;
    gSeVolume = 50;
    gSeFadeInTarget = 50;
    gSeEnabled = 1;
    gVoiceVolume = 50;
    gVoiceEnabled = 1;
}

class ProcessSettingsReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetSoundClassSettings(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ResetSoundClassSettings(); }
};

}  // namespace

int main(int argc, char** argv) {
    // Every test runs on the headless back-end unless it switches itself.
    platform::SetHeadless(true);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessSettingsReset);
    return RUN_ALL_TESTS();
}
