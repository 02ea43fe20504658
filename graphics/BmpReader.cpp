// Reading a BMP file into a DIB block. Every header value is checked before
// it sizes or addresses anything: sizes are worked out in 64 bits and capped,
// a file too short for the pixels its header declares is refused before
// anything is allocated, the colour table is bounded by what the depth can
// use, and only bytes that lie in the file are copied. Run-length files at 8
// and 4 bits are expanded into plain rows.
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

// Run-length pixel data (compression 1 at 8 bits, 2 at 4 bits), read from
// data[offset, size) into rows bottom-up of the given stride. Pixels of a run
// (or of absolute bytes) past the row's width are dropped, as writers that
// pad a row with a run past its end expect; the end-of-row code then starts
// the next row. A position moved past the last row, absolute bytes cut off by
// the end of the file, or the end of the file ends the decoding; pixels not
// reached stay 0.
void DecodeRunLength(const uint8_t* data, size_t size, uint64_t offset, bool fourBit, int32_t width,
                     int32_t height, uint64_t stride, uint8_t* rows) {
    if (offset >= size) return;
    const uint8_t* p = data + offset;
    const uint8_t* const end = data + size;
    int64_t x = 0, y = 0;
    auto put = [&](int64_t at, uint32_t index) {
        if (at >= width) return;
        uint8_t* row = rows + uint64_t(y) * stride;
        if (!fourBit) {
            row[at] = uint8_t(index);
        } else if ((at & 1) == 0) {
            row[at >> 1] = uint8_t((row[at >> 1] & 0x0F) | (index << 4));
        } else {
            row[at >> 1] = uint8_t((row[at >> 1] & 0xF0) | (index & 0x0F));
        }
    };
    while (end - p >= 2 && y < height) {
        const uint32_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            // A run: one index, or at 4 bits two indices taking turns.
            for (uint32_t i = 0; i < count && x + i < width; ++i)
                put(x + i, fourBit ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            x += count;
            continue;
        }
        if (value == 0) {  // end of the row
            x = 0;
            ++y;
        } else if (value == 1) {  // end of the picture
            return;
        } else if (value == 2) {  // move right and up
            if (end - p < 2) return;
            x += p[0];
            y += p[1];
            p += 2;
        } else {
            // Absolute: value indices stored as they are, the bytes padded
            // to an even count.
            const uint64_t bytes = fourBit ? (uint64_t(value) + 1) / 2 : value;
            if (uint64_t(end - p) < bytes) return;
            for (uint32_t i = 0; i < value && x + i < width; ++i)
                put(x + i, fourBit ? ((i & 1) ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
            x += value;
            p += bytes;
            if ((bytes & 1) && p < end) ++p;
        }
    }
}

// The fewest bytes that can code every pixel of a run-length picture: a
// two-byte run sets at most 255 pixels and no run reaches past its row.
uint64_t SmallestRunLengthSize(int32_t width, int32_t height) {
    return (uint64_t(width) + 254) / 255 * 2 * uint64_t(height);
}

}  // namespace

DibHandle ReadBmpBytes(const uint8_t* data, size_t size, int* bitDepth, bool borrowRows) {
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

    // The file must be able to hold the pixels the header declares (every
    // pixel takes at least one bit, whatever the depth); a header that claims
    // more is a picture that cannot be read, refused before any allocation.
    const bool runLength = (compression == dib::kRle8 && bitCount == 8) || (compression == dib::kRle4 && bitCount == 4);
    const uint64_t stride = ((uint64_t(std::max<uint32_t>(bitCount, 1)) * uint64_t(width) + 31) >> 5) * 4;
    const uint64_t available = offBits < size ? size - offBits : 0;
    const uint64_t needed = runLength ? SmallestRunLengthSize(width, height) : stride * uint64_t(height);
    if (available < needed) return nullptr;

    DibHandle block;
    try {
        block = std::make_unique<DibBlock>();
        std::vector<uint8_t>& bytes = block->bytes;
        // Plain rows lie wholly in the file (checked above); borrowed, they
        // stay there.
        const bool borrow = borrowRows && !runLength && bits > 0;
        const size_t total = size_t(dib::kInfoHeaderSize + reserve + (borrow ? 0 : bits) + 4);
        bytes.reserve(total);
        bytes.resize(size_t(dib::kInfoHeaderSize + reserve), 0);
        if (borrow) {
            block->rows = data + offBits;
            block->rowsSize = size_t(bits);
        }
        // Plain rows are taken from the file as they are, not cleared first
        // (a large picture's rows would be written twice); what the file
        // lacks, and the spare bytes, are zero.
        if (!borrow && !runLength && offBits < size) {
            const size_t n = size_t(std::min<uint64_t>(bits, size - offBits));
            bytes.insert(bytes.end(), data + offBits, data + offBits + n);
        }
        bytes.resize(total, 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    uint8_t* out = block->bytes.data();
    std::memcpy(out, head + 14, dib::kInfoHeaderSize);
    // The colour table follows the info header, whatever its version; older
    // 12-byte headers are not a layout we read, so they count as 40 bytes.
    const uint64_t tableOffset = 14 + uint64_t(infoSize >= dib::kInfoHeaderSize ? infoSize : dib::kInfoHeaderSize);
    CopyFromFile(data, size, tableOffset, std::min(tableRead, reserve), out + dib::kInfoHeaderSize);
    // Run-length files are decoded into plain rows and marked as such.
    if (runLength) {
        DecodeRunLength(data, size, offBits, bitCount == 4, width, height, stride,
                        out + dib::kInfoHeaderSize + reserve);
        Put32(out + dib::kCompression, 0);
    }

    Put32(out + 0, uint32_t(dib::kInfoHeaderSize));
    Put32(out + dib::kClrUsed, 0);
    Put32(out + dib::kClrImportant, 0);
    return block;
}
