// A damaged sound file never hangs a player: a voice with garbage in the
// middle of its stream stops by itself once the decodable part has played,
// although its stated length is longer.

#include "SoundTestUtil.h"

#include "platform/Audio.h"
#include "sound/SoundDevice.h"
#include "sound/SoundPlayers.h"
#include "tests/support/TempGame.h"
#include "tools/lib/OggWriter.h"

#include <vector>

namespace {

platform::Window* FakeWindow() {
    static int dummy;
    return reinterpret_cast<platform::Window*>(&dummy);
}

constexpr uint32_t kBlockFrames = 33076 / 4;

}  // namespace

TEST(DamagedSoundTest, VoiceWithAHoleStopsWhenTheDecoderEnds) {
    TempGame game;
    ResourceFolders::Init();
    if (!gSoundDevice.directSound) {
        ASSERT_TRUE(InitSound(FakeWindow()));
    }
    // Ten blocks of a noisy tone (so that its pages spread over the file),
    // with 50 bytes of garbage in the middle of the file.
    auto pcm = tooling::MakeTone(10 * kBlockFrames, 2, 44100, 500, 9000);
    uint32_t seed = 1;
    for (int16_t& s : pcm) {
        seed = seed * 214013 + 2531011;
        s = static_cast<int16_t>(s / 2 + static_cast<int>((seed >> 16) & 0x3FFF) - 8192);
    }
    auto ogg = tooling::EncodeOggVorbis(pcm, 2, 44100);
    for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 50; ++i) ogg[i] = static_cast<uint8_t>(i * 7);
    game.Write("voice/broken.ogg", ogg);
    VoicePlayer p;
    ASSERT_TRUE(p.Open("broken.ogg"));
    ASSERT_EQ(p.decoder->TotalSamples(), static_cast<int32_t>(10 * kBlockFrames));  // the stated total
    ASSERT_TRUE(p.Play(false));
    std::vector<int16_t> out(kBlockFrames * 2);
    int n = 0;
    while (!p.IsStopped() && n < 40) {
        gSoundDevice.directSound->Mix(out.data(), kBlockFrames);
        soundtest::WaitForFeeder(*p.buffer, static_cast<uint32_t>(++n));
    }
    // The decodable part is about three blocks; the buffer stops when they
    // have played instead of playing silence up to the stated length.
    EXPECT_TRUE(p.IsStopped());
    EXPECT_GE(n, 2);
    EXPECT_LE(n, 6);
}
