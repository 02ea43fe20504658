#include "resource/SystemData.h"

#include <cstring>
#include <string>

#include "platform/HostFile.h"
#include "platform/HostPath.h"

SystemData gSystemData;

namespace {

constexpr const char* kConfigFolder = "save";

// The current directory, a backslash, the save folder, a backslash, the name.
std::string ConfigPath() {
    std::string path = platform::VirtualCurrentDirectory();
    if (path.back() != '\\') path += '\\';
    return path + kConfigFolder + "\\Config.dat";
}

}  // namespace

void SystemData::SetDefaults() {
    std::memset(this, 0, sizeof *this);
    textSpeed = 50;
    bgmVolume = 50;
    seVolume = 50;
    std::memset(voiceVolumes, 50, sizeof voiceVolumes);
    otherVoiceVolume = 50;
    autoSpeed = 50;
    rightClickAction = 1;
    stopVoiceOnAdvance = 1;
    windowTransparency = 40;
}

void SystemData::Load() {
    SetDefaults();
    if (std::optional<std::filesystem::path> host = platform::FindHostFile(ConfigPath())) {
        platform::HostFile file;
        if (file.Open(*host)) {
            uint8_t bytes[kSystemDataSize];
            int64_t got = file.ReadAt(0, bytes, sizeof bytes);
            if (got > 0) std::memcpy(this, bytes, static_cast<size_t>(got));
            file.Close();
        }
    }
}

void SystemData::Save() {
    std::optional<std::filesystem::path> host = platform::HostPathForWrite(ConfigPath());
    if (!host) return;
    platform::WriteFileAtomically(*host, this, sizeof *this);
}
