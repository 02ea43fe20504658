#pragma once
// A temporary game folder for one test: a unique host folder made the game
// folder, with the folder table and the base directory reset.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HostPath.h"
#include "resource/ResourceFolders.h"
#include "tools/lib/FileIo.h"

class TempGame {
public:
    // The game folder is root/leaf so that tests can place archives above it.
    explicit TempGame(const std::string& leaf = "Game") {
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvane-res-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        root_ = made ? std::filesystem::path(made) : std::filesystem::path(pattern);
        game_ = root_ / leaf;
        std::filesystem::create_directories(game_);
        platform::SetGameFolder(game_);
        for (std::string& p : gResourceFolderPaths) p.clear();
        gBaseDirectory.clear();
    }
    ~TempGame() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& Game() const { return game_; }
    // Writes a file below the game folder (relative host path with slashes).
    void Write(const std::string& relative, std::string_view bytes) const {
        tooling::WriteWholeFile(game_ / relative, bytes);
    }
    void WriteAbove(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        tooling::WriteWholeFile(root_ / relative, bytes);
    }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        tooling::WriteWholeFile(game_ / relative, bytes);
    }

private:
    std::filesystem::path root_;
    std::filesystem::path game_;
};
