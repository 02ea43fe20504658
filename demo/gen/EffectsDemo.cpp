// The pictures of the demo's fourth scene: a harbour panorama twice as wide
// as the screen, which the scene pans over, and the two overlay pictures
// "bmp\\noise.bmp" (film grain) and "bmp\\cloud.bmp" (drifting mist), drawn
// with an alpha channel so that they blend over the scene.

#include "DemoStep.h"
#include "DemoCanvas.h"
#include "layout/SceneLayout.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using demo::Hash;

using demo::Canvas;
using demo::Rgb;

// A colour laid over the pixel at the given opacity (0 ... 1).
void Veil(Canvas& c, int x, int y, uint32_t rgb, double a) {
    if (x < 0 || y < 0 || x >= c.width || y >= c.height || a <= 0) return;
    uint32_t& p = c.pixels[size_t(y) * c.width + x];
    auto mix = [&](int shift) { return int((p >> shift & 0xFF) * (1 - a) + (rgb >> shift & 0xFF) * a); };
    p = Rgb(mix(16), mix(8), mix(0));
}

// The mist rising off the water, thicker towards the right half the pan
// ends on (none left of x 640, its full height from x 1100): soft banks
// whose opacity follows a few summed waves, between top and bottom, at most
// the given opacity.
void Mist(Canvas& c, int top, int bottom, double most) {
    for (int y = top; y < bottom; ++y)
        for (int x = 640; x < c.width; ++x) {
            const double rise = std::min(1.0, (x - 640) / 460.0);
            const double v = std::sin(x / 61.0) + std::sin(x / 23.0 + y / 41.0) + std::sin(y / 13.0 - x / 97.0);
            const double edge = std::sin(3.14159265 * (y - top) / (bottom - top));
            Veil(c, x, y, 0xE8E4F0u, most * rise * edge * std::clamp((v + 1.6) / 4.0, 0.0, 1.0));
        }
}

// The harbour at dusk, 1600 x 600: a sky from violet to orange, the far
// shore, two piers with lamps, moored boats and their lights on the water,
// and the evening mist coming up off the water behind the far pier and
// along the water in front of it.
Canvas Harbour() {
    Canvas c(1600, 600);
    for (int y = 0; y < 330; ++y) c.Fill(0, y, 1600, 1, Rgb(60 + y / 2, 40 + y / 4, 110 - y / 5));
    for (int y = 330; y < 600; ++y) c.Fill(0, y, 1600, 1, Rgb(30, 40 + (y - 330) / 12, 70 + (y - 330) / 8));
    // The far shore: low hills and a lighthouse at the right end.
    for (int x = 0; x < 1600; ++x) {
        const int top = 300 - int(18 * std::sin(x / 90.0) + 10 * std::sin(x / 37.0));
        c.Fill(x, top, 1, 330 - top, Rgb(45, 35, 60));
    }
    c.Fill(1440, 190, 26, 140, Rgb(230, 225, 215));
    c.Fill(1436, 178, 34, 14, Rgb(180, 40, 40));
    c.Disc(1437, 160, 32, 20, Rgb(255, 240, 170));
    Mist(c, 250, 420, 0.85);
    // The old ship the boy's sister talked of, moored behind the far pier in
    // the view the pan ends on: a dark hull, its cabin with two lit windows
    // and a mast.
    for (const demo::SceneFeature& f : demo::SceneFeaturesOf("bmp\\bg05_harbour.bmp")) {
        if (std::string(f.word) != "船") continue;
        const demo::Box& b = f.box;
        c.Fill(b.x, b.y + 56, b.w, b.h - 56, Rgb(34, 28, 40));
        c.Fill(b.x + 20, b.y + 52, b.w - 40, 4, Rgb(120, 60, 50));
        c.Fill(b.x + 70, b.y + 24, 150, 32, Rgb(58, 50, 64));
        for (int k = 0; k < 2; ++k) c.Fill(b.x + 90 + 70 * k, b.y + 32, 24, 14, Rgb(255, 214, 130));
        c.Fill(b.x + 140, b.y, 8, 24, Rgb(40, 34, 46));
    }
    // Two piers reaching into the water, each with a row of lamps.
    for (int p = 0; p < 2; ++p) {
        const int x0 = 120 + p * 760;
        c.Fill(x0, 380, 520, 18, Rgb(80, 62, 50));
        for (int k = 0; k < 6; ++k) c.Fill(x0 + 10 + k * 100, 398, 10, 60, Rgb(60, 48, 40));
        for (int k = 0; k < 5; ++k) {
            const int lx = x0 + 40 + k * 110;
            c.Fill(lx, 320, 6, 60, Rgb(40, 40, 46));
            c.Disc(lx - 7, 306, 20, 20, Rgb(255, 220, 140));
            // The lamp's reflection: a broken streak on the water.
            for (int y = 410; y < 590; y += 7) c.Fill(lx - 3 + (y / 7) % 3, y, 10, 3, Rgb(200, 170, 110));
        }
    }
    // Boats: hulls, cabins and a lit window each.
    const int boats[][2] = {{520, 450}, {700, 480}, {1300, 440}, {1480, 500}};
    for (const auto& b : boats) {
        c.Fill(b[0], b[1], 130, 24, Rgb(150, 60, 50));
        c.Fill(b[0] + 10, b[1] + 24, 110, 8, Rgb(90, 36, 30));
        c.Fill(b[0] + 40, b[1] - 30, 50, 30, Rgb(220, 215, 200));
        c.Fill(b[0] + 52, b[1] - 22, 12, 10, Rgb(255, 230, 120));
    }
    Mist(c, 420, 600, 0.5);
    return c;
}

// Film grain: scattered light specks of varying opacity.
Canvas Noise() {
    Canvas c(800, 600, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double v = Hash(uint32_t(x), uint32_t(y));
            if (v > 0.985) c.Put(x, y, uint32_t((v - 0.985) / 0.015 * 200) << 24 | 0xE8E8E0u);
        }
    return c;
}

// Mist: soft white banks whose opacity follows a few summed waves.
Canvas Cloud() {
    Canvas c(800, 600, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double v = std::sin(x / 61.0) + std::sin(x / 23.0 + y / 41.0) + std::sin(y / 29.0 - x / 97.0);
            const double a = std::clamp((v + 0.8) / 3.8, 0.0, 1.0) * 150;
            c.Put(x, y, uint32_t(a) << 24 | 0xF0F4FAu);
        }
    return c;
}

bool Run(const DemoContext& context) {
    const fs::path bmp = context.out / "bmp";
    return demo::WriteCanvas(bmp / "bg05_harbour.bmp", Harbour()) && demo::WriteCanvas(bmp / "noise.bmp", Noise()) &&
           demo::WriteCanvas(bmp / "cloud.bmp", Cloud());
}

const DemoStepRegistrar kStep({"effects-scene", 46, Run});

}  // namespace
