#pragma once
// Drawing and writing helpers shared by the demo generator's picture and
// sound steps.

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"

#include <algorithm>
#include <cmath>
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

// Rain over a picture: short slanted streaks, one pixel in about density
// in a pattern of dashes, in the colour (light on a lit scene, dimmer on a
// night one).
inline void Rain(Canvas& c, int density, uint32_t colour = 0xFFAAB4C3u) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if ((x * 7 + y * 3) % density == 0 && (y / 4 + x) % 5 < 3) c.Put(x + y / 6 % 3, y, colour);
}

// The colour with its alpha replaced, the alpha held to 0..255.
inline uint32_t WithAlpha(uint32_t rgb, int alpha) { return uint32_t(std::clamp(alpha, 0, 255)) << 24 | (rgb & 0xFFFFFF); }

// Writes the canvas as a 32-bit BMP, making the folder first.
inline bool WriteCanvas(const std::filesystem::path& path, const Canvas& c) {
    std::filesystem::create_directories(path.parent_path());
    return tooling::WriteWholeFile(path, tooling::EncodeBmp32(c.pixels.data(), c.width, c.height, c.width));
}

// Reads back a picture an earlier step wrote (an uncompressed 24- or 32-bit
// BMP, rows bottom-up or top-down), so that a later step can show the
// story's own pictures; a 0 x 0 canvas when the file is missing or not such
// a picture.
inline Canvas ReadCanvas(const std::filesystem::path& path) {
    const auto bytes = tooling::ReadWholeFile(path);
    if (!bytes || bytes->size() < 54 || (*bytes)[0] != 'B' || (*bytes)[1] != 'M') return Canvas(0, 0);
    const uint8_t* b = bytes->data();
    auto u32 = [b](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24; };
    const uint32_t offset = u32(10), compression = u32(30);
    const int32_t width = int32_t(u32(18)), rawHeight = int32_t(u32(22));
    const int bits = b[28] | b[29] << 8;
    if (width <= 0 || width > 8192 || rawHeight == 0 || rawHeight < -8192 || rawHeight > 8192) return Canvas(0, 0);
    if ((bits != 24 && bits != 32) || (compression != 0 && !(bits == 32 && compression == 3))) return Canvas(0, 0);
    const int height = rawHeight < 0 ? -rawHeight : rawHeight;
    const size_t stride = (size_t(width) * size_t(bits / 8) + 3) / 4 * 4;
    if (offset > bytes->size() || (bytes->size() - offset) / stride < size_t(height)) return Canvas(0, 0);
    Canvas c(width, height);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = b + offset + stride * size_t(rawHeight < 0 ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = row + size_t(x) * size_t(bits / 8);
            const uint32_t alpha = bits == 32 ? p[3] : 0xFF;
            c.pixels[size_t(y) * size_t(width) + size_t(x)] = alpha << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
    }
    return c;
}

// Interleaved 16-bit samples as an Ogg Vorbis file, making the folder first.
inline bool WriteOgg(const std::filesystem::path& path, const std::vector<int16_t>& pcm, int channels, int rate) {
    auto ogg = tooling::EncodeOggVorbis(pcm, channels, rate);
    if (ogg.empty()) return false;
    std::filesystem::create_directories(path.parent_path());
    return tooling::WriteWholeFile(path, ogg);
}

// The mark of a list row (20 x 20 at x, y; the selection or the check of
// the notebook's and the inference board's lists, which draw it 10 pixels
// right of the row's number cell): a square ring with its corners cut,
// whose inside leaves room for a number of two digits.
inline void RowMark(Canvas& c, int x, int y, uint32_t colour) {
    c.Frame(x, y, 20, 20, colour, 2);
    for (int k : {0, 19}) {
        c.Put(x + k, y, 0);
        c.Put(x + k, y + 19, 0);
    }
}

// A mono 22,050 Hz tone as an Ogg Vorbis file, a stand-in voice or effect.
inline bool WriteTone(const std::filesystem::path& path, double seconds, double frequency) {
    const int rate = 22050;
    return WriteOgg(path, tooling::MakeTone(static_cast<size_t>(seconds * rate), 1, rate, frequency, 6000), 1, rate);
}

// Adds a plucked note to a mono mix at rate samples a second: the tone and
// its octave, decaying over its length, from start seconds for length seconds
// at the level.
inline void AddNote(std::vector<float>& mix, int rate, double start, double length, double hz, double level) {
    constexpr double kTwoPi = 6.283185307179586;
    const size_t first = static_cast<size_t>(start * rate), count = static_cast<size_t>(length * rate);
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = double(i) / rate;
        const double env = std::exp(-2.5 * t / length) * std::min(1.0, t * 100);
        mix[first + i] += float((std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * 2 * hz * t)) * env * level);
    }
}

}  // namespace demo
