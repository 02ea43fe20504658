/*
 * Lays out a BMP file in a zero-filled buffer of the final size and writes header, masks, palette
 * and pixels at computed offsets. EncodeBmp32 packs a pitched pixel block into a 32-bit BmpPicture
 * and passes it to EncodeBmp; WriteImageBmp32 does the same for an Image and saves the bytes
 * through WriteWholeFile. What is not written stays 0: reserved fields, row padding and the tail
 * of a longer info header.
 */
#include "tools/lib/BmpWriter.h"

#include "graphics/Image.h"
#include "tools/lib/FileIo.h"

namespace tooling {

namespace {
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}
}  // namespace

std::vector<uint8_t> EncodeBmp(const BmpPicture& picture) {
    const int bpp = picture.bitCount;
    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, so (120 + 31) >> 5
    // = 4 units, 16 bytes with one of padding.
    const size_t stride = ((size_t(bpp) * size_t(picture.width) + 31) >> 5) * 4;
    const size_t paletteBytes = bpp <= 8 ? picture.palette.size() * 4 : 0;
    const size_t maskBytes = picture.writeMasks ? 12 : 0;
    const size_t offBits = 14 + picture.infoHeaderSize + maskBytes + paletteBytes;
    const size_t fileSize = offBits + stride * size_t(picture.height);
    std::vector<uint8_t> b(fileSize, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, uint32_t(fileSize));
    Put32(b, 10, uint32_t(offBits));
    Put32(b, 14, picture.infoHeaderSize);
    Put32(b, 18, uint32_t(picture.width));
    Put32(b, 22, uint32_t(picture.height));
    Put16(b, 26, 1);
    Put16(b, 28, uint32_t(bpp));
    Put32(b, 30, picture.compression);
    Put32(b, 34, uint32_t(stride * size_t(picture.height)));
    Put32(b, 38, 2835);
    Put32(b, 42, 2835);
    uint32_t clrUsed = 0;
    // A partial palette must state its size, since 0 means a full table to readers: 10 colours at
    // 4 bits give 10, all 16 give 0.
    if (bpp <= 8 && picture.palette.size() < (size_t{1} << bpp)) clrUsed = uint32_t(picture.palette.size());
    Put32(b, 46, picture.clrUsed.value_or(clrUsed));
    size_t at = 14 + picture.infoHeaderSize;
    if (picture.writeMasks) {
        const bool five = bpp == 16;
        Put32(b, at, five ? 0x7C00 : 0xFF0000);
        Put32(b, at + 4, five ? 0x03E0 : 0x00FF00);
        Put32(b, at + 8, five ? 0x001F : 0x0000FF);
        at += 12;
    }
    if (bpp <= 8)
        for (uint32_t c : picture.palette) {
            Put32(b, at, c & 0xFFFFFF);
            at += 4;
        }
    for (int y = 0; y < picture.height; ++y) {
        // Mirrors the row order, as the file starts with the bottom row: with height 3, y = 0
        // lands in stored row 2.
        const size_t row = offBits + size_t(picture.height - 1 - y) * stride;
        for (int x = 0; x < picture.width; ++x) {
            const size_t i = size_t(y) * size_t(picture.width) + size_t(x);
            const uint32_t v = i < picture.pixels.size() ? picture.pixels[i] : 0;
            // Below 8 bits the leftmost pixel takes the highest bits, so at 2 bits x = 1 is
            // shifted by 4. The |= gathers neighbours in one byte and relies on the zero fill.
            switch (bpp) {
                case 1: b[row + size_t(x) / 8] |= uint8_t((v & 1) << (7 - x % 8)); break;
                case 2: b[row + size_t(x) / 4] |= uint8_t((v & 3) << (6 - 2 * (x % 4))); break;
                case 4: b[row + size_t(x) / 2] |= uint8_t((v & 15) << ((x % 2) ? 0 : 4)); break;
                case 8: b[row + size_t(x)] = uint8_t(v); break;
                case 16: Put16(b, row + size_t(x) * 2, v); break;
                case 24:
                    b[row + size_t(x) * 3] = uint8_t(v);
                    b[row + size_t(x) * 3 + 1] = uint8_t(v >> 8);
                    b[row + size_t(x) * 3 + 2] = uint8_t(v >> 16);
                    break;
                case 32: Put32(b, row + size_t(x) * 4, v); break;
                default: break;
            }
        }
    }
    return b;
}

std::vector<uint8_t> EncodeBmp32(const uint32_t* pixels, int width, int height, int pitchInPixels) {
    BmpPicture picture;
    picture.width = width;
    picture.height = height;
    picture.bitCount = 32;
    picture.pixels.reserve(size_t(width) * size_t(height));
    // Leaves out the gap between width and pitch, because EncodeBmp indexes pixels by width alone.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.pixels.push_back(pixels ? pixels[size_t(y) * size_t(pitchInPixels) + size_t(x)] : 0);
    return EncodeBmp(picture);
}

bool WriteImageBmp32(const std::filesystem::path& path, const Image& image) {
    const uint8_t* px = image.Pixels();
    if (!px) return false;
    return WriteWholeFile(path, EncodeBmp32(reinterpret_cast<const uint32_t*>(px), image.Width(), image.Height(),
                                            image.Pitch() / 4));
}

}  // namespace tooling
