#pragma once
// The blit functions the rest of the program draws with. Rectangles are
// (x, y, width, height); the source rectangle is (sx, sy, sx + w, sy + h).
// A source rectangle that reaches outside its image draws nothing; a null
// image draws nothing. Every function returns true.
//
// Levels are taken as their low 16 bits (65536 acts as 0); level 0 draws
// nothing.

struct Rect32;
class Image;

// Opaque copy, one to one.
bool Blit(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h);
// Opaque copy of the rectangle stretched to dw x dh.
bool BlitStretch(Image* dst, int dx, int dy, int dw, int dh, Image* src, int sx, int sy, int w, int h);
// Blend by the source's alpha, one to one.
bool BlitAlpha(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h);
// Constant fade of the rectangle stretched to dw x dh: level 1-255 weighs the
// source by level and the destination by 255 - level; 256 and more copy.
bool BlitFade(Image* dst, int dx, int dy, int dw, int dh, Image* src, int ignored, int sx, int sy, int w, int h,
              int level);
// Alpha blend scaled by the level (1-254), one to one; 255 and more: BlitAlpha.
bool BlitAlphaFade(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
// As BlitAlphaFade, with the rectangle stretched to dw x dh in both cases.
bool BlitAlphaFadeStretch(Image* dst, int dx, int dy, int dw, int dh, Image* src, int sx, int sy, int w, int h,
                          int level);
// When base is given it is copied to (dx, dy) of dst first; then dst's own
// rectangle and src's are crossfaded into dst (Image::CrossFade with a = dst).
bool CrossFadeImages(Image* dst, int dx, int dy, Image* src, Image* base, int sx, int sy, int w, int h, int level);
// Blue, green and red become 255 minus the source byte, alpha 0.
bool BlitNegative(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h);
// Every byte, alpha included, becomes source byte x level >> 8 (level 0-256).
bool BlitBrightness(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
// The colour filters of the screen-effect mode: draws nothing.
bool BlitFilterStub(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h);

// What Image::CrossFade does, with dst as the image receiving the result.
bool CrossFadeInto(Image* dst, Image* a, int dx, int dy, Image* b, int sx, int sy, int w, int h, int level);

// Blit and BlitAlphaFade drawn only over the part of dst inside clip (null:
// all of dst), for redrawing one area of a picture: each pixel inside clip
// becomes what the whole blit writes there, every other pixel stays, and a
// blit that draws nothing as a whole (a source rectangle reaching outside
// its image) draws nothing here either.
bool BlitClipped(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, const Rect32* clip);
bool BlitAlphaFadeClipped(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level,
                          const Rect32* clip);
