// The real sound output: one SDL audio device at 44,100 Hz, 16-bit stereo,
// whose callback runs the mixer.

#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

namespace platform::sdl {
namespace {

// SDL calls this on its audio thread with len in bytes, while Mix counts frames: at 16-bit stereo
// a frame takes 4 bytes, so 4096 bytes ask for 1024 frames.
void AudioCallback(void* user, Uint8* stream, int len) {
    static_cast<AudioDevice*>(user)->Mix(reinterpret_cast<int16_t*>(stream),
                                         static_cast<size_t>(len) / (kDeviceChannels * sizeof(int16_t)));
}

class SdlAudioOutput final : public AudioOutput {
public:
    // Gives back the subsystem reference taken in Open, but only once a device was opened; after a
    // failed Start, Open releases it itself.
    ~SdlAudioOutput() override {
        if (device_) {
            SDL_CloseAudioDevice(device_);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    bool Start(AudioDevice* device) {
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(kDeviceRate);
        want.format = AUDIO_S16LSB;
        want.channels = kDeviceChannels;
        want.samples = 1024;
        want.callback = AudioCallback;
        want.userdata = device;
        SDL_AudioSpec have{};
        // With no allowed changes, SDL converts to the hardware's format itself, so the callback
        // can rely on the layout in want.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) return false;
        // SDL opens devices paused; callbacks begin here.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

private:
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

AudioDevice* SdlAudio::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    auto* output = new SdlAudioOutput();
    AudioDevice* device = AudioDeviceFactory::Make(output);
    // The device must exist before Start, which hands it to the callback as user data.
    if (!output->Start(device)) {
        delete device;  // deletes the output, which opened nothing
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return device;
}

}  // namespace platform::sdl
