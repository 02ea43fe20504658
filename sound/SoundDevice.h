#pragma once
// The one sound device of the process. Created by the window's create
// message through InitSound; when no output device opens, the player is told
// once and every sound stays silent from then on.

#include <cstdint>

namespace platform {
class AudioDevice;
class Window;
struct AudioFormat;
}  // namespace platform

class SoundDevice {
public:
    SoundDevice() = default;
    virtual ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    bool Create(platform::Window* window);
    bool CreatePrimaryBuffer();
    // Records the format the device is asked to play. The mixer always
    // plays 44,100 Hz 16-bit stereo and converts every buffer to it, so this
    // only checks and keeps the request. The running game does not call it.
    bool SetPrimaryFormat(int channels, int samplesPerSecond, int bitsPerSample);

    // The output device; null without sound. Buffers are created on it.
    platform::AudioDevice* directSound = nullptr;
    // The device's own output format record; null until created.
    platform::AudioFormat* primaryBuffer = nullptr;
};

extern SoundDevice gSoundDevice;
// The window of the last InitSound; owns the sound message boxes.
extern platform::Window* gSoundWindow;

bool InitSound(platform::Window* window);
