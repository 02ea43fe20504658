#pragma once
// The streaming player under the music, effect and voice players: one sound
// file, its Ogg Vorbis decoder and, once opened, its streaming buffer. The
// players are short-lived: to play another file the owner deletes the player
// and makes a new one. Owners hold and delete a player as its concrete class;
// the base's destructor is not virtual and so is protected.

#include "sound/OggVorbisDecoder.h"
#include "sound/StreamSoundBuffer.h"

#include <string>

// The game's volume percentage as hundredths of a decibel: 0 is silence
// (-10000), otherwise 2000 x log10(percent / 100) truncated toward zero. A
// value above 100 maps above 0, which the buffer refuses. False for a
// negative percentage, which maps to nothing.
bool PercentToHundredthsOfDb(int32_t percent, int32_t* out);

// The text of the box shown when no buffer can be made for the file at
// path: the quoted path and the message, at most 255 bytes, the path cut to
// fit.
std::string BufferErrorText(const std::string& path);

class SoundStreamPlayer {
public:
    SoundStreamPlayer();
    SoundStreamPlayer(const SoundStreamPlayer&) = delete;
    SoundStreamPlayer& operator=(const SoundStreamPlayer&) = delete;

    virtual bool Stop();
    // loopCount -1 repeats for ever, 0 plays once.
    virtual bool Play(int32_t loopCount);
    virtual bool SetVolume(int32_t percent);
    virtual bool AfterOpen();
    virtual bool OggOpen(const std::string& path);
    virtual bool Reserved(int32_t, int32_t);
    virtual double TotalTime();
    virtual double CurrentTime();

    OggVorbisDecoder* decoder;
    StreamSoundBuffer* buffer = nullptr;

protected:
    ~SoundStreamPlayer();
};
