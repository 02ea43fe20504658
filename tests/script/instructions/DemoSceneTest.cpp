// The demo's second scene run through the interpreter, the typer and the
// window modes on the generated demo game: the backgrounds, the event
// picture, the window styles, the choice and the sounds it drives.

#include "tests/support/InstructionFixture.h"

#include "graphics/GlyphRenderer.h"
#include "platform/HostPath.h"

#include <algorithm>
#include <filesystem>

namespace {

using DemoScene = InstructionFixture;

TEST_F(DemoScene, StreetStationAndKey) {
    StartSound({});
    if (!OpenDemoGame()) GTEST_SKIP() << "demo game not generated";
    ASSERT_NE(engine->LoadScript("story02.s"), nullptr);
    manager->mode = GameMode::RunScript;
    gSystemData.textSpeed = 100;
    gSystemData.voiceVolumes[1] = 64;  // the assistant's own volume
    gSystemData.otherVoiceVolume = 45;
    engine->characterMet[2] = 1;

    int messages = 0;
    int choices = 0;
    int pageMessages = 0;
    int letterboxMessages = 0;
    int pageWaits = 0;
    bool sawFullScreen = false;
    uint8_t placeAfterStreet = 0;
    for (int frame = 0; frame < 20000 && std::string(manager->scriptName) == "story02.s"; ++frame) {
        platform::AdvanceClock(16);
        if (std::string(manager->layerNames[1]) == "bg62_street.bmp") placeAfterStreet = engine->placeSeen[2];
        switch (manager->mode) {
        case GameMode::RunScript: engine->StepScript(); break;
        case GameMode::Message: {
            auto type = [&] {
                if (engine->windowStyle == 1) {
                    engine->TypeMessageFullScreen(engine->currentMessage);
                } else if (engine->windowStyle == 2) {
                    engine->TypeMessageLetterbox(engine->currentMessage);
                } else {
                    engine->TypeMessageWindowed(engine->currentMessage);
                }
            };
            type();
            if (engine->modeStep == 3 && manager->mode == GameMode::Message) {
                ++messages;
                if (engine->windowStyle == 1) ++pageMessages;
                if (engine->windowStyle == 2) ++letterboxMessages;
                gInputState->click = 1;
                type();
            }
            break;
        }
        case GameMode::PageWait:
            ++pageWaits;
            gInputState->click = 1;
            engine->RunPageWait();
            break;
        case GameMode::AutoAdvance:
            gInputState->click = 1;
            engine->RunAutoAdvance();
            break;
        case GameMode::ShowMessageWindow:
            sawFullScreen |= engine->windowStyle == 1 && gWindowBaseImage->Height() == 600;
            engine->ShowMessageWindow();
            break;
        case GameMode::HideMessageWindow: engine->HideMessageWindow(); break;
        case GameMode::Choice:
            // The second way: round the shops.
            engine->RunChoiceMenu();
            if (engine->modeStep == 1) {
                ++choices;
                gInputState->x = 400;
                gInputState->y = engine->choiceRects[1].top + 30;
                gInputState->click = 1;
            }
            break;
        default: manager->mode = GameMode::RunScript; break;
        }
        sounds.Look();
    }
    ASSERT_EQ(std::string(manager->scriptName), "story03.s");
    // Six messages before the choice (the assistant's pointer at the
    // notebook among them), its question and the two of the shops, four on
    // the full-screen page and three in the letterbox.
    EXPECT_EQ(messages, 16);
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(engine->choiceCount, 3);  // the lockers, the shops, the cinema
    EXPECT_EQ(gSystemData.choiceTakenFlags[1 * 4 + 1], 1);
    EXPECT_EQ(gSystemData.choiceTakenFlags[1 * 4 + 0], 0);
    bool logged = false;
    for (int i = 0; i < manager->backlogCount; ++i)
        logged |= std::string(manager->backlogText[i]) == "\x81\xA6\x81\x40" + Sj("商店街で聞き込む") + "\x81\x40\x81\xA6";
    EXPECT_TRUE(logged);
    EXPECT_EQ(pageMessages, 4);
    EXPECT_EQ(pageWaits, 1);
    EXPECT_EQ(letterboxMessages, 3);
    EXPECT_TRUE(sawFullScreen);
    EXPECT_EQ(engine->windowStyle, 0);
    EXPECT_EQ(gGlyphRenderer ? gGlyphRenderer->height : 24, 24);

    // The street and the station both mark the station square, place 2,
    // and nothing else; the key is event picture 0; the office is back on
    // screen at once.
    EXPECT_EQ(placeAfterStreet, 1);
    for (int place = 0; place < kPlaceCount; ++place)
        EXPECT_EQ(engine->placeSeen[place], place == 2 || place == 0 ? 1 : 0) << place;
    EXPECT_EQ(engine->areaIndex, 0);  // "bg_o" is no area stem
    EXPECT_EQ(gSystemData.cgSeenFlags[0], 1);
    EXPECT_EQ(Rgb(gImageSlots[64], 400, 300), Rgb(gImageSlots[65], 400, 300));

    const std::vector<std::string> played = sounds.Lines();
    auto has = [&](const std::string& line) { return std::find(played.begin(), played.end(), line) != played.end(); };
    EXPECT_TRUE(has("bgm open bgm02.ogg"));
    EXPECT_TRUE(has("bgm volume 0"));  // its fade-in starts from silence
    EXPECT_TRUE(has("se2 open rain_loop.ogg"));
    EXPECT_TRUE(has("se2 play loop"));
    EXPECT_TRUE(has("se1 open chime.ogg"));
    EXPECT_TRUE(has("voice0 open chy_0001.ogg"));
    EXPECT_TRUE(has("voice0 volume 64"));
    EXPECT_TRUE(has("voice0 open nrm_0002.ogg"));
    EXPECT_TRUE(has("voice0 volume 45"));
    EXPECT_TRUE(has("bgm volume " + std::to_string(gSystemData.bgmVolume / 2)));
    EXPECT_EQ(played.back(), "bgm play loop");
    EXPECT_STREQ(manager->bgmName, "bgm01.ogg");
    EXPECT_STREQ(manager->loopSoundName, "");
}

// The third scene through the frame: the assistant slides in and is baked
// into the office, a badge pulses over the window while she speaks, she
// leaves, and the key slides across the desk and stays there.
TEST_F(DemoScene, CharacterIconAndSprites) {
    if (!OpenDemoGame()) GTEST_SKIP() << "demo game not generated";
    gSystemData.textSpeed = 100;
    Run("LoadBackground 1, \"bg_office.bmp\"\nRestoreLayers 1");
    const uint32_t office = Rgb(gImageSlots[0], 520, 400);
    ASSERT_NE(engine->LoadScript("story03.s"), nullptr);
    manager->mode = GameMode::RunScript;

    int messages = 0;
    uint32_t sceneAtFirstMessage = 0, badge = 0;
    bool sawSpriteWait = false;
    int shownFrames = 0;  // frames of the current message after its text is complete
    for (int frame = 0; frame < 20000 && std::string(manager->scriptName) == "story03.s"; ++frame) {
        platform::AdvanceClock(16);
        manager->Frame();
        sawSpriteWait |= manager->mode == GameMode::WaitForSprites;
        if (manager->mode != GameMode::Message || engine->modeStep != 3) continue;
        if (shownFrames++ == 0) ++messages;
        if (shownFrames < 40) continue;  // read it for 640 ms
        if (messages == 1) sceneAtFirstMessage = Rgb(gImageSlots[0], 520, 400);
        if (messages == 2) badge = Rgb(gImageSlots[kBackSurfaceSlot], 724, 53);
        gInputState->click = 1;
        shownFrames = 0;
    }
    ASSERT_EQ(std::string(manager->scriptName), "05a_0315_0320.s");
    EXPECT_EQ(messages, 3);
    EXPECT_EQ(sceneAtFirstMessage, 0xB08050u);  // the coat, baked where she stopped
    EXPECT_EQ(badge, 0xFAD66Eu);                // the badge's face over the window
    EXPECT_TRUE(sawSpriteWait);
    // She faded out on her way and left her slot; the key lies on the desk.
    EXPECT_EQ(manager->characterVisible[0], 0);
    EXPECT_EQ(gSpriteImages[0], nullptr);
    EXPECT_EQ(Rgb(gImageSlots[0], 412, 403), 0xD0A040u);  // the key's shaft
    EXPECT_EQ(Rgb(gImageSlots[65], 520, 400), office);
}

}  // namespace
