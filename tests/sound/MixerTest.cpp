// The mixer of streaming buffers, pulled sample by sample.

#include "platform/Audio.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace platform;

namespace {

struct MixerTest : ::testing::Test {
    std::unique_ptr<AudioDevice> device{AudioDevice::Open()};
    std::vector<int16_t> Pull(size_t frames) {
        std::vector<int16_t> out(frames * 2, 12345);
        device->Mix(out.data(), frames);
        return out;
    }
};

void Write16(AudioBuffer* b, uint32_t frame, int channels, std::initializer_list<int16_t> samples) {
    uint8_t* p = b->Lock(frame * channels * 2, channels * 2);
    ASSERT_NE(p, nullptr);
    std::memcpy(p, std::data(samples), channels * 2);
}

}  // namespace

TEST_F(MixerTest, SameFormatIsCopiedSampleForSampleAndRingLoops) {
    ASSERT_TRUE(device);
    AudioBuffer* b = device->CreateBuffer({2, 44100, 16}, 4 * 4);
    ASSERT_NE(b, nullptr);
    for (uint32_t f = 0; f < 4; ++f)
        Write16(b, f, 2, {static_cast<int16_t>(100 * (f + 1)), static_cast<int16_t>(-100 * int(f + 1))});
    EXPECT_EQ(Pull(2), (std::vector<int16_t>{0, 0, 0, 0}));  // not playing: silence
    ASSERT_TRUE(b->Play(true));
    EXPECT_EQ(Pull(6), (std::vector<int16_t>{100, -100, 200, -200, 300, -300, 400, -400, 100, -100, 200, -200}));
    EXPECT_EQ(b->Position(), 2u * 4);
    delete b;
}

TEST_F(MixerTest, OneShotPlayStopsAtTheRingEnd) {
    AudioBuffer* b = device->CreateBuffer({2, 44100, 16}, 3 * 4);
    for (uint32_t f = 0; f < 3; ++f) Write16(b, f, 2, {7, 7});
    b->Play(false);
    EXPECT_EQ(Pull(5), (std::vector<int16_t>{7, 7, 7, 7, 7, 7, 0, 0, 0, 0}));
    EXPECT_FALSE(b->IsPlaying());
    delete b;
}

TEST_F(MixerTest, StreamsAreSummedAndClamped) {
    AudioBuffer* a = device->CreateBuffer({2, 44100, 16}, 4);
    AudioBuffer* b = device->CreateBuffer({2, 44100, 16}, 4);
    Write16(a, 0, 2, {30000, -30000});
    Write16(b, 0, 2, {10000, -10000});
    a->Play(true);
    b->Play(true);
    // Five frames: eight samples clamped together and two on their own.
    EXPECT_EQ(Pull(5), (std::vector<int16_t>{32767, -32768, 32767, -32768, 32767, -32768, 32767, -32768, 32767,
                                              -32768}));
    b->Stop();
    EXPECT_EQ(Pull(5), (std::vector<int16_t>{30000, -30000, 30000, -30000, 30000, -30000, 30000, -30000, 30000,
                                              -30000}));
    delete a;
    delete b;
}

TEST_F(MixerTest, VolumeRangeAndGain) {
    AudioBuffer* b = device->CreateBuffer({2, 44100, 16}, 4);
    Write16(b, 0, 2, {20000, -20000});
    b->Play(true);
    // Out of range is refused and leaves the volume as it was.
    EXPECT_FALSE(b->SetVolume(1));
    EXPECT_FALSE(b->SetVolume(-10001));
    EXPECT_EQ(b->Volume(), 0);
    EXPECT_TRUE(b->SetVolume(-602));  // about half the amplitude
    std::vector<int16_t> half = Pull(1);
    EXPECT_NEAR(half[0], 10000, 30);
    EXPECT_NEAR(half[1], -10000, 30);
    EXPECT_TRUE(b->SetVolume(-10000));
    EXPECT_EQ(Pull(1), (std::vector<int16_t>{0, 0}));
    EXPECT_EQ(b->Volume(), -10000);
    delete b;
}

TEST_F(MixerTest, MonoAndHalfRateAreConvertedToDeviceFormat) {
    // Mono: both device channels carry the sample.
    AudioBuffer* mono = device->CreateBuffer({1, 44100, 16}, 2 * 2);
    uint8_t* p = mono->Lock(0, 4);
    int16_t ms[2] = {1000, -2000};
    std::memcpy(p, ms, 4);
    mono->Play(true);
    EXPECT_EQ(Pull(2), (std::vector<int16_t>{1000, 1000, -2000, -2000}));
    delete mono;

    // 22,050 Hz: two device frames per source frame, the second halfway
    // between its neighbours.
    AudioBuffer* half = device->CreateBuffer({2, 22050, 16}, 3 * 4);
    Write16(half, 0, 2, {0, 0});
    Write16(half, 1, 2, {1000, -1000});
    Write16(half, 2, 2, {2000, -2000});
    half->Play(false);
    EXPECT_EQ(Pull(7), (std::vector<int16_t>{0, 0, 500, -500, 1000, -1000, 1500, -1500, 2000, -2000, 2000, -2000,
                                             0, 0}));
    delete half;

    // 8-bit unsigned: 0x80 is silence.
    AudioBuffer* eight = device->CreateBuffer({1, 44100, 8}, 2);
    uint8_t* e = eight->Lock(0, 2);
    e[0] = 0x80;
    e[1] = 0x90;
    eight->Play(true);
    EXPECT_EQ(Pull(2), (std::vector<int16_t>{0, 0, 16 << 8, 16 << 8}));
    delete eight;
}

TEST_F(MixerTest, NotificationsFireWhenTheCursorReachesTheirByte) {
    // 8 frames of 4 bytes; notifications at byte 8 (frame 2) and at the last
    // byte (reached when the ring wraps).
    AudioBuffer* b = device->CreateBuffer({2, 44100, 16}, 32);
    AudioSignal signal;
    ASSERT_TRUE(b->SetNotifications({8, 31}, &signal, 4));
    EXPECT_FALSE(b->SetNotifications({32}, &signal, 4));  // outside the ring
    b->Play(true);
    Pull(1);
    EXPECT_EQ(signal.TryTake(4), 0u);
    Pull(1);  // cursor reaches frame 2
    EXPECT_EQ(signal.TryTake(4), 4u);
    Pull(5);  // frame 7: not yet at the end
    EXPECT_EQ(signal.TryTake(4), 0u);
    Pull(1);  // wraps to 0
    EXPECT_EQ(signal.TryTake(4), 4u);
    EXPECT_EQ(b->Position(), 0u);
    // Refused while playing.
    EXPECT_FALSE(b->SetNotifications({4}, &signal, 4));
    delete b;
}

TEST_F(MixerTest, RefusesFormatsTheMixerDoesNotTake) {
    EXPECT_EQ(device->CreateBuffer({6, 44100, 16}, 12), nullptr);
    EXPECT_EQ(device->CreateBuffer({2, 44100, 24}, 12), nullptr);
    EXPECT_EQ(device->CreateBuffer({2, 44100, 16}, 6), nullptr);  // not whole frames
    EXPECT_EQ(device->CreateBuffer({2, 0, 16}, 8), nullptr);
}

TEST(AudioSignalTest, LowestBitIsTakenFirstAndWaitWakes) {
    AudioSignal s;
    s.Raise(2 | 1);
    EXPECT_EQ(s.WaitAny(3), 1u);
    EXPECT_EQ(s.WaitAny(3), 2u);
    std::thread t([&] { s.Raise(2); });
    EXPECT_EQ(s.WaitAny(3), 2u);
    t.join();
}

// What a signal owes: a raised bit until its waiter has taken it and come
// back to wait (its work done), a bit raised again before it was taken once
// only, a bit cleared by TryTake not at all, and a signal gone nothing.
TEST(AudioSignalTest, ARaisedBitIsOwedUntilItsWaiterComesBackToWait) {
    const int base = AudioSignal::Owed();
    auto owedBecomes = [&](int n) {
        for (int i = 0; i < 2000 && AudioSignal::Owed() != base + n; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return AudioSignal::Owed() == base + n;
    };
    {
        AudioSignal s;
        std::atomic<bool> release{false};
        s.Raise(1);
        s.Raise(1);
        EXPECT_EQ(AudioSignal::Owed(), base + 1);
        std::thread waiter([&] {
            EXPECT_EQ(s.WaitAny(3), 1u);
            while (!release) std::this_thread::yield();  // the work on the bit
            EXPECT_EQ(s.WaitAny(3), 2u);                 // back to wait: the first is settled
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(AudioSignal::Owed(), base + 1) << "taken, but its work is not done";
        EXPECT_FALSE(AudioSignal::WaitUntilSettled(10));
        release = true;
        EXPECT_TRUE(owedBecomes(0));
        s.Raise(2);  // taken by the waiter, which then ends without coming back
        waiter.join();
        EXPECT_EQ(AudioSignal::Owed(), base + 1);
        s.Raise(1);
        EXPECT_EQ(s.TryTake(1), 1u);
        EXPECT_EQ(AudioSignal::Owed(), base + 1);
    }
    EXPECT_EQ(AudioSignal::Owed(), base);
}

TEST(RealAudioDeviceTest, SdlCallbackDrivesTheCursor) {
    // The real back-end on SDL's dummy driver (set by the test environment):
    // its callback runs the same mixer, so the cursor moves by itself.
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::SetHeadless(false);
    std::unique_ptr<AudioDevice> device(AudioDevice::Open());
    if (!device) {
        platform::SetHeadless(true);
        GTEST_SKIP() << "no SDL audio driver";
    }
    AudioBuffer* b = device->CreateBuffer({2, 44100, 16}, 44100 * 4);
    AudioSignal signal;
    ASSERT_TRUE(b->SetNotifications({4410 * 4}, &signal, 1));
    ASSERT_TRUE(b->Play(true));
    EXPECT_EQ(signal.WaitAny(1), 1u);  // a tenth of a second of output
    EXPECT_TRUE(b->Stop());
    delete b;
    device.reset();
    platform::SetHeadless(true);
}
