// Random arguments through the pixel operations that take positions and
// sizes from their callers: the quadrilateral engines, rotation and zoom,
// the warp copy, every blend routine and the glyph draws. Whatever the
// numbers, nothing may be read or written outside an image.
#include <cstdint>
#include <cstring>
#include <memory>

#include "graphics/BlendOps.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/WarpMap.h"
#include "platform/GlyphFake.h"
#include "platform/Platform.h"

namespace {

// Takes the fuzz input as a stream of arguments, each read moving pos on. Past the end each byte
// reads as 0, so an input of any length, even none, fills every argument without a length check by
// the callers.
struct Reader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint8_t Byte() { return pos < size ? data[pos++] : 0; }
    int32_t Int() {
        uint32_t v = 0;
        // Low byte first: 01 02 00 00 gives 513. The shift is done unsigned, so a fourth byte of
        // 0x80 or more sets the sign bit without signed overflow.
        for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
        return static_cast<int32_t>(v);
    }
    // Mostly small values around the images, sometimes anything.
    int32_t Coord() {
        uint8_t kind = Byte();
        // 200 of the 256 kinds give -96 to 159, which falls before, inside and past images of at
        // most 47 pixels a side. The other 56 take four more bytes and can give any 32-bit value,
        // the extremes included.
        if (kind < 200) return static_cast<int32_t>(Byte()) - 96;
        return Int();
    }
};

std::unique_ptr<Image> MakeImage(Reader& r) {
    auto image = std::make_unique<Image>();
    // Each side asked for is 0 to 47, so empty images are tried too.
    int w = r.Byte() % 48, h = r.Byte() % 48;
    image->Create(nullptr, w, h, 24);
    // Each pixel tells its place: B = x << 4, G = 0, R = y, A = 0x80.
    const int width = image->Width();
    for (int y = 0; y < image->Height(); ++y) {
        // The address is asked for again on each row, so nothing here depends on the order or
        // spacing of rows. Within a row a pixel takes four bytes.
        uint8_t* p = image->PixelAddress(0, y);
        for (int x = 0; x < width; ++x, p += 4) {
            // The first two bytes together hold x * 16, low byte first: x = 37 gives 0x50 and then
            // 0x02, so columns 16 apart still differ.
            p[0] = uint8_t(x << 4);
            p[1] = uint8_t(x >> 4);
            p[2] = uint8_t(y);
            p[3] = 0x80;
        }
    }
    return image;
}

}  // namespace

// Makes three images, then runs one to eight operations on them. The images last for all rounds,
// so a later operation works on what earlier ones left in dst. Results are not compared with
// anything: a bad access shows only as a crash or through a memory checker in the build.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::SetHeadless(true);
    Reader r{data, size};
    auto dst = MakeImage(r);
    auto src = MakeImage(r);
    auto other = MakeImage(r);
    BlendOps ops;
    const int rounds = 1 + r.Byte() % 8;
    for (int round = 0; round < rounds; ++round) {
        uint8_t op = r.Byte();
        int32_t a[10];
        // All shared arguments are read before the operation is chosen, needed or not, so changing
        // only the op byte leaves their values the same.
        for (int32_t& v : a) v = r.Coord();
        ImagePoint sq[4], dq[4];
        for (int i = 0; i < 4; ++i) {
            // Braces fix the order of the two reads, left to right; as plain function arguments
            // their order could differ between compilers, and so could the meaning of a saved
            // input.
            sq[i] = {r.Coord(), r.Coord()};
            dq[i] = {r.Coord(), r.Coord()};
        }
        // The edges are not sorted, so a rectangle can be inverted, empty or far outside the
        // image.
        Rect32 clip{a[0], a[1], a[2], a[3]};
        Rect32 rect{a[4], a[5], a[6], a[7]};
        uint32_t w1 = static_cast<uint32_t>(r.Int()), w2 = static_cast<uint32_t>(r.Int());
        // The one byte picks the operation by remainder and its options by its high bits: 168 is
        // case 0 with the clip passed and a last argument of 1.
        switch (op % 24) {
            case 0: dst->MapQuadKeyed(src.get(), sq, dq, (op & 32) ? &clip : nullptr, op >> 7); break;
            case 1: dst->MapQuadOpaque(src.get(), sq, dq, (op & 32) ? &clip : nullptr, op >> 7); break;
            case 2: dst->MapQuadWeightedKeyed(src.get(), sq, dq, w1, w2, (op & 32) ? &clip : nullptr, op >> 7); break;
            case 3: dst->MapQuadWeighted(src.get(), sq, dq, w1, w2, (op & 32) ? &clip : nullptr, op >> 7); break;
            case 4: dst->MapRectToQuadOpaque(src.get(), (op & 64) ? &rect : nullptr, dq, nullptr); break;
            case 5: dst->MapQuadToRectWeighted(src.get(), sq, (op & 64) ? &rect : nullptr, w1, w2, &clip); break;
            case 6: dst->RotateZoomOpaque(src.get(), (op & 64) ? &rect : nullptr, a[0], a[1], a[2], a[3], a[4], nullptr); break;
            case 7: dst->RotateZoomWeightedKeyed(src.get(), &rect, a[0], a[1], a[2], w1, w2, a[3], a[8], &clip); break;
            case 8: {
                WarpMap map;
                // The masks keep each side at 0 to 63, also for negative values (-1 gives 63), so
                // a map has at most 3,969 points to fill.
                map.Resize(a[8] & 63, a[9] & 63);
                for (int y = 0; y < map.height; ++y)
                    for (int x = 0; x < map.width; ++x) map.Rows()[y][x] = {r.Coord(), r.Coord()};
                dst->WarpCopy(src.get(), &map, a[0], a[1], (op & 64) ? &rect : nullptr, (op & 32) ? &clip : nullptr);
                break;
            }
            case 9: ops.AddAlpha(dst.get(), a[0], a[1], src.get(), a[2], a[3], a[4], a[5], a[6]); break;
            case 10: ops.AddStretched(dst.get(), a[0], a[1], a[2], a[3], src.get(), a[4], a[5], a[6], a[7], a[8]); break;
            case 11: ops.AddAlphaStretched(dst.get(), a[0], a[1], a[2], a[3], src.get(), a[4], a[5], a[6], a[7], a[8]); break;
            case 12: ops.Multiply(dst.get(), a[0], a[1], src.get(), a[2], a[3], a[4], a[5], a[6]); break;
            // The only operation that reads the third image.
            case 13: ops.AddTwoScaled(dst.get(), a[0], a[1], src.get(), other.get(), a[2], a[3], a[4], a[5], a[6]); break;
            case 14: ops.ScreenMasked(dst.get(), a[0], a[1], src.get(), a[2], a[3], a[4], a[5], a[6]); break;
            case 15: ops.AlphaOver(dst.get(), a[0], a[1], src.get(), a[2], a[3], a[4], a[5], a[6]); break;
            case 16: ops.MultiplyAlpha(dst.get(), a[0], a[1], src.get(), a[2], a[3], a[4], a[5], a[6]); break;
            case 17: ops.Overlay(dst.get(), a[0], a[1], src.get(), a[2], a[3], a[4], a[5], a[6]); break;
            // With bit 6 set the image is copied onto itself, so source and destination areas can
            // overlap.
            case 18: ops.Copy(dst.get(), a[0], a[1], (op & 64) ? dst.get() : src.get(), a[2], a[3], a[4], a[5]); break;
            // The last argument is held to 0 to 511; a negative a[6] wraps into that range.
            case 19: ops.BlurHorizontal(dst.get(), a[0], a[1], src.get(), a[2], a[3], a[4], a[5], a[6] & 0x1FF); break;
            case 20: ops.BlurVerticalSymmetric(dst.get(), a[0], a[1], (op & 64) ? dst.get() : src.get(), a[2], a[3], a[4], a[5], a[6] & 0x1FF); break;
            case 21: ops.BlendStretchedSmooth(dst.get(), a[0], a[1], a[2], a[3], src.get(), a[4], a[5], a[6], a[7], a[8]); break;
            case 22: ops.Dodge(dst.get(), a[0], a[1], src.get(), a[2], a[3], a[4], a[5], a[6]); break;
            // Reached by remainder 23 alone. The glyph's box, origin, advance and levels come from
            // the input, while the box stays at most 63 x 63 to bound the level bytes read.
            default: {
                platform::FakeGlyphSource fake;
                fake.ascent = a[9];
                platform::FakeGlyphSource::Glyph g;
                g.metrics.blackBoxWidth = a[4] & 0x3F;
                g.metrics.blackBoxHeight = a[5] & 0x3F;
                g.metrics.originX = a[6];
                g.metrics.originY = a[7];
                g.metrics.cellIncX = a[8];
                g.levels.assign(size_t(g.metrics.blackBoxWidth) * g.metrics.blackBoxHeight, 0);
                for (uint8_t& level : g.levels) level = r.Byte();
                // The code has to match the two bytes of text below, or the draws would not ask
                // for this glyph.
                fake.SetGlyph(0x82A0, g);
                platform::SetGlyphSource(&fake);
                {
                    // The inner block ends the renderer's life while the fake source is still
                    // alive and set.
                    GlyphRenderer renderer(nullptr);
                    renderer.SetFont(a[3] & 0xFF, op & 1);
                    const char text[] = "\x82\xA0";
                    // These bits overlap those behind the remainder, yet all eight values occur:
                    // op 71 gives 2, while 215 and 239 give 6 and 7 and take the default.
                    switch ((op >> 5) & 7) {
                        case 0: renderer.DrawGlyph(dst.get(), a[0], a[1], text, a[2]); break;
                        case 1: renderer.DrawGlyphSingle(dst.get(), a[0], a[1], text, a[2]); break;
                        case 2: renderer.DrawGlyphNoClear(dst.get(), a[0], a[1], text, a[2]); break;
                        case 3: renderer.DrawGlyphGray4(dst.get(), a[0], a[1], text, a[2]); break;
                        case 4: renderer.DrawGlyphEdges(dst.get(), a[0], a[1], text, a[2]); break;
                        case 5: renderer.DrawGlyphShadow(dst.get(), a[0], a[1], text, a[2]); break;
                        default: renderer.DrawGlyph24(dst.get(), a[0], a[1], text, a[2]); break;
                    }
                }
                // The source is a local of this case, so the platform must drop its pointer before
                // the case ends.
                platform::SetGlyphSource(nullptr);
                break;
            }
        }
    }
    return 0;
}
