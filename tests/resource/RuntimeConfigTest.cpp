/*
 * Runs the runtime with no saved config, closes its window and checks that the Config.dat left
 * behind holds exactly the default record.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/HostPath.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "tests/support/RuntimeFixture.h"
#include "tools/lib/FileIo.h"

namespace {

class RuntimeConfig : public RuntimeTest {
protected:
    void SetUp() override {
        // The runtime's game folder is its working directory.
        platform::SetGameFolder({});
        RuntimeTest::SetUp();
    }
};

TEST_F(RuntimeConfig, AQuitWithoutConfigLeavesTheDefaults) {
    EXPECT_EQ(ResourceFolders::GetPath(ResourceKind::Bmp), platform::VirtualCurrentDirectory() + "\\bmp\\");
    EXPECT_EQ(gSystemData.textSpeed, 50);
    EXPECT_EQ(gSystemData.windowTransparency, 40);
    platform::DestroyWindow(platform::MainWindow());
    int code = 0;
    // RunFrameStep returns false once the runtime has ended; the limit of 100 frames turns a quit
    // that never finishes into a failure instead of a hang.
    for (int i = 0; i < 100 && RunFrameStep(code); ++i) {
    }
    auto file = tooling::ReadWholeFile(folder_.path() / "save" / "Config.dat");
    ASSERT_TRUE(file);
    // Checked first, so that the comparison and the offsets below stay inside the file.
    ASSERT_EQ(file->size(), 62082u);
    SystemData defaults;
    defaults.SetDefaults();
    EXPECT_EQ(std::memcmp(file->data(), &defaults, sizeof defaults), 0);
    EXPECT_EQ((*file)[0x2E], 1);
    EXPECT_EQ((*file)[0x30], 40);
}

}  // namespace
