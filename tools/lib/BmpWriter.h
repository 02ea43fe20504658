#pragma once
// Writing BMP pictures: 32-bit pictures of an Image (for sorvane-tool bmp,
// the recorder and the demo generator) and pictures of any depth and header
// layout for tests.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class Image;

namespace tooling {

struct BmpPicture {
    int width = 0;
    int height = 0;     // positive: rows stored bottom-up as usual
    int bitCount = 32;  // 1, 4, 8, 16, 24, 32 (other values are written as given, rows sized by the formula)
    // Top row first, width x height values: the palette index (1-8 bits),
    // the 16-bit value (16), 0x00RRGGBB (24) or 0xAARRGGBB (32).
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> palette;  // 0x00RRGGBB entries, written for depths up to 8
    uint32_t compression = 0;
    std::optional<uint32_t> clrUsed;  // default: the palette's size below 2^bitCount, else 0
    uint32_t infoHeaderSize = 40;     // 40, or a larger header version (the extra bytes are 0)
    bool writeMasks = false;          // three 5-5-5 or 8-8-8 masks after the info header
};

std::vector<uint8_t> EncodeBmp(const BmpPicture& picture);

// A 32-bit BMP of width x height pixels given top row first (bytes B, G, R, A);
// null pixels give a black picture.
std::vector<uint8_t> EncodeBmp32(const uint32_t* pixels, int width, int height, int pitchInPixels);
// The image's pixels as a 32-bit BMP; false when it cannot be written.
bool WriteImageBmp32(const std::filesystem::path& path, const Image& image);

}  // namespace tooling
