/*
 * Encodes a 32-bit frame as a complete BMP in memory: a 54-byte header, then the rows from bottom
 * to top. Rows need no padding, as 4-byte pixels already end on a 4-byte boundary.
 */
#include "tools/lib/FrameBmp.h"

#include <cstddef>

namespace tooling {
namespace {
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

std::vector<uint8_t> EncodeFrameBmp32(const uint32_t* pixels, int width, int height, int pitch) {
    // A negative size counts as 0 and yields just the header; cast to size_t it would become a
    // huge allocation.
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    const size_t imageBytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::vector<uint8_t> out(54 + imageBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<uint32_t>(out.size()));
    Put32(out, 10, 54);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<uint32_t>(width));
    Put32(out, 22, static_cast<uint32_t>(height));  // positive: bottom-up rows
    Put16(out, 26, 1);
    Put16(out, 28, 32);
    Put32(out, 30, 0);  // no compression
    Put32(out, 34, static_cast<uint32_t>(imageBytes));
    Put32(out, 38, 2835);  // 72 dpi
    Put32(out, 42, 2835);
    size_t at = 54;
    for (int row = height - 1; row >= 0; --row) {
        // The pitch counts pixels, not bytes: with pitch 640, row 2 starts at pixel 1280. Null
        // pixels give zero bytes.
        const uint32_t* src = pixels ? pixels + static_cast<size_t>(row) * pitch : nullptr;
        for (int x = 0; x < width; ++x, at += 4) Put32(out, at, src ? src[x] : 0);
    }
    return out;
}

}  // namespace tooling
