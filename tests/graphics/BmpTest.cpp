// Reading BMP pictures of every depth, and bad files that must fail cleanly.
// Expected pixels follow from the file format: bottom-up rows, palette
// entries B, G, R, reserved, 5-5-5 at 16 bits, alpha 0 below 32 bits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/graphics/GraphicsTestUtil.h"
#include "graphics/Bmp.h"
#include "graphics/ImageLoaderThread.h"
#include "graphics/PicturePrefetch.h"
#include "platform/HostPath.h"
#include "resource/ResourceFolders.h"
#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"

namespace fs = std::filesystem;
using tooling::BmpPicture;
using tooling::EncodeBmp;

namespace {

// Overwrites four bytes in place, lowest byte first, as BMP header fields are stored; the vector
// must already reach at + 4. Put32(b, 18, 8192) writes 00 20 00 00 over the width. The cases patch
// offset 2 (file size), 10 (pixel offset), 18 (width) and 22 (height).
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// Loads the bytes through ReadBmpBytes and SetFromDib into an image that
// held a 2 x 2 white picture before.
struct Loaded {
    std::unique_ptr<Image> image;
    // What SetFromDib returned, or -1 when ReadBmpBytes gave no block and SetFromDib was not
    // called.
    int result = 0;
};
// The white 2 x 2 start is what makes a refusal visible: when no DIB is made, the image still
// reports 2 x 2 and white pixels. The depth goes straight into the image through the pointer, so
// it can be recorded for a file that is then refused.
Loaded LoadBytes(const std::vector<uint8_t>& bytes) {
    Loaded l;
    l.image = MakeImage(2, 2, 0x00FFFFFFu);
    DibHandle dib = ReadBmpBytes(bytes.data(), bytes.size(), &l.image->sourceBitDepth);
    l.result = dib ? l.image->SetFromDib(std::move(dib), 0) : -1;
    return l;
}

// Pixels are listed row by row from the top, and are raw values for the depth: palette indices up
// to 8 bits, 5-5-5 words at 16, colours at 24 and 32. Cases that write their own pixel bytes, or
// only need a header, pass an empty list.
BmpPicture Picture(int w, int h, int bpp, std::vector<uint32_t> pixels, std::vector<uint32_t> palette = {}) {
    BmpPicture s;
    s.width = w;
    s.height = h;
    s.bitCount = bpp;
    s.pixels = std::move(pixels);
    s.palette = std::move(palette);
    return s;
}

// One expected pixel; y counts from the top, so in a picture of height h the file's first row is y
// = h - 1.
struct Check {
    int x, y;
    uint32_t value;
};

// One row of the table. A refused file expects -1 with the old 2 x 2 size; an unsupported depth
// expects 2 with the size taken from the file.
struct Case {
    const char* what;
    // Builds the file only when the test reaches the case, so whatever a builder captures must
    // outlive Cases().
    std::function<std::vector<uint8_t>()> bytes;
    int result;  // of SetFromDib; -1 when no DIB block is made
    int width, height;
    std::vector<Check> checks;
    int depth = -1;  // the sourceBitDepth recorded (-1: not checked)
};

std::vector<Case> Cases() {
    std::vector<Case> c;
    c.push_back({"24-bit 3x2, rows of 12 bytes",
                 [] {
                     // Stored bottom-up: the file's second row is the top one.
                     std::vector<uint8_t> b = EncodeBmp(Picture(3, 2, 24, {}));
                     // Three pixels take 9 bytes, so 3 bytes of padding round the row up to 12.
                     // The 0xEE filler would show in a pixel if the reader stepped by 9. Bytes 11,
                     // 12, 13 are B, G, R of the top left pixel: 0x000D0C0B.
                     const uint8_t rows[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE,
                                               11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
                     // 54 is the 14-byte file header plus the 40-byte info header; at 24 bits
                     // there is no palette in between.
                     std::copy(rows, rows + 24, b.begin() + 54);
                     return b;
                 },
                 0, 3, 2, {{0, 0, 0x000D0C0B}, {2, 0, 0x00131211}, {0, 1, 0x00030201}, {2, 1, 0x00090807}}, 24});
    c.push_back({"1-bit 40 wide",
                 [] {
                     // 40 pixels fill 5 bytes, padded to a row of 8. The set pixels fall on the
                     // first bit of a row, in the second byte (9), on the last used bit (39) and
                     // in the other row (17); neighbours 1 and 16 must stay entry 0.
                     std::vector<uint32_t> px(80, 0);
                     px[0] = px[9] = px[39] = px[40 + 17] = 1;
                     return EncodeBmp(Picture(40, 2, 1, px, {0x112233, 0x445566}));
                 },
                 0, 40, 2,
                 {{0, 0, 0x00445566}, {1, 0, 0x00112233}, {9, 0, 0x00445566}, {39, 0, 0x00445566},
                  {17, 1, 0x00445566}, {16, 1, 0x00112233}}});
    c.push_back({"4-bit 5 wide, last pixel from the high nibble",
                 [] {
                     std::vector<uint8_t> b = EncodeBmp(Picture(5, 1, 4, {}, std::vector<uint32_t>(16, 0)));
                     // Entry i becomes the grey i, i, i, so a pixel's colour tells which index was
                     // read: nibble 4 gives 0x00040404. The 16 entries take 64 bytes, which puts
                     // the pixels at 54 + 64.
                     for (uint32_t i = 0; i < 16; ++i) Put32(b, 54 + i * 4, i * 0x010101u);
                     // The one row: nibbles 1 2 | 3 4 | 5 (15 in the unused low nibble).
                     b[54 + 64] = 0x12;
                     b[54 + 65] = 0x34;
                     // Reading the wrong half of this byte would give 0x000F0F0F instead of
                     // 0x00050505.
                     b[54 + 66] = 0x5F;
                     return b;
                 },
                 0, 5, 1, {{0, 0, 0x00010101}, {3, 0, 0x00040404}, {4, 0, 0x00050505}}});
    // Indices 2 and 255 lie beyond the two stored entries and must come out as 0, not as whatever
    // bytes follow the palette.
    c.push_back({"8-bit with two colours used",
                 [] { return EncodeBmp(Picture(4, 1, 8, {0, 1, 2, 255}, {0x00AABBCC, 0x00102030})); }, 0, 4, 1,
                 {{0, 0, 0x00AABBCC}, {1, 0, 0x00102030}, {2, 0, 0}, {3, 0, 0}}});
    c.push_back({"8-bit full palette, reserved byte ignored",
                 [] {
                     std::vector<uint32_t> pal(256);
                     // Red falls as blue rises, so no two entries are alike: entry 7 is 248 << 16
                     // | 7 = 0x00F80007.
                     for (uint32_t i = 0; i < 256; ++i) pal[i] = (255 - i) << 16 | i;
                     std::vector<uint8_t> b = EncodeBmp(Picture(3, 1, 8, {0, 7, 255}, pal));
                     // Sets the fourth byte of entry 7, which the middle pixel uses; were it taken
                     // as alpha, the pixel would read 0x99F80007.
                     b[54 + 7 * 4 + 3] = 0x99;
                     return b;
                 },
                 0, 3, 1, {{0, 0, 0x00FF0000}, {1, 0, 0x00F80007}, {2, 0, 0x000000FF}}});
    // Five bits widen to eight by a shift of 3 with no filling of the low bits, so 31 becomes
    // 0xF8, not 0xFF. The top bit carries nothing: 0x8000 is black and 0xFC00 is the same red as
    // 0x7C00.
    c.push_back({"16-bit 5-5-5",
                 [] { return EncodeBmp(Picture(5, 1, 16, {0x7FFF, 0x8000, 0x001F, 0x03E0, 0xFC00})); }, 0, 5, 1,
                 {{0, 0, 0x00F8F8F8}, {1, 0, 0}, {2, 0, 0x000000F8}, {3, 0, 0x0000F800}, {4, 0, 0x00F80000}}, 16});
    // The reader has to step over the masks to reach the pixels, yet decodes them as plain 5-5-5:
    // 0x7C00 gives 0x00F80000, as it does without masks.
    c.push_back({"16-bit bit fields: masks skipped, not consulted",
                 [] {
                     BmpPicture s = Picture(2, 1, 16, {0x7C00, 0x001F});
                     s.compression = 3;
                     s.writeMasks = true;
                     return EncodeBmp(s);
                 },
                 0, 2, 1, {{0, 0, 0x00F80000}, {1, 0, 0x000000F8}}});
    c.push_back({"32-bit keeps alpha", [] { return EncodeBmp(Picture(2, 2, 32, {0x80112233, 0xFF000000, 0, 0x01FFFFFF})); },
                 0, 2, 2, {{0, 0, 0x80112233}, {1, 0, 0xFF000000}, {1, 1, 0x01FFFFFF}}, 32});
    c.push_back({"32-bit bit fields after a 108-byte header",
                 [] {
                     BmpPicture s = Picture(2, 1, 32, {0x40ABCDEF, 0x00010203});
                     s.compression = 3;
                     s.infoHeaderSize = 108;
                     s.writeMasks = true;
                     return EncodeBmp(s);
                 },
                 0, 2, 1, {{0, 0, 0x40ABCDEF}, {1, 0, 0x00010203}}});
    // The palette starts at 14 + 124 = 138, so its place has to come from the header's own size
    // field. The indices are 1, 0, which puts the second entry, blue, on the left.
    c.push_back({"8-bit palette after a 124-byte header",
                 [] {
                     BmpPicture s = Picture(2, 1, 8, {1, 0}, {0x00FF0000, 0x000000FF});
                     s.infoHeaderSize = 124;
                     return EncodeBmp(s);
                 },
                 0, 2, 1, {{0, 0, 0x000000FF}, {1, 0, 0x00FF0000}}});
    // Run-length files: the header and palette of the writer, then the
    // hand-made run-length bytes at the pixel offset. Palette: 1 red,
    // 2 green, 3 blue, 4 white.
    const std::vector<uint32_t> pal = {0, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};
    const uint32_t R = 0x00FF0000, G = 0x0000FF00, B = 0x000000FF, W = 0x00FFFFFF;
    // Makes a builder for a run-length file. Both lambdas capture by value because the builder
    // runs after Cases() has returned, when pal and the arguments are gone.
    auto runLength = [pal](int w, int h, int bpp, std::vector<uint8_t> stream) {
        return [=] {
            BmpPicture s = Picture(w, h, bpp, std::vector<uint32_t>(size_t(w) * h, 0), pal);
            // Compression 1 is RLE8 and 2 is RLE4, so bpp must be 8 or 4 here.
            s.compression = bpp == 8 ? 1 : 2;
            std::vector<uint8_t> b = EncodeBmp(s);
            // Takes the pixel offset from the header just written, so the cut below falls right
            // after the palette whatever its size.
            uint32_t off = uint32_t(b[10]) | uint32_t(b[11]) << 8 | uint32_t(b[12]) << 16 | uint32_t(b[13]) << 24;
            // Drops the writer's own pixel bytes; only the hand-made stream follows the palette.
            b.resize(off);
            b.insert(b.end(), stream.begin(), stream.end());
            // The file's length has changed, so the size field at offset 2 is brought into line
            // with it.
            Put32(b, 2, uint32_t(b.size()));
            return b;
        };
    };
    // The stream draws from the bottom, so its first row is checked at y = 1. Pixels it jumps over
    // or never reaches, such as (0,0) and (4,0), must be 0.
    c.push_back({"RLE8: runs, absolute bytes, end of row, move, end of picture",
                 runLength(5, 2, 8,
                           {2, 1,  0, 3, 2, 3, 2, 0,  0, 0,  // bottom row: 1 1 | 2 3 2 (padded) | next row
                            0, 2, 1, 0,  2, 3,  0, 1}),       // top row: move right 1, 3 3, end
                 0, 5, 2,
                 {{0, 1, R}, {1, 1, R}, {2, 1, G}, {3, 1, B}, {4, 1, G},
                  {0, 0, 0}, {1, 0, B}, {2, 0, B}, {3, 0, 0}, {4, 0, 0}}, 8});
    // At width 4, three red leave room for one of the two green; the second green and the blue are
    // dropped without wrapping. Only the 0 0 pair moves up, so the four white fill y = 0 from x =
    // 0. The stream has no end of picture and still reads with result 0.
    c.push_back({"RLE8: pixels of a run past the row's end are dropped, the end of row starts the next",
                 runLength(4, 2, 8, {3, 1,  2, 2,  1, 3,  0, 0,  4, 4}), 0, 4, 2,
                 {{0, 1, R}, {2, 1, R}, {3, 1, G}, {0, 0, W}, {3, 0, W}}, 8});
    // Rows padded past the width as common writers make them: bottom row
    // 3 red + 4 green (2 past the width), middle 3 blue + 4 white, top
    // absolute white white red green blue green red (2 past), each ended by
    // an end of row.
    c.push_back({"RLE8: rows padded past the width, one row each",
                 runLength(5, 3, 8,
                           {3, 1, 4, 2, 0, 0,
                            3, 3, 4, 4, 0, 0,
                            0, 7, 4, 4, 1, 2, 3, 2, 1, 0, 0, 0, 0, 1}),
                 0, 5, 3,
                 {{0, 0, W}, {1, 0, W}, {2, 0, R}, {3, 0, G}, {4, 0, B},
                  {0, 1, B}, {1, 1, B}, {2, 1, B}, {3, 1, W}, {4, 1, W},
                  {0, 2, R}, {1, 2, R}, {2, 2, R}, {3, 2, G}, {4, 2, G}}, 8});
    // The run of 8 repeats nibbles 1, 2 and keeps five: R G R G R. The 7 absolute nibbles are 3 4
    // 1 2 3 4 1, of which the first five fit; they take 4 bytes, already an even count, so no
    // padding byte follows.
    c.push_back({"RLE4: a run and absolute nibbles past the width, each row ended",
                 runLength(5, 2, 4, {8, 0x12, 0, 0,  0, 7, 0x34, 0x12, 0x34, 0x10, 0, 0, 0, 1}), 0, 5, 2,
                 {{0, 0, B}, {1, 0, W}, {2, 0, R}, {3, 0, G}, {4, 0, B},
                  {0, 1, R}, {1, 1, G}, {2, 1, R}, {3, 1, G}, {4, 1, R}}, 4});
    // The smallest coding of a w x h picture is two bytes per 255 pixels of
    // each row: 2 x 2 needs 4 bytes, 8192 x 4096 needs 270,336.
    c.push_back({"RLE8: exactly the smallest coding is read", runLength(2, 2, 8, {2, 1, 0, 1}), 0, 2, 2,
                 {{0, 1, R}, {1, 1, R}, {0, 0, 0}}, 8});
    // Two rows of at least one 2-byte code need 4 bytes and there are 3, so the white picture
    // stays.
    c.push_back({"RLE8: shorter than the smallest coding: refused", runLength(2, 2, 8, {2, 1, 0}), -1, 2, 2,
                 {{0, 0, 0x00FFFFFF}}, 8});
    c.push_back({"RLE8: 8192 x 4096 declared over an end of picture: refused",
                 [] {
                     BmpPicture s = Picture(1, 1, 8, {0}, {0});
                     s.compression = 1;
                     std::vector<uint8_t> b = EncodeBmp(s);
                     // Only the declared size grows; the stream stays that of a 1 x 1 picture.
                     // 8192 pixels need 33 codes a row, and 33 x 2 x 4096 gives the 270,336 bytes
                     // that are missing.
                     Put32(b, 18, 8192);
                     Put32(b, 22, 4096);
                     return b;
                 },
                 -1, 2, 2, {{1, 1, 0x00FFFFFF}}, 8});
    // With a height of 1, the end of row leads above the picture, and the two red pixels that
    // follow have no memory to go to. The white row must survive and the result still be 0.
    c.push_back({"RLE8: nothing is written above the last row",
                 runLength(2, 1, 8, {2, 4,  0, 0,  2, 1}), 0, 2, 1, {{0, 0, W}, {1, 0, W}}, 8});
    // The move goes 0 right and 5 up in a picture 2 high. What was drawn before it stays, and
    // nothing after it is drawn, not even the run that follows a later end of row.
    c.push_back({"RLE8: a move out of the picture, then a run, stops",
                 runLength(3, 2, 8, {1, 2,  0, 2, 0, 5,  1, 3,  0, 0,  3, 3}), 0, 3, 2,
                 {{0, 1, G}, {1, 1, 0}, {0, 0, 0}, {2, 0, 0}}, 8});
    // Three bytes are announced and one is there. None of the block is drawn, so (1,0) stays 0
    // although the byte present names red; the green before it stays and the load succeeds.
    c.push_back({"RLE8: absolute bytes cut off by the end of the file",
                 runLength(4, 1, 8, {1, 2,  0, 3, 1}), 0, 4, 1, {{0, 0, G}, {1, 0, 0}, {2, 0, 0}}, 8});
    // Five nibbles take 3 bytes, so one padding byte follows. If it were not skipped, the next
    // pair would be read as 0, 2, a move. The run of 2 with 0x23 then gives G, B.
    c.push_back({"RLE4: absolute nibbles padded to an even byte count, then a run taking turns",
                 runLength(7, 1, 4, {0, 5, 0x12, 0x34, 0x10, 0,  2, 0x23,  0, 1}), 0, 7, 1,
                 {{0, 0, R}, {1, 0, G}, {2, 0, B}, {3, 0, W}, {4, 0, R}, {5, 0, G}, {6, 0, B}}, 4});
    // After a move to x = 1, the run 0x41 must start with its high nibble: W R W at x = 1 to 3.
    // Choosing the nibble by whether x is odd would swap the colours.
    c.push_back({"RLE4: runs and absolute nibbles from an odd pixel",
                 runLength(8, 1, 4, {0, 2, 1, 0,  3, 0x41,  0, 3, 0x23, 0x10,  1, 0x40,  0, 1}), 0, 8, 1,
                 {{0, 0, 0}, {1, 0, W}, {2, 0, R}, {3, 0, W}, {4, 0, G}, {5, 0, B}, {6, 0, R}, {7, 0, W}}, 4});
    // The palette is all white, so any pixel drawn in spite of the unsupported depth would show
    // against the expected 0.
    c.push_back({"unsupported depth 2: resized and cleared",
                 [] { return EncodeBmp(Picture(3, 3, 2, {1, 2, 3}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF})); }, 2, 3,
                 3, {{0, 0, 0}, {2, 2, 0}}, 2});
    c.push_back({"unsupported depth 64", [] { return EncodeBmp(Picture(4, 1, 64, {})); }, 2, 4, 1, {{3, 0, 0}}, 64});
    c.push_back({"negative height: not read, old pixels kept",
                 [] {
                     auto b = EncodeBmp(Picture(2, 2, 24, {}));
                     // In the format a negative height means rows stored top-down. The header is
                     // otherwise good, and its depth of 24 is still recorded.
                     Put32(b, 22, uint32_t(-2));
                     return b;
                 },
                 -1, 2, 2, {{0, 0, 0x00FFFFFF}}, 24});
    c.push_back({"zero width", [] { return EncodeBmp(Picture(0, 2, 24, {})); }, -1, 2, 2, {{1, 1, 0x00FFFFFF}}});
    // A file must hold rows x stride bytes of pixels from its pixel offset;
    // one that cannot is refused before anything is allocated.
    c.push_back({"truncated file: refused, old pixels kept",
                 [] {
                     auto b = EncodeBmp(Picture(2, 3, 32, {1, 2, 3, 4, 5, 6}));
                     // Three rows of 8 bytes need 24 and 12 are left.
                     b.resize(54 + 8 + 4);  // the bottom row and half of the middle one
                     return b;
                 },
                 -1, 2, 2, {{0, 0, 0x00FFFFFF}, {1, 1, 0x00FFFFFF}}, 32});
    c.push_back({"one byte short of rows x stride: refused",
                 [] {
                     auto b = EncodeBmp(Picture(3, 2, 24, {}));
                     // The byte removed is padding of the last stored row, so all the colour bytes
                     // are still there; the size rule counts whole rows of 12, and 23 of 24 is
                     // refused.
                     b.pop_back();
                     return b;
                 },
                 -1, 2, 2, {{0, 0, 0x00FFFFFF}}, 24});
    c.push_back({"rows x stride exactly, the last row's padding included: read",
                 [] { return EncodeBmp(Picture(3, 2, 24, {1, 2, 3, 4, 5, 6})); }, 0, 3, 2, {{0, 0, 1}, {2, 1, 6}}, 24});
    c.push_back({"8192 x 4096 at 32 bits declared in 54 bytes: refused",
                 [] {
                     auto b = EncodeBmp(Picture(1, 1, 32, {0}));
                     // 8192 x 4096 x 4 asks for 134,217,728 bytes of pixels from a file that ends
                     // with its headers.
                     Put32(b, 18, 8192);
                     Put32(b, 22, 4096);
                     b.resize(54);
                     return b;
                 },
                 -1, 2, 2, {{0, 0, 0x00FFFFFF}}, 32});
    c.push_back({"depth 0 counts a bit a pixel: 8192 x 4096 in 58 bytes refused",
                 [] {
                     auto b = EncodeBmp(Picture(1, 1, 32, {0}));
                     Put32(b, 18, 8192);
                     Put32(b, 22, 4096);
                     // Byte 28 is the low byte of the bit count. At one bit a pixel the rows would
                     // be 1024 bytes and the picture 4,194,304, against the 4 that are there; a
                     // size of 0 bytes would have let the file through.
                     b[28] = 0;
                     return b;
                 },
                 -1, 2, 2, {{0, 0, 0x00FFFFFF}}, 0});
    c.push_back({"pixel offset beyond the file: refused",
                 [] {
                     auto b = EncodeBmp(Picture(2, 1, 24, {0x123456, 0x123456}));
                     // Width, height and depth stay valid, so the offset alone must cause the
                     // refusal.
                     Put32(b, 10, 0x7FFFFFF0);
                     return b;
                 },
                 -1, 2, 2, {{0, 0, 0x00FFFFFF}}});
    c.push_back({"colour table read bounded to the depth",
                 [] {
                     BmpPicture s = Picture(2, 1, 1, {0, 1}, {0x00ABCDEF, 0x00FEDCBA});
                     // A 1-bit picture has at most two entries, so the count in the header must
                     // not decide how much is read. Both entries still have to arrive.
                     s.clrUsed = 0xFFFFFFFF;
                     return EncodeBmp(s);
                 },
                 0, 2, 1, {{0, 0, 0x00ABCDEF}, {1, 0, 0x00FEDCBA}}});
    c.push_back({"side above the limit",
                 [] {
                     auto b = EncodeBmp(Picture(1, 1, 8, {0}, {0}));
                     Put32(b, 18, 16385);
                     return b;
                 },
                 -1, 2, 2, {}});
    c.push_back({"total above the limit",
                 [] {
                     auto b = EncodeBmp(Picture(1, 1, 32, {0}));
                     // 16384 x 16384 is 268,435,456 pixels, 1 GiB at 32 bits.
                     Put32(b, 18, 16384);
                     Put32(b, 22, 16384);
                     return b;
                 },
                 -1, 2, 2, {}});
    c.push_back({"huge width", [] {
                     auto b = EncodeBmp(Picture(1, 1, 24, {0}));
                     // Three bytes for each of 0x7FFFFFFF pixels is over 6 thousand million, more
                     // than 32 bits hold, so a row size worked out in 32 bits would wrap.
                     Put32(b, 18, 0x7FFFFFFF);
                     return b;
                 },
                 -1, 2, 2, {}});
    // The header says 24 bits, but the recorded depth is 0: without the signature the depth field
    // is not taken.
    c.push_back({"not BM", [] {
                     auto b = EncodeBmp(Picture(1, 1, 24, {0}));
                     b[0] = 'M';
                     b[1] = 'B';
                     return b;
                 },
                 -1, 2, 2, {}, 0});
    c.push_back({"only the signature", [] { return std::vector<uint8_t>{'B', 'M'}; }, -1, 2, 2, {}, 0});
    // Here the reader gets a size of 0 with a data pointer that may be null, and must not read
    // through it.
    c.push_back({"empty file", [] { return std::vector<uint8_t>{}; }, -1, 2, 2, {}, 0});
    return c;
}

// Reads a stored picture from the source tree, wherever the test is run from. A function that
// returns a value cannot use ASSERT, so a missing file is reported and yields no bytes; the
// caller's check for result 0 then stops the test.
std::vector<uint8_t> Fixture(const char* name) {
    auto bytes = tooling::ReadWholeFile(fs::path(SORVANE_SOURCE_DIR) / "tests/graphics/data" / name);
    EXPECT_TRUE(bytes.has_value()) << name;
    return bytes.value_or(std::vector<uint8_t>{});
}

}  // namespace

// Uses EXPECT throughout, so one bad case does not hide the ones after it; the case's text says
// which one failed.
TEST(Bmp, TableOfFiles) {
    for (const Case& c : Cases()) {
        Loaded l = LoadBytes(c.bytes());
        EXPECT_EQ(l.result, c.result) << c.what;
        EXPECT_EQ(l.image->Width(), c.width) << c.what;
        EXPECT_EQ(l.image->Height(), c.height) << c.what;
        for (const Check& k : c.checks)
            EXPECT_EQ(l.image->GetPixel(k.x, k.y), k.value) << c.what << " at " << k.x << "," << k.y;
        // 0 is a real expectation, for files refused before their depth is known; only -1 skips
        // the check.
        if (c.depth >= 0) {
            EXPECT_EQ(l.image->SourceBitDepth(), c.depth) << c.what;
        }
    }
}

TEST(Bmp, PicturesWrittenBySdl) {
    // Written by SDL's own BMP writer (SDL_SaveBMP): a 24-bit picture with
    // the 40-byte header, an 8-bit one with a four-entry palette whose
    // reserved bytes are 255, and a 32-bit ARGB one with a 108-byte header
    // and bit fields.
    {
        Loaded l = LoadBytes(Fixture("sdl_rgb24.bmp"));
        ASSERT_EQ(l.result, 0);
        ASSERT_EQ(l.image->Width(), 5);
        ASSERT_EQ(l.image->Height(), 3);
        // The colour is worked out from the position, with a different rule for each channel, so
        // swapped rows, columns or channels show. At (4, 2): red 200 - 40 - 2 = 158, green 200,
        // blue 160.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(l.image->GetPixel(x, y), uint32_t(200 - x * 10 - y) << 16 | uint32_t(y * 100) << 8 |
                                                       uint32_t(x * 40));
    }
    {
        Loaded l = LoadBytes(Fixture("sdl_index8.bmp"));
        ASSERT_EQ(l.result, 0);
        const uint32_t palette[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00090807};
        // Indexed by row from the top, then column. The rows differ, so a picture read upside down
        // fails.
        const int index[2][4] = {{0, 1, 2, 3}, {3, 3, 1, 0}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(l.image->GetPixel(x, y), palette[index[y][x]]);
    }
    {
        Loaded l = LoadBytes(Fixture("sdl_argb32.bmp"));
        ASSERT_EQ(l.result, 0);
        // Alpha varies too: (2, 1) expects alpha 220, red 12, green 21, blue 33.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(l.image->GetPixel(x, y), uint32_t(x * 100 + y * 20) << 24 | uint32_t(10 + x) << 16 |
                                                       uint32_t(20 + y) << 8 | uint32_t(30 + x + y));
    }
}

TEST(Bmp, LargePicturesOneAfterAnotherShowOnlyTheirOwnPixels) {
    // Pictures of several megabytes go to memory that earlier pictures of
    // their size used and gave back: a picture shows its own pixels, and a
    // picture of a depth that cannot be read shows black, never what the
    // memory held before.
    const int w = 1100, h = 1000;  // 4.4 MB of pixels
    // The tag fills the red byte and tells the pictures apart; the low bytes of y and x fill green
    // and blue. With tag 0x00A00000, x = 300 and y = 513 give 0x00A0012C.
    auto coded = [](int x, int y, uint32_t tag) { return tag | uint32_t(y & 0xFF) << 8 | uint32_t(x & 0xFF); };
    // The loaded image goes at the end of each round, so its memory can serve the next one. A
    // pixel left from the first picture would show red 0xA0 where 0xB0 is expected.
    for (uint32_t tag : {0x00A00000u, 0x00B00000u}) {
        std::vector<uint32_t> pixels(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = coded(x, y, tag);
        Loaded l = LoadBytes(EncodeBmp(Picture(w, h, 24, pixels)));
        ASSERT_EQ(l.result, 0);
        for (int y = 0; y < h; y += 37)
            for (int x = 0; x < w; x += 29) ASSERT_EQ(l.image->GetPixel(x, y), coded(x, y, tag)) << x << "," << y;
        // 1099 is not a multiple of 29, so the loop misses the last column; the far corner is
        // checked on its own.
        ASSERT_EQ(l.image->GetPixel(w - 1, h - 1), coded(w - 1, h - 1, tag));
    }
    Loaded bad = LoadBytes(EncodeBmp(Picture(w, h, 2, {}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF})));
    EXPECT_EQ(bad.result, 2);
    ASSERT_EQ(bad.image->Width(), w);
    // Gathers all samples into one flag, so a failure is reported once and not for thousands of
    // pixels.
    bool black = true;
    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 5) black = black && bad.image->GetPixel(x, y) == 0;
    EXPECT_TRUE(black && bad.image->GetPixel(w - 1, h - 1) == 0);
}

// Gives each test its own game folder with a bmp folder in it, and removes it afterwards.
class BmpFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("sorvane-bmp-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "bmp");
        platform::SetGameFolder(dir_);
        SetBaseDirectoryFromCurrent();
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(BmpFiles, LoadFileSetsTheStateAndKeepsPixelsOnFailure) {
    ASSERT_TRUE(tooling::WriteWholeFile(dir_ / "bmp" / "pic.bmp", EncodeBmp(Picture(2, 1, 24, {0x010203, 0x040506}))));
    auto img = MakeImage(3, 3, 0x00777777u);
    EXPECT_TRUE(img->LoadFile(nullptr, "bmp\\pic.bmp"));
    // LoadFile leaves state 3 after success and 4 after failure.
    EXPECT_EQ(img->State(), 3);
    EXPECT_EQ(img->Width(), 2);
    EXPECT_EQ(img->GetPixel(1, 0), 0x00040506u);

    // A file that cannot be opened changes the state only; the picture loaded before stays.
    EXPECT_FALSE(img->LoadFile(nullptr, "bmp\\missing.bmp"));
    EXPECT_EQ(img->State(), 4);
    EXPECT_EQ(img->GetPixel(1, 0), 0x00040506u);
    EXPECT_EQ(img->Load("", 0), 1);

    // The depth is recorded even when the load then fails.
    ASSERT_TRUE(tooling::WriteWholeFile(dir_ / "bmp" / "two.bmp", EncodeBmp(Picture(4, 4, 2, {}, {0, 0, 0, 0}))));
    // Unlike the missing file, this one replaces the picture: the load fails, but the image is
    // already 4 x 4 and cleared.
    EXPECT_FALSE(img->LoadFile(nullptr, "bmp\\two.bmp"));
    EXPECT_EQ(img->SourceBitDepth(), 2);
    EXPECT_EQ(img->Width(), 4);
    EXPECT_EQ(img->GetPixel(3, 3), 0u);
}

TEST_F(BmpFiles, ToolWritesTheLoadedImageAs32Bits) {
    BmpPicture s = Picture(3, 2, 8, {0, 1, 2, 2, 1, 0}, {0x00102030, 0x00405060, 0x00708090});
    ASSERT_TRUE(tooling::WriteWholeFile(dir_ / "in.bmp", EncodeBmp(s)));
    const fs::path out = dir_ / "out.bmp";
    const std::string cmd = std::string(SORVANE_TOOL_PATH) + " bmp " + (dir_ / "in.bmp").string() + " " +
                            out.string() + " > /dev/null";
    // The command must exit with 0 before its output file means anything, hence ASSERT.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto bytes = tooling::ReadWholeFile(out);
    ASSERT_TRUE(bytes.has_value());
    // 32-bit, 40-byte header, rows bottom-up, bytes B G R A with alpha 0.
    const std::vector<uint8_t> want = EncodeBmp(
        Picture(3, 2, 32, {0x00102030, 0x00405060, 0x00708090, 0x00708090, 0x00405060, 0x00102030}));
    EXPECT_EQ(*bytes, want);
    EXPECT_EQ((*bytes)[28], 32);
    EXPECT_EQ((*bytes)[54], 0x90);  // bottom row first: its first pixel is entry 2

    // Our own 32-bit writer's output loads back to the same pixels.
    Loaded l = LoadBytes(*bytes);
    ASSERT_EQ(l.result, 0);
    EXPECT_EQ(l.image->GetPixel(0, 1), 0x00708090u);

    const std::string bad = std::string(SORVANE_TOOL_PATH) + " bmp " + (dir_ / "none.bmp").string() + " " +
                            out.string() + " 2> /dev/null";
    // A missing input must show in the exit code; the error text is expected and thrown away.
    EXPECT_NE(std::system(bad.c_str()), 0);
}

TEST_F(BmpFiles, LoaderThreadLoadsQueuedPictures) {
    ASSERT_TRUE(tooling::WriteWholeFile(dir_ / "bmp" / "a.bmp", EncodeBmp(Picture(3, 1, 24, {1, 2, 3}))));
    // Declared outside the loader's block because the loader holds pointers to them and writes
    // from its own thread; they must outlive it.
    Image a, b, c;
    {
        ImageLoaderThread loader;
        loader.Request(&a, "bmp\\a.bmp", 0);
        // A request that fails must not stop the one queued after it.
        loader.Request(&b, "bmp\\none.bmp", 0);
        loader.Request(&c, "bmp\\a.bmp", 7);
        // The states and pixels may only be read once the queue is done.
        loader.WaitIdle();
        EXPECT_EQ(a.State(), 3);
        EXPECT_EQ(b.State(), 4);
        EXPECT_EQ(c.State(), 3);
        EXPECT_EQ(c.GetPixel(2, 0), 3u);
        // Requests still queued when the loader goes are dropped.
        for (int i = 0; i < 50; ++i) loader.Request(&b, "bmp\\a.bmp", 0);
    }
    // Timing decides how many of the fifty ran: with none, the 4 of the missing file remains; with
    // one or more, it is 3.
    EXPECT_TRUE(b.State() == 3 || b.State() == 4);
}

// A list read ahead gives each path as many pictures as it lists it,
// counting those waiting already: a piece of work that loads a picture
// twice finds it twice, and asking again for the same list reads nothing
// more.
TEST_F(BmpFiles, AListReadAheadGivesEachPathAsManyPicturesAsItListsIt) {
    ASSERT_TRUE(tooling::WriteWholeFile(dir_ / "bmp" / "a.bmp", EncodeBmp(Picture(2, 1, 24, {0x112233, 0x445566}))));
    ASSERT_TRUE(tooling::WriteWholeFile(dir_ / "bmp" / "b.bmp", EncodeBmp(Picture(1, 2, 24, {0x778899, 0xAABBCC}))));
    // One a.bmp is waiting before the list asks for two, so the first list call adds one a.bmp and
    // one b.bmp, and the second adds nothing.
    PrefetchPicture("bmp\\a.bmp");
    const std::vector<std::string> list = {"bmp\\a.bmp", "bmp\\b.bmp", "bmp\\a.bmp"};
    PrefetchPictures(list);
    PrefetchPictures(list);
    // Must come before the files are removed, or a read still under way would find nothing.
    WaitForPrefetchedPictures();
    // The files go: what is taken below was read ahead.
    fs::remove(dir_ / "bmp" / "a.bmp");
    fs::remove(dir_ / "bmp" / "b.bmp");
    for (const char* path : {"bmp\\a.bmp", "bmp\\a.bmp", "bmp\\b.bmp"}) {
        Image taken;
        ASSERT_TRUE(TakePrefetchedPicture(taken, path)) << path;
        // Index 4 is the letter after "bmp\". The second pixel sits at (1, 0) in the 2 x 1 picture
        // a and at (0, 1) in the 1 x 2 picture b.
        EXPECT_EQ(taken.GetPixel(0, 0), path[4] == 'a' ? 0x112233u : 0x778899u) << path;
        EXPECT_EQ(taken.GetPixel(path[4] == 'a' ? 1 : 0, path[4] == 'a' ? 0 : 1), path[4] == 'a' ? 0x445566u : 0xAABBCCu);
    }
    Image more;
    // Two of a and one of b have been taken, so a third a or second b would mean the repeated list
    // was read again.
    EXPECT_FALSE(TakePrefetchedPicture(more, "bmp\\a.bmp"));
    EXPECT_FALSE(TakePrefetchedPicture(more, "bmp\\b.bmp"));
}

// A picture read ahead is what the next load of that path into a new image
// gets; a load into an image that holds a picture already, a load of the
// path from another folder and a load after a read that failed read the
// file themselves.
TEST_F(BmpFiles, PicturesReadAheadAreTakenByTheLoadThatAsksForThem) {
    ASSERT_TRUE(tooling::WriteWholeFile(dir_ / "bmp" / "a.bmp", EncodeBmp(Picture(3, 1, 24, {1, 2, 3}))));
    PrefetchPicture("bmp\\a.bmp");
    PrefetchPicture("bmp\\late.bmp");  // not there yet

    auto held = MakeImage(3, 3, 0x00777777u);
    ASSERT_TRUE(held->LoadFile(nullptr, "bmp\\a.bmp"));
    EXPECT_EQ(held->GetPixel(2, 0), 3u);
    Image fresh;
    // No wait comes first, so the take has to succeed even if the read is still going on.
    EXPECT_TRUE(TakePrefetchedPicture(fresh, "bmp\\a.bmp"));  // still waiting: the load above read the file
    EXPECT_EQ(fresh.State(), 3);
    EXPECT_EQ(fresh.Width(), 3);
    EXPECT_EQ(fresh.GetPixel(0, 0), 1u);
    EXPECT_EQ(fresh.GetPixel(2, 0), 3u);
    Image again;
    EXPECT_FALSE(TakePrefetchedPicture(again, "bmp\\a.bmp"));  // taken once

    ASSERT_TRUE(tooling::WriteWholeFile(dir_ / "bmp" / "late.bmp", EncodeBmp(Picture(1, 1, 24, {0x0A0B0C}))));
    Image late;
    EXPECT_TRUE(late.LoadFile(nullptr, "bmp\\late.bmp"));
    EXPECT_EQ(late.GetPixel(0, 0), 0x0A0B0Cu);

    const fs::path other = dir_ / "other";
    ASSERT_TRUE(tooling::WriteWholeFile(other / "bmp" / "a.bmp", EncodeBmp(Picture(1, 1, 24, {0x445566}))));
    // Read while dir_ is the game folder, so the waiting picture is the 3 x 1 one. The file in the
    // other folder is 1 x 1, and the width tells which of them the load used.
    PrefetchPicture("bmp\\a.bmp");
    platform::SetGameFolder(other);
    Image moved;
    EXPECT_TRUE(moved.LoadFile(nullptr, "bmp\\a.bmp"));
    EXPECT_EQ(moved.Width(), 1);
    EXPECT_EQ(moved.GetPixel(0, 0), 0x445566u);
    // The folder is put back before the last take, so that its refusal comes from the drop and not
    // from the change of folder.
    platform::SetGameFolder(dir_);
    DropPrefetchedPictures();
    Image dropped;
    EXPECT_FALSE(TakePrefetchedPicture(dropped, "bmp\\a.bmp"));
}
