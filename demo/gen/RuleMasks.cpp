// The rule pictures of the mask transitions: "bmp\\mask01.bmp" ...
// "bmp\\mask20.bmp" for transition types 40-59 and "bmp\\mask30.bmp" ...
// "bmp\\mask37.bmp" for 69, 70 and the sprite reveals. Each is an 800 x 600
// grey picture with an 8-bit grey palette; a brighter pixel changes earlier.

#include "DemoCanvas.h"
#include "DemoStep.h"

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using demo::Hash;

constexpr int kW = 800;
constexpr int kH = 600;
constexpr double kPi = 3.14159265358979323846;

int Level(double v) { return std::clamp(int(std::lround(v * 255.0)), 0, 255); }

// Rule value (0 ... 1, 1 changes first) of pixel (x, y) for mask number n.
double MaskValue(int n, int x, int y) {
    const double u = x / double(kW - 1), v = y / double(kH - 1);
    const double dx = x - 400.0, dy = y - 300.0;
    const double radius = std::sqrt(dx * dx + dy * dy) / 500.0;
    const double angle = (std::atan2(dy, dx) + kPi) / (2 * kPi);
    switch (n) {
    case 1: return 1 - u;                                          // left to right
    case 2: return u;                                              // right to left
    case 3: return 1 - v;                                          // top to bottom
    case 4: return v;                                              // bottom to top
    case 5: return 1 - (u + v) / 2;                                // top-left corner first
    case 6: return 1 - ((1 - u) + v) / 2;                          // top-right corner first
    case 7: return 1 - radius;                                     // iris opening
    case 8: return radius;                                         // iris closing
    case 9: return 1 - std::fmod(x, 50.0) / 50.0;                  // vertical blinds
    case 10: return 1 - std::fmod(y, 40.0) / 40.0;                 // horizontal blinds
    case 11: return Hash(x / 20, y / 20);                          // random squares
    case 12: return 1 - angle;                                     // clock hand
    case 13: return 1 - (std::fabs(dx) / 400 + std::fabs(dy) / 300) / 2;  // diamond
    case 14: return 1 - std::max(std::fabs(dx) / 400, std::fabs(dy) / 300);  // box
    case 15: return 1 - std::fmod(angle + radius * 2, 1.0);        // spiral
    case 16: return 1 - std::clamp(u + 0.08 * std::sin(y / 30.0), 0.0, 1.0);  // wavy edge
    case 17: return Hash(x, y);                                    // grain
    case 18: return 1 - std::fmod(x + y, 60.0) / 60.0;             // diagonal stripes
    case 19: return 1 - std::fabs(dx) / 400;                       // split from the centre line
    case 20: return 1 - std::fabs(dy) / 300;                       // split from the middle row
    case 30: return 0.5 * (1 - radius) + 0.5 * Hash(x / 8, y / 8); // soft iris with grain
    case 31: return 0.7 * (1 - u) + 0.3 * Hash(x / 40, y / 40);    // ragged left to right
    case 32: return 1 - std::fmod(y + x / 2.0, 48.0) / 48.0;       // slanted blinds
    case 33: return (std::sin(radius * 12 * kPi) + 1) / 2 * 0.4 + 0.6 * (1 - radius);  // rings
    case 34: return 1 - std::fmod(angle * 8, 1.0);                 // eight fans
    case 35: return Hash(x / 4, y / 4);                            // fine squares
    case 36: return 1 - std::min(std::fabs(dx) / 400, std::fabs(dy) / 300);  // cross
    case 37: return ((x / 40 + y / 40) % 2 ? 0.5 : 1.0) - v / 2;   // checker falling
    }
    return 0;
}

bool Run(const DemoContext& c) {
    tooling::BmpPicture picture;
    picture.width = kW;
    picture.height = kH;
    picture.bitCount = 8;
    for (uint32_t g = 0; g < 256; ++g) picture.palette.push_back(g << 16 | g << 8 | g);
    picture.pixels.resize(size_t(kW) * kH);
    const int numbers[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                           15, 16, 17, 18, 19, 20, 30, 31, 32, 33, 34, 35, 36, 37};
    for (int n : numbers) {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) picture.pixels[size_t(y) * kW + x] = uint32_t(Level(MaskValue(n, x, y)));
        char name[32];
        std::snprintf(name, sizeof name, "mask%02d.bmp", n);
        if (!tooling::WriteWholeFile(c.out / "bmp" / name, tooling::EncodeBmp(picture))) return false;
    }
    return true;
}

const DemoStepRegistrar kStep({"rule-masks", 10, Run});

}  // namespace
