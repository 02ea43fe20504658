/*
 * Wraps one heap-allocated decoder state whose open flag gates each call into vorbisfile: Open
 * sets it on success, and Clear resets it. While it is false, the other calls return a fallback
 * without touching the decoder.
 */
#include "platform/AudioVorbis.h"

#include <vorbis/vorbisfile.h>

namespace platform {

VorbisStream::VorbisStream() : file_(new OggVorbis_File{}) {}

VorbisStream::~VorbisStream() {
    Clear();
    delete static_cast<OggVorbis_File*>(file_);
}

int VorbisStream::Open(void* source, const VorbisCallbacks& callbacks) {
    // A second Open leaves the current stream and its source alone; Clear must come first.
    if (open_) return OV_EFAULT;
    ov_callbacks cb;
    cb.read_func = callbacks.read;
    // The cast bridges the two libraries' names for a 64-bit offset.
    cb.seek_func = reinterpret_cast<int (*)(void*, ogg_int64_t, int)>(callbacks.seek);
    cb.close_func = callbacks.close;
    cb.tell_func = callbacks.tell;
    int result = ov_open_callbacks(source, static_cast<OggVorbis_File*>(file_), nullptr, 0, cb);
    open_ = result == 0;
    return result;
}

void VorbisStream::Clear() {
    // Keeps a repeated Clear, or the destructor after one, from closing the source twice.
    if (!open_) return;
    ov_clear(static_cast<OggVorbis_File*>(file_));
    open_ = false;
}

bool VorbisStream::Seekable() { return open_ && ov_seekable(static_cast<OggVorbis_File*>(file_)) != 0; }

bool VorbisStream::Info(int& channels, long& rate) {
    if (!open_) return false;
    vorbis_info* info = ov_info(static_cast<OggVorbis_File*>(file_), -1);
    if (!info) return false;
    channels = info->channels;
    rate = info->rate;
    return true;
}

int64_t VorbisStream::PcmTotal() { return open_ ? ov_pcm_total(static_cast<OggVorbis_File*>(file_), -1) : -1; }

long VorbisStream::Read(char* buffer, int bytes) {
    if (!open_) return OV_EINVAL;
    // May deliver fewer bytes than asked, so callers loop. The null last argument drops the
    // logical stream's index, so a change of format goes unreported here.
    return ov_read(static_cast<OggVorbis_File*>(file_), buffer, bytes, 0, 2, 1, nullptr);
}

int VorbisStream::PcmSeek(int64_t frame) {
    return open_ ? ov_pcm_seek(static_cast<OggVorbis_File*>(file_), frame) : OV_EINVAL;
}

// Closed also gives 0, the same as the stream's start.
int64_t VorbisStream::PcmTell() { return open_ ? ov_pcm_tell(static_cast<OggVorbis_File*>(file_)) : 0; }

double VorbisStream::TimeTotal() { return open_ ? ov_time_total(static_cast<OggVorbis_File*>(file_), -1) : 0.0; }

double VorbisStream::TimeTell() { return open_ ? ov_time_tell(static_cast<OggVorbis_File*>(file_)) : 0.0; }

}  // namespace platform
