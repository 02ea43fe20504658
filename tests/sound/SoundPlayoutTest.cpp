// The recorder's sound time: however long a frame's step, a streaming
// buffer's feeder handles every notification its play cursor passes, so a
// one-shot sound stops at the same point of sound time at every step.

#include "SoundTestUtil.h"

#include "platform/Audio.h"
#include "tools/lib/SoundPlayout.h"

#include <algorithm>

using soundtest::FakeDecoder;

namespace {

struct SoundPlayoutTest : ::testing::Test {
    platform::AudioDevice* device = platform::AudioDevice::Open();
    ~SoundPlayoutTest() override { delete device; }
};

TEST_F(SoundPlayoutTest, EveryBlockPassedIsHandledAndAOneShotStopsAfterItsLastBlockAtAnyStep) {
    struct Format {
        int channels;
        uint32_t rate;
        uint32_t blockFrames;  // 3/16 s of the sound, in its own frames
    };
    const Format formats[] = {{2, 44100, 8269}, {1, 22050, 4134}};
    const uint32_t steps[] = {50, 100, 200, 500, 1000};
    constexpr uint32_t kSoundBlocks = 5;
    for (const Format& f : formats)
        for (uint32_t step : steps) {
            SCOPED_TRACE(testing::Message() << f.rate << " Hz, " << f.channels << " channels, step " << step);
            // Four blocks and one frame of sound: the fifth block's
            // notification is the one after its last sound.
            FakeDecoder decoder((kSoundBlocks - 1) * f.blockFrames + 1, f.channels, f.rate);
            StreamSoundBuffer buffer;
            ASSERT_TRUE(buffer.Create(&device, &decoder));
            ASSERT_TRUE(buffer.Start());
            tooling::SoundPlayout playout;
            uint64_t elapsedMs = 0;
            for (int frame = 0; frame < 40 && buffer.IsPlaying(); ++frame) {
                ASSERT_TRUE(playout.Advance(step));
                elapsedMs += step;
                // The device's output frames so far, and the sound frames
                // they moved the cursor through (both rates divide 44,100).
                const uint64_t output = elapsedMs * platform::kDeviceRate / 1000;
                const uint64_t passed = output * f.rate / platform::kDeviceRate / f.blockFrames;
                EXPECT_EQ(buffer.NotificationsHandled(), std::min<uint64_t>(passed, kSoundBlocks))
                    << "after " << elapsedMs << " ms";
                EXPECT_EQ(buffer.IsPlaying(), passed < kSoundBlocks) << "after " << elapsedMs << " ms";
            }
            EXPECT_FALSE(buffer.IsPlaying());
        }
}

}  // namespace
