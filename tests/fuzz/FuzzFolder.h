#pragma once
// A game folder of a fuzz target's own, removed at exit. In memory where the
// machine has a memory file system, and away from the shared temporary
// folder: a name that is not found in it is looked for in the archives of
// every folder above, and a folder that other programs keep changing would
// be listed again for each such lookup.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzing {

struct TempGameFolder {
    std::filesystem::path path;
    // name: the target's name, which the folder's name carries.
    explicit TempGameFolder(const char* name) {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / ("sorvane-fuzz-" + std::string(name) + "-XXXXXX")).string();
        const char* made = mkdtemp(pattern.data());
        if (!made) std::abort();
        path = made;
    }
    ~TempGameFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempGameFolder(const TempGameFolder&) = delete;
    TempGameFolder& operator=(const TempGameFolder&) = delete;
};

}  // namespace fuzzing
