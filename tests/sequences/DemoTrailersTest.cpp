// The demo's previews script on the generated demo game: every picture the
// picture sequence and the two trailers load is there and large enough for
// the blocks their rows read, and the script runs the three modes and goes
// on to the first chapter.

#include "tests/support/InstructionFixture.h"

#include "platform/HostPath.h"
#include "sequences/PictureSequence.h"
#include "sequences/SecondTrailerScene.h"
#include "sequences/TrailerScene.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace {

// The other tests of this program run on the working directory's game
// folder: go back to it afterwards.
class DemoTrailers : public InstructionFixture {
protected:
    void TearDown() override {
        InstructionFixture::TearDown();
        platform::SetGameFolder({});
        ResourceFolders::Init();
    }
};

// Every picture a trailer's load steps name.
std::set<std::string> LoadedPictures(const std::vector<trailer::Phase>& phases) {
    std::set<std::string> names;
    for (const trailer::Phase& phase : phases)
        for (const trailer::Row& row : phase)
            for (const auto* list : {&row.frame, &row.atEnd})
                for (const trailer::Action& a : *list)
                    if (a.op == trailer::Op::Load) names.insert(a.path);
    return names;
}

TEST_F(DemoTrailers, EveryPictureIsThereAtTheSizeItsRowsRead) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    for (const auto& p : picture_sequence::kPanels) {
        SCOPED_TRACE(p.picture);
        Image picture, overlay, line, upper, lower;
        ASSERT_TRUE(picture.LoadFile(nullptr, p.picture));
        ASSERT_TRUE(overlay.LoadFile(nullptr, p.overlay));
        ASSERT_TRUE(line.LoadFile(nullptr, p.line));
        ASSERT_TRUE(upper.LoadFile(nullptr, p.upper));
        ASSERT_TRUE(lower.LoadFile(nullptr, p.lower));
        const int farX = std::max(p.panStartX, p.panEndX) + p.frame.w;
        const int farY = std::max(p.panStartY, p.panEndY) + p.frame.h;
        EXPECT_GE(picture.Width(), farX);
        EXPECT_GE(picture.Height(), farY);
        EXPECT_GE(overlay.Width(), p.frame.w);
        EXPECT_GE(overlay.Height(), p.frame.h);
        EXPECT_GE(line.Width(), p.lineLength);
        EXPECT_GE(upper.Width(), p.openW);
        EXPECT_GE(upper.Height(), p.halfH);
        EXPECT_GE(lower.Height(), p.halfH);
    }
    std::set<std::string> names = LoadedPictures(TrailerScene::Phases());
    for (const std::string& n : LoadedPictures(SecondTrailerScene::Phases())) names.insert(n);
    EXPECT_EQ(names.size(), 33u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Image image;
        ASSERT_TRUE(image.LoadFile(nullptr, name.c_str()));
        // Backgrounds are read 800 x 450 at offsets up to (200, 300); the
        // lighthouse 800 x 450 up to 550 rows down.
        if (name.find("base0") != std::string::npos || name.find("_b") != std::string::npos) {
            const bool tall = name.find("yokoku02_b06") != std::string::npos;
            EXPECT_GE(image.Width(), tall ? 800 : 1000);
            EXPECT_GE(image.Height(), tall ? 1000 : 750);
        }
    }
}

TEST_F(DemoTrailers, PreviewsScriptRunsTheThreeModesAndGoesOn) {
    if (!OpenDemoGame()) GTEST_SKIP() << "demo game not generated";
    gSystemData.textSpeed = 100;
    ASSERT_NE(engine->LoadScript("trailers.s"), nullptr);
    manager->mode = GameMode::RunScript;
    std::set<int> modes;
    for (int frame = 0; frame < 20000 && std::string(manager->scriptName) == "trailers.s"; ++frame) {
        platform::AdvanceClock(50);
        if (manager->mode == GameMode::Message && engine->modeStep == 3) gInputState->click = 1;
        manager->Frame();
        modes.insert(static_cast<int>(manager->mode));
    }
    EXPECT_EQ(std::string(manager->scriptName), "ending.s");
    for (GameMode m : {GameMode::PictureSequence, GameMode::Trailer, GameMode::SecondTrailer})
        EXPECT_TRUE(modes.count(static_cast<int>(m))) << static_cast<int>(m);
    EXPECT_EQ(gSystemData.cgSeenFlags[0], 1);
}

}  // namespace
