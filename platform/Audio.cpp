/*
 * Mixes the playing sound buffers in software and tells waiting threads when a play cursor passes
 * a chosen point. The output asks for frames; each buffer adds its resampled and scaled samples to
 * a 32-bit sum, which is then clamped to 16 bits. One mutex per device keeps the buffer list, play
 * state and cursor moves apart from a running mix, while volume and position go through atomics
 * without it. Signals raised during a mix count as owed until their waiter has dealt with them, so
 * a caller can wait for feeders to catch up. Buffers must be destroyed before their device,
 * because their destructor uses it.
 */
#include "platform/Audio.h"

#include "platform/Backend.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <mutex>
#include <new>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

// ---------------------------------------------------------------------------
// AudioSignal

namespace {
// The sum of owed_ over all signals, so that Owed needs no list of them.
std::atomic<int> gOwed{0};
}  // namespace

// Takes what this signal still owes out of the total; otherwise bits that nobody took would keep
// WaitUntilSettled waiting until its timeout.
AudioSignal::~AudioSignal() { gOwed.fetch_sub(owed_.load(std::memory_order_acquire), std::memory_order_acq_rel); }

// Both counters move by the same amount, which keeps the destructor's subtraction right.
void AudioSignal::Settle(int count) {
    owed_.fetch_sub(count, std::memory_order_acq_rel);
    gOwed.fetch_sub(count, std::memory_order_acq_rel);
}

// Raising bits 1 and 2 while 1 is still set adds 2 and then settles 1, so the debt grows by one.
void AudioSignal::Raise(uint32_t bits) {
    // Counted before the bits are set, so that a waiter that takes one at
    // once never settles more than was counted; bits already set are owed
    // once only.
    const int raised = std::popcount(bits);
    owed_.fetch_add(raised, std::memory_order_acq_rel);
    gOwed.fetch_add(raised, std::memory_order_acq_rel);
    const uint32_t before = bits_.fetch_or(bits, std::memory_order_release);
    if (const int again = std::popcount(bits & before)) Settle(again);
    // Waiters may have different masks, so all are woken and each checks for itself.
    bits_.notify_all();
}

// Takes the lowest set bit of the mask, or returns 0 without waiting. The debt is settled at once,
// unlike in WaitAny, so the caller's work on the bit is not counted.
uint32_t AudioSignal::TryTake(uint32_t mask) {
    uint32_t v = bits_.load(std::memory_order_acquire);
    while (uint32_t m = v & mask) {
        // Isolates the lowest bit: binary 1100 gives 0100.
        uint32_t low = m & (~m + 1u);
        // On failure v holds the current bits, so the loop tests the mask again on fresh values.
        if (bits_.compare_exchange_weak(v, v & ~low, std::memory_order_acq_rel)) {
            Settle(1);
            return low;
        }
    }
    return 0;
}

// Takes one bit per call and leaves it owed until the same waiter calls again. The flag taken_
// remembers a single bit, so a signal suits one waiting thread; a second one would settle the
// first one's debt too early.
uint32_t AudioSignal::WaitAny(uint32_t mask) {
    // Coming back to wait: the work on the bit taken last is done.
    if (taken_) {
        taken_ = false;
        Settle(1);
    }
    for (;;) {
        uint32_t v = bits_.load(std::memory_order_acquire);
        if (uint32_t m = v & mask) {
            uint32_t low = m & (~m + 1u);
            if (bits_.compare_exchange_weak(v, v & ~low, std::memory_order_acq_rel)) {
                taken_ = true;
                return low;
            }
            continue;
        }
        // Sleeps only while the bits still equal v, so a bit raised since the load is not missed.
        // A bit outside the mask also wakes it, and the loop goes round again.
        bits_.wait(v, std::memory_order_acquire);
    }
}

int AudioSignal::Owed() { return gOwed.load(std::memory_order_acquire); }

// Polls the total of all signals. The debt is tested before the clock, so a timeout of 0 still
// returns true when nothing is owed.
bool AudioSignal::WaitUntilSettled(uint32_t timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Owed() > 0) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::yield();
    }
    return true;
}

// ---------------------------------------------------------------------------
// Volume

int32_t VolumeToGain(int32_t hundredthsOfDb) {
    // The gain is 16.16 fixed point: -2000, or -20 dB, gives 65536 * 0.1, rounded to 6554. The
    // lowest volume is true silence, and values above 0 are held at full gain.
    if (hundredthsOfDb <= kVolumeMin) return 0;
    if (hundredthsOfDb >= 0) return 65536;
    return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, hundredthsOfDb / 2000.0)));
}

// ---------------------------------------------------------------------------
// AudioDevice

struct AudioDevice::Impl {
    std::mutex mixMutex;  // held for a whole mix; guards the list and play-state changes
    std::vector<AudioBuffer*> buffers;
    // Serials are not reused, so events can tell a new buffer from a deleted one at the same
    // address.
    uint32_t nextSerial = 1;
    AudioOutput* output = nullptr;  // the back-end's end, owned
    std::atomic<int> held{0};       // buffers held at the start of their play
};

namespace {
// Real time a mix of the headless clock waits for held buffers before it
// mixes without them (a feeder that never releases its buffer).
constexpr auto kHeldWait = std::chrono::seconds(30);
}  // namespace

AudioDevice* AudioDeviceFactory::Make(AudioOutput* output) {
    AudioDevice* device = new AudioDevice();
    device->impl_ = new AudioDevice::Impl();
    // The device owns the output from here on. It may be null: mixing and events both check for
    // that.
    device->impl_->output = output;
    return device;
}

AudioOutput* AudioDeviceFactory::Output(AudioDevice* device) { return device->impl_->output; }

AudioDevice* AudioDevice::Open() { return CurrentBackend().audio.Open(); }

AudioDevice::~AudioDevice() {
    // The output stops calling the mixer before the device goes.
    delete impl_->output;
    // Cleared before Closed runs, so that nothing reached from there finds the deleted output.
    impl_->output = nullptr;
    CurrentBackend().audio.Closed(this);
    delete impl_;
}

namespace {
// The value depends on the kind: the looping flag for Played, the volume for Volume, otherwise 0.
// Most callers hold mixMutex, which is not recursive, so OnEvent must not call back into anything
// that locks it.
void Notify(AudioOutput* output, AudioEvent::Kind kind, const AudioBuffer& b, uint32_t serial, int32_t value) {
    if (!output) return;
    AudioEvent e;
    e.kind = kind;
    e.buffer = serial;
    e.name = b.Name();
    e.format = b.Format();
    e.bytes = b.Size();
    e.value = value;
    output->OnEvent(e);
}
}  // namespace

// Returns null for a format the mixer has no path for, or a size that is not a whole number of
// frames between one frame and 64 MiB. MixInto relies on these limits and does not check again.
AudioBuffer* AudioDevice::CreateBuffer(const AudioFormat& format, uint32_t bytes, std::string name) {
    if (format.channels < 1 || format.channels > 2) return nullptr;
    if (format.bits != 8 && format.bits != 16) return nullptr;
    if (format.rate < 1000 || format.rate > 192000) return nullptr;
    uint32_t align = format.BlockAlign();
    if (bytes < align || bytes % align != 0 || bytes > (64u << 20)) return nullptr;
    AudioBuffer* buffer = new AudioBuffer(this, format, bytes);
    std::lock_guard<std::mutex> lock(impl_->mixMutex);
    buffer->serial_ = impl_->nextSerial++;
    buffer->name_ = std::move(name);
    // Listed under the lock and after its serial and name are set, so a mix cannot meet a
    // half-built buffer.
    impl_->buffers.push_back(buffer);
    Notify(impl_->output, AudioEvent::Created, *buffer, buffer->serial_, 0);
    return buffer;
}

void AudioDevice::Remove(AudioBuffer* buffer) {
    // A hold left behind would keep the count above zero, and mixes that wait for held buffers
    // would each run into the time limit.
    buffer->DropHold();
    // The lock waits for a running mix to end; after the erase the mixer no longer reaches the
    // buffer, and its destructor can go on.
    std::lock_guard<std::mutex> lock(impl_->mixMutex);
    auto& list = impl_->buffers;
    list.erase(std::remove(list.begin(), list.end(), buffer), list.end());
    Notify(impl_->output, AudioEvent::Deleted, *buffer, buffer->serial_, 0);
}

size_t AudioDevice::BufferCount() {
    std::lock_guard<std::mutex> lock(impl_->mixMutex);
    return impl_->buffers.size();
}

// Fills frames * kDeviceChannels samples in chunks of at most 1024 frames, so the sum fits on the
// stack. Clamping comes after all buffers are added: 30000 + 10000 - 15000 stays 25000 instead of
// being cut on the way.
void AudioDevice::Mix(int16_t* out, size_t frames) {
    constexpr size_t kChunk = 1024;
    int32_t acc[kChunk * kDeviceChannels];
    // The wait comes before the mutex is taken, because Play and Stop need that mutex to drop a
    // hold.
    if (impl_->output && impl_->output->MixWaitsForHeldBuffers() && impl_->held.load(std::memory_order_acquire) > 0) {
        const auto end = std::chrono::steady_clock::now() + kHeldWait;
        while (impl_->held.load(std::memory_order_acquire) > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::yield();
    }
    std::lock_guard<std::mutex> lock(impl_->mixMutex);
    while (frames > 0) {
        size_t n = std::min(frames, kChunk);
        // MixInto adds to what is there, so each chunk starts from silence.
        std::fill(acc, acc + n * kDeviceChannels, 0);
        for (AudioBuffer* buffer : impl_->buffers) buffer->MixInto(acc, n);
        size_t i = 0;
#if defined(__SSE2__)
        // Eight samples at a time, clamped to 16 bits by the saturating pack.
        for (; i + 8 <= n * kDeviceChannels; i += 8) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i + 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(low, high));
        }
#endif
        // Finishes the samples left over from the blocks of eight, or does all of them without
        // SSE2, with the same limits.
        for (; i < n * kDeviceChannels; ++i) out[i] = static_cast<int16_t>(std::clamp(acc[i], -32768, 32767));
        out += n * kDeviceChannels;
        frames -= n;
    }
}

// ---------------------------------------------------------------------------
// AudioBuffer

AudioBuffer::AudioBuffer(AudioDevice* device, const AudioFormat& format, uint32_t bytes)
    : device_(device), serial_(0), format_(format), ring_(static_cast<uint8_t*>(std::calloc(bytes, 1))),
      ringBytes_(bytes), frames_(bytes / format.BlockAlign()),
      step_((static_cast<uint64_t>(format.rate) << 32) / kDeviceRate) {
    // The zeros from calloc are already silence for 16-bit samples; 8-bit ones are unsigned around
    // 0x80 and need the fill below.
    if (!ring_) throw std::bad_alloc();
    if (format.bits == 8) std::fill_n(ring_.get(), bytes, uint8_t{0x80});  // 8-bit silence
}

AudioBuffer::~AudioBuffer() { device_->Remove(this); }

// Gives a pointer into the ring, or null when the range passes its end; a range that wraps needs
// two calls. Subtracting avoids the overflow that offset + bytes could have. No mutex is taken, so
// the caller must write away from the part being mixed.
uint8_t* AudioBuffer::Lock(uint32_t offset, uint32_t bytes) {
    if (offset > ringBytes_ || bytes > ringBytes_ - offset) return nullptr;
    return ring_.get() + offset;
}

// Starts from the present cursor, so a stopped buffer goes on where it was; one that played to its
// end starts again at 0. A held buffer is let go.
bool AudioBuffer::Play(bool looping) {
    std::lock_guard<std::mutex> lock(device_->impl_->mixMutex);
    DropHold();
    looping_.store(looping, std::memory_order_relaxed);
    playing_.store(true, std::memory_order_release);
    Notify(device_->impl_->output, AudioEvent::Played, *this, serial_, looping ? 1 : 0);
    return true;
}

// Marks the buffer as playing, but MixInto skips it and its cursor stands still until the hold is
// dropped. This gives a feeder time to fill the ring.
bool AudioBuffer::PlayHeld(bool looping) {
    std::lock_guard<std::mutex> lock(device_->impl_->mixMutex);
    // The exchange counts a buffer once, even when it is held twice in a row.
    if (!held_.exchange(true, std::memory_order_acq_rel)) device_->impl_->held.fetch_add(1, std::memory_order_acq_rel);
    looping_.store(looping, std::memory_order_relaxed);
    playing_.store(true, std::memory_order_release);
    Notify(device_->impl_->output, AudioEvent::Played, *this, serial_, looping ? 1 : 0);
    return true;
}

void AudioBuffer::ReleaseHold() { DropHold(); }

// Of several callers at once, just one sees true from the exchange, so the device's count goes
// down once per hold.
bool AudioBuffer::DropHold() {
    if (!held_.exchange(false, std::memory_order_acq_rel)) return false;
    device_->impl_->held.fetch_sub(1, std::memory_order_acq_rel);
    return true;
}

bool AudioBuffer::Stop() {
    // Waits for a running mix, so on return the buffer is out of the sound. The cursor keeps its
    // place.
    std::lock_guard<std::mutex> lock(device_->impl_->mixMutex);
    DropHold();
    playing_.store(false, std::memory_order_release);
    Notify(device_->impl_->output, AudioEvent::Stopped, *this, serial_, 0);
    return true;
}

bool AudioBuffer::SetPosition(uint32_t byteOffset) {
    if (byteOffset >= ringBytes_) return false;
    // MixInto reads the cursor at its start and writes it back at its end; without the lock that
    // write could undo the new position.
    std::lock_guard<std::mutex> lock(device_->impl_->mixMutex);
    // Rounds down to a whole frame: with 4-byte frames, offset 10 becomes frame 2.
    cursor_.store(byteOffset / format_.BlockAlign(), std::memory_order_relaxed);
    fraction_.store(0, std::memory_order_relaxed);
    return true;
}

uint32_t AudioBuffer::Position() const {
    // The cursor is stored once per mixed chunk, so the position moves in jumps of up to a chunk
    // rather than smoothly.
    return cursor_.load(std::memory_order_relaxed) * format_.BlockAlign();
}

// Refuses values outside the range instead of clamping them. The new gain is heard from the next
// chunk on, as MixInto reads it once per call.
bool AudioBuffer::SetVolume(int32_t hundredthsOfDb) {
    if (hundredthsOfDb < kVolumeMin || hundredthsOfDb > kVolumeMax) return false;
    volume_.store(hundredthsOfDb, std::memory_order_relaxed);
    gain_.store(VolumeToGain(hundredthsOfDb), std::memory_order_relaxed);
    Notify(device_->impl_->output, AudioEvent::Volume, *this, serial_, hundredthsOfDb);
    return true;
}

bool AudioBuffer::SetNotifications(const std::vector<uint32_t>& offsets, AudioSignal* signal, uint32_t bit) {
    // All offsets are checked before anything changes, so a refused call leaves the old list in
    // force.
    for (uint32_t offset : offsets)
        if (offset >= ringBytes_) return false;
    std::lock_guard<std::mutex> lock(device_->impl_->mixMutex);
    if (playing_.load(std::memory_order_relaxed)) return false;
    notifyFrames_.clear();
    // A notification fires when the cursor reaches its byte: moving from a
    // frame whose first byte lies before it to one at or after it. Offset 0
    // is reached when the ring wraps.
    uint32_t align = format_.BlockAlign();
    // Rounds up to a whole frame: with 4-byte frames, offset 10 becomes (10 + 3) / 4 = 3, the
    // first frame starting at or after it.
    for (uint32_t offset : offsets) notifyFrames_.push_back(offset == 0 ? frames_ : (offset + align - 1) / align);
    // MixInto takes the first entry beyond the cursor as the next one, which is right only in
    // sorted order.
    std::sort(notifyFrames_.begin(), notifyFrames_.end());
    signal_ = signal;
    signalBit_ = bit;
    return true;
}

namespace {
// Brings each format to the 16-bit range and to two channels, with mono copied to both. An 8-bit
// 255 becomes 127 * 256 = 32512, and 0 becomes -32768.
template <int Bits, int Channels>
inline void ReadFrame(const uint8_t* ring, uint32_t frame, int32_t& left, int32_t& right) {
    if constexpr (Bits == 16) {
        const uint8_t* p = ring + static_cast<size_t>(frame) * 2 * Channels;
        left = static_cast<int16_t>(p[0] | (p[1] << 8));
        right = Channels == 2 ? static_cast<int16_t>(p[2] | (p[3] << 8)) : left;
    } else {
        const uint8_t* p = ring + static_cast<size_t>(frame) * Channels;
        left = (static_cast<int32_t>(p[0]) - 128) << 8;
        right = Channels == 2 ? (static_cast<int32_t>(p[1]) - 128) << 8 : left;
    }
}

// Mixes frames [done, done + n) of output from cursor positions inside one
// run that contains neither a notification nor the ring's end (except as the
// next frame of the last one, for interpolation).
template <int Bits, int Channels>
void MixRun(const uint8_t* ring, uint32_t ringFrames, bool looping, uint64_t step, int32_t gain, uint64_t& pos,
            uint64_t endPos, int32_t* out, size_t& done, size_t frames) {
    // Positions are 32.32 fixed point, with the source frame in the upper half. A buffer at half
    // the device's rate has half of this as its step.
    constexpr uint64_t kOne = uint64_t{1} << 32;
    if (step == kOne) {
        // Same rate: one source frame per output frame.
        uint32_t frame = static_cast<uint32_t>(pos >> 32);
        // Stops at whichever comes first, the end of the output or the event. The caller
        // guarantees that the event lies beyond the frame.
        size_t n = std::min<uint64_t>(frames - done, (endPos >> 32) - frame);
        for (size_t i = 0; i < n; ++i) {
            int32_t l, r;
            ReadFrame<Bits, Channels>(ring, frame + static_cast<uint32_t>(i), l, r);
            out[2 * (done + i)] += (l * gain) >> 16;
            out[2 * (done + i) + 1] += (r * gain) >> 16;
        }
        done += n;
        pos += static_cast<uint64_t>(n) << 32;
        return;
    }
    while (done < frames && pos < endPos) {
        uint32_t frame = static_cast<uint32_t>(pos >> 32);
        uint32_t next = frame + 1;
        // After the last frame a looping ring blends towards its first one; a single play repeats
        // the last.
        if (next >= ringFrames) next = looping ? 0 : frame;
        int32_t l0, r0, l1, r1;
        ReadFrame<Bits, Channels>(ring, frame, l0, r0);
        ReadFrame<Bits, Channels>(ring, next, l1, r1);
        // The upper 16 bits of the fraction are the weight of the next frame: halfway gives
        // 0x8000, which turns 100 and 200 into 150.
        int32_t t = static_cast<int32_t>((pos >> 16) & 0xFFFF);
        int32_t l = l0 + (((l1 - l0) * t) >> 16);
        int32_t r = r0 + (((r1 - r0) * t) >> 16);
        out[2 * done] += (l * gain) >> 16;
        out[2 * done + 1] += (r * gain) >> 16;
        ++done;
        pos += step;
    }
}
}  // namespace

// Works in runs from one event to the next, where an event is a notification or the end of the
// ring. Mix calls it with mixMutex held, so the notification list cannot change underneath.
void AudioBuffer::MixInto(int32_t* out, size_t frames) {
    if (!playing_.load(std::memory_order_acquire) || held_.load(std::memory_order_acquire)) return;
    const bool looping = looping_.load(std::memory_order_relaxed);
    const int32_t gain = gain_.load(std::memory_order_relaxed);
    uint64_t pos = (static_cast<uint64_t>(cursor_.load(std::memory_order_relaxed)) << 32) |
                   fraction_.load(std::memory_order_relaxed);
    size_t done = 0;
    while (done < frames) {
        uint32_t frame = static_cast<uint32_t>(pos >> 32);
        // The next event: the first notification after the current frame, or
        // the ring's end.
        uint32_t event = frames_;
        for (uint32_t n : notifyFrames_)
            if (n > frame) {
                event = n;
                break;
            }
        uint64_t endPos = static_cast<uint64_t>(event) << 32;
        // The key joins both numbers, so 16 bits and 2 channels give 162. CreateBuffer admits four
        // formats, which leaves 8-bit mono for the default.
        switch (format_.bits * 10 + format_.channels) {
            case 162: MixRun<16, 2>(ring_.get(), frames_, looping, step_, gain, pos, endPos, out, done, frames); break;
            case 161: MixRun<16, 1>(ring_.get(), frames_, looping, step_, gain, pos, endPos, out, done, frames); break;
            case 82: MixRun<8, 2>(ring_.get(), frames_, looping, step_, gain, pos, endPos, out, done, frames); break;
            default: MixRun<8, 1>(ring_.get(), frames_, looping, step_, gain, pos, endPos, out, done, frames); break;
        }
        if (pos < endPos) break;  // output full before the event
        // Every notification passed on the way (several when one output
        // frame steps over more than one source frame).
        uint32_t reached = static_cast<uint32_t>(pos >> 32);
        bool notified = false;
        for (uint32_t n : notifyFrames_)
            if (n > frame && n <= reached) notified = true;
        // Several notifications passed in one step raise the bit once, so the waiter should look
        // at the position and not count wake-ups.
        if (notified && signal_) signal_->Raise(signalBit_);
        if (reached >= frames_) {
            if (!looping) {
                playing_.store(false, std::memory_order_release);
                // Ready for the next Play from the start; the rest of the output stays as the
                // other buffers left it.
                pos = 0;
                break;
            }
            // Subtracting keeps the overshoot: in a ring of 100 frames, 100.5 becomes 0.5, so the
            // loop keeps its pitch across the seam.
            pos -= static_cast<uint64_t>(frames_) << 32;
        }
    }
    cursor_.store(static_cast<uint32_t>(pos >> 32), std::memory_order_relaxed);
    // Keeping the fraction lets the next chunk go on between two frames, without a jump at the
    // border.
    fraction_.store(static_cast<uint32_t>(pos), std::memory_order_relaxed);
}

}  // namespace platform
