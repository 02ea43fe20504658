#pragma once
// Shared pieces of the sound tests: a private temporary folder, a fake
// decoder with a known sample pattern, and waiting for a feeder thread.

#include "sound/AudioDecoder.h"
#include "sound/StreamSoundBuffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace soundtest {

class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("sorvane-sound-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sample c of frame f of the fake decoder's pattern (never 0 in 16-bit).
inline int16_t PatternSample(uint32_t frame, int channel) {
    int16_t v = static_cast<int16_t>(1 + frame % 20000);
    return channel == 0 ? v : static_cast<int16_t>(-v);
}

// A decoder of totalFrames frames of PatternSample (16-bit) or of frame % 200
// + 20 (8-bit). It can stop delivering early (deliverFrames) and can deliver
// nothing after its first seek away from 0 (silentAfterLoop).
class FakeDecoder : public AudioDecoder {
public:
    FakeDecoder(uint32_t totalFrames, int channels = 2, uint32_t rate = 44100, int bits = 16)
        : total(totalFrames), deliver(totalFrames) {
        format.formatTag = 1;
        format.channels = static_cast<uint16_t>(channels);
        format.samplesPerSec = rate;
        format.bitsPerSample = static_cast<uint16_t>(bits);
        format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
        format.avgBytesPerSec = rate * format.blockAlign;
    }
    void Close() override {}
    bool IsOpen() override { return true; }
    bool Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) override {
        uint32_t align = format.blockAlign;
        uint32_t frames = bytes / align;
        uint32_t avail = (silentAfterLoop && seekedBack) ? 0 : (deliver > pos ? deliver - pos : 0);
        uint32_t n = std::min(frames, avail);
        auto* out = static_cast<uint8_t*>(buffer);
        for (uint32_t i = 0; i < n; ++i) {
            for (int c = 0; c < format.channels; ++c) {
                if (format.bitsPerSample == 16) {
                    int16_t s = PatternSample(pos + i, c);
                    std::memcpy(out + (i * align) + 2 * c, &s, 2);
                } else {
                    out[i * align + c] = static_cast<uint8_t>(20 + (pos + i) % 200);
                }
            }
        }
        pos += n;
        if (n < frames) end = true;
        if (bytesRead) *bytesRead = n * align;
        reads++;
        return true;
    }
    bool Seek(uint32_t frame) override {
        if (frame > total) return false;
        if (pos != 0 || frame != 0) seekedBack = seekedBack || frame < pos;
        pos = frame;
        end = false;
        return true;
    }
    uint32_t Tell() override { return pos; }
    bool AtEnd() override { return end; }
    void GetFormat(PcmWaveFormat* out) override { *out = format; }
    int32_t TotalSamples() override { return static_cast<int32_t>(total); }
    int32_t LoopStart() override { return 0; }
    int32_t LoopEnd() override { return static_cast<int32_t>(total); }
    int32_t LoopCount() override { return loops; }
    bool IsLong() override { return total > 44100; }

    PcmWaveFormat format;
    uint32_t total;
    uint32_t deliver;  // frames actually delivered before the end
    uint32_t pos = 0;
    bool end = false;
    bool seekedBack = false;
    bool silentAfterLoop = false;
    int32_t loops = 0;
    std::atomic<int> reads{0};
};

// A "PACKDAT." archive of the given members (name, stored bytes, flags),
// written byte by byte from the format.
struct RawMember {
    std::string name;
    std::string bytes;
    uint32_t flags = 0;
};
inline std::vector<uint8_t> MakeArchive(const std::vector<RawMember>& members) {
    auto le32 = [](std::vector<uint8_t>& out, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::vector<uint8_t> out(16 + 48 * members.size(), 0);
    std::memcpy(out.data(), "PACKDAT.", 8);
    le32(out, 12, static_cast<uint32_t>(members.size()));
    for (size_t i = 0; i < members.size(); ++i) {
        size_t e = 16 + 48 * i;
        std::memcpy(out.data() + e, members[i].name.data(), std::min<size_t>(32, members[i].name.size()));
        le32(out, e + 32, static_cast<uint32_t>(out.size()));
        le32(out, e + 36, members[i].flags);
        le32(out, e + 40, static_cast<uint32_t>(members[i].bytes.size()));
        le32(out, e + 44, static_cast<uint32_t>(members[i].bytes.size()));
        out.insert(out.end(), members[i].bytes.begin(), members[i].bytes.end());
    }
    return out;
}

// Waits (without a time limit of its own; ctest's limit applies) until the
// feeder has handled count notifications.
inline void WaitForFeeder(const StreamSoundBuffer& buffer, uint32_t count) {
    while (buffer.NotificationsHandled() < count) std::this_thread::yield();
}

// Waits (as WaitForFeeder) until the feeder has written the first blocks
// of the buffer's last start and lets its cursor run.
inline void WaitForStart(const StreamSoundBuffer& buffer) {
    while (buffer.soundBuffer->IsHeld()) std::this_thread::yield();
}

}  // namespace soundtest
