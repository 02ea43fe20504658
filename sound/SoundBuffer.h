#pragma once
// The buffer interface the sound players use.

#include <cstdint>

class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
    // (Re)starts the sound from its beginning.
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
    virtual bool IsPlaying() = 0;
    // Hundredths of a decibel, -10000 (silence) to 0; others are refused.
    virtual bool SetVolume(long hundredthsOfDb) = 0;
    virtual bool GetVolume(long* hundredthsOfDb) = 0;
    virtual bool IsValid() = 0;
};
