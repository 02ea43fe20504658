#pragma once
// The demo game the build generates beside the tests, for the tests that
// check what it holds or run its scripts.

#include "platform/HostPath.h"
#include "resource/ResourceFolders.h"

#include <filesystem>

inline std::filesystem::path DemoGameFolder() { return std::filesystem::path(SORVANE_BINARY_DIR) / "demo-game"; }

// Makes the generated demo game the game folder, its resource folders set as
// at start-up; false when the build has not generated it.
inline bool UseDemoGame() {
    const std::filesystem::path game = DemoGameFolder();
    if (!std::filesystem::exists(game / "script.dat")) return false;
    platform::SetGameFolder(game);
    ResourceFolders::Init();
    return true;
}
