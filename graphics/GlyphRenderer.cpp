/*
 * Turns one character into blended pixels. The public draw calls differ in the variant they hand
 * to Draw, which has the font render coverage levels into the renderer's buffer, clips the bitmap
 * to the destination and blends the colour in by those levels. Until SetFont has succeeded, Draw
 * returns an advance but paints nothing. The buffer is shared by successive draws, so two draws on
 * one renderer must not overlap.
 */
#include "graphics/GlyphRenderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "graphics/Image.h"
#include "platform/MessageBox.h"

GlyphRenderer* gGlyphRenderer = nullptr;

namespace {

// Lead bytes of double-byte characters in code page 932.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// old x e + k x f, with e the weight kept of the old value and f = 255 - e.
inline uint8_t Mix(uint8_t old, uint32_t k, uint32_t e) {
    // The weights add up to 255 but the shift divides by 256, so results land slightly low: with e
    // = 0 and k = 255 the byte becomes 254.
    return static_cast<uint8_t>((old * e + k * (255 - e)) >> 8);
}

}  // namespace

GlyphRenderer::GlyphRenderer(platform::Window* window)
    : window(window), glyphBuffer(new uint8_t[kGlyphBufferSize]()) {}

GlyphRenderer::~GlyphRenderer() = default;

int GlyphRenderer::SetFont(int newHeight, int newVertical) {
    // The old font goes first, so a failed call leaves no font, though height and vertical already
    // hold the new values.
    font.reset();
    height = newHeight;
    vertical = newVertical == 1 ? 1 : 0;
    int error = 0;
    font = platform::GetGlyphSource().CreateFont(newHeight, vertical == 1, &error);
    if (!font) {
        char text[32];
        std::snprintf(text, sizeof text, "[%d]", error);
        platform::ShowMessageBox(text, "CreateFont", platform::kMbOk);
        return 0;
    }
    return 1;
}

int16_t GlyphRenderer::DrawGlyph(Image* dst, int x, int y, const char* ch, int colour) {
    return Draw(Variant::Double, dst, x, y, ch, colour);
}
int16_t GlyphRenderer::DrawGlyphSingle(Image* dst, int x, int y, const char* ch, int colour) {
    return Draw(Variant::Single, dst, x, y, ch, colour);
}
int16_t GlyphRenderer::DrawGlyphNoClear(Image* dst, int x, int y, const char* ch, int colour) {
    return Draw(Variant::NoClear, dst, x, y, ch, colour);
}
int16_t GlyphRenderer::DrawGlyphGray4(Image* dst, int x, int y, const char* ch, int colour) {
    return Draw(Variant::Gray4, dst, x, y, ch, colour);
}
int16_t GlyphRenderer::DrawGlyphEdges(Image* dst, int x, int y, const char* ch, int colour) {
    return Draw(Variant::Edges, dst, x, y, ch, colour);
}
int16_t GlyphRenderer::DrawGlyphShadow(Image* dst, int x, int y, const char* ch, int colour) {
    return Draw(Variant::Shadow, dst, x, y, ch, colour);
}
int16_t GlyphRenderer::DrawGlyph24(Image* dst, int x, int y, const char* ch, int colour) {
    return Draw(Variant::Packed24, dst, x, y, ch, colour);
}

int16_t GlyphRenderer::Draw(Variant variant, Image* dst, int x, int y, const char* ch, int colour) {
    if (!ch) return 0;
    const uint8_t first = static_cast<uint8_t>(ch[0]);
    // The ideographic space never reaches the glyph source.
    if (first == 0x81 && static_cast<uint8_t>(ch[1]) == 0x40) return static_cast<int16_t>(height);
    // The second byte is read after a lead byte only, so a one-byte string is not read past its
    // terminator. Bytes 0x82 0xA0 give code 0x82A0.
    const uint32_t code = IsLeadByte(first) ? first * 256u + static_cast<uint8_t>(ch[1]) : first;

    const bool gray4 = variant == Variant::Gray4;
    uint8_t* buffer = glyphBuffer.get();
    if (variant != Variant::NoClear) {
        std::memset(buffer, 0, glyphBufferUsed_);
        glyphBufferUsed_ = 0;
    }
    platform::GlyphMetrics m;
    platform::GlyphResult result = platform::GlyphResult::Failed;
    if (font) {
        result = font->Render(code, gray4 ? platform::GlyphFormat::Gray4 : platform::GlyphFormat::Gray8, buffer,
                              kGlyphBufferSize, m);
    } else {
        // Without a font the advance is estimated from the height: at 24, a two-byte code moves
        // the pen 24 and a one-byte code 12.
        m.cellIncX = code > 0xFF ? height : height / 2;
    }
    // A finished bitmap covers its rows at the glyph pitch; after any other
    // result the font may have written anywhere in the buffer.
    size_t written = kGlyphBufferSize;
    if (result == platform::GlyphResult::Ok && m.blackBoxWidth >= 0 && m.blackBoxWidth <= int(kGlyphBufferSize) &&
        m.blackBoxHeight >= 0) {
        const uint64_t rowsBytes = uint64_t(platform::GlyphPitch(m.blackBoxWidth)) * uint64_t(m.blackBoxHeight);
        if (rowsBytes < kGlyphBufferSize) written = size_t(rowsBytes);
    }
    if (!font) written = 0;
    // NoClear skips the clearing above, so the larger extent is kept and the next clearing draw
    // wipes what both renders left.
    glyphBufferUsed_ = std::max(glyphBufferUsed_, written);
    const int16_t advance = static_cast<int16_t>(variant == Variant::NoClear ? height : m.cellIncX);
    if (result != platform::GlyphResult::Ok || !dst) return advance;
    const int w = m.blackBoxWidth, h = m.blackBoxHeight;
    const size_t glyphPitch = static_cast<size_t>(platform::GlyphPitch(w));
    if (w <= 0 || h <= 0 || glyphPitch * static_cast<size_t>(h) > kGlyphBufferSize) return advance;

    // This marks the whole picture as written, so it comes after the exits for glyphs with nothing
    // to draw.
    uint8_t* pixels = dst->PixelAddress(0, 0);
    if (!pixels) return advance;
    const int64_t width = dst->Width(), rows = dst->Height(), pitch = dst->Pitch();
    // Packed 3-byte pixels: as many whole pixels as a row holds.
    const int64_t columns = variant == Variant::Packed24 ? pitch / 3 : width;
    // Summed in 64 bits, so a far-off pen position cannot wrap round into the picture.
    const int64_t left = static_cast<int64_t>(x) + m.originX;
    // originY counts upward from the baseline: with ascent 20 and originY 15 the bitmap starts 5
    // rows below y.
    const int64_t top = static_cast<int64_t>(y) + Ascent() - m.originY;
    // Split in memory order: blue, green, red.
    const uint32_t k[3] = {static_cast<uint32_t>(colour) & 0xFF, (static_cast<uint32_t>(colour) >> 8) & 0xFF,
                           (static_cast<uint32_t>(colour) >> 16) & 0xFF};
    // A second pass squares the kept weight: at e = 128 about a quarter of the old value remains
    // instead of half.
    const int passes = variant == Variant::Double || variant == Variant::NoClear ? 2 : 1;

    for (int r = 0; r < h; ++r) {
        const int64_t py = top + r;
        if (py < 0 || py >= rows) continue;
        const uint8_t* levels = buffer + static_cast<size_t>(r) * glyphPitch;
        uint8_t* row = pixels + py * pitch;
        for (int c = 0; c < w; ++c) {
            const uint32_t v = levels[c];
            // Level 0 has to be skipped: its weight, 256, would be masked to 0 and paint the full
            // colour.
            if (v == 0) continue;
            const int64_t px = left + c;
            if (px < 0 || px >= columns) continue;
            uint32_t e;
            switch (variant) {
                case Variant::Gray4:
                    // Level 8 keeps e = 128, and level 16 gives 0, the full colour.
                    e = (256 - 16 * v) & 0xFF;
                    break;
                case Variant::Edges:
                    // From level 64 on the pixel belongs to the body, which this variant leaves
                    // out.
                    if (v >= 64) continue;
                    e = (256 - 4 * v) & 0xFF;
                    break;
                case Variant::Packed24:
                    if (v <= 1) continue;
                    e = (256 - 4 * v) & 0xFF;
                    break;
                default:
                    // Level 16 gives e = 192, keeping about three quarters of the old value; level
                    // 64 gives 0.
                    e = (256 - 4 * v) & 0xFF;
                    break;
            }
            if (variant == Variant::Packed24) {
                uint8_t* p = row + px * 3;
                for (int i = 0; i < 3; ++i) p[i] = Mix(p[i], k[i], e);
                continue;
            }
            // The shadow goes down before the glyph's later pixels, so a covered neighbour blends
            // its own colour over it. In the last column or row it is dropped.
            if (variant == Variant::Shadow && px + 1 < width && py + 1 < rows) {
                uint8_t* s = pixels + (py + 1) * pitch + (px + 1) * 4;
                for (int i = 0; i < 4; ++i) s[i] = Mix(s[i], 31, e);
            }
            uint8_t* p = row + px * 4;
            for (int pass = 0; pass < passes; ++pass) {
                for (int i = 0; i < 3; ++i) p[i] = Mix(p[i], k[i], e);
                if (!gray4) p[3] = Mix(p[3], 255, e);
            }
        }
    }
    return advance;
}
