// The generated demo game holds every picture and sound the developer
// scenes load, at least as large as the blocks the scenes read, and with
// alpha where a scene blends a picture by it.

#include "tests/support/InstructionFixture.h"

#include "graphics/Image.h"
#include "platform/HostPath.h"
#include "resource/MemoryFile.h"
#include "resource/ResourceFolders.h"

#include <filesystem>

namespace {

// Checks picture and sound files in the demo game by loading them through the same Image and
// MemoryFile classes the program uses. The single test switches to the demo game, then goes
// through tables of pictures, masks and sounds, and TearDown puts the global folder state back.
// Where the demo game has not been generated the test is skipped rather than failed.
class DevScenesDemo : public InstructionFixture {
protected:
    void TearDown() override {
        // The game folder is process-wide, so it is cleared here, and Init comes after that so the
        // resource folders are not set up from the demo game for the next test.
        InstructionFixture::TearDown();
        platform::SetGameFolder({});
        ResourceFolders::Init();
    }
};

TEST_F(DevScenesDemo, EveryPictureIsThereAtTheSizeItsSceneReads) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    // Sizes are minimums. A sheet needs room for its whole grid: chy0202 holds 5 x 3 faces of 120
    // x 84, hence 600 x 252. An entry of 1 x 1 only asks that the picture loads.
    struct Need {
        const char* path;
        int w, h;
        bool alpha;  // blended by its own alpha
    } needs[] = {
        {"bmp\\e035.bmp", 800, 600, false}, {"bmp\\e037.bmp", 800, 600, false},
        {"bmp\\bg13a.bmp", 800, 600, false}, {"bmp\\bg01a.bmp", 800, 600, false},
        {"bmp\\rain.bmp", 2, 303, true}, {"bmp\\rain-drop01.bmp", 60, 16, true},
        {"bmp\\chy0101.bmp", 1, 1, true}, {"chara\\tkt0101.bmp", 1, 1, true},
        {"chara\\chy0201.bmp", 1, 1, true}, {"chara\\chy0202.bmp", 600, 252, true},
        {"chara\\tkt0201.bmp", 1, 1, true}, {"chara\\tkt0202.bmp", 530, 282, true},
        {"bmp\\particle.bmp", 16, 16, true}, {"bmp\\e027.bmp", 1400, 1037, false},
        {"bmp\\f036bk3.bmp", 800, 600, false}, {"bmp\\01f.bmp", 800, 600, false},
        {"bmp\\f036bk3-1.bmp", 800, 600, false}, {"bmp\\f036bk2-1.bmp", 800, 600, false},
        {"bmp\\sample003.bmp", 908, 1020, true}, {"bmp\\sample004.bmp", 800, 600, false},
        {"bmp\\test006.bmp", 1006, 600, false}, {"bmp\\test007.bmp", 1006, 600, false},
        {"bmp\\test008.bmp", 1006, 600, false}, {"bmp\\red_eye.bmp", 64, 64, true},
        {"bmp\\f003c01-01.bmp", 800, 1000, false}, {"bmp\\f003c01-02.bmp", 800, 800, false},
        {"bmp\\f003c02.bmp", 800, 700, false}, {"bmp\\f003c03.bmp", 800, 700, false},
        {"bmp\\sample0006.bmp", 800, 600, true}, {"bmp\\sample0007.bmp", 800, 600, true},
    };
    for (const Need& n : needs) {
        SCOPED_TRACE(n.path);
        Image image;
        // A failed load ends the whole test here, while the loops further down report a failure
        // and go on to the next name.
        ASSERT_TRUE(image.LoadFile(nullptr, n.path));
        EXPECT_GE(image.Width(), n.w);
        EXPECT_GE(image.Height(), n.h);
        if (n.alpha) {
            int opaque = 0;
            // Every fourth pixel each way is sampled, 16 of them in a 16 x 16 picture. Any alpha
            // above zero counts, so a half-transparent pixel is enough; a picture with zero alpha
            // in all samples fails.
            for (int y = 0; y < image.Height(); y += 4)
                for (int x = 0; x < image.Width(); x += 4) opaque += image.ReadPixelAddress(x, y)[3] != 0;
            EXPECT_GT(opaque, 0);
        }
    }
    for (const char* name : {"test001", "test002", "test003", "test004", "test005", "f003b", "f003b01-1", "f003b01",
                             "f003b02", "f003b03", "f003b04", "f003b05", "f003c01", "f003c04"}) {
        Image image;
        EXPECT_TRUE(image.LoadFile(nullptr, (std::string("bmp\\") + name + ".bmp").c_str())) << name;
        EXPECT_GE(image.Width(), 800) << name;
        EXPECT_GE(image.Height(), 600) << name;
    }
    // Masks are only required to load; their size is not checked.
    for (const char* mask : {"mask32", "mask33", "mask34", "Mask35", "Mask36", "Mask03", "Mask17", "mask01", "mask30",
                             "mask31"}) {
        Image image;
        EXPECT_TRUE(image.LoadFile(nullptr, (std::string("bmp\\") + mask + ".bmp").c_str())) << mask;
    }
    for (const char* se : {"se\\se056.ogg", "se\\se057.ogg", "se\\se058.ogg", "se\\se005.ogg"}) {
        MemoryFile file;
        // Open returns 0 on success. The sound is not decoded here.
        EXPECT_EQ(file.Open(se), 0) << se;
    }
}

}  // namespace
