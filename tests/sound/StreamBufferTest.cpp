// The streaming buffer's ring, feeder and stop rules, with a fake decoder and
// the play cursor driven by pulling the headless device by hand.

#include "SoundTestUtil.h"

#include "platform/Audio.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using soundtest::FakeDecoder;
using soundtest::PatternSample;
using soundtest::WaitForFeeder;
using soundtest::WaitForStart;

namespace {

constexpr uint32_t kBlockFrames = 33076 / 4;  // 3/16 s of 44,100 Hz stereo 16-bit, rounded up to a frame

struct StreamBufferTest : ::testing::Test {
    platform::AudioDevice* device = platform::AudioDevice::Open();
    ~StreamBufferTest() override { delete device; }

    // Plays block after block until the buffer stops; returns the number of
    // the notification at which it stopped, or 0 when it still plays after
    // maxBlocks notifications.
    int StopNotification(StreamSoundBuffer& buffer, int maxBlocks) {
        std::vector<int16_t> out(kBlockFrames * 2);
        for (int n = 1; n <= maxBlocks; ++n) {
            device->Mix(out.data(), kBlockFrames);
            WaitForFeeder(buffer, static_cast<uint32_t>(n));
            if (!buffer.IsPlaying()) return n;
        }
        return 0;
    }

    std::vector<uint8_t> Ring(StreamSoundBuffer& buffer) {
        const uint8_t* p = buffer.soundBuffer->Lock(0, buffer.bufferBytes);
        return std::vector<uint8_t>(p, p + buffer.bufferBytes);
    }
};

int16_t Sample16(const std::vector<uint8_t>& ring, uint32_t frame, int channel) {
    return static_cast<int16_t>(ring[frame * 4 + channel * 2] | (ring[frame * 4 + channel * 2 + 1] << 8));
}

}  // namespace

TEST_F(StreamBufferTest, BlockAndRingSizesFollowTheFormat) {
    FakeDecoder stereo(10), mono(10, 1, 22050);
    StreamSoundBuffer a, b;
    ASSERT_TRUE(a.Create(&device, &stereo));
    ASSERT_TRUE(b.Create(&device, &mono));
    EXPECT_EQ(a.blockBytes, 33076u);
    EXPECT_EQ(a.bufferBytes, 529216u);
    EXPECT_EQ(b.blockBytes, 8268u);
    EXPECT_EQ(b.bufferBytes, 132288u);
    EXPECT_FALSE(a.IsPlaying());  // created, not started

    platform::AudioDevice* none = nullptr;
    StreamSoundBuffer c;
    EXPECT_FALSE(c.Create(&none, &stereo));
    EXPECT_FALSE(c.IsValid());
}

TEST_F(StreamBufferTest, StopsAtTheNotificationAfterItsLastSoundBlock) {
    struct Case {
        const char* name;
        uint32_t frames;
        bool looping;
        int stopsAt;  // 0: still playing after 40 notifications
    };
    const Case cases[] = {
        {"0 frames", 0, false, 1},
        {"less than a block", 100, false, 1},
        {"exactly one block", kBlockFrames, false, 1},
        {"one block and one frame", kBlockFrames + 1, false, 2},
        {"exactly 15 blocks", 15 * kBlockFrames, false, 15},
        {"15 blocks and one frame", 15 * kBlockFrames + 1, false, 16},
        {"40 blocks", 40 * kBlockFrames, false, 40},
        {"looping", 1000, true, 0},
        {"looping 0 frames", 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDecoder decoder(c.frames);
        decoder.loops = c.looping ? -1 : 0;
        StreamSoundBuffer buffer;
        ASSERT_TRUE(buffer.Create(&device, &decoder));
        ASSERT_TRUE(buffer.Start());
        EXPECT_TRUE(buffer.IsPlaying());
        EXPECT_EQ(StopNotification(buffer, 40), c.stopsAt);
    }
}

TEST_F(StreamBufferTest, OneShotThatEndsShortOfItsTotalStopsAtTheDecoderEnd) {
    // States 10 blocks, delivers 2: stops when the second block has played
    // instead of playing silence for ever.
    FakeDecoder decoder(10 * kBlockFrames);
    decoder.deliver = 2 * kBlockFrames - 5;
    StreamSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&device, &decoder));
    ASSERT_TRUE(buffer.Start());
    EXPECT_EQ(StopNotification(buffer, 20), 2);
}

TEST_F(StreamBufferTest, LoopingDecoderThatYieldsNothingAfterLoopBackDoesNotHang) {
    FakeDecoder decoder(1000);
    decoder.loops = -1;
    decoder.silentAfterLoop = true;
    StreamSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&device, &decoder));
    ASSERT_TRUE(buffer.Start());
    WaitForStart(buffer);  // comes: the fills stop instead of looping for ever
    std::vector<uint8_t> ring = Ring(buffer);
    EXPECT_EQ(Sample16(ring, 999, 0), PatternSample(999, 0));
    EXPECT_EQ(Sample16(ring, 1000, 0), 0);
    EXPECT_EQ(buffer.queuedBlocks, 1);
    EXPECT_EQ(StopNotification(buffer, 5), 0);  // a looping sound never stops by itself
}

TEST_F(StreamBufferTest, LoopPointJoinsTheEndToTheBeginningInsideABlock) {
    const uint32_t frames = kBlockFrames / 2 + 17;
    FakeDecoder decoder(frames);
    decoder.loops = -1;
    StreamSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&device, &decoder));
    ASSERT_TRUE(buffer.Start());
    WaitForStart(buffer);
    std::vector<uint8_t> ring = Ring(buffer);
    for (uint32_t f = 0; f < 15 * kBlockFrames; ++f) {
        ASSERT_EQ(Sample16(ring, f, 0), PatternSample(f % frames, 0)) << f;
        ASSERT_EQ(Sample16(ring, f, 1), PatternSample(f % frames, 1)) << f;
    }
    EXPECT_EQ(buffer.queuedBlocks, 15);
    // Block 15 is not filled by the start.
    EXPECT_EQ(buffer.writePosition, 15 * buffer.blockBytes);
}

TEST_F(StreamBufferTest, SilenceIsZeroFor16BitAnd0x80For8Bit) {
    for (int bits : {16, 8}) {
        SCOPED_TRACE(bits);
        FakeDecoder decoder(10, 1, 44100, bits);
        StreamSoundBuffer buffer;
        ASSERT_TRUE(buffer.Create(&device, &decoder));
        ASSERT_TRUE(buffer.Start());
        WaitForStart(buffer);
        std::vector<uint8_t> ring = Ring(buffer);
        uint32_t soundBytes = 10 * decoder.format.blockAlign;
        if (bits == 8) {
            EXPECT_EQ(ring[9], 20 + 9);
        }
        uint8_t silence = bits == 8 ? 0x80 : 0;
        for (uint32_t i = soundBytes; i < 15 * buffer.blockBytes; ++i) ASSERT_EQ(ring[i], silence) << i;
    }
}

TEST_F(StreamBufferTest, StartRestartsFromTheBeginningAndTheMixHearsTheSound) {
    FakeDecoder decoder(3 * kBlockFrames);
    StreamSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&device, &decoder));
    ASSERT_TRUE(buffer.SetVolume(0));
    EXPECT_FALSE(buffer.SetVolume(1));
    EXPECT_FALSE(buffer.SetVolume(-10001));
    long volume = 1;
    EXPECT_TRUE(buffer.GetVolume(&volume));
    EXPECT_EQ(volume, 0);
    ASSERT_TRUE(buffer.Start());
    std::vector<int16_t> out(kBlockFrames * 2);
    device->Mix(out.data(), kBlockFrames);
    WaitForFeeder(buffer, 1);
    for (uint32_t f = 0; f < kBlockFrames; f += 997) ASSERT_EQ(out[2 * f], PatternSample(f, 0));
    ASSERT_TRUE(buffer.Start());
    device->Mix(out.data(), 3);
    EXPECT_EQ(out[0], PatternSample(0, 0));
    EXPECT_EQ(out[4], PatternSample(2, 0));
    EXPECT_TRUE(buffer.Stop());
    EXPECT_FALSE(buffer.IsPlaying());
}

// The frame that starts a sound decodes none of it: the feeder writes the
// first blocks, and the cursor waits for them, so the mix still begins at
// the first sample. A stop that comes before the feeder has done so keeps
// the buffer stopped, whenever the feeder gets to it.
TEST_F(StreamBufferTest, StartLeavesTheFirstBlocksToTheFeeder) {
    struct ThreadDecoder : FakeDecoder {
        using FakeDecoder::FakeDecoder;
        std::thread::id caller = std::this_thread::get_id();
        std::atomic<int> callerReads{0};
        bool Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) override {
            if (std::this_thread::get_id() == caller) ++callerReads;
            return FakeDecoder::Read(buffer, bytes, bytesRead);
        }
    };
    ThreadDecoder decoder(40 * kBlockFrames);
    StreamSoundBuffer buffer;
    ASSERT_TRUE(buffer.Create(&device, &decoder));
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(buffer.Start());
        EXPECT_TRUE(buffer.IsPlaying());
        ASSERT_TRUE(buffer.Stop());
        ASSERT_TRUE(platform::AudioSignal::WaitUntilSettled(30000));
        EXPECT_FALSE(buffer.IsPlaying());
        EXPECT_FALSE(buffer.soundBuffer->IsHeld());
        EXPECT_EQ(buffer.soundBuffer->Position(), 0u);
    }
    ASSERT_TRUE(buffer.Start());
    std::vector<int16_t> out(kBlockFrames * 2);
    device->Mix(out.data(), kBlockFrames);
    for (uint32_t f = 0; f < kBlockFrames; f += 997) ASSERT_EQ(out[2 * f + 1], PatternSample(f, 1)) << f;
    WaitForFeeder(buffer, 1);  // the block played is written again
    EXPECT_EQ(buffer.queuedBlocks, 15);
    EXPECT_GT(decoder.reads.load(), 0);
    EXPECT_EQ(decoder.callerReads.load(), 0);
}

TEST_F(StreamBufferTest, DeletingWhileTheFeederWorksWaitsForIt) {
    // Many buffers pulled at once, deleted while their feeders handle the
    // notifications just raised: nothing runs after the destructor.
    for (int round = 0; round < 5; ++round) {
        std::vector<std::unique_ptr<FakeDecoder>> decoders;
        std::vector<std::unique_ptr<StreamSoundBuffer>> buffers;
        for (int i = 0; i < 8; ++i) {
            decoders.push_back(std::make_unique<FakeDecoder>(100 * kBlockFrames));
            buffers.push_back(std::make_unique<StreamSoundBuffer>());
            ASSERT_TRUE(buffers.back()->Create(&device, decoders.back().get()));
            buffers.back()->Start();
        }
        std::vector<int16_t> out(kBlockFrames * 2 * 3);
        device->Mix(out.data(), kBlockFrames * 3);
        buffers.clear();
        EXPECT_EQ(device->BufferCount(), 0u);
    }
}
