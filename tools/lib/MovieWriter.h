#pragma once
// MPEG-1 test movies (MPEG-1 video and MPEG audio layer II in an MPEG
// program stream), for the tests and the demo generator.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tooling {

struct MovieLayout {
    int width = 160;
    int height = 120;
    int frames = 10;      // at 25 frames per second
    double toneHz = 440;  // 0: no sound track
    int channels = 2;     // of the sound track: 1 or 2
    // Frame i is filled with colour(i): 0x00RRGGBB.
    uint32_t (*colour)(int frame) = nullptr;
    // When set, draws frame i instead: width x height pixels 0x00RRGGBB,
    // top row first.
    std::function<void(int frame, std::vector<uint32_t>& pixels)> draw;
    // When not empty, the sound track in place of the tone: 44,100 Hz
    // samples, `channels` interleaved, cut or padded with silence to the
    // movie's length.
    std::vector<int16_t> sound;
    int bitRate = 400000;
};

// Writes the movie to hostPath; false on failure.
bool WriteTestMovie(const std::string& hostPath, const MovieLayout& layout);

}  // namespace tooling
