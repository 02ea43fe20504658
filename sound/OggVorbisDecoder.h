#pragma once
// Ogg Vorbis decoding straight from a loose file or from an archive member's
// byte range. Nothing is loaded whole: the file stays open while the sound
// exists and vorbisfile reads it in its own chunks through the PackStream
// callbacks, on whichever thread holds the owning buffer's lock.

#include "platform/AudioVorbis.h"
#include "sound/AudioDecoder.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class PackMemberHandle;

// The data source handed to vorbisfile: the byte range [start, start + size)
// of an open file. Positions given to and returned to vorbisfile are relative
// to start; reads and seeks never leave the range.
struct PackStream {
    std::shared_ptr<PackMemberHandle> handle;  // null: invalid; reads are positional
    uint32_t start = 0;
    uint32_t size = 0;
    uint32_t position = 0;  // relative to start
};

// Opens the named loose file or archive member as a stream. False when
// nothing is found, or when the member is stored with coding stages (a
// sound must be playable straight from its bytes).
bool OpenPackStream(PackStream& stream, const std::string& path);

size_t PackStreamRead(void* buffer, size_t itemSize, size_t itemCount, void* stream);
int PackStreamSeek(void* stream, int64_t offset, int origin);
int PackStreamClose(void* stream);
long PackStreamTell(void* stream);

extern const platform::VorbisCallbacks PackStreamCallbackTable;

class OggVorbisDecoder : public AudioDecoder {
public:
    OggVorbisDecoder();
    ~OggVorbisDecoder() override;

    bool Open(const std::string& path);
    // The rest of Open once stream holds an open byte range: starts
    // vorbisfile on it. On failure the stream is closed.
    bool OpenStream();

    void Close() override;
    bool IsOpen() override;
    bool Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) override;
    bool Seek(uint32_t frame) override;
    uint32_t Tell() override;
    bool AtEnd() override { return atEnd; }
    void GetFormat(PcmWaveFormat* out) override;
    int32_t TotalSamples() override { return totalSamples; }
    int32_t LoopStart() override { return 0; }
    int32_t LoopEnd() override { return TotalSamples(); }
    int32_t LoopCount() override { return loopCount; }
    bool IsLong() override { return TotalSamples() > 44100; }

    virtual bool SetLoopCount(int32_t count);
    virtual double TotalTime();
    virtual double CurrentTime();

    PackStream stream;
    platform::VorbisStream vorbisFile;
    PcmWaveFormat format;
    int32_t totalSamples = 0;
    int32_t loopCount = 0;
    bool atEnd = false;

    // A looping sound seeks back to the same place at the end of every pass
    // and would decode the same samples again. So the samples decoded since
    // the last seek that was not answered from here are kept (while a loop
    // count is set, up to replayCapacity bytes), and a seek to that same
    // frame replays them instead: vorbisfile's decoding restarts at a seek,
    // so a second decode from there gives the same samples. vorbisfile stays
    // where its decoding stopped, just past the kept samples, so a read
    // beyond them goes on decoding (and keeps what it decodes).
    static constexpr size_t kReplayCapacity = 16u << 20;
    size_t replayCapacity = kReplayCapacity;

private:
    struct Replay {
        bool valid = false;       // pcm holds what vorbisfile delivered from frame on
        uint32_t frame = 0;
        std::vector<uint8_t> pcm;
        size_t position = 0;      // bytes of pcm read since the seek
        bool endsThere = false;   // vorbisfile refused to go on just past pcm
    };
    Replay replay_;
    bool ReadDecoded(char* out, uint32_t bytes, uint32_t* got);
    void DropReplay();
};
