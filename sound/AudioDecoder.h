#pragma once
// The decoder interface the streaming buffer reads from.

#include <cstdint>

// The 16-byte PCM format record: format tag (1 = PCM), channels, samples per
// second, average bytes per second, block alignment, bits per sample.
struct PcmWaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};
static_assert(sizeof(PcmWaveFormat) == 16);

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    virtual void Close() = 0;
    virtual bool IsOpen() = 0;
    // Fills buffer with up to bytes bytes of 16-bit signed little-endian PCM
    // interleaved by channel; bytesRead (may be null) receives the count.
    virtual bool Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) = 0;
    virtual bool Seek(uint32_t frame) = 0;
    virtual uint32_t Tell() = 0;
    virtual bool AtEnd() = 0;
    virtual void GetFormat(PcmWaveFormat* out) = 0;
    virtual int32_t TotalSamples() = 0;  // sample frames
    virtual int32_t LoopStart() = 0;
    virtual int32_t LoopEnd() = 0;
    virtual int32_t LoopCount() = 0;  // -1 forever, 0 once, n further repetitions
    virtual bool IsLong() = 0;
};
