// The sound device start-up, the stream player and the three player classes
// with their class volumes and fades (settable clock, timers run by hand).

#include "SoundTestUtil.h"

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "platform/Timer.h"
#include "sound/SoundDevice.h"
#include "sound/SoundPlayers.h"
#include "tests/support/TempGame.h"
#include "tools/lib/OggWriter.h"

#include <thread>

namespace {

platform::Window* FakeWindow() {
    static int dummy;
    return reinterpret_cast<platform::Window*>(&dummy);
}

void ResetSoundDevice() {
    delete gSoundDevice.primaryBuffer;
    gSoundDevice.primaryBuffer = nullptr;
    delete gSoundDevice.directSound;
    gSoundDevice.directSound = nullptr;
}

long VolumeOf(SoundStreamPlayer& p) {
    long v = 12345;
    EXPECT_TRUE(p.buffer && p.buffer->GetVolume(&v));
    return v;
}

struct PlayerTest : ::testing::Test {
    TempGame game;
    std::vector<uint8_t> tone = tooling::EncodeOggVorbis(tooling::MakeTone(4000, 2, 44100, 440, 9000), 2, 44100);
    void SetUp() override {
        ResourceFolders::Init();
        for (const char* f : {"bgm/m.ogg", "se/e.ogg", "voice/v.ogg"}) game.Write(f, tone);
        ResetSoundDevice();
        platform::SetHeadlessAudioAvailable(true);
        platform::ClearRecordedMessageBoxes();
        ASSERT_TRUE(InitSound(FakeWindow()));
        platform::SetClock(5000);
        // The class volumes and switches start at 50 and on: the test
        // program resets them around every test.
    }
    void TearDown() override { ResetSoundDevice(); }

    // Advances the clock in steps of step ms, running due timers after each.
    void RunFor(uint32_t ms, uint32_t step = 10) {
        for (uint32_t t = 0; t < ms; t += step) {
            platform::AdvanceClock(step);
            platform::RunDueTimers();
        }
    }
};

}  // namespace

TEST(VolumeMapTest, PercentToHundredthsOfDecibel) {
    const std::pair<int, int> table[] = {{0, -10000}, {1, -4000}, {5, -2602}, {10, -2000}, {25, -1204},
                                         {50, -602},  {75, -249}, {99, -8},   {100, 0},     {101, 8}};
    for (auto [percent, expected] : table) {
        int32_t v = 0;
        ASSERT_TRUE(PercentToHundredthsOfDb(percent, &v)) << percent;
        EXPECT_EQ(v, expected) << percent;
    }
    int32_t v = 7;
    EXPECT_FALSE(PercentToHundredthsOfDb(-1, &v));
    EXPECT_EQ(v, 7);
}

TEST_F(PlayerTest, VolumeAbove100OrBelow0LeavesTheBufferVolume) {
    VoicePlayer p;
    ASSERT_TRUE(p.Open("v.ogg"));
    p.SoundStreamPlayer::SetVolume(50);
    EXPECT_EQ(VolumeOf(p), -602);
    EXPECT_TRUE(p.SoundStreamPlayer::SetVolume(101));  // refused by the buffer
    EXPECT_EQ(VolumeOf(p), -602);
    p.SoundStreamPlayer::SetVolume(-5);
    EXPECT_EQ(VolumeOf(p), -602);
    p.SoundStreamPlayer::SetVolume(0);
    EXPECT_EQ(VolumeOf(p), -10000);
}

TEST_F(PlayerTest, InitSoundWithoutWindowOrDevice) {
    EXPECT_FALSE(InitSound(nullptr));
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    platform::AudioDevice* first = gSoundDevice.directSound;
    EXPECT_TRUE(InitSound(FakeWindow()));  // second call: same device
    EXPECT_EQ(gSoundDevice.directSound, first);
    EXPECT_NE(gSoundDevice.primaryBuffer, nullptr);

    ResetSoundDevice();
    platform::SetHeadlessAudioAvailable(false);
    EXPECT_FALSE(InitSound(FakeWindow()));
    auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, platform::Utf8ToCp932("DirectSound初期化失敗"));
    EXPECT_EQ(boxes[0].caption, "error");
    // From then on every sound is silent, without a further box.
    BgmPlayer p;
    EXPECT_FALSE(p.Open("m.ogg"));
    EXPECT_FALSE(p.Play(true));
    EXPECT_TRUE(p.IsStopped());
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    platform::SetHeadlessAudioAvailable(true);
}

TEST_F(PlayerTest, OpenAndPlayRules) {
    VoicePlayer missing;
    EXPECT_FALSE(missing.Play(false));  // before any open
    EXPECT_FALSE(missing.Open("voice\\nothing.ogg"));
    EXPECT_FALSE(missing.Play(false));
    EXPECT_TRUE(missing.IsStopped());
    EXPECT_TRUE(missing.Stop());
    EXPECT_TRUE(missing.SetVolume(30));

    VoicePlayer p;
    EXPECT_TRUE(p.AfterOpen());
    ASSERT_TRUE(p.Open("some\\folder/v.ogg"));  // only the file name counts
    EXPECT_FALSE(p.Open("v.ogg"));              // opened once only
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    ASSERT_TRUE(p.Play(false));
    EXPECT_FALSE(p.IsStopped());
    EXPECT_NEAR(p.TotalTime(), 4000.0 / 44100, 1e-6);
    // The 4,000-frame voice stops at the first notification.
    std::vector<int16_t> out(8269 * 2);
    gSoundDevice.directSound->Mix(out.data(), 8269);
    soundtest::WaitForFeeder(*p.buffer, 1);
    EXPECT_TRUE(p.IsStopped());
    EXPECT_NE(out[2 * 100], 0);
}

TEST_F(PlayerTest, BufferThatCannotBeMadeShowsTheBoxWithThePathCutToFit) {
    // Three channels: decodable, but no buffer of the device takes it.
    auto six = tooling::EncodeOggVorbis(tooling::MakeTone(2000, 3, 44100, 440, 5000), 3, 44100);
    ASSERT_FALSE(six.empty());
    std::string deep = "voice/" + std::string(120, 'd') + "/" + std::string(120, 'e') + "/";
    game.Write(deep + "six.ogg", six);
    std::string path = ResourceFolders::GetPath(ResourceKind::Voice) + std::string(120, 'd') + "\\" +
                       std::string(120, 'e') + "\\six.ogg";
    ASSERT_GT(path.size(), 256u);
    VoicePlayer p;
    EXPECT_FALSE(p.OggOpen(path));
    auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error:OggOpen");
    // The message after the path is 28 bytes (the closing quote and 27 of
    // the message), so 226 bytes of the path are left after the opening
    // quote.
    const std::string suffix = "\"" + platform::Utf8ToCp932("のSoundBufferを作れなかった");
    ASSERT_EQ(suffix.size(), 28u);
    EXPECT_EQ(boxes[0].text.size(), 255u);
    EXPECT_EQ(boxes[0].text, "\"" + path.substr(0, 226) + suffix);
    EXPECT_FALSE(p.Play(false));

    VoicePlayer shortPath;
    game.Write("voice/six.ogg", six);
    std::string shortName = ResourceFolders::GetPath(ResourceKind::Voice) + "six.ogg";
    EXPECT_FALSE(shortPath.OggOpen(shortName));
    EXPECT_EQ(platform::RecordedMessageBoxes().back().text,
              "\"" + shortName + "\"" + platform::Utf8ToCp932("のSoundBufferを作れなかった"));
}

TEST(BufferErrorTextTest, ACutPathKeepsItsCharactersWhole) {
    const std::string suffix = "\"" + platform::Utf8ToCp932("のSoundBufferを作れなかった");
    // One byte, then double-byte characters: the 226 bytes left for the path
    // end in the middle of the 113th character, which is left out whole.
    std::string path = "a";
    for (int i = 0; i < 120; ++i) path += "\x83\x41";
    const std::string text = BufferErrorText(path);
    EXPECT_EQ(text, "\"" + path.substr(0, 225) + suffix);
    EXPECT_EQ(BufferErrorText("x.ogg"), "\"x.ogg" + suffix);
}

TEST_F(PlayerTest, ClassVolumesAndSwitches) {
    SePlayer a, b;
    ASSERT_TRUE(a.Open("e.ogg"));
    ASSERT_TRUE(b.Open("e.ogg"));
    a.SetVolume(30);
    EXPECT_EQ(gSeVolume, 30);
    EXPECT_EQ(VolumeOf(a), -1045);
    ASSERT_TRUE(b.Play(true));
    EXPECT_EQ(VolumeOf(b), -1045);
    SePlayer::SetVolumeSetting(75);  // touches no player
    EXPECT_EQ(VolumeOf(b), -1045);
    b.Stop();
    EXPECT_TRUE(b.IsStopped());

    SePlayer::Mute(true);
    EXPECT_TRUE(a.Play(false));  // a no-op that reports success
    EXPECT_TRUE(a.IsStopped());
    EXPECT_EQ(a.FadeIn(1000), -1);
    SePlayer::Mute(false);

    gVoiceEnabled = 0;
    VoicePlayer v;
    ASSERT_TRUE(v.Open("v.ogg"));
    EXPECT_TRUE(v.Play(false));
    EXPECT_TRUE(v.IsStopped());
}

TEST_F(PlayerTest, FadeInRisesToTheTargetAndWritesTheClassVolumeAtItsEnd) {
    BgmPlayer::SetVolumeSetting(0);
    gBgmFadeInTarget = 50;
    BgmPlayer p;
    ASSERT_TRUE(p.Open("m.ogg"));
    ASSERT_TRUE(p.Play(true));
    EXPECT_EQ(p.FadeIn(1000), 0);
    EXPECT_EQ(VolumeOf(p), -10000);  // first step at once: level 0
    RunFor(500);
    EXPECT_EQ(gBgmVolume, 0);
    EXPECT_EQ(VolumeOf(p), -1204);  // 25 percent halfway
    RunFor(500);
    EXPECT_EQ(gBgmVolume, 50);
    EXPECT_EQ(VolumeOf(p), -602);
    EXPECT_FALSE(p.IsFading());
    RunFor(10);  // the timer ends one period after the last step
    EXPECT_EQ(p.timerId, 0u);
    EXPECT_EQ(platform::ActiveTimerCount(), 0);
}

TEST_F(PlayerTest, FadeOutEndsAtSilenceAndKeepsTheClassVolume) {
    BgmPlayer::SetVolumeSetting(80);
    BgmPlayer p;
    ASSERT_TRUE(p.Open("m.ogg"));
    ASSERT_TRUE(p.Play(true));
    EXPECT_EQ(VolumeOf(p), -193);
    EXPECT_EQ(p.FadeOut(3500), 0);
    RunFor(1750, 35);
    EXPECT_EQ(VolumeOf(p), -795);  // 40 percent: 80 less 40
    RunFor(1750 + 35, 35);
    EXPECT_EQ(VolumeOf(p), -10000);
    EXPECT_EQ(gBgmVolume, 80);
    EXPECT_EQ(platform::ActiveTimerCount(), 0);
    BgmPlayer next;
    ASSERT_TRUE(next.Open("m.ogg"));
    ASSERT_TRUE(next.Play(false));
    EXPECT_EQ(VolumeOf(next), -193);
}

TEST_F(PlayerTest, FadeOutDuringFadeInSwitchesAtOnce) {
    gSeVolume = 60;
    SePlayer p;
    ASSERT_TRUE(p.Open("e.ogg"));
    ASSERT_TRUE(p.Play(true));
    p.FadeIn(1000);
    RunFor(300);
    uint32_t fadeInTimer = p.timerId;
    EXPECT_EQ(p.FadeOut(1000), 0);
    EXPECT_NE(p.timerId, fadeInTimer);
    EXPECT_TRUE(p.fadingOut);
    EXPECT_FALSE(p.fadingIn);
    EXPECT_EQ(VolumeOf(p), -443);  // from the class volume 60
    EXPECT_EQ(platform::ActiveTimerCount(), 1);
}

TEST_F(PlayerTest, ShortAndEmptyFadesEnd) {
    struct Case {
        const char* name;
        bool in;
        uint32_t ms;
        int32_t classVolume, target;
        long endVolume;
        int32_t classAfter;
    };
    const Case cases[] = {
        {"fade-in of 0 ms", true, 0, 10, 50, -602, 50},
        {"fade-in of 99 ms", true, 99, 10, 50, -602, 50},
        {"fade-out of 0 ms", false, 0, 50, 50, -10000, 50},
        {"fade-out of 50 ms", false, 50, 50, 50, -10000, 50},
        {"fade-in to 0", true, 500, 50, 0, -10000, 0},
        {"fade-out from 0", false, 500, 0, 50, -10000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gBgmVolume = c.classVolume;
        gBgmFadeInTarget = c.target;
        BgmPlayer p;
        ASSERT_TRUE(p.Open("m.ogg"));
        ASSERT_TRUE(p.Play(true));
        EXPECT_EQ(c.in ? p.FadeIn(c.ms) : p.FadeOut(c.ms), 0);
        RunFor(c.ms + 10);
        EXPECT_EQ(VolumeOf(p), c.endVolume);
        EXPECT_EQ(gBgmVolume, c.classAfter);
        EXPECT_FALSE(p.IsFading());
        RunFor(20);
        EXPECT_EQ(platform::ActiveTimerCount(), 0);
    }
}

TEST_F(PlayerTest, StopFadeAndDeleteWaitForARunningFadeStep) {
    auto* p = new BgmPlayer();
    ASSERT_TRUE(p->Open("m.ogg"));
    ASSERT_TRUE(p->Play(true));
    ASSERT_EQ(p->FadeIn(1000), 0);
    // Hold the buffer's lock so that the next fade step blocks inside the
    // volume call on the timer thread.
    p->buffer->lock.lock();
    platform::AdvanceClock(10);
    std::thread timerThread([] { platform::RunDueTimers(); });
    std::atomic<bool> stopped{false};
    std::thread owner([&] {
        delete p;  // ends the fade first
        stopped = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(stopped.load());
    p->buffer->lock.unlock();
    owner.join();
    timerThread.join();
    EXPECT_TRUE(stopped.load());
    EXPECT_EQ(platform::ActiveTimerCount(), 0);
    RunFor(50);  // nothing of the deleted player runs
}

TEST_F(PlayerTest, StopFadeKeepsTheLevelOfTheLastStep) {
    gSeVolume = 100;
    gSeFadeInTarget = 100;
    SePlayer p;
    ASSERT_TRUE(p.Open("e.ogg"));
    ASSERT_TRUE(p.Play(true));
    p.FadeOut(1000);
    RunFor(500);
    EXPECT_EQ(p.StopFade(), 0);
    EXPECT_EQ(p.timerId, 0u);
    long v = VolumeOf(p);
    EXPECT_EQ(v, -602);
    RunFor(500);
    EXPECT_EQ(VolumeOf(p), v);
}
