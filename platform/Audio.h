#pragma once
// Sound output: one device at 44,100 Hz, 16-bit, stereo, and our own mixer of
// streaming buffers.
//
// A buffer behaves like a streaming secondary buffer of the game's sound
// code: a ring of PCM bytes in its own format, a play cursor that runs through
// it (looping or once), stop, status, a volume in hundredths of a decibel
// (-10000 to 0; anything else is refused), and position notifications that
// raise a bit of an AudioSignal when the cursor reaches an offset.
//
// The mixer (the device's callback) never takes a buffer's lock: it reads the
// buffer's atomics and the ring bytes around the play cursor, which the
// feeder does not write. Starting, stopping and moving a buffer's cursor wait
// for a mix in progress, so nothing reads a ring while its owner rewrites it.
//
// Real back-end (platform/sdl/): an SDL audio device whose callback runs the
// mixer. Headless back-end (platform/headless/): no device; the tests pull
// the mixed samples with PullAudio, and every buffer's creation, play, stop,
// volume change and deletion is recorded (RecordedAudioEvents).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr uint32_t kDeviceRate = 44100;
inline constexpr int kDeviceChannels = 2;

inline constexpr int32_t kVolumeMin = -10000;  // silence
inline constexpr int32_t kVolumeMax = 0;       // full level

// Event bits that the mixer raises and a feeder thread waits on. Raising and
// waiting are lock-free (an atomic word with wait/notify), so the mixer never
// blocks on it.
//
// Every signal also counts what is owed on it: a raised bit is owed until a
// waiter has taken it and come back to wait again (its work done), or until
// TryTake has cleared it. The recorder, which plays sound out on a settable
// clock, waits after each pull until nothing is owed, so that a feeder thread
// has always handled a notification before the next frame runs, however the
// threads are scheduled.
class AudioSignal {
public:
    AudioSignal() = default;
    ~AudioSignal();
    AudioSignal(const AudioSignal&) = delete;
    AudioSignal& operator=(const AudioSignal&) = delete;

    void Raise(uint32_t bits);
    // Waits until any of the bits in mask is raised, clears the lowest raised
    // one and returns it (auto-reset, lowest bit first).
    uint32_t WaitAny(uint32_t mask);
    // Non-blocking: clears and returns the lowest raised bit of mask, or 0.
    uint32_t TryTake(uint32_t mask);

    // What is owed on all signals of the process.
    static int Owed();
    // Waits until nothing is owed on any signal, or timeoutMs of real time
    // have passed; true when nothing is owed.
    static bool WaitUntilSettled(uint32_t timeoutMs);

private:
    void Settle(int count);

    std::atomic<uint32_t> bits_{0};
    std::atomic<int> owed_{0};  // this signal's share of what is owed
    bool taken_ = false;        // the waiter took a bit and has not come back (the waiter's own)
};

struct AudioFormat {
    uint16_t channels = 2;       // 1 or 2
    uint32_t rate = kDeviceRate; // samples per second, 1,000 to 192,000
    uint16_t bits = 16;          // 8 (unsigned) or 16 (signed little-endian)
    uint32_t BlockAlign() const { return channels * bits / 8u; }
};

class AudioDevice;
class AudioOutput;
struct AudioDeviceFactory;

class AudioBuffer {
public:
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    uint32_t Size() const { return ringBytes_; }
    // What the buffer plays, as its creator named it (a file name; may be empty).
    const std::string& Name() const { return name_; }
    // The buffer's number on its device, counted from 1 in the order of creation.
    uint32_t Serial() const { return serial_; }
    const AudioFormat& Format() const { return format_; }

    // Direct access to a region of the ring for writing. Fails (null) when
    // the region does not lie inside the ring.
    uint8_t* Lock(uint32_t offset, uint32_t bytes);
    void Unlock(uint8_t* region) {}

    bool Play(bool looping);
    // As Play, with the cursor held still until ReleaseHold: the buffer
    // counts as playing at once, but nothing of it is mixed (and no
    // notification raised) until its owner has written its first blocks,
    // which it does on a thread of its own. A mix by the headless device's
    // clock (PullAudio, or Mix on that device) waits until no buffer is held,
    // so that it hears a buffer from the start as a real device does a moment
    // later; a real device's callback never waits and plays the others.
    bool PlayHeld(bool looping);
    // The cursor runs from where it is held; nothing when it is not held.
    void ReleaseHold();
    bool IsHeld() const { return held_.load(std::memory_order_acquire); }
    bool Stop();
    bool SetPosition(uint32_t byteOffset);
    uint32_t Position() const;  // play cursor in bytes (a multiple of the block alignment)
    bool IsPlaying() const { return playing_.load(std::memory_order_acquire); }
    bool SetVolume(int32_t hundredthsOfDb);  // false outside -10000..0
    int32_t Volume() const { return volume_.load(std::memory_order_relaxed); }

    // Notification offsets (each below the ring size); reaching one raises
    // bit on signal. Replaces earlier ones; only while stopped.
    bool SetNotifications(const std::vector<uint32_t>& offsets, AudioSignal* signal, uint32_t bit);

private:
    friend class AudioDevice;
    AudioBuffer(AudioDevice* device, const AudioFormat& format, uint32_t bytes);
    // Mixer side: adds frames of this buffer into out (stereo int32 sums).
    void MixInto(int32_t* out, size_t frames);

    AudioDevice* device_;
    uint32_t serial_;
    std::string name_;
    AudioFormat format_;
    struct FreeBytes {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    // Taken from calloc: a ring of a few hundred kilobytes comes cleared
    // from the system, so a new buffer of 16-bit sound (silence is zero)
    // costs no pass over its bytes, nor a page for a part never written.
    std::unique_ptr<uint8_t[], FreeBytes> ring_;
    uint32_t ringBytes_;
    uint32_t frames_;  // ring size in frames
    std::vector<uint32_t> notifyFrames_;
    AudioSignal* signal_ = nullptr;
    uint32_t signalBit_ = 0;

    // Drops the hold, if any; false when there was none.
    bool DropHold();

    std::atomic<bool> playing_{false};
    std::atomic<bool> held_{false};
    std::atomic<bool> looping_{false};
    std::atomic<uint32_t> cursor_{0};   // frame in the ring
    std::atomic<uint32_t> fraction_{0}; // position between two frames, 1/2^32 steps
    std::atomic<int32_t> volume_{0};
    std::atomic<int32_t> gain_{65536};  // linear gain in 1/65536
    uint64_t step_;                     // source frames per device frame, 32.32
};

class AudioDevice {
public:
    // Opens the output device; null when there is none. Headless: a device
    // that PullAudio drives, unless SetHeadlessAudioAvailable(false).
    static AudioDevice* Open();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // A buffer of the given size in bytes (a multiple of the format's block
    // alignment, at least one frame). Null for a format the mixer does not
    // take. The buffer must be deleted before its device. The name says
    // what it plays; the headless back-end records it.
    AudioBuffer* CreateBuffer(const AudioFormat& format, uint32_t bytes, std::string name = {});

    // Mixes frames of device output (stereo, 16-bit) from every playing
    // buffer. The SDL callback calls this; so does PullAudio.
    void Mix(int16_t* out, size_t frames);

    size_t BufferCount();

private:
    friend class AudioBuffer;
    friend struct AudioDeviceFactory;
    AudioDevice() = default;
    void Remove(AudioBuffer* buffer);

    struct Impl;
    Impl* impl_ = nullptr;
};

// Headless back-end: whether AudioDevice::Open finds a device (default yes).
void SetHeadlessAudioAvailable(bool available);
// Headless back-end: the device opened last, or null.
AudioDevice* HeadlessAudioDevice();
// Headless back-end: mixes frames of output of the headless device into out
// (2 x frames samples); silence when there is no device.
void PullAudio(int16_t* out, size_t frames);

// One change of a buffer, as the headless back-end records it.
struct AudioEvent {
    enum Kind { Created, Played, Stopped, Volume, Deleted };
    Kind kind = Created;
    uint32_t buffer = 0;   // the buffer's number, counted from 1 in the order of creation
    std::string name;      // the buffer's name
    AudioFormat format;    // the buffer's format
    uint32_t bytes = 0;    // the buffer's size
    int32_t value = 0;     // Played: 1 when looping; Volume: hundredths of a decibel
};
// Headless back-end: the changes of every buffer since the last clear.
std::vector<AudioEvent> RecordedAudioEvents();
void ClearRecordedAudioEvents();

// Hundredths of a decibel to a linear gain in 1/65536 (-10000 gives 0).
int32_t VolumeToGain(int32_t hundredthsOfDb);

}  // namespace platform
