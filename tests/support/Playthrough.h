#pragma once
// The demo's whole play as the tests run it through the recorder: the input a
// player gives (demo/playthrough.txt), its length and step as the file's head
// gives them, and a game folder of the generated demo's members with a save
// folder of its own, so that settings and read marks of an earlier run never
// reach the play. scripts/update-reference-frames runs it the same way.

#include "tests/support/DemoGame.h"
#include "tools/lib/FileIo.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

inline std::filesystem::path PlaythroughInput() {
    return std::filesystem::path(SORVANE_SOURCE_DIR) / "demo" / "playthrough.txt";
}

struct PlaythroughLength {
    int frames = 0, step = 0;
};

// The number after "--frames " and after "--step " in the first comment
// line of the input's head that names each (the recorder command it shows);
// zeros when the head does not give them.
inline PlaythroughLength ReadPlaythroughLength() {
    PlaythroughLength out;
    auto bytes = tooling::ReadWholeFile(PlaythroughInput());
    if (!bytes) return out;
    std::istringstream text(std::string(bytes->begin(), bytes->end()));
    auto take = [](const std::string& line, const std::string& option, int& value) {
        const size_t at = line.rfind(option);
        if (value || at == std::string::npos) return;
        size_t i = at + option.size();
        int v = 0;
        bool digits = false;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9' && v < 100000000; ++i, digits = true)
            v = v * 10 + (line[i] - '0');
        if (digits) value = v;
    };
    for (std::string line; std::getline(text, line);) {
        if (line.empty() || line[0] != '#') continue;
        take(line, "--frames ", out.frames);
        take(line, "--step ", out.step);
    }
    return out;
}

// Links the generated demo game's members into the new folder GAME, all but
// its save folder.
inline bool LinkPlaythroughGame(const std::filesystem::path& game) {
    std::error_code ec;
    std::filesystem::create_directories(game, ec);
    if (ec) return false;
    for (const auto& entry : std::filesystem::directory_iterator(DemoGameFolder(), ec)) {
        if (entry.path().filename() == "save") continue;
        std::filesystem::create_symlink(entry.path(), game / entry.path().filename(), ec);
        if (ec) return false;
    }
    return !ec;
}

// The recorder's arguments for the whole play on GAME, writing into OUT; the
// caller adds its outputs (--trace, --hash-frames, --dump).
inline std::string PlaythroughRecordArgs(const std::filesystem::path& game, const std::filesystem::path& out,
                                         const PlaythroughLength& length) {
    return "record " + game.string() + " --out " + out.string() + " --frames " + std::to_string(length.frames) +
           " --step " + std::to_string(length.step) + " --input " + PlaythroughInput().string();
}
