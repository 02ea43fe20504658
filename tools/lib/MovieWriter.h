#pragma once
// MPEG-1 test movies (MPEG-1 video and MPEG audio layer II in an MPEG
// program stream), for the tests and the demo generator.

#include <cstdint>
#include <string>

namespace tooling {

struct MovieLayout {
    int width = 160;
    int height = 120;
    int frames = 10;      // at 25 frames per second
    double toneHz = 440;  // 0: no sound track
    int channels = 2;     // of the sound track: 1 or 2
    // Frame i is filled with colour(i): 0x00RRGGBB.
    uint32_t (*colour)(int frame) = nullptr;
};

// Writes the movie to hostPath; false on failure.
bool WriteTestMovie(const std::string& hostPath, const MovieLayout& layout);

}  // namespace tooling
