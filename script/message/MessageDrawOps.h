#pragma once
// The glyph and blend calls of the message window, in one place.

class Image;

// Draws the character at ch twice in colour at (x, y) of dst; the advance of
// the first drawing. NoClear steps by whole cells (vertical text).
int DrawMessageGlyph(Image* dst, int x, int y, const char* ch, int colour);
int DrawMessageGlyphOnce(Image* dst, int x, int y, const char* ch, int colour);
int DrawMessageGlyphNoClear(Image* dst, int x, int y, const char* ch, int colour);
// GlyphRenderer::SetFont, and the renderer's current height.
void SetMessageFont(int height, int vertical);
int MessageFontHeight();

// BlendOps::AddAlpha, AddAlphaStretched and AlphaOver; nothing for a null picture.
void AddAlphaCell(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
void AddAlphaStretchedCell(Image* dst, int dx, int dy, int dw, int dh, Image* src, int sx, int sy, int w, int h,
                           int level);
void AlphaOverCell(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h);

// The sine of whole degrees (0-179, taken modulo 180).
double MessageSin(int degrees);
