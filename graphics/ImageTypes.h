#pragma once
// Plain geometry values of the picture interface: a rectangle of four int32
// (right and bottom exclusive), a point and a size.

#include <cstdint>

struct ImageRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return left >= right || top >= bottom; }
    friend bool operator==(const ImageRect&, const ImageRect&) = default;
};

struct ImagePoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const ImagePoint&, const ImagePoint&) = default;
};

struct ImageSize {
    int32_t cx = 0;
    int32_t cy = 0;
    friend bool operator==(const ImageSize&, const ImageSize&) = default;
};

// The colour key every new image starts with: pure green with alpha 0. A
// keyed copy compares the whole 32-bit source pixel with it.
inline constexpr uint32_t kDefaultColourKey = 0x0000FF00u;

// Surface flag: the pixels are the window's back buffer (zero-filled at
// creation, handed to the window's paint).
inline constexpr uint32_t kSurfaceBackBuffer = 0x80000000u;
