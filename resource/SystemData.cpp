#include "resource/SystemData.h"

#include <cstring>
#include <string>
#include <string_view>

#include "platform/BackgroundWrite.h"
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

// Names of the files written in the save folder, as any case: "Config.dat"
// and "savefile" with a slot number and ".sav" (the record) or ".scn" (its
// scene companion).
bool IsSaveFolderFile(std::string_view name) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; };
    auto same = [&](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (lower(a[i]) != b[i]) return false;
        return true;
    };
    if (same(name, "config.dat")) return true;
    constexpr std::string_view head = "savefile", tail = ".sav", companionTail = ".scn";
    static_assert(tail.size() == companionTail.size());
    if (name.size() < head.size() + 2 + tail.size()) return false;
    const std::string_view end = name.substr(name.size() - tail.size());
    if (!same(name.substr(0, head.size()), head) || !(same(end, tail) || same(end, companionTail))) return false;
    for (char c : name.substr(head.size(), name.size() - head.size() - tail.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

void RemoveStaleSaveTemporaries() {
    std::string folder = platform::VirtualCurrentDirectory();
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    if (std::optional<std::filesystem::path> host = platform::FindHostFile(folder + kConfigFolder))
        platform::RemoveStaleTemporaryFiles(*host, IsSaveFolderFile);
}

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
            if (got > 0) LoadBytes(bytes, static_cast<size_t>(got));
            file.Close();
        }
    }
}

void SystemData::LoadBytes(const uint8_t* bytes, size_t size) {
    SetDefaults();
    if (bytes && size) std::memcpy(this, bytes, size < sizeof *this ? size : sizeof *this);
}

void SystemData::Save() {
    std::optional<std::filesystem::path> host = platform::HostPathForWrite(ConfigPath());
    if (!host) return;
    // The flush to the disk runs on the writer's thread, off the frame; the
    // bytes are copied now, and a later Save replaces a copy not yet written.
    platform::WriteFileInBackground(*host, this, sizeof *this);
}
