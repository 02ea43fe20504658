// The demo story runs through the interpreter and the typer: every page is
// typed whole, the speaker plates match, the backlog holds each message once.

#include "MessageFixture.h"

#include "platform/HostPath.h"
#include "resource/ResourceFolders.h"
#include "script/SpeakerNameTable.h"

#include <cstring>
#include <filesystem>

namespace {

using DemoStory = MessageFixture;

TEST_F(DemoStory, TypesEveryPageWithPlates) {
    const std::filesystem::path game = std::filesystem::path(SORVANE_BINARY_DIR) / "demo-game";
    // The story is read from a generated folder in the build tree, so a build without it skips the
    // test instead of failing.
    if (!std::filesystem::exists(game / "script" / "story01.s")) GTEST_SKIP() << "demo game not generated";
    platform::SetGameFolder(game);
    ResourceFolders::SetPath(ResourceKind::Script, platform::VirtualCurrentDirectory());
    ASSERT_NE(engine->LoadScript("story01.s"), nullptr);
    manager->mode = GameMode::RunScript;
    gSystemData.textSpeed = 100;

    std::vector<uint8_t> plates;
    int messages = 0;
    // The frame limit ends the loop if the story gets stuck; the count check after it then fails
    // instead of the test hanging.
    for (int frame = 0; frame < 5000 && messages < 8; ++frame) {
        platform::AdvanceClock(16);
        switch (manager->mode) {
        case GameMode::RunScript: engine->StepScript(); break;
        case GameMode::Message:
            engine->TypeMessageWindowed(engine->currentMessage);
            // Step 3 is taken as a fully typed page, which the text position confirms. The click
            // and second call come in the same frame so that the next frame does not count this
            // page again.
            if (engine->modeStep == 3) {
                plates.push_back(engine->speakerIndex);
                EXPECT_EQ(engine->textPos, int(std::strlen(engine->currentMessage)));
                ++messages;
                input->click = 1;
                engine->TypeMessageWindowed(engine->currentMessage);
            }
            break;
        case GameMode::AutoAdvance:
            input->click = 1;
            engine->RunAutoAdvance();
            break;
        // Any other mode is dropped and the script resumes, so its own steps are not run here.
        default: manager->mode = GameMode::RunScript; break;
        }
    }
    ASSERT_EQ(messages, 8);
    const std::vector<uint8_t> expected = {0, FindSpeakerIndex(Sj("千早").c_str()), FindSpeakerIndex(Sj("真柴").c_str()),
                                           FindSpeakerIndex(Sj("千早").c_str()), 0, FindSpeakerIndex(Sj("少年").c_str()),
                                           FindSpeakerIndex(Sj("真柴").c_str()), 0};
    EXPECT_EQ(plates, expected);
    // The list above is built by lookup, so this literal pins one index independently.
    EXPECT_EQ(expected[1], 3);
    EXPECT_EQ(manager->backlogCount, 8);
    // Entry 1 is the second message, matching the second plate; entry 0 has plate 0 and an empty
    // name.
    EXPECT_EQ(std::string(manager->backlogSpeaker[1]), Sj("千早"));
    EXPECT_EQ(std::string(manager->backlogSpeaker[0]), "");
}

}  // namespace
