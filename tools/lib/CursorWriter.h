#pragma once
// Writes cursor files (".cur"): one image, a bitmap of the given depth with
// its transparency mask, for the demo game and the tests.

#include <cstdint>
#include <vector>

namespace tooling {

// pixels: width x height, 0xAARRGGBB, top row first. A pixel whose alpha is
// below 128 is clear in the mask. bitCount 32 keeps the alpha; 24 stores
// the colour; 1, 4 and 8 store palette indices (palette: up to 2^bitCount
// 0x00RRGGBB entries, each pixel's colour looked up exactly, index 0 when
// absent).
std::vector<uint8_t> EncodeCursor(const std::vector<uint32_t>& pixels, int width, int height, int hotX, int hotY,
                                  int bitCount = 32, const std::vector<uint32_t>& palette = {});

}  // namespace tooling
