#include "sound/OggVorbisDecoder.h"

#include "resource/PackArchive.h"

#include <algorithm>

namespace {
void ResetStream(PackStream& stream) {
    stream.handle.reset();
    stream.start = 0;
    stream.size = 0;
    stream.position = 0;
}
}  // namespace

bool OpenPackStream(PackStream& stream, const std::string& path) {
    ResetStream(stream);
    PackEntry entry{};
    std::unique_ptr<PackMemberHandle> member = OpenPackMember(path, entry);
    if (!member) return false;
    // A sound is played straight from its stored bytes: a member that went
    // through coding stages (or claims an impossible size) is no sound.
    if ((entry.flags & PackCoding::AllStages) != 0 || entry.unpackedSize == kInvalidUnpackedSize) {
        member->Close();
        return false;
    }
    stream.start = member->Start();
    stream.size = std::min(entry.unpackedSize, member->Size());
    stream.handle = std::move(member);
    return true;
}

size_t PackStreamRead(void* buffer, size_t itemSize, size_t itemCount, void* source) {
    PackStream& stream = *static_cast<PackStream*>(source);
    if (!stream.handle || itemSize == 0) return 0;
    if (stream.position >= stream.size) return 0;
    size_t want = std::min<uint64_t>(static_cast<uint64_t>(itemSize) * itemCount, stream.size - stream.position);
    size_t done = 0;
    while (done < want) {
        int64_t n = stream.handle->ReadAt(stream.position + done, static_cast<char*>(buffer) + done, want - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    stream.position += static_cast<uint32_t>(done);
    return done / itemSize;
}

int PackStreamSeek(void* source, int64_t offset, int origin) {
    PackStream& stream = *static_cast<PackStream*>(source);
    if (!stream.handle) return -1;
    // Only the low 32 bits of the offset take part, as a signed number.
    int64_t delta = static_cast<int32_t>(static_cast<uint32_t>(offset));
    int64_t target;
    switch (origin) {
        case 0: target = delta; break;
        case 1: target = static_cast<int64_t>(stream.position) + delta; break;
        case 2: target = static_cast<int64_t>(stream.size) + delta; break;
        default: return -1;
    }
    // The position never leaves the member's byte range.
    stream.position = static_cast<uint32_t>(std::clamp<int64_t>(target, 0, stream.size));
    return 0;
}

int PackStreamClose(void* source) {
    PackStream& stream = *static_cast<PackStream*>(source);
    int result = 0;
    if (stream.handle && !stream.handle->Close()) result = -1;
    ResetStream(stream);
    return result;
}

long PackStreamTell(void* source) {
    PackStream& stream = *static_cast<PackStream*>(source);
    if (!stream.handle) return -1;
    return static_cast<long>(stream.position);
}

const platform::VorbisCallbacks PackStreamCallbackTable = {PackStreamRead, PackStreamSeek, PackStreamClose,
                                                           PackStreamTell};

OggVorbisDecoder::OggVorbisDecoder() = default;

OggVorbisDecoder::~OggVorbisDecoder() { Close(); }

bool OggVorbisDecoder::Open(const std::string& path) {
    if (IsOpen()) return false;
    ResetStream(stream);
    if (!OpenPackStream(stream, path)) return false;
    return OpenStream();
}

bool OggVorbisDecoder::OpenStream() {
    if (vorbisFile.IsOpen() || !stream.handle) return false;
    if (vorbisFile.Open(&stream, PackStreamCallbackTable) < 0) {
        PackStreamClose(&stream);
        return false;
    }
    if (!vorbisFile.Seekable()) {
        vorbisFile.Clear();  // closes the file
        ResetStream(stream);
        return false;
    }
    int channels = 0;
    long rate = 0;
    if (!vorbisFile.Info(channels, rate) || channels <= 0 || channels > 255 || rate <= 0) {
        vorbisFile.Clear();
        ResetStream(stream);
        return false;
    }
    format.formatTag = 1;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = static_cast<uint32_t>(rate);
    format.avgBytesPerSec = static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * 2u;
    format.blockAlign = static_cast<uint16_t>(channels * 2);
    format.bitsPerSample = 16;
    int64_t total = vorbisFile.PcmTotal();
    totalSamples = total < 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(total));
    atEnd = false;
    return true;
}

void OggVorbisDecoder::Close() {
    if (IsOpen()) vorbisFile.Clear();
    if (stream.handle) PackStreamClose(&stream);
}

bool OggVorbisDecoder::IsOpen() { return stream.handle != nullptr; }

bool OggVorbisDecoder::Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) {
    if (!IsOpen()) return false;
    uint32_t wanted = bytes;
    char* out = static_cast<char*>(buffer);
    while (wanted > 0) {
        int ask = static_cast<int>(std::min<uint32_t>(wanted, 0x7FFFFFFF));
        long got = vorbisFile.Read(out, ask);
        if (got <= 0) {
            atEnd = true;
            break;
        }
        out += got;
        wanted -= static_cast<uint32_t>(got);
    }
    if (bytesRead) *bytesRead = bytes - wanted;
    return true;
}

bool OggVorbisDecoder::Seek(uint32_t frame) {
    if (!IsOpen()) return false;
    if (vorbisFile.PcmSeek(static_cast<int64_t>(frame)) != 0) return false;
    atEnd = false;
    return true;
}

uint32_t OggVorbisDecoder::Tell() {
    if (!IsOpen()) return 0;
    return static_cast<uint32_t>(vorbisFile.PcmTell());
}

void OggVorbisDecoder::GetFormat(PcmWaveFormat* out) {
    if (out) *out = format;
}

bool OggVorbisDecoder::SetLoopCount(int32_t count) {
    if (count < -1) return false;
    loopCount = count;
    return true;
}

double OggVorbisDecoder::TotalTime() { return IsOpen() ? vorbisFile.TimeTotal() : 0.0; }

double OggVorbisDecoder::CurrentTime() { return IsOpen() ? vorbisFile.TimeTell() : 0.0; }
