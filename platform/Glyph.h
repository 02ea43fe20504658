#pragma once
// The glyph service: anti-aliased bitmaps of single characters of code page
// 932 text, with the metrics a text layout needs.
//
// The real source renders with FreeType from a Japanese font found through
// fontconfig. The em square is the font height in pixels, so a full-width
// character advances by the height and a half-width one by half of it.
// Vertical fonts draw full-width characters upright in their vertical
// alternate forms (HarfBuzz, top to bottom) and turn half-width characters by
// 90 degrees clockwise, each inside the same square cell.
//
// Tests can install a source of their own (see GlyphFake.h); the real one
// needs no display, so it also serves the headless back-end.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Bitmap formats: one byte per pixel, rows top to bottom, each row padded to
// a multiple of four bytes. Gray8 has 65 levels (0-64), Gray4 17 (0-16).
enum class GlyphFormat { Gray8, Gray4 };

// Row pitch of a glyph bitmap of the given black-box width.
constexpr int GlyphPitch(int width) { return (width + 3) & ~3; }

// Coverage 0-255 to a level of 0..levels-1 (65 for gray-8, 17 for gray-4).
constexpr uint8_t CoverageToLevel(uint8_t coverage, GlyphFormat format) {
    int top = format == GlyphFormat::Gray8 ? 64 : 16;
    return static_cast<uint8_t>((coverage * top + 127) / 255);
}

struct GlyphMetrics {
    int blackBoxWidth = 0;   // 0 for a glyph without ink (a space)
    int blackBoxHeight = 0;
    int originX = 0;         // pen to the black box's left column
    int originY = 0;         // baseline up to the black box's top row
    int cellIncX = 0;        // the pen's advance
};

enum class GlyphResult {
    Ok,        // bitmap and metrics written
    TooLarge,  // metrics written; the bitmap does not fit the buffer
    Failed,    // the character cannot be rendered; cellIncX holds a fallback advance
};

class GlyphFont {
public:
    virtual ~GlyphFont() = default;
    virtual int Height() const = 0;
    // Cell top to baseline in pixels.
    virtual int Ascent() const = 0;
    // code: lead byte x 256 + trail byte for a double-byte character, else
    // the single byte. Writes the bitmap into buffer (bufferSize bytes) with
    // the pitch GlyphPitch(blackBoxWidth).
    virtual GlyphResult Render(uint32_t code, GlyphFormat format, uint8_t* buffer, size_t bufferSize,
                               GlyphMetrics& metrics) = 0;
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    // A font whose cell is height pixels high and height / 2 wide for a
    // half-width character. Null on failure, with a nonzero error number in
    // *error.
    virtual std::unique_ptr<GlyphFont> CreateFont(int height, bool vertical, int* error) = 0;
};

// The installed source; the FreeType one unless a test installed another.
GlyphSource& GetGlyphSource();
// Installs a source (not owned); null puts the FreeType one back.
void SetGlyphSource(GlyphSource* source);

// The FreeType source keeps every glyph it renders, by font height,
// direction, format and character, so that a character drawn again costs a
// copy of its bitmap (the cache is bounded and starts again empty when
// full). Turning it off (benchmarks and tests compare the two) also empties
// it.
void SetGlyphCacheEnabled(bool enabled);

// The bound of the cache's bitmaps in bytes: a glyph whose bitmap alone is
// larger is rendered every time and never kept.
inline constexpr size_t kGlyphCacheLimitBytes = size_t(8) << 20;
// The bytes of the bitmaps the cache holds now, at most the bound.
size_t GlyphCacheBytes();

}  // namespace platform
