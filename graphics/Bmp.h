#pragma once
// BMP pictures: the packed DIB block that Image::ReadBmpFile builds from a
// file and Surface::LoadDib converts into 32-bit pixels.
//
// The block is the file's 40-byte info header (biSize 40, biClrUsed and
// biClrImportant 0), a colour area, the pixel rows bottom-up as stored (a
// run-length file's rows expanded, with biCompression 0), and 4 spare bytes. All header values come from outside and are checked here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct DibBlock {
    std::vector<uint8_t> bytes;
    // When rows is set, the block's pixel rows are not in bytes but rowsSize
    // bytes there, inside the file's own bytes, which rowsOwner keeps alive:
    // a large picture is then not copied once more only to be converted.
    const uint8_t* rows = nullptr;
    size_t rowsSize = 0;
    std::shared_ptr<const void> rowsOwner;
};
using DibHandle = std::unique_ptr<DibBlock>;

// Limits on the pictures we accept: each side, and the pixel count.
inline constexpr int32_t kBmpMaxSide = 16384;
inline constexpr int64_t kBmpMaxPixels = int64_t{1} << 25;  // 32 Mi pixels, 128 MiB as 32-bit

// Builds the DIB block from the bytes of a whole BMP file. Null when the
// signature is not "BM", a side is 0 or negative or beyond the limits, or
// the block cannot be allocated. *bitDepth receives biBitCount as soon as
// the signature has been accepted (it is left alone otherwise). With
// borrowRows, plain (not run-length) rows are left in data and the block's
// rows point at them: data must then outlive the block (see rowsOwner).
DibHandle ReadBmpBytes(const uint8_t* data, size_t size, int* bitDepth, bool borrowRows = false);

// Offsets and values of the info header inside a DIB block.
namespace dib {
inline constexpr size_t kInfoHeaderSize = 40;
inline constexpr size_t kWidth = 4;
inline constexpr size_t kHeight = 8;
inline constexpr size_t kBitCount = 14;
inline constexpr size_t kCompression = 16;
inline constexpr size_t kClrUsed = 32;
inline constexpr size_t kClrImportant = 36;
inline constexpr uint32_t kRle8 = 1;
inline constexpr uint32_t kRle4 = 2;
inline constexpr uint32_t kBitfields = 3;
}  // namespace dib
