#pragma once
// GlyphRenderer: draws one character of code page 932 text at a time as
// anti-aliased pixels into a 32-bit Image. Callers lay out their text
// themselves and move their pen by the advance each draw returns.
//
// Every draw takes the top-left corner (x, y) of the character's cell, a
// pointer to the character inside the caller's text (one or two bytes are
// read) and a colour 0x00RRGGBB. Pixels outside the destination are never
// written. A character that cannot be rendered, or whose bitmap does not fit
// the glyph buffer, draws nothing and still returns its advance. The
// ideographic space (0x81 0x40) draws nothing and returns the height.

#include <cstdint>
#include <memory>

#include "platform/Glyph.h"

namespace platform {
class Window;
}
class Image;

class GlyphRenderer {
public:
    static constexpr size_t kGlyphBufferSize = 65536;

    explicit GlyphRenderer(platform::Window* window);
    ~GlyphRenderer();
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    // Creates the text font, height pixels high; vertical = 1 selects
    // vertical text, any other value horizontal text. Nonzero on success; on
    // failure a message box "[error]" with the caption "CreateFont" and no
    // font (drawing then draws nothing).
    int SetFont(int height, int vertical);

    // Gray-8, two blends per covered pixel, alpha toward 255; the glyph's
    // advance. The common one.
    int16_t DrawGlyph(Image* dst, int x, int y, const char* ch, int colour);
    // As DrawGlyph with one blend.
    int16_t DrawGlyphSingle(Image* dst, int x, int y, const char* ch, int colour);
    // As DrawGlyph, returning the height whatever the glyph: the step of
    // vertical text and of whole cells.
    int16_t DrawGlyphNoClear(Image* dst, int x, int y, const char* ch, int colour);
    // Gray-4, one blend, the alpha byte kept.
    int16_t DrawGlyphGray4(Image* dst, int x, int y, const char* ch, int colour);
    // One blend of the partly covered pixels only: the fringe without the body.
    int16_t DrawGlyphEdges(Image* dst, int x, int y, const char* ch, int colour);
    // One blend, after pulling the pixel one down and right toward grey 31.
    int16_t DrawGlyphShadow(Image* dst, int x, int y, const char* ch, int colour);
    // Blue, green and red only, into rows read as packed 3-byte pixels, with
    // the gray-8 weights of DrawGlyph; levels 0 and 1 are skipped.
    int16_t DrawGlyph24(Image* dst, int x, int y, const char* ch, int colour);

    // The current font's ascent (cell top to baseline), 0 without a font.
    int Ascent() const { return font ? font->Ascent() : 0; }

    // Fields.
    std::unique_ptr<platform::GlyphFont> font;  // null before SetFont or after a failed one
    int32_t height = 0;                         // the last SetFont's height
    int32_t vertical = 0;
    platform::Window* window = nullptr;
    std::unique_ptr<uint8_t[]> glyphBuffer;     // kGlyphBufferSize bytes, one glyph at a time

private:
    enum class Variant { Double, Single, NoClear, Gray4, Edges, Shadow, Packed24 };
    // How many leading bytes of glyphBuffer a render may have left non-zero
    // since it was last cleared: clearing only those gives the same buffer
    // as clearing it whole.
    size_t glyphBufferUsed_ = 0;
    int16_t Draw(Variant variant, Image* dst, int x, int y, const char* ch, int colour);
};

extern GlyphRenderer* gGlyphRenderer;
