/*
 * Holds the output device and a record of the requested output format. InitSound stores the
 * window, opens the device if there is none yet and shows a message box if that fails. Create also
 * makes the format record and fills it with 44,100 Hz 16-bit stereo.
 */
#include "sound/SoundDevice.h"

#include "platform/Audio.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"

SoundDevice gSoundDevice;
platform::Window* gSoundWindow = nullptr;

SoundDevice::~SoundDevice() {
    delete primaryBuffer;
    primaryBuffer = nullptr;
    delete directSound;
    directSound = nullptr;
}

bool SoundDevice::Create(platform::Window* window) {
    platform::AudioDevice* device = platform::AudioDevice::Open();
    if (!device) return false;
    // The old device goes only after the new one has opened, so a failed open leaves it in place.
    delete directSound;
    directSound = device;
    if (CreatePrimaryBuffer()) SetPrimaryFormat(2, 44100, 16);
    return true;
}

bool SoundDevice::CreatePrimaryBuffer() {
    if (!directSound) return false;
    if (primaryBuffer) return true;
    primaryBuffer = new platform::AudioFormat();
    return true;
}

bool SoundDevice::SetPrimaryFormat(int channels, int samplesPerSecond, int bitsPerSample) {
    // Makes the record on demand, which needs a device. A refused format leaves the recorded
    // values unchanged.
    if (!CreatePrimaryBuffer()) return false;
    if (channels < 1 || channels > 2 || (bitsPerSample != 8 && bitsPerSample != 16) || samplesPerSecond < 1000 ||
        samplesPerSecond > 192000)
        return false;
    primaryBuffer->channels = static_cast<uint16_t>(channels);
    primaryBuffer->rate = static_cast<uint32_t>(samplesPerSecond);
    primaryBuffer->bits = static_cast<uint16_t>(bitsPerSample);
    return true;
}

bool InitSound(platform::Window* window) {
    if (!window) return false;
    gSoundWindow = window;
    if (gSoundDevice.directSound) return true;
    if (gSoundDevice.Create(window)) return true;
    platform::ShowMessageBox(platform::Utf8ToCp932("DirectSound初期化失敗"), "error", platform::kMbOk);
    return false;
}
