// Running the inline commands: channels, slots and names as the text gives
// them, checked before they index anything; and the voice-replay volumes.

#include "tests/support/MessageFixture.h"

#include "graphics/Image.h"
#include "script/message/MessageSound.h"

#include <cstring>

namespace {

using RunCommands = MessageFixture;

int RunCmd(SceneEngine* e, const std::string& cmd) {
    e->SetCurrentMessage(cmd.c_str());
    return e->RunTextCommandAt(e->currentMessage, int(cmd.size()), 0, nullptr);
}

TEST_F(RunCommands, SoundChannelsAndTheLoopName) {
    EXPECT_EQ(RunCmd(engine, "#b(3)se\\rain.wav#"), 17);
    EXPECT_NE(gSePlayers[4], nullptr) << "channel 3 is effect player 4";
    EXPECT_STREQ(manager->loopSoundName, "");
    RunCmd(engine, "#b(2)rain.wav#");
    EXPECT_STREQ(manager->loopSoundName, "rain.ogg");
    EXPECT_NE(gSePlayers[3], nullptr);
    // Channel 9 would be effect player 10, past the table: nothing happens.
    RunCmd(engine, "#b(9)rain.wav#");
    // Ctrl with skip-unread off drops the sound (a new player is not made).
    delete gSePlayers[5];
    gSePlayers[5] = nullptr;
    input->ctrlHeld = 1;
    RunCmd(engine, "#b(4)x#");
    EXPECT_EQ(gSePlayers[5], nullptr);
    gSystemData.skipUnread = 1;
    RunCmd(engine, "#b(4)x#");
    EXPECT_NE(gSePlayers[5], nullptr) << "an unread message with skip-unread on still plays it";
}

TEST_F(RunCommands, FrameAndPlaceSlots) {
    RunCmd(engine, "#f7)[12]#");
    EXPECT_EQ(manager->characterDrawArgs[7], 12);
    EXPECT_EQ(manager->dirtyRect.right, 800);

    gSpriteImages[3] = new Image();
    manager->characterVisible[9] = 1;
    RunCmd(engine, "#p(0)[a.bmp]200:(1)[b.bmp]600#");
    int visible = 0;
    for (int i = 0; i < kCharacterSlotCount; ++i) visible += manager->characterVisible[i];
    EXPECT_EQ(visible, 2);
    EXPECT_EQ(manager->characterCentreX[0], 200);
    EXPECT_EQ(manager->characterCentreX[1], 600);
    EXPECT_STREQ(manager->characterNames[1], "b.bmp");
    for (Image* s : gSpriteImages) EXPECT_EQ(s, nullptr);
    ASSERT_NE(gCharacterImages[0], nullptr);

    // A slot that is not a digit is skipped; the others still apply.
    RunCmd(engine, "#p(x)[c.bmp]100:(2)[d.bmp]300#");
    EXPECT_EQ(manager->characterVisible[2], 1);
    EXPECT_EQ(manager->characterCentreX[2], 300);
}

TEST_F(RunCommands, VoicePausesUnlessSkippingOrVoiceOff) {
    manager->mode = GameMode::Message;
    bool paused = false;
    engine->SetCurrentMessage("#v(0)dir\\chy_0003.wav#");
    engine->RunTextCommandAt(engine->currentMessage, 22, 0, &paused);
    EXPECT_TRUE(paused);
    EXPECT_EQ(manager->mode, GameMode::AutoAdvance);
    EXPECT_STREQ(engine->inlineVoiceName, "chy_0003.ogg");

    manager->mode = GameMode::Message;
    engine->skipAll = 1;
    engine->RunTextCommandAt(engine->currentMessage, 22, 0, &paused);
    EXPECT_FALSE(paused);
    EXPECT_EQ(manager->mode, GameMode::Message);
    engine->skipAll = 0;
    gSystemData.voiceOff = 1;
    engine->RunTextCommandAt(engine->currentMessage, 22, 0, &paused);
    EXPECT_FALSE(paused);
}

TEST_F(RunCommands, VoiceReplayVolumes) {
    struct Row {
        const char* name;
        uint8_t met, mute1, mute2;
        bool plays;
        int volume;
    };
    gSystemData.voiceVolumes[0] = 80;  // first prefix of the first list ("msb", character 6)
    gSystemData.otherVoiceVolume = 30;
    const Row rows[] = {
        {"msb_0001.ogg", 1, 0, 0, true, 80},  {"MSB_0001.ogg", 1, 0, 0, true, 80},
        {"msb_0001.ogg", 0, 0, 0, true, 30},  // not yet met: the other voices' volume
        {"msb_0001.ogg", 1, 1, 0, false, 0},  // group 1 muted
        {"boy_0001.ogg", 0, 0, 1, false, 0},  // second list, position 17: group 2
        {"boy_0001.ogg", 0, 1, 0, true, 30},  {"zzz_0001.ogg", 0, 1, 1, true, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine->characterMet[6] = r.met;
        gSystemData.muteVoiceGroup1 = r.mute1;
        gSystemData.muteVoiceGroup2 = r.mute2;
        int volume = -1;
        EXPECT_EQ(VoiceVolumeFor(r.name, &volume), r.plays);
        if (r.plays) {
            EXPECT_EQ(volume, r.volume);
        }
    }
}

}  // namespace
