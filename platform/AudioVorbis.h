#pragma once
// A thin layer over vorbisfile: an Ogg Vorbis stream decoded from a data
// source of the caller's (four callbacks in vorbisfile's order: read, seek,
// close, tell). The source pointer is handed to the callbacks unchanged and
// must stay where it is while the stream is open.

#include <cstddef>
#include <cstdint>

namespace platform {

struct VorbisCallbacks {
    size_t (*read)(void* buffer, size_t itemSize, size_t itemCount, void* source);
    int (*seek)(void* source, int64_t offset, int origin);
    int (*close)(void* source);
    long (*tell)(void* source);
};

class VorbisStream {
public:
    VorbisStream();
    ~VorbisStream();  // clears an open stream
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // The result of ov_open_callbacks: 0 on success, negative on failure (the
    // source is then not closed by the library).
    int Open(void* source, const VorbisCallbacks& callbacks);
    bool IsOpen() const { return open_; }
    // Clears the decoding state; closes the source through its close callback.
    void Clear();

    bool Seekable();
    // Channels and rate of the current logical stream.
    bool Info(int& channels, long& rate);
    int64_t PcmTotal();  // whole stream, or negative
    // 16-bit signed little-endian interleaved PCM: bytes delivered, 0 at the
    // end, negative on a hole or an error.
    long Read(char* buffer, int bytes);
    int PcmSeek(int64_t frame);  // 0 on success
    int64_t PcmTell();
    double TimeTotal();
    double TimeTell();

private:
    void* file_;  // OggVorbis_File
    bool open_ = false;
};

}  // namespace platform
