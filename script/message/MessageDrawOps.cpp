/*
 * Forwards glyph and blend calls to the global renderer and blend object, guarding against either
 * being absent. Blends are dropped when a picture cannot be drawn on or read from, while glyph
 * calls still return an advance so that layout can continue. SetMessageFont changes state shared
 * by all later glyph calls, so it must come before the drawing that relies on it.
 */
#include "script/message/MessageDrawOps.h"

#include "graphics/BlendOps.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/Trig.h"

namespace {
// A picture without width or height counts as missing, just like a null one.
bool Drawable(const Image* img) { return img != nullptr && img->Width() > 0 && img->Height() > 0; }
}  // namespace

int DrawMessageGlyph(Image* dst, int x, int y, const char* ch, int colour) {
    if (!gGlyphRenderer) return 0;
    // The null target keeps the renderer as the source of the advance, so the caller's pen moves
    // by the renderer's own measure.
    if (!Drawable(dst)) return gGlyphRenderer->DrawGlyph(nullptr, x, y, ch, colour);
    int advance = gGlyphRenderer->DrawGlyph(dst, x, y, ch, colour);
    gGlyphRenderer->DrawGlyph(dst, x, y, ch, colour);
    return advance;
}

int DrawMessageGlyphOnce(Image* dst, int x, int y, const char* ch, int colour) {
    if (!gGlyphRenderer) return 0;
    return gGlyphRenderer->DrawGlyph(Drawable(dst) ? dst : nullptr, x, y, ch, colour);
}

int DrawMessageGlyphNoClear(Image* dst, int x, int y, const char* ch, int colour) {
    if (!gGlyphRenderer) return 0;
    // Without a target the step is one font height, taken from the renderer without calling it.
    if (!Drawable(dst)) return gGlyphRenderer->height;
    return gGlyphRenderer->DrawGlyphNoClear(dst, x, y, ch, colour);
}

void SetMessageFont(int height, int vertical) {
    if (gGlyphRenderer) gGlyphRenderer->SetFont(height, vertical);
}

int MessageFontHeight() { return gGlyphRenderer ? gGlyphRenderer->height : 0; }

void AddAlphaCell(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    if (gBlendOps && Drawable(dst) && Drawable(src)) gBlendOps->AddAlpha(dst, dx, dy, src, sx, sy, w, h, level);
}

void AddAlphaStretchedCell(Image* dst, int dx, int dy, int dw, int dh, Image* src, int sx, int sy, int w, int h,
                           int level) {
    if (gBlendOps && Drawable(dst) && Drawable(src))
        gBlendOps->AddAlphaStretched(dst, dx, dy, dw, dh, src, sx, sy, w, h, level);
}

void AlphaOverCell(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h) {
    if (gBlendOps && Drawable(dst) && Drawable(src)) gBlendOps->AlphaOver(dst, dx, dy, src, sx, sy, w, h, 255);
}

double MessageSin(int degrees) { return LookupSin(degrees); }
