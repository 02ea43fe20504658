// Cursor files and the current and class cursors, shared by both back-ends.
//
// A cursor file is an icon directory (reserved 0, type 2 for a cursor or 1
// for an icon, a count, then 16-byte entries with the hot spot, the image's
// size and offset) whose images are bitmaps without a file header: a
// BITMAPINFOHEADER of twice the image's height, the palette, the colour rows
// and the one-bit transparency mask, both bottom-up with rows padded to four
// bytes.

#include "platform/Cursor.h"

#include "platform/Backend.h"
#include "platform/HostFile.h"
#include "platform/HostPath.h"

#include <new>
#include <string>

namespace platform {

// Pairs a picture with the back-end's shape made from it. CreateCursor obtains native and
// DestroyCursor gives it back, so a Cursor must not be deleted directly.
class Cursor {
public:
    CursorPicture picture;
    void* native = nullptr;
};

namespace {

constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr size_t kInfoHeaderSize = 40;
constexpr int kLargest = 256;
constexpr uint64_t kFileLimit = 1u << 20;

// Neither pointer owns its cursor. Null stands for the arrow, and DestroyCursor clears whichever
// points at the cursor it frees.
Cursor* gCurrent = nullptr;
Cursor* gClass = nullptr;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
    // Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a
    // signed int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Bytes of one bottom-up row of width pixels at the bit depth, padded to 4.
uint64_t RowBytes(int width, int bits) { return (uint64_t(width) * uint64_t(bits) + 31) / 32 * 4; }

WindowBackend& Native() { return CurrentBackend().window; }

void Show(Cursor* cursor) { Native().ShowCursorShape(cursor ? cursor->native : nullptr); }

}  // namespace

// Checks the directory, the header and then the total size before it reads a pixel. The result is
// built in a local picture and moved to out only at the end, so a failure leaves out as it was.
bool ParseCursorFile(const uint8_t* data, size_t size, CursorPicture& out) {
    if (!data || size < kDirectorySize) return false;
    const uint16_t type = U16(data + 2);
    const uint16_t count = U16(data + 4);
    if (U16(data) != 0 || (type != 1 && type != 2) || count == 0) return false;
    if (size < kDirectorySize + kEntrySize) return false;
    const uint8_t* entry = data + kDirectorySize;
    const uint32_t imageSize = U32(entry + 8);
    const uint32_t imageOffset = U32(entry + 12);
    // The offset is compared first, so that size - imageOffset cannot wrap below zero.
    if (imageOffset > size || imageSize > size - imageOffset || imageSize < kInfoHeaderSize) return false;
    const uint8_t* image = data + imageOffset;

    const uint32_t headerSize = U32(image);
    if (headerSize < kInfoHeaderSize || headerSize > imageSize) return false;
    const int32_t width = static_cast<int32_t>(U32(image + 4));
    const int32_t doubledHeight = static_cast<int32_t>(U32(image + 8));
    const uint16_t bits = U16(image + 14);
    const uint32_t compression = U32(image + 16);
    uint32_t coloursUsed = U32(image + 32);
    // The height counts the colour rows and the mask rows.
    if (width <= 0 || width > kLargest || doubledHeight <= 0 || doubledHeight > 2 * kLargest || doubledHeight % 2)
        return false;
    const int height = doubledHeight / 2;
    if (compression != 0) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
    const uint32_t paletteLimit = bits <= 8 ? (1u << bits) : 0;
    // A count of 0 means the full palette, and one too large is cut to it: at 4 bits both 0 and 20
    // become 16.
    if (bits <= 8 && (coloursUsed == 0 || coloursUsed > paletteLimit)) coloursUsed = paletteLimit;
    if (bits > 8) coloursUsed = 0;

    const uint8_t* palette = image + headerSize;
    const uint8_t* colours = palette + uint64_t(coloursUsed) * 4;
    // Ten pixels at 24 bits are 240 bits, padded to 32 bytes; their mask row takes 4.
    const uint64_t colourRow = RowBytes(width, bits);
    const uint64_t maskRow = RowBytes(width, 1);
    const uint64_t need = uint64_t(headerSize) + uint64_t(coloursUsed) * 4 + colourRow * height + maskRow * height;
    // The mask comes last, so this one test covers the palette, the colour rows and the mask rows
    // read below.
    if (need > imageSize) return false;
    const uint8_t* mask = colours + colourRow * height;

    CursorPicture picture;
    picture.width = width;
    picture.height = height;
    // Only a cursor's entry holds a hot spot; in an icon these fields mean something else, so the
    // centre is used.
    picture.hotX = type == 2 ? U16(entry + 4) : width / 2;
    picture.hotY = type == 2 ? U16(entry + 6) : height / 2;
    // Keeps the hot spot inside the picture: x = 40 in a 32-pixel width becomes 31.
    if (picture.hotX >= width) picture.hotX = width - 1;
    if (picture.hotY >= height) picture.hotY = height - 1;
    picture.pixels.assign(size_t(width) * height, 0);
    bool anyAlpha = false;
    for (int row = 0; row < height; ++row) {
        // The file's rows run bottom-up, so output row 0 reads the last stored row.
        const uint8_t* src = colours + colourRow * (height - 1 - row);
        const uint8_t* m = mask + maskRow * (height - 1 - row);
        for (int x = 0; x < width; ++x) {
            uint32_t rgb = 0;
            uint32_t alpha = 0xFF;
            if (bits == 32) {
                const uint8_t* p = src + x * 4;
                rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                alpha = p[3];
                if (alpha) anyAlpha = true;
            } else if (bits == 24) {
                const uint8_t* p = src + x * 3;
                rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            } else {
                const int perByte = 8 / bits;
                const uint8_t byte = src[x / perByte];
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 reads byte 1 with
                // shift 0, its low half.
                const int shift = 8 - bits * (x % perByte + 1);
                const uint32_t index = (byte >> shift) & ((1u << bits) - 1);
                // An index past a shortened palette would read colour rows as palette entries;
                // such a pixel stays black.
                if (index < coloursUsed) {
                    const uint8_t* p = palette + index * 4;
                    rgb = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                }
            }
            const bool clear = (m[x / 8] >> (7 - x % 8)) & 1;
            // A set mask bit means transparent. At 32 bits the mask is left aside here, because
            // only the finished loop tells whether the image has alpha of its own.
            if (bits != 32 && clear) alpha = 0;
            picture.pixels[size_t(row) * width + x] = alpha << 24 | rgb;
        }
    }
    // A 32-bit image without any alpha takes its transparency from the mask.
    if (bits == 32 && !anyAlpha) {
        // Every alpha is 0 at this point, so only the pixels the mask leaves solid need changing.
        for (int row = 0; row < height; ++row) {
            const uint8_t* m = mask + maskRow * (height - 1 - row);
            for (int x = 0; x < width; ++x) {
                const bool clear = (m[x / 8] >> (7 - x % 8)) & 1;
                if (!clear) picture.pixels[size_t(row) * width + x] |= 0xFF000000u;
            }
        }
    }
    out = std::move(picture);
    return true;
}

Cursor* CreateCursor(const CursorPicture& picture) {
    // Refuses a picture whose pixel count does not match its dimensions, so the back-end can rely
    // on width x height entries.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
        return nullptr;
    Cursor* cursor = new (std::nothrow) Cursor();
    if (!cursor) return nullptr;
    cursor->picture = picture;
    cursor->native = Native().CreateCursorShape(cursor->picture);
    return cursor;
}

Cursor* LoadCursorFile(std::string_view name) {
    const std::string path = VirtualCurrentDirectory() + "\\" + std::string(name);
    // Tested before the lookup, so a name that leads outside the game folder is neither searched
    // for nor opened.
    if (!IsInsideGameFolder(path)) return nullptr;
    const auto host = FindHostFile(path);
    if (!host) return nullptr;
    HostFile file;
    if (!file.Open(*host)) return nullptr;
    const uint64_t size = file.Size();
    // The limit is applied before the buffer is allocated, so an oversized file costs no memory.
    if (size == 0 || size > kFileLimit) return nullptr;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // A short read or an error also ends in null, so the parser never sees a partly filled buffer.
    if (file.ReadAt(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) return nullptr;
    CursorPicture picture;
    if (!ParseCursorFile(bytes.data(), bytes.size(), picture)) return nullptr;
    return CreateCursor(picture);
}

void DestroyCursor(Cursor* cursor) {
    if (!cursor) return;
    if (gClass == cursor) gClass = nullptr;
    // The arrow is put up before the shape is freed, so that the back-end is not left showing a
    // freed one.
    if (gCurrent == cursor) {
        gCurrent = nullptr;
        Show(nullptr);
    }
    Native().FreeCursorShape(cursor->native);
    delete cursor;
}

void SetCurrentCursor(Cursor* cursor) {
    // Mouse moves come here through OnCursorMove, so an unchanged cursor costs no back-end call.
    if (gCurrent == cursor) return;
    gCurrent = cursor;
    Show(cursor);
}

// Changes nothing on screen by itself; the next OnCursorMove shows it.
void SetClassCursor(Cursor* cursor) { gClass = cursor; }
Cursor* CurrentCursor() { return gCurrent; }
Cursor* ClassCursor() { return gClass; }
void OnCursorMove() { SetCurrentCursor(gClass); }

const CursorPicture* CursorPictureOf(const Cursor* cursor) { return cursor ? &cursor->picture : nullptr; }

}  // namespace platform
