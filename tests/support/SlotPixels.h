#pragma once
// The pixels of an image slot (blue, green, red), for comparing what two
// games drew pixel for pixel.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/Image.h"
#include "graphics/ImageSlots.h"

using SlotPixels = std::vector<uint32_t>;

// Empty for an empty slot or one of no pixels.
inline SlotPixels PixelsOfSlot(int slot) {
    SlotPixels p;
    Image* image = gImageSlots[slot];
    if (!image || !image->ReadPixels()) return p;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) p.push_back(image->GetPixel(x, y) & 0xFFFFFF);
    return p;
}

// How many pixels differ; every pixel of the larger when the sizes differ.
inline size_t DifferingPixels(const SlotPixels& a, const SlotPixels& b) {
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}
