// The demo's ending on the generated demo game: every picture the staff
// rolls and the epilogue read is there at the size they reach, every voice
// and piece of music is there, and the ending script runs the epilogue and
// the chosen staff roll, sets its ending flags and ends on the title.

#include "tests/support/InstructionFixture.h"

#include "platform/HostPath.h"
#include "sequences/EpilogueScene.h"
#include "sequences/StaffRollScene.h"

#include <filesystem>
#include <set>

namespace {

// The other tests of this program run on the working directory's game
// folder: go back to it afterwards.
class DemoEnding : public InstructionFixture {
protected:
    void TearDown() override {
        InstructionFixture::TearDown();
        platform::SetGameFolder({});
        ResourceFolders::Init();
    }
};

TEST_F(DemoEnding, EveryPictureAndSoundIsThere) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    for (GameMode m : {GameMode::StaffRollA, GameMode::StaffRollB, GameMode::StaffRollC, GameMode::StaffRollD}) {
        const StaffRollRow& row = *StaffRollRowOf(m);
        SCOPED_TRACE(row.credits);
        Image credits;
        ASSERT_TRUE(credits.LoadFile(nullptr, row.credits));
        EXPECT_GE(credits.Width(), row.columnWidth);
        EXPECT_GE(credits.Height(), row.distance - 600);
        for (const char* p : {row.background, row.closingBackground}) {
            if (!p) continue;
            Image background;
            ASSERT_TRUE(background.LoadFile(nullptr, p)) << p;
            EXPECT_EQ(background.Width(), 800);
            EXPECT_EQ(background.Height(), 600);
        }
        EXPECT_TRUE(std::filesystem::exists(DemoGameFolder() / "bgm" / row.music)) << row.music;
    }
    const struct {
        const char* path;
        int w, h;
    } pictures[] = {{"system\\s_r_font03.bmp", 320, 3950}, {"system\\tama_01.bmp", 24, 24},
                    {"system\\tama_02.bmp", 16, 16},      {"system\\tama_03.bmp", 8, 8},
                    {"bmp\\e075a.bmp", 800, 600},         {"bmp\\f027a.bmp", 800, 600}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.path);
        Image image;
        ASSERT_TRUE(image.LoadFile(nullptr, p.path));
        EXPECT_EQ(image.Width(), p.w);
        EXPECT_EQ(image.Height(), p.h);
    }
    for (const char* v : EpilogueVoiceTable) {
        if (v) {
            EXPECT_TRUE(std::filesystem::exists(DemoGameFolder() / "voice" / v)) << v;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(DemoGameFolder() / "bgm" / "bgm045.ogg"));
    EXPECT_TRUE(std::filesystem::exists(DemoGameFolder() / "se" / "bgm047.ogg"));
}

// With the skip rights of a second round the epilogue and the first staff
// roll are skipped as soon as they start; the script picks the first roll.
TEST_F(DemoEnding, EndingScriptRunsTheEpilogueAndAStaffRoll) {
    if (!OpenDemoGame()) GTEST_SKIP() << "demo game not generated";
    gSystemData.textSpeed = 100;
    std::memset(gSystemData.endingFlags, 0, sizeof gSystemData.endingFlags);
    gSystemData.endingFlags[0] = 1;
    gSystemData.endingFlags[1] = 1;
    ASSERT_NE(engine->LoadScript("ending.s"), nullptr);
    manager->mode = GameMode::RunScript;
    std::set<int> modes;
    for (int frame = 0; frame < 5000 && manager->mode != GameMode::Title; ++frame) {
        platform::AdvanceClock(50);
        if (manager->mode == GameMode::Message && engine->modeStep == 3) gInputState->click = 1;
        if (manager->mode == GameMode::Choice && engine->modeStep == 1) {
            const Rect32& first = engine->choiceRects[0];
            gInputState->x = (first.left + first.right) / 2;
            gInputState->y = (first.top + first.bottom) / 2;
            gInputState->click = 1;
        }
        if (manager->mode == GameMode::Epilogue || manager->mode == GameMode::StaffRollA) gInputState->cancel = 1;
        manager->Frame();
        modes.insert(static_cast<int>(manager->mode));
    }
    EXPECT_EQ(manager->mode, GameMode::Title);
    EXPECT_EQ(std::string(manager->scriptName), "ending.s");
    for (GameMode m : {GameMode::Epilogue, GameMode::Choice, GameMode::StaffRollA})
        EXPECT_TRUE(modes.count(static_cast<int>(m))) << static_cast<int>(m);
    EXPECT_FALSE(modes.count(static_cast<int>(GameMode::StaffRollB)));
    EXPECT_EQ(gSystemData.endingFlags[2], 1) << "set after the first staff roll";
}

}  // namespace
