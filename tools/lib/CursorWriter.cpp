/*
 * Builds a one-image cursor file by appending in file order: directory, info header, palette,
 * colour rows, then the 1-bit mask. Nothing is patched afterwards, so the sizes are computed first
 * and each block must keep its place. Both pixel passes read the same top-down input from its last
 * row up.
 */
#include "tools/lib/CursorWriter.h"

#include <cstddef>

namespace tooling {

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
size_t RowBytes(int width, int bits) { return (size_t(width) * size_t(bits) + 31) / 32 * 4; }

}  // namespace

std::vector<uint8_t> EncodeCursor(const std::vector<uint32_t>& pixels, int width, int height, int hotX, int hotY,
                                  int bitCount, const std::vector<uint32_t>& palette) {
    const size_t colourRow = RowBytes(width, bitCount);
    const size_t maskRow = RowBytes(width, 1);
    const size_t paletteEntries = bitCount <= 8 ? size_t(1) << bitCount : 0;
    // The size counts header, palette and both bitmaps: 32 x 32 at 32 bits gives 40 + (128 + 4) *
    // 32 = 4264.
    const size_t imageSize = 40 + paletteEntries * 4 + (colourRow + maskRow) * size_t(height);

    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 2);
    Put16(out, 1);
    // The size fields are single bytes in which 0 stands for 256, so a width of 256 wraps to the
    // right value.
    out.push_back(uint8_t(width));
    out.push_back(uint8_t(height));
    out.push_back(uint8_t(paletteEntries));
    out.push_back(0);
    // In a cursor's directory entry the hotspot takes the two fields that hold planes and bit
    // depth in an icon.
    Put16(out, uint32_t(hotX));
    Put16(out, uint32_t(hotY));
    Put32(out, uint32_t(imageSize));
    Put32(out, 6 + 16);

    Put32(out, 40);
    Put32(out, uint32_t(width));
    // The header height covers the colour bitmap and the mask stacked together, hence twice the
    // picture's height.
    Put32(out, uint32_t(height * 2));
    Put16(out, 1);
    Put16(out, uint32_t(bitCount));
    for (int i = 0; i < 6; ++i) Put32(out, 0);  // no compression, sizes and colour counts left to the reader
    for (size_t i = 0; i < paletteEntries; ++i) Put32(out, i < palette.size() ? palette[i] & 0xFFFFFF : 0);

    // Compares colours without alpha; with duplicate palette entries the first one wins.
    auto index = [&](uint32_t argb) {
        for (size_t i = 0; i < palette.size() && i < paletteEntries; ++i)
            if ((palette[i] & 0xFFFFFF) == (argb & 0xFFFFFF)) return uint32_t(i);
        return 0u;
    };
    for (int row = height - 1; row >= 0; --row) {
        std::vector<uint8_t> line(colourRow, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[size_t(row) * width + x];
            if (bitCount == 32) {
                for (int c = 0; c < 4; ++c) line[size_t(x) * 4 + c] = uint8_t(p >> (8 * c));
            } else if (bitCount == 24) {
                for (int c = 0; c < 3; ++c) line[size_t(x) * 3 + c] = uint8_t(p >> (8 * c));
            } else {
                const int perByte = 8 / bitCount;
                // The leftmost pixel goes into the high bits: at 4 bits, x = 2 gives shift 4 and x
                // = 3 gives shift 0, both in byte 1.
                const int shift = 8 - bitCount * (x % perByte + 1);
                line[size_t(x / perByte)] |= uint8_t(index(p) << shift);
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    for (int row = height - 1; row >= 0; --row) {
        std::vector<uint8_t> line(maskRow, 0);
        for (int x = 0; x < width; ++x)
            if ((pixels[size_t(row) * width + x] >> 24) < 128) line[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

}  // namespace tooling
