#pragma once
// Plain geometry values of the picture interface: the engine's rectangle
// (Rect32), a point and a size.

#include <cstdint>

#include "platform/Rect.h"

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
