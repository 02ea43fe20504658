/*
 * Decodes Ogg Vorbis sound to 16-bit PCM on demand. The PackStream functions present a byte range
 * of an open file as a seekable source, and vorbisfile reads it through the callback table. Read
 * decodes directly or, after a seek in a looping sound, first hands out the samples kept in
 * replay_ and decodes only what lies beyond them. A non-null stream.handle is what marks the
 * decoder as open, so every path that closes the file must also reset the stream.
 */
#include "sound/OggVorbisDecoder.h"

#include "resource/PackArchive.h"

#include <algorithm>
#include <cstring>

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
    // The smaller size bounds the range: 1000 bytes claimed by the entry and 800 held by the
    // member give 800.
    stream.size = std::min(entry.unpackedSize, member->Size());
    stream.handle = std::move(member);
    return true;
}

// Works like fread: the result counts whole items, but position advances by bytes. With 4-byte
// items and 10 bytes left, it returns 2 and moves position by 10. The end of the range and a
// closed stream both give 0.
size_t PackStreamRead(void* buffer, size_t itemSize, size_t itemCount, void* source) {
    PackStream& stream = *static_cast<PackStream*>(source);
    if (!stream.handle || itemSize == 0) return 0;
    if (stream.position >= stream.size) return 0;
    size_t want = std::min<uint64_t>(static_cast<uint64_t>(itemSize) * itemCount, stream.size - stream.position);
    size_t done = 0;
    // ReadAt may deliver less than asked, so it is repeated until the request is filled or it
    // returns 0 or an error.
    while (done < want) {
        int64_t n = stream.handle->ReadAt(stream.position + done, static_cast<char*>(buffer) + done, want - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    stream.position += static_cast<uint32_t>(done);
    return done / itemSize;
}

// An offset of 0xFFFFFFFF counts as -1, so with origin 2 and a size of 100 the position becomes
// 99. A target outside the range is clamped and still reports success; a closed stream or an
// unknown origin gives -1.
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
    // The handle is dropped even when its Close failed, so a second call finds nothing to close
    // and returns 0.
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
        // vorbisfile does not close its source when opening fails, so that is done here. After a
        // successful open, Clear does it through the close callback.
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
    // For 44,100 Hz stereo this gives a blockAlign of 4 and 176,400 bytes per second.
    format.formatTag = 1;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = static_cast<uint32_t>(rate);
    format.avgBytesPerSec = static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * 2u;
    format.blockAlign = static_cast<uint16_t>(channels * 2);
    format.bitsPerSample = 16;
    int64_t total = vorbisFile.PcmTotal();
    // A negative total, vorbisfile's error result, is recorded as 0 samples.
    totalSamples = total < 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(total));
    atEnd = false;
    return true;
}

void OggVorbisDecoder::Close() {
    DropReplay();
    if (IsOpen()) vorbisFile.Clear();
    // Clear normally empties the handle through PackStreamClose. This catches a stream that
    // vorbisfile never took over.
    if (stream.handle) PackStreamClose(&stream);
}

bool OggVorbisDecoder::IsOpen() { return stream.handle != nullptr; }

// Decodes up to bytes bytes from vorbisfile; sets atEnd when it ends.
bool OggVorbisDecoder::ReadDecoded(char* out, uint32_t bytes, uint32_t* got) {
    // One vorbisfile read may return only part of the request, hence the loop. The end (0) and an
    // error or hole (negative) both stop it and set atEnd, and *got then holds the bytes delivered
    // before that.
    uint32_t wanted = bytes;
    while (wanted > 0) {
        int ask = static_cast<int>(std::min<uint32_t>(wanted, 0x7FFFFFFF));
        long n = vorbisFile.Read(out, ask);
        if (n <= 0) {
            atEnd = true;
            break;
        }
        out += n;
        wanted -= static_cast<uint32_t>(n);
    }
    *got = bytes - wanted;
    return true;
}

void OggVorbisDecoder::DropReplay() {
    replay_.valid = false;
    // Swapping with an empty vector releases the memory, which clear() would not do.
    std::vector<uint8_t>().swap(replay_.pcm);
    replay_.position = 0;
}

bool OggVorbisDecoder::Read(void* buffer, uint32_t bytes, uint32_t* bytesRead) {
    if (!IsOpen()) return false;
    char* out = static_cast<char*>(buffer);
    Replay& r = replay_;
    uint32_t done = 0;
    if (!r.valid) {
        ReadDecoded(out, bytes, &done);
        if (bytesRead) *bytesRead = done;
        return true;
    }
    // vorbisfile delivers whole frames and refuses a read shorter than one,
    // which ends the loop of ReadDecoded: the kept samples are handed out
    // the same way.
    const uint32_t align = std::max<uint32_t>(format.blockAlign, 1);
    // A request for 10 bytes with a blockAlign of 4 is served as 8; the check at the end of the
    // method then sets atEnd for the 2 bytes left over.
    const uint32_t whole = bytes - bytes % align;
    if (r.position < r.pcm.size()) {
        const size_t n = std::min<size_t>(whole, r.pcm.size() - r.position);
        std::memcpy(out, r.pcm.data() + r.position, n);
        r.position += n;
        done = static_cast<uint32_t>(n);
    }
    if (done < whole) {
        if (r.endsThere) {
            // The kept pass ended here with vorbisfile refusing to go on (its
            // end, or a hole); it stands just past that point, as it would
            // after decoding the pass again.
            atEnd = true;
            DropReplay();
            if (bytesRead) *bytesRead = done;
            return true;
        }
        uint32_t got = 0;
        ReadDecoded(out + done, whole - done, &got);
        // pcm must reach exactly to where vorbisfile stands, so it cannot be kept in part: past
        // the capacity the whole replay goes. The decoded bytes are already in out, and later
        // reads decode directly.
        if (r.pcm.size() + got > replayCapacity) {
            DropReplay();
        } else {
            r.pcm.insert(r.pcm.end(), out + done, out + done + got);
            r.position = r.pcm.size();
            r.endsThere = got < whole - done;
        }
        done += got;
    }
    if (done == whole && bytes != whole) atEnd = true;
    if (bytesRead) *bytesRead = done;
    return true;
}

bool OggVorbisDecoder::Seek(uint32_t frame) {
    if (!IsOpen()) return false;
    // Only position is rewound here; vorbisfile does not move. An empty pcm has nothing to replay
    // and takes the real seek.
    if (replay_.valid && replay_.frame == frame && !replay_.pcm.empty()) {
        replay_.position = 0;
        atEnd = false;
        return true;
    }
    // The kept samples must go before vorbisfile moves, since they would no longer end where it
    // stands.
    DropReplay();
    if (vorbisFile.PcmSeek(static_cast<int64_t>(frame)) != 0) return false;
    atEnd = false;
    // Keeping samples starts only at a real seek, so the loop count must be set before that seek
    // to have an effect on it.
    if (loopCount != 0 && replayCapacity > 0) {
        replay_.valid = true;
        replay_.frame = frame;
        replay_.endsThere = false;
    }
    return true;
}

// During a replay the position comes from the kept bytes: frame 1000 with 400 bytes read and a
// blockAlign of 4 gives 1100.
uint32_t OggVorbisDecoder::Tell() {
    if (!IsOpen()) return 0;
    // While replaying, vorbisfile stands past the kept samples.
    if (replay_.valid && replay_.position < replay_.pcm.size() && format.blockAlign)
        return replay_.frame + static_cast<uint32_t>(replay_.position / format.blockAlign);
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

double OggVorbisDecoder::CurrentTime() {
    if (!IsOpen()) return 0.0;
    // vorbisfile's time of a position is the frame over the rate.
    if (replay_.valid && replay_.position < replay_.pcm.size() && format.samplesPerSec)
        return static_cast<double>(Tell()) / format.samplesPerSec;
    return vorbisFile.TimeTell();
}
