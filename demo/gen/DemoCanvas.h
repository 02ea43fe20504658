#pragma once
// Drawing and writing helpers shared by the demo generator's picture and
// sound steps.

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace demo {

// A 32-bit picture being drawn, 0xAARRGGBB, top row first.
struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;

    Canvas(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(size_t(w) * h, fill) {}

    void Put(int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
    }
    void Fill(int x, int y, int w, int h, uint32_t c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Put(i, j, c);
    }
    void Frame(int x, int y, int w, int h, uint32_t c, int t = 2) {
        Fill(x, y, w, t, c);
        Fill(x, y + h - t, w, t, c);
        Fill(x, y, t, h, c);
        Fill(x + w - t, y, t, h, c);
    }
    // A disc (or a ring when inner > 0) centred in the cell.
    void Disc(int x, int y, int w, int h, uint32_t c, double inner = 0) {
        const double cx = x + w / 2.0, cy = y + h / 2.0, r = std::min(w, h) / 2.0 - 1;
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) {
                double dx = i + 0.5 - cx, dy = j + 0.5 - cy, d2 = dx * dx + dy * dy;
                if (d2 <= r * r && d2 >= inner * inner * r * r) Put(i, j, c);
            }
    }
    // A row of n marks, a small readable pattern that tells cells apart.
    void Marks(int x, int y, int n, uint32_t c) {
        for (int k = 0; k < n; ++k) Fill(x + 2 + (k % 10) * 5, y + 2 + (k / 10) * 5, 3, 3, c);
    }
};

// An opaque colour from components, each held to 0..255.
inline uint32_t Rgb(int r, int g, int b) {
    auto c = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// A repeatable value in 0 ... 1 for a pair of numbers (a pixel, a cell).
inline double Hash(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    h ^= h >> 13;
    return double(h & 0xFFFF) / 65535.0;
}

// Writes the canvas as a 32-bit BMP, making the folder first.
inline bool WriteCanvas(const std::filesystem::path& path, const Canvas& c) {
    std::filesystem::create_directories(path.parent_path());
    return tooling::WriteWholeFile(path, tooling::EncodeBmp32(c.pixels.data(), c.width, c.height, c.width));
}

// A mono 22,050 Hz tone as an Ogg Vorbis file, a stand-in voice or effect.
inline bool WriteTone(const std::filesystem::path& path, double seconds, double frequency) {
    const int rate = 22050;
    auto pcm = tooling::MakeTone(static_cast<size_t>(seconds * rate), 1, rate, frequency, 6000);
    auto ogg = tooling::EncodeOggVorbis(pcm, 1, rate);
    if (ogg.empty()) return false;
    std::filesystem::create_directories(path.parent_path());
    return tooling::WriteWholeFile(path, ogg);
}

}  // namespace demo
