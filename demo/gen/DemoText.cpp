/*
 * Draws code page 932 text into a canvas one character at a time. Drawing and measuring share the
 * same byte walk and the same advance per cell, so a width measured first can centre the text
 * drawn after it. Each call makes its own font and frees it on return.
 */
#include "DemoText.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/Glyph.h"
#include "platform/TextCodec.h"

namespace demo {

namespace {

// Each character of the text in turn: a double-byte one as lead x 256 + trail.
template <class F>
void ForEachCode(std::string_view text, F f) {
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Bytes 0xA1 to 0xDF are single characters, not leads: 0x82 0xA0 becomes 0x82A0, while
        // 0xB1 stays 0xB1.
        bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        // A lead as the last byte is passed on alone, so nothing is read past the end.
        if (lead && i + 1 < text.size()) {
            f(uint32_t(c) << 8 | static_cast<unsigned char>(text[i + 1]));
            ++i;
        } else {
            f(uint32_t(c));
        }
    }
}

std::unique_ptr<platform::GlyphFont> MakeFont(int height) {
    int error = 0;
    return platform::GetGlyphSource().CreateFont(height, false, &error);
}

}  // namespace

int TextWidth(std::string_view cp932, int height) {
    std::unique_ptr<platform::GlyphFont> font = MakeFont(height);
    if (!font) return 0;
    int width = 0;
    std::vector<uint8_t> buffer(size_t(height) * 4 * height);
    ForEachCode(cp932, [&](uint32_t code) {
        platform::GlyphMetrics m;
        font->Render(code, platform::GlyphFormat::Gray8, buffer.data(), buffer.size(), m);
        width += m.cellIncX;
    });
    return width;
}

bool DrawText(Canvas& canvas, int x, int y, std::string_view cp932, int height, uint32_t colour) {
    std::unique_ptr<platform::GlyphFont> font = MakeFont(height);
    if (!font) return false;
    std::vector<uint8_t> buffer(size_t(height) * 4 * height);
    int pen = x;
    // y is the top of the cell; originY counts upward from the baseline and is therefore
    // subtracted below.
    const int baseline = y + font->Ascent();
    ForEachCode(cp932, [&](uint32_t code) {
        platform::GlyphMetrics m;
        if (font->Render(code, platform::GlyphFormat::Gray8, buffer.data(), buffer.size(), m) ==
            platform::GlyphResult::Ok) {
            const int pitch = platform::GlyphPitch(m.blackBoxWidth);
            for (int j = 0; j < m.blackBoxHeight; ++j)
                for (int i = 0; i < m.blackBoxWidth; ++i) {
                    int level = buffer[size_t(j) * pitch + i];  // 0..64
                    if (level == 0) continue;
                    int px = pen + m.originX + i, py = baseline - m.originY + j;
                    if (px < 0 || py < 0 || px >= canvas.width || py >= canvas.height) continue;
                    uint32_t& d = canvas.pixels[size_t(py) * canvas.width + px];
                    // Alpha-over of the coloured glyph onto the canvas pixel.
                    const uint32_t a = uint32_t(level) * 255 / 64;
                    // Level 64 gives a = 255 and level 32 gives 127; at 127 a channel of 255 over
                    // 0 comes out as 127.
                    uint32_t out = 0;
                    for (int shift = 0; shift <= 16; shift += 8) {
                        uint32_t s = colour >> shift & 0xFF, t = d >> shift & 0xFF;
                        out |= ((s * a + t * (255 - a)) / 255) << shift;
                    }
                    uint32_t da = d >> 24;
                    // The greater alpha stays: an opaque picture remains opaque, a clear canvas
                    // takes the glyph's coverage. The colour's own top byte is not used.
                    out |= std::max(da, a) << 24;
                    d = out;
                }
        }
        // Outside the Ok branch, so a character without a bitmap still advances the pen, as it
        // does in TextWidth.
        pen += m.cellIncX;
    });
    return true;
}

bool DrawTextCentred(Canvas& canvas, int x, int y, int w, int h, std::string_view cp932, int height,
                     uint32_t colour) {
    int width = TextWidth(cp932, height);
    // A 60 wide text in a 100 wide box starts 20 in; a 140 wide one starts 20 before it and
    // overhangs both sides.
    return DrawText(canvas, x + (w - width) / 2, y + (h - height) / 2, cp932, height, colour);
}

std::string Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }

bool DrawVertical(Canvas& c, int x, int y, const char* utf8, int height, uint32_t colour) {
    const std::string text = Sj(utf8);
    bool ok = true;
    for (size_t i = 0; i < text.size();) {
        const size_t n = (static_cast<uint8_t>(text[i]) & 0x80) ? 2 : 1;
        // Moving left by half the height centres a square cell: height 28 at x 100 starts at 86.
        ok &= DrawText(c, x - height / 2, y, text.substr(i, n), height, colour);
        y += height;
        i += n;
    }
    return ok;
}

}  // namespace demo
