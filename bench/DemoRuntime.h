#pragma once
// The runtime started headless on a copy of the demo game, once per
// benchmark program, for the benchmarks that measure its own frames, loads
// and saves.

#include "app/Entry.h"
#include "frame/SceneManager.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "script/SceneEngine.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

// The folder of the copy the runtime runs in (its working directory), made
// below `root` from the mkdtemp pattern `pattern` the first time; empty when
// the copy or the runtime's start failed. The clock starts at 0.
inline const std::filesystem::path& DemoRuntimeFolder(const std::filesystem::path& root, const char* pattern) {
    namespace fs = std::filesystem;
    static fs::path running;
    static bool tried = false;
    if (tried) return running;
    tried = true;
    std::string folder = (root / pattern).string();
    if (!::mkdtemp(folder.data())) return running;
    std::error_code ec;
    fs::copy(SORVANE_DEMO_DIR, folder, fs::copy_options::recursive, ec);
    if (ec || ::chdir(folder.c_str()) != 0) return running;
    platform::SetHeadless(true);
    platform::SetClock(0);
    int exitCode = 0;
    if (!StartRuntime(nullptr, 1, exitCode) || !gSceneManager || !gSceneEngine) return running;
    running = folder;
    return running;
}

}  // namespace bench
