// The sound instructions through the real players on the headless audio
// sink: what each instruction plays under the settings and the skip state
// (the sink's record, and the players' fades), the names it records, and the
// two voice modes.

#include "tests/support/InstructionFixture.h"

#include "script/message/MessageRules.h"
#include "script/message/MessageSound.h"

namespace {

using Calls = std::vector<std::string>;

class SoundInstructions : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        StartSound({"bgm/bgm01.ogg", "bgm/bgm02.ogg", "se/rain.ogg", "se/chime.ogg", "voice/msb_0001.ogg",
                    "voice/snm_0001.ogg", "voice/boy_0001.ogg", "voice/xyz_0001.ogg"});
        gSystemData.bgmVolume = 80;
        gSystemData.seVolume = 70;
        for (int i = 0; i < 27; ++i) gSystemData.voiceVolumes[i] = static_cast<uint8_t>(10 + i);
        gSystemData.otherVoiceVolume = 55;
        gSystemData.skipUnread = 0;
        engine->messageId = 7;
        manager->backlogCount = 1;
    }
    void Read(bool read) { gSystemData.readFlags[7] = read ? 1 : 0; }
    void Ctrl(bool held) { gInputState->ctrlHeld = held ? 1 : 0; }
};

TEST_F(SoundInstructions, MusicStartsOnceFadesAndRestarts) {
    Run("PlayBgm 1, \"bgm\\\\bgm01.wav\"");
    EXPECT_EQ(sounds.Lines(), (Calls{"bgm open bgm01.ogg", "bgm volume 80", "bgm play loop"}));
    EXPECT_STREQ(manager->bgmName, "bgm01.ogg");
    EXPECT_EQ(engine->bgmActive, 1);

    sounds.Clear();
    Run("PlayBgm 0, \"BGM01\"");  // the same piece in other letter case plays on
    EXPECT_TRUE(sounds.Lines().empty());

    Run("DimBgm\nFadeOutBgm 0, 300");
    EXPECT_EQ(sounds.Lines(), (Calls{"bgm volume 40"}));  // the fade starts from the dimmed level
    ASSERT_NE(gBgmPlayer, nullptr);
    EXPECT_TRUE(gBgmPlayer->fadingOut);
    EXPECT_EQ(gBgmPlayer->fadeDuration, 300u);
    EXPECT_STREQ(manager->bgmName, "");
    EXPECT_EQ(engine->bgmName, nullptr);
    EXPECT_EQ(engine->bgmActive, 0);

    sounds.Clear();
    Run("PlayBgm 0, \"bgm01\"");  // forgotten by the fade: starts anew
    EXPECT_EQ(sounds.Lines(), (Calls{"bgm delete", "bgm open bgm01.ogg", "bgm volume 80", "bgm play once"}));

    sounds.Clear();
    Run("StopBgm");
    EXPECT_EQ(sounds.Lines(), (Calls{"bgm delete"}));
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_STREQ(manager->bgmName, "");
}

TEST_F(SoundInstructions, MusicFadeInUnderTheSoundSkip) {
    struct Case {
        bool ctrl, read;
        int skipUnread, volume;
        Calls expected;
        uint32_t fadeIn = 0;  // the fade-in's duration; 0: none
    } cases[] = {
        {false, false, 0, 80, {"bgm open bgm02.ogg", "bgm volume 0", "bgm play once"}, 900},
        // Ctrl over a read message: at once, at the settings volume, looping.
        {true, true, 0, 80, {"bgm open bgm02.ogg", "bgm volume 80", "bgm play loop"}},
        {true, false, 0, 80, {"bgm open bgm02.ogg", "bgm volume 80", "bgm play loop"}},
        {true, false, 1, 80, {"bgm open bgm02.ogg", "bgm volume 0", "bgm play once"}, 900},
        // Music volume 0 never fades.
        {false, false, 0, 0, {"bgm open bgm02.ogg", "bgm volume 0", "bgm play loop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ctrl << c.read << c.skipUnread << c.volume);
        Run("StopBgm");
        sounds.Clear();
        Ctrl(c.ctrl);
        Read(c.read);
        gSystemData.skipUnread = static_cast<uint8_t>(c.skipUnread);
        gSystemData.bgmVolume = static_cast<uint8_t>(c.volume);
        Run("FadeInBgm 0, 900, \"bgm02.ogg\"");
        EXPECT_EQ(sounds.Lines(), c.expected);
        EXPECT_EQ(engine->bgmActive, 1);
        ASSERT_NE(gBgmPlayer, nullptr);
        EXPECT_EQ(gBgmPlayer->fadingIn.load(), c.fadeIn ? 1 : 0);
        if (c.fadeIn) {
            EXPECT_EQ(gBgmPlayer->fadeDuration, c.fadeIn);
            EXPECT_EQ(gBgmFadeInTarget.load(), 80);  // up to the settings volume
        }
    }
}

TEST_F(SoundInstructions, EffectsOnChannelsAndTheLoopName) {
    Run("PlaySe 2, 1, \"se\\\\rain.wav\"");
    EXPECT_EQ(sounds.Lines(), (Calls{"se3 open rain.ogg", "se3 volume 70", "se3 play loop"}));
    EXPECT_STREQ(manager->loopSoundName, "rain.ogg");  // any channel's loop is recorded
    EXPECT_EQ(engine->seLoopActive, 0);

    // Ctrl over an unread message with skip-unread 0: a one-shot effect is
    // dropped and the channel's player stays; the loop on channel 1 plays.
    sounds.Clear();
    Ctrl(true);
    Run("PlaySe 2, 0, \"chime\"\nPlaySe 1, 1, \"rain\"");
    EXPECT_EQ(sounds.Lines(), (Calls{"se2 open rain.ogg", "se2 volume 70", "se2 play loop"}));
    EXPECT_NE(gSePlayers[3], nullptr);
    EXPECT_EQ(engine->seLoopActive, 1);

    sounds.Clear();
    Ctrl(false);
    Run("FadeOutSe 1, 0, 250\nStopSe 2\nStopSe 9\nPlaySe 9, 1, \"rain\"");
    EXPECT_EQ(sounds.Lines(), (Calls{"se2 volume 70", "se3 delete"}));  // se2 fades out from its level
    ASSERT_NE(gSePlayers[2], nullptr);
    EXPECT_TRUE(gSePlayers[2]->fadingOut);
    EXPECT_EQ(gSePlayers[2]->fadeDuration, 250u);
    EXPECT_STREQ(manager->loopSoundName, "");
    EXPECT_EQ(engine->seLoopActive, 0);
    EXPECT_NE(gSePlayers[2], nullptr);  // a faded player plays on silently

    sounds.Clear();
    Run("FadeInSe 4, 0, 500, \"rain\"");  // not a loop: nothing at all
    EXPECT_TRUE(sounds.Lines().empty());
    Run("FadeInSe 4, 1, 500, \"rain\"");
    EXPECT_EQ(sounds.Lines(), (Calls{"se5 open rain.ogg", "se5 volume 0", "se5 play loop"}));
    ASSERT_NE(gSePlayers[5], nullptr);
    EXPECT_TRUE(gSePlayers[5]->fadingIn);
    EXPECT_EQ(gSePlayers[5]->fadeDuration, 500u);
    EXPECT_EQ(gSeFadeInTarget.load(), 70);
    EXPECT_STREQ(manager->loopSoundName, "rain.ogg");

    sounds.Clear();
    Run("LoadSe 0, \"chime\"\nLoadSe 6, \"missing\"\nPlayLoadedSe 0, 0\nPlayLoadedSe 6, 0");
    // The missing sound opens nothing and leaves its channel empty.
    EXPECT_EQ(sounds.Lines(), (Calls{"se1 open chime.ogg", "se1 volume 70", "se1 play once"}));
    EXPECT_EQ(gSePlayers[7], nullptr);
}

TEST_F(SoundInstructions, VoicesBySpeakerMuteAndSettings) {
    engine->characterMet[6] = 1;  // the speaker of "msb"
    struct Case {
        const char* setup;
        const char* name;
        Calls expected;
        const char* recorded;
    } cases[] = {
        {"met", "msb_0001", {"voice0 open msb_0001.ogg", "voice0 volume 10", "voice0 play once"}, "msb_0001.ogg"},
        {"not met", "snm_0001", {"voice0 open snm_0001.ogg", "voice0 volume 55", "voice0 play once"}, "snm_0001.ogg"},
        {"second list", "boy_0001", {"voice0 open boy_0001.ogg", "voice0 volume 55", "voice0 play once"}, "boy_0001.ogg"},
        {"unknown", "xyz_0001", {"voice0 open xyz_0001.ogg", "voice0 volume 55", "voice0 play once"}, "xyz_0001.ogg"},
        {"group 1 muted", "msb_0001", {}, "msb_0001.ogg"},
        {"group 2 muted", "snm_0001", {}, "snm_0001.ogg"},
        {"group 2 muted", "boy_0001", {}, "boy_0001.ogg"},  // entry 19 of the second list
        {"voice off", "msb_0001", {}, "msb_0001.ogg"},
        {"ctrl read", "msb_0001", {}, "msb_0001.ogg"},
        {"ctrl unread", "msb_0001", {"voice0 open msb_0001.ogg", "voice0 volume 10", "voice0 play once"}, "msb_0001.ogg"},
        {"skip mode unread", "msb_0001", {"voice0 open msb_0001.ogg", "voice0 volume 10", "voice0 play once"}, "msb_0001.ogg"},
        {"skip mode read", "msb_0001", {}, "msb_0001.ogg"},
        {"no backlog", "msb_0001", {"voice0 open msb_0001.ogg", "voice0 volume 10", "voice0 play once"}, ""},
        {"letterbox", "msb_0001", {"voice0 open msb_0001.ogg", "voice0 volume 10", "voice0 play once"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        const std::string s = c.setup;
        gSystemData.muteVoiceGroup1 = s == "group 1 muted";
        gSystemData.muteVoiceGroup2 = s == "group 2 muted";
        gSystemData.voiceOff = s == "voice off";
        Ctrl(s.rfind("ctrl", 0) == 0);
        engine->skipMode = s.rfind("skip mode", 0) == 0;
        Read(s == "ctrl read" || s == "skip mode read");
        manager->backlogCount = s == "no backlog" ? 0 : 3;
        engine->windowStyle = s == "letterbox" ? 2 : 0;
        std::memset(engine->voiceName, 0, sizeof engine->voiceName);
        StopAndDeleteVoice(0);
        gVoicePlayers[0] = new VoicePlayer();  // a voice already playing stays when none plays
        VoicePlayer* before = gVoicePlayers[0];
        sounds.Clear();
        Run(std::string("PlayVoice 0, \"voice\\\\") + c.name + ".wav\"");
        EXPECT_EQ(sounds.Lines(), c.expected);
        // The voice already there stays when none plays (a replacement shows
        // in the sink's lines above; its address may be the freed one's).
        if (c.expected.empty()) {
            EXPECT_EQ(gVoicePlayers[0], before);
        }
        EXPECT_STREQ(engine->voiceName, c.recorded);
    }
}

TEST_F(SoundInstructions, LoadedVoicesAndTheirChecks) {
    Run("LoadVoiceDirect 3, \"msb_0001\"\nLoadVoiceDirect 4, \"missing\"\nLoadVoiceDirect 20, \"msb_0001\"");
    EXPECT_EQ(sounds.Lines(), (Calls{"voice3 open msb_0001.ogg"}));
    EXPECT_NE(gVoicePlayers[3], nullptr);
    EXPECT_EQ(gVoicePlayers[4], nullptr);
    EXPECT_STREQ(engine->voiceName, "");  // the direct load records nothing

    sounds.Clear();
    gSystemData.voiceOff = 1;
    Run("LoadVoice 5, \"snm_0001\"\nPlayLoadedVoice 3, 2");
    EXPECT_TRUE(sounds.Lines().empty());
    EXPECT_STREQ(engine->voiceName, "snm_0001.ogg");

    gSystemData.voiceOff = 0;
    gSystemData.muteVoiceGroup1 = 1;
    Run("PlayLoadedVoice 3, 0\nPlayLoadedVoice 3, 14\nPlayLoadedVoice 3, 28\nPlayLoadedVoice 20, 2\n"
        "PlayLoadedVoice 9, 2\nPlayLoadedVoice 3, 27");
    EXPECT_EQ(sounds.Lines(), (Calls{"voice3 volume 55", "voice3 play once"}));
    sounds.Clear();
    gSystemData.muteVoiceGroup1 = 0;
    gSystemData.muteVoiceGroup2 = 1;
    Run("PlayLoadedVoice 3, 1\nPlayLoadedVoice 3, 14");
    EXPECT_EQ(sounds.Lines(), (Calls{"voice3 volume 24", "voice3 play once"}));
}

TEST_F(SoundInstructions, WaitAndStopVoiceModes) {
    Run("LoadVoiceDirect 2, \"msb_0001\"\nLoadVoiceDirect 6, \"msb_0001\"\nWaitVoice 7");
    EXPECT_EQ(manager->mode, GameMode::WaitForVoice);
    // Slot 7 is empty: the wait ends in the next frame and empties every slot.
    engine->WaitForVoice();
    engine->WaitForVoice();
    EXPECT_EQ(manager->mode, GameMode::WaitForVoice);
    engine->WaitForVoice();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    for (VoicePlayer* p : gVoicePlayers) EXPECT_EQ(p, nullptr);

    Run("LoadVoiceDirect 2, \"msb_0001\"\nLoadVoiceDirect 6, \"msb_0001\"\nStopVoice 6");
    EXPECT_EQ(manager->mode, GameMode::StopVoice);
    engine->StopVoice();
    EXPECT_NE(gVoicePlayers[6], nullptr);  // the stop happens one frame later
    engine->StopVoice();
    EXPECT_EQ(gVoicePlayers[6], nullptr);
    EXPECT_NE(gVoicePlayers[2], nullptr);
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->waitVoicePlayer, 0);

    // A wait on a playing voice holds until Ctrl.
    Run("LoadVoiceDirect 2, \"msb_0001\"\nPlayLoadedVoice 2, 0\nWaitVoice 2");
    for (int i = 0; i < 5; ++i) engine->WaitForVoice();
    EXPECT_EQ(manager->mode, GameMode::WaitForVoice);
    Ctrl(true);
    engine->WaitForVoice();
    engine->WaitForVoice();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
}

TEST(SoundSkipTests, TruthTable) {
    for (int bits = 0; bits < 32; ++bits) {
        const bool ctrl = bits & 1, skipMode = bits & 2, voiceOff = bits & 4, read = bits & 8, skipUnread = bits & 16;
        SCOPED_TRACE(bits);
        // Written out from the rules: the sound skip passes unread messages
        // only when skip-unread is 0 ... and the voice skip the other way round.
        bool sound = ctrl && (!skipUnread || read);
        bool voiceCtrl = ctrl && (skipUnread || read);
        bool voiceSkip = skipMode && (read || skipUnread);
        EXPECT_EQ(IsInlineSoundSkipped(ctrl, read, skipUnread), sound);
        EXPECT_EQ(VoiceSkipByCtrl(ctrl, read, skipUnread), voiceCtrl);
        EXPECT_EQ(VoiceSkipBySkipMode(skipMode, read, skipUnread), voiceSkip);
        EXPECT_EQ(VoiceSuppressed(ctrl, skipMode, voiceOff, read, skipUnread), voiceCtrl || voiceOff || voiceSkip);
    }
    // The worked cases: Ctrl over an unread message with skip-unread 0 drops
    // a one-shot effect but plays the voice.
    EXPECT_TRUE(IsInlineSoundSkipped(true, false, false));
    EXPECT_FALSE(VoiceSuppressed(true, false, false, false, false));
    EXPECT_TRUE(VoiceSuppressed(true, false, false, true, false));
}

TEST(SoundFileNames, FileNameThenOggCutAtACharacter) {
    EXPECT_EQ(SoundFileName("bgm\\sub/bgm01.wav", 127), "bgm01.ogg");
    EXPECT_EQ(SoundFileName("voice\\a.b.wav", 127), "a.b.ogg");
    EXPECT_EQ(SoundFileName("noext", 127), "noext.ogg");
    // ".ogg" ends at byte 12; a cut at 9 keeps the double-byte character whole.
    const std::string kana = platform::Utf8ToCp932("あいう");
    EXPECT_EQ(SoundFileName("ab" + kana, 9), "ab" + kana + "." );
    std::string whole = "a", cut = "a";
    whole += kana;
    cut += kana.substr(0, 2);
    EXPECT_EQ(SoundFileName(whole, 4), cut);
}

}  // namespace
