#pragma once
// Helpers for the tests that run the tool's recorder on a game folder and
// read what it wrote: the tool run as a child process, a pixel of a recorded
// frame, a dumped state as text, the trace, the input file it played, and
// solid pictures for the game folder.

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

// Runs the tool with the arguments, its output thrown away; its exit code,
// or -1 when it did not exit.
inline int RunTool(const std::string& args) {
    std::string command = std::string(SORVANE_TOOL_PATH) + " " + args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pixel (x, y) of a recorded 24-bit frame (rows bottom-up), as 0xRRGGBB;
// 0xDEADBEEF when the frame is missing or short.
inline uint32_t FramePixel(const std::filesystem::path& bmp, int x, int y) {
    auto bytes = tooling::ReadWholeFile(bmp);
    if (!bytes || bytes->size() < 54u + 800 * 600 * 3) return 0xDEADBEEF;
    const size_t at = 54 + size_t(599 - y) * 2400 + size_t(x) * 3;
    return uint32_t((*bytes)[at + 2]) << 16 | uint32_t((*bytes)[at + 1]) << 8 | (*bytes)[at];
}

// The whole file as text; empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& p) {
    auto bytes = tooling::ReadWholeFile(p);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// The name the recorder gives a dumped frame ("frame") or state ("state")
// of the frame number.
inline std::string RecordedName(const char* kind, long frame) {
    char name[40];
    std::snprintf(name, sizeof name, "%s-%06ld.%s", kind, frame, kind[0] == 'f' ? "bmp" : "txt");
    return name;
}

// A dumped state without the count of message boxes, which a fresh process
// counts from 0.
inline std::string StateOf(const std::filesystem::path& file) {
    std::istringstream in(ReadText(file));
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("boxes ", 0) != 0) out += line + "\n";
    return out;
}

// A solid opaque 32-bit picture at the path, its folders made.
inline bool WriteSolid(const std::filesystem::path& path, int w, int h, uint32_t rgb) {
    std::vector<uint32_t> pixels(size_t(w) * h, 0xFF000000u | rgb);
    std::filesystem::create_directories(path.parent_path());
    return tooling::WriteWholeFile(path, tooling::EncodeBmp32(pixels.data(), w, h, w));
}

// One line of the recorder's trace: the frame and what it says of it.
struct TraceLine {
    long frame = 0;
    int mode = -1, step = 0, style = 0, message = 0, boxes = 0;
    std::string script;
};

// The recorder's trace file, a line per frame; empty when it cannot be read.
inline std::vector<TraceLine> ReadTrace(const std::filesystem::path& file) {
    std::istringstream in(ReadText(file));
    std::vector<TraceLine> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        TraceLine t;
        std::string key, value;
        s >> t.frame;
        while (s >> key) {
            if (key == "script") {
                // The name may be empty: the next word is then the next key.
                std::streampos at = s.tellg();
                if (s >> value && value != "boxes") t.script = value;
                else s.seekg(at);
                continue;
            }
            if (!(s >> value)) break;
            if (key == "mode") t.mode = value == "none" ? -1 : std::stoi(value);
            if (key == "step") t.step = std::stoi(value);
            if (key == "style") t.style = std::stoi(value);
            if (key == "message") t.message = std::stoi(value);
            if (key == "boxes") t.boxes = std::stoi(value);
        }
        out.push_back(t);
    }
    return out;
}

// One event of a recorder input file: its frame and the rest of its line.
struct InputEvent {
    long frame = 0;
    std::string text;
};

// The events of a recorder input file, without blank and comment lines.
inline std::vector<InputEvent> ReadInputEvents(const std::filesystem::path& file) {
    std::istringstream in(ReadText(file));
    std::vector<InputEvent> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        InputEvent e;
        if (!(s >> e.frame)) continue;
        std::getline(s >> std::ws, e.text);
        out.push_back(e);
    }
    return out;
}
