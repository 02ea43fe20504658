#pragma once
// What a test sees of a file through std::filesystem after the code under
// test asked for a background write (platform/BackgroundWrite): these wait
// for every such write first, as the runtime's own readers do.

#include <filesystem>

#include "platform/BackgroundWrite.h"

inline bool ExistsOnDisk(const std::filesystem::path& path) {
    platform::WaitForBackgroundWrites();
    return std::filesystem::exists(path);
}

inline void RemoveFromDisk(const std::filesystem::path& path) {
    platform::WaitForBackgroundWrites();
    std::filesystem::remove(path);
}
