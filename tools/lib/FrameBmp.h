#pragma once
// A plain 32-bit BMP of a frame: 54-byte header, rows bottom-up, bytes
// B, G, R, A as the pixels hold them.

#include <cstdint>
#include <vector>

namespace tooling {

// pixels: width x height 32-bit pixels (0xAARRGGBB), top row first, pitch in
// pixels.
std::vector<uint8_t> EncodeFrameBmp32(const uint32_t* pixels, int width, int height, int pitch);

}  // namespace tooling
