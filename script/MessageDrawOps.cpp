#include "script/MessageDrawOps.h"

#include "graphics/Trig.h"

// Until the glyph renderer and the blend object are linked in, these draw
// nothing and advance by the cell sizes of a 24-pixel font.
namespace {
int gFontHeight = 24;
}

int DrawMessageGlyph(Image* dst, int x, int y, const char* ch, int colour) {
    return (static_cast<unsigned char>(ch[0]) >= 0x80) ? gFontHeight : gFontHeight / 2;
}
int DrawMessageGlyphNoClear(Image* dst, int x, int y, const char* ch, int colour) { return gFontHeight; }
void SetMessageFont(int height, int vertical) { gFontHeight = height; }
int MessageFontHeight() { return gFontHeight; }
void AddAlphaCell(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {}
void AddAlphaStretchedCell(Image* dst, int dx, int dy, int dw, int dh, Image* src, int sx, int sy, int w, int h,
                           int level) {}
void AlphaOverCell(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h) {}
double MessageSin(int degrees) { return LookupSin(degrees); }
