/*
 * Plays one Ogg Vorbis file by joining a decoder to a streaming buffer, both owned by the player
 * and deleted with it. OggOpen has to succeed before Play can: it opens the decoder, then has the
 * buffer built on the sound device with the decoder as its source. From then on the buffer's
 * feeder thread shares the decoder, so the loop count and the times are handled under the buffer's
 * lock.
 */
#include "sound/SoundStreamPlayer.h"

#include "sound/SoundDevice.h"

#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "resource/ResourceFolders.h"

#include <cmath>
#include <cstdio>

bool PercentToHundredthsOfDb(int32_t percent, int32_t* out) {
    if (percent < 0) return false;
    // Zero is answered apart because its logarithm is minus infinity, which no int32_t can hold.
    // Of the other values, 50 gives -602 and 100 gives 0.
    if (percent == 0) {
        *out = -10000;
        return true;
    }
    *out = static_cast<int32_t>(2000.0 * std::log10(percent / 100.0));
    return true;
}

SoundStreamPlayer::SoundStreamPlayer() : decoder(new OggVorbisDecoder()) {}

SoundStreamPlayer::~SoundStreamPlayer() {
    if (buffer && buffer->IsValid() && buffer->IsPlaying()) buffer->Stop();
    // The buffer goes first: its feeder thread reads from the decoder.
    delete buffer;
    buffer = nullptr;
    delete decoder;
    decoder = nullptr;
}

bool SoundStreamPlayer::Stop() {
    if (buffer && buffer->IsValid() && buffer->IsPlaying()) return buffer->Stop();
    return true;
}

bool SoundStreamPlayer::Play(int32_t loopCount) {
    if (!buffer || !buffer->IsValid() || !decoder->IsOpen()) return false;
    {
        // The count must be in the decoder before Start, which copies it for the run; the lock
        // keeps the feeder of an earlier run out meanwhile.
        std::lock_guard<std::recursive_mutex> guard(buffer->lock);
        decoder->SetLoopCount(loopCount);
    }
    return buffer->Start();
}

bool SoundStreamPlayer::SetVolume(int32_t percent) {
    int32_t level;
    if (buffer && buffer->IsValid() && PercentToHundredthsOfDb(percent, &level)) buffer->SetVolume(level);
    return true;
}

bool SoundStreamPlayer::AfterOpen() { return true; }

std::string BufferErrorText(const std::string& path) {
    // The text fits in 255 bytes (a 256-byte buffer with its terminator): a
    // long path is cut, never the quotes or the words after it, and never
    // between the two bytes of a character.
    constexpr size_t kTextLimit = 255;
    const std::string suffix = "\"" + platform::Utf8ToCp932("のSoundBufferを作れなかった");
    // The one byte taken off is the opening quote. The suffix has 28 bytes in CP932, which leaves
    // 226 for the path; a two-byte character at offset 225 would need 227 and is left out whole.
    const size_t room = kTextLimit - 1 - suffix.size();
    size_t keep = 0;
    while (keep < path.size()) {
        const size_t step = IsSjisLeadByte(static_cast<uint8_t>(path[keep])) && keep + 1 < path.size() ? 2 : 1;
        if (keep + step > room) break;
        keep += step;
    }
    return "\"" + path.substr(0, keep) + suffix;
}

bool SoundStreamPlayer::OggOpen(const std::string& path) {
    if (!decoder->Open(path)) return false;
    if (!gSoundDevice.directSound) return false;
    if (!buffer) buffer = new StreamSoundBuffer();
    // The buffer is named after the file it plays.
    const size_t slash = path.find_last_of("/\\");
    if (buffer->Create(&gSoundDevice.directSound, decoder, slash == std::string::npos ? path : path.substr(slash + 1)))
        return true;
    platform::ShowMessageBox(BufferErrorText(path), "Error:OggOpen", platform::kMbOk);
    return false;
}

bool SoundStreamPlayer::Reserved(int32_t, int32_t) { return false; }

double SoundStreamPlayer::TotalTime() {
    // Without a buffer there is no feeder thread sharing the decoder, and no lock to take.
    if (!buffer) return decoder->TotalTime();
    std::lock_guard<std::recursive_mutex> guard(buffer->lock);
    return decoder->TotalTime();
}

double SoundStreamPlayer::CurrentTime() {
    if (!buffer) return decoder->CurrentTime();
    std::lock_guard<std::recursive_mutex> guard(buffer->lock);
    return decoder->CurrentTime();
}
