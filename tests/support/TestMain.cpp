#include "platform/BackgroundWrite.h"
#include "platform/HostPath.h"
#include "platform/Memory.h"
#include "platform/Platform.h"
#include "resource/ResourceFolders.h"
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

// The game folder and the resource folders likewise: unset, so that a test
// that opens the demo game or a folder of its own and leaves it set does not
// hand its pictures to the next test's engine.
void ResetGameFolder() {
    platform::SetGameFolder({});
    for (std::string& path : gResourceFolderPaths) path.clear();
    gBaseDirectory.clear();
}

class ProcessSettingsReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetSoundClassSettings();
        ResetGameFolder();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // A background write a test asked for lands before the next test
        // starts, never in the middle of it.
        platform::WaitForBackgroundWrites();
        ResetSoundClassSettings();
        ResetGameFolder();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Every test runs on the headless back-end unless it switches itself.
    platform::SetHeadless(true);
    // The heap keeps freed pictures' pages as the runtime's does from its
    // start: a test that makes engines over and over then writes into pages
    // it has rather than into new ones the system clears one at a time.
    platform::KeepFreedMemoryForReuse();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessSettingsReset);
    return RUN_ALL_TESTS();
}
