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

// A copy of the demo game made below `root` from the mkdtemp pattern
// `pattern`, which becomes the working directory; empty when it could not
// be made. The copy (a whole demo game, in memory where root is /dev/shm)
// is removed when the program ends. Once per program.
inline std::filesystem::path CopyOfDemo(const std::filesystem::path& root, const char* pattern) {
    namespace fs = std::filesystem;
    struct RemovedAtExit {
        fs::path folder;
        ~RemovedAtExit() {
            std::error_code ec;
            if (!folder.empty()) fs::remove_all(folder, ec);
        }
    };
    static RemovedAtExit copy;
    std::string folder = (root / pattern).string();
    if (!::mkdtemp(folder.data())) return {};
    copy.folder = folder;
    std::error_code ec;
    fs::copy(SORVANE_DEMO_DIR, folder, fs::copy_options::recursive, ec);
    if (ec || ::chdir(folder.c_str()) != 0) return {};
    return folder;
}

// The folder of the copy the runtime runs in (CopyOfDemo), made the first
// time; empty when the copy or the runtime's start failed. The clock
// starts at 0.
inline const std::filesystem::path& DemoRuntimeFolder(const std::filesystem::path& root, const char* pattern) {
    static std::filesystem::path running;
    static bool tried = false;
    if (tried) return running;
    tried = true;
    const std::filesystem::path folder = CopyOfDemo(root, pattern);
    if (folder.empty()) return running;
    platform::SetHeadless(true);
    platform::SetClock(0);
    int exitCode = 0;
    if (!StartRuntime(nullptr, 1, exitCode) || !gSceneManager || !gSceneEngine) return running;
    running = folder;
    return running;
}

}  // namespace bench
