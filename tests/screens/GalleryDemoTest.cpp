// The galleries on the generated demo game: every picture they load is
// there, the demo's large event picture scrolls in the viewer, every track
// of the music room can be opened, and the demo's replay scene, run from the
// replay gallery through the interpreter, comes back to the gallery.

#include "tests/support/GalleryFixture.h"

#include "resource/MemoryFile.h"
#include "resource/ResourceFolders.h"
#include "screens/CgGalleryScreen.h"
#include "screens/MusicRoomScreen.h"
#include "screens/SceneReplayScreen.h"

#include <filesystem>

namespace {

class GalleryDemo : public GalleryTest {
protected:
    void SetUp() override {
        GalleryTest::SetUp();
        const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "demo-game";
        if (!std::filesystem::exists(game / "script.dat")) GTEST_SKIP() << "demo game not generated";
        std::filesystem::copy(game, folder_.path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    static void ExpectLoaded(std::initializer_list<int> slots) {
        for (int slot : slots) {
            ASSERT_NE(gImageSlots[slot], nullptr) << slot;
            EXPECT_GT(gImageSlots[slot]->Width(), 0) << slot;
        }
    }
};

TEST_F(GalleryDemo, EveryPictureAndTrackIsThereAndTheReplaySceneComesBack) {
    gSystemData.cgSeenFlags[0] = 1;   // e001, the key
    gSystemData.cgSeenFlags[10] = 1;  // e002, the harbour at night
    gSystemData.replayUnlockFlags[0] = 1;
    gSystemData.skipUnread = 1;

    OpenGallery(GameMode::CgGallery, [] { return gCgGalleryScreen ? gCgGalleryScreen->state : 255; });
    ExpectLoaded({1, 2, 3, 4, 11});
    Click(16 + 196 + 90, 80 + 60);
    ASSERT_TRUE(RunUntil([] { return gCgGalleryScreen->state == 6; }));
    ExpectLoaded({5});
    EXPECT_EQ(gImageSlots[5]->Width(), 1200);
    EXPECT_EQ(gCgGalleryScreen->scrollable, 1);
    RightClick();
    ASSERT_TRUE(RunUntil([] { return gCgGalleryScreen->state == 2; }));
    for (int page = 1; page <= 9; ++page) {
        char name[32];
        std::snprintf(name, sizeof name, "sam_%02d.bmp", page);
        MemoryFile f;
        EXPECT_EQ(f.Open(ResourceFolders::GetPath(ResourceKind::System) + name), 0) << name;
    }

    Click(664 + 60, 582);
    ASSERT_TRUE(RunUntil([] { return gMusicRoomScreen && gMusicRoomScreen->state == 2; }));
    ExpectLoaded({1, 2, 3, 4});
    for (int track = 1; track <= kMusicTrackCount; ++track) {
        MemoryFile f;
        EXPECT_EQ(f.Open(ResourceFolders::GetPath(ResourceKind::Bgm) + MusicTrackTable[track]), 0)
            << MusicTrackTable[track];
    }

    Click(523 + 60, 582);
    ASSERT_TRUE(RunUntil([] { return gSceneReplayScreen && gSceneReplayScreen->state == 2; }));
    ExpectLoaded({1, 2, 3, 4});
    Click(16 + 90, 80 + 60);
    ASSERT_TRUE(RunUntil([] { return gSceneManager->mode == GameMode::RunScript; }));
    EXPECT_STREQ(gSceneManager->scriptName, ReplayScriptTable[1]);
    ASSERT_TRUE(RunUntil([] { return gSceneManager->mode == GameMode::SceneReplay; }, 3000));
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 0u);
}

}  // namespace
