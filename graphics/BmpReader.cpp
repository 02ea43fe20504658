// Reading a BMP file into a DIB block. Every header value is checked before
// it sizes or addresses anything: sizes are worked out in 64 bits and capped,
// the colour table is bounded by what the depth can use, and only bytes that
// lie in the file are copied (a short file leaves zeros).
#include <algorithm>
#include <cstring>
#include <new>

#include "graphics/Bmp.h"

namespace {

inline uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
inline uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
inline void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

bool IsConvertedDepth(uint32_t bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
}

// Copies up to length bytes of the file from offset into out; what lies
// beyond the end of the file is left as it is (zero).
void CopyFromFile(const uint8_t* data, size_t size, uint64_t offset, uint64_t length, uint8_t* out) {
    if (offset >= size) return;
    const uint64_t n = std::min<uint64_t>(length, size - offset);
    std::memcpy(out, data + offset, size_t(n));
}

}  // namespace

DibHandle ReadBmpBytes(const uint8_t* data, size_t size, int* bitDepth) {
    if (!data) size = 0;
    // The file header and the 40-byte info header; a shorter file reads zeros.
    uint8_t head[54] = {};
    if (size) std::memcpy(head, data, std::min<size_t>(size, sizeof head));
    if (U16(head) != 0x4D42) return nullptr;  // "BM"

    const uint32_t offBits = U32(head + 10);
    const uint32_t infoSize = U32(head + 14);
    const int32_t width = int32_t(U32(head + 18));
    const int32_t height = int32_t(U32(head + 22));  // negative: top-down, not read
    const uint32_t bitCount = U16(head + 28);
    const uint32_t compression = U32(head + 30);
    const uint32_t clrUsed = U32(head + 46);
    if (bitDepth) *bitDepth = int(bitCount);

    if (width <= 0 || height <= 0) return nullptr;
    if (width > kBmpMaxSide || height > kBmpMaxSide || int64_t(width) * height > kBmpMaxPixels) return nullptr;

    uint64_t reserve = 0;
    if (bitCount < 16)
        reserve = (uint64_t{1} << bitCount) * 4;
    else if (compression == dib::kBitfields)
        reserve = 12;
    // Depths that are never converted carry no pixel bits.
    const uint64_t bits =
        IsConvertedDepth(bitCount) ? ((uint64_t(bitCount) * uint64_t(width) + 31) >> 5) * 4 * uint64_t(height) : 0;
    uint64_t tableRead = clrUsed ? uint64_t(clrUsed) * 4 : reserve;
    if (compression == dib::kBitfields) tableRead += 12;

    DibHandle block;
    try {
        block = std::make_unique<DibBlock>();
        block->bytes.assign(size_t(dib::kInfoHeaderSize + reserve + bits + 4), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    uint8_t* out = block->bytes.data();
    std::memcpy(out, head + 14, dib::kInfoHeaderSize);
    // The colour table follows the info header, whatever its version; older
    // 12-byte headers are not a layout we read, so they count as 40 bytes.
    const uint64_t tableOffset = 14 + uint64_t(infoSize >= dib::kInfoHeaderSize ? infoSize : dib::kInfoHeaderSize);
    CopyFromFile(data, size, tableOffset, std::min(tableRead, reserve), out + dib::kInfoHeaderSize);
    CopyFromFile(data, size, offBits, bits, out + dib::kInfoHeaderSize + reserve);

    Put32(out + 0, uint32_t(dib::kInfoHeaderSize));
    Put32(out + dib::kClrUsed, 0);
    Put32(out + dib::kClrImportant, 0);
    return block;
}
