#pragma once
// A streaming sound buffer: a ring of 16 blocks of 3/16 second each on the
// sound device, refilled block by block by a feeder thread of its own. The
// device raises a notification each time the play cursor enters the next
// block; the feeder then decodes the next piece of the sound into the block
// behind the cursor, keeping up to 15 blocks of sound ahead of it. The feeder
// loops a sound back to its loop start and stops the buffer once a sound that
// plays once has been heard to its end.
//
// Start decodes nothing itself: it sets the buffer playing with its cursor
// held at the start (AudioBuffer::PlayHeld) and hands the first 15 blocks to
// the feeder, which lets the cursor run once they are written. So the frame
// that starts a piece of music or a voice does not spend the milliseconds
// its first blocks take, and the player still hears it from its first
// sample.
//
// The lock guards every call on the device buffer and on the decoder and
// every position and counter field; nothing else is locked while it is held.

#include "sound/AudioDecoder.h"
#include "sound/SoundBuffer.h"

#include "platform/Audio.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class StreamSoundBuffer : public SoundBuffer {
public:
    static constexpr int kBlocks = 16;
    static constexpr int kAheadBlocks = 15;
    // Bits of the feeder's signal: quit is taken before a pending notification.
    static constexpr uint32_t kQuitEvent = 1;
    static constexpr uint32_t kNotifyEvent = 2;
    static constexpr uint32_t kStartEvent = 4;

    StreamSoundBuffer();
    ~StreamSoundBuffer() override;
    StreamSoundBuffer(const StreamSoundBuffer&) = delete;
    StreamSoundBuffer& operator=(const StreamSoundBuffer&) = delete;

    // Builds the device buffer, its notifications and the feeder thread on
    // the device *device. Does not start playing.
    bool Create(platform::AudioDevice** device, AudioDecoder* decoder, const std::string& name = {});

    bool Start() override;
    bool Stop() override;
    bool IsPlaying() override;
    bool SetVolume(long hundredthsOfDb) override;
    bool GetVolume(long* hundredthsOfDb) override;
    bool IsValid() override { return soundBuffer != nullptr; }

    // Number of notifications the feeder has handled so far (for tests that
    // drive the play cursor by hand).
    uint32_t NotificationsHandled() const { return notificationsHandled.load(std::memory_order_acquire); }

    std::recursive_mutex lock;
    AudioDecoder* decoder = nullptr;  // owned by the player
    platform::AudioBuffer* soundBuffer = nullptr;
    uint32_t bufferBytes = 0;
    uint32_t blockBytes = 0;
    platform::AudioSignal events;  // kNotifyEvent and kQuitEvent
    PcmWaveFormat format;
    std::atomic<std::thread::id> threadId{};
    std::thread thread;
    uint32_t writePosition = 0;
    uint32_t decodedBytes = 0;
    uint32_t loopStartBytes = 0;
    uint32_t loopEndBytes = 0;
    uint32_t totalBytes = 0;
    int32_t loopsLeft = 0;
    int32_t queuedBlocks = 0;
    // A start whose first blocks the feeder has not written yet, and the
    // number of starts so far (a start made while the feeder fills for an
    // earlier one makes it begin again).
    bool startPending = false;
    uint32_t starts = 0;

private:
    static void FeederThread(StreamSoundBuffer* self);
    void FeedLoop();
    // The feeder's side of Start: from the beginning of the sound, the
    // blocks ahead of the cursor, then the cursor let go.
    void FillFirstBlocks();
    bool FillBlock();

    std::atomic<uint32_t> notificationsHandled{0};
};
