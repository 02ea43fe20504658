#pragma once
// BlendOps: the per-pixel blend and filter loops the blit kernels do not
// offer: saturating additive light, multiply, screen, overlay, alpha-over
// onto pictures with their own alpha, dodge and box blurs.
//
// Formulas apply to blue, green and red separately (s source byte, d
// destination byte, a source alpha, L level); products are shifted right by
// 8 and sums limited to 255. Coordinates and sizes are taken as 16-bit
// signed values, the level as 16-bit unsigned. Level 0 draws nothing and
// returns false; where a routine has a copy case, a level above 255 copies
// the block opaquely with Blit instead.
//
// Every routine draws only the part of its rectangles that lies inside both
// images. The stretched routines also stay inside the 800 x 600 screen, and
// AlphaOver's width inside 800 columns, as the screens expect.

class Image;

class BlendOps {
public:
    // Source pixels with a = 0 are skipped; d = min(255, d + (((s a) >> 8) L >> 8)),
    // dst alpha 0 where drawn. No upper limit on L.
    bool AddAlpha(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // The source block stretched to dstW x dstH; d = min(255, d + s); dst
    // alpha 0 and the alpha of each source pixel read set to 0.
    bool AddStretched(Image* dst, int dx, int dy, int dstW, int dstH, Image* src, int sx, int sy, int srcW,
                      int srcH, int level);
    // AddAlpha on the stretched source.
    bool AddAlphaStretched(Image* dst, int dx, int dy, int dstW, int dstH, Image* src, int sx, int sy, int srcW,
                           int srcH, int level);
    // d = (((s d) >> 8) L >> 8) + ((d (255 - L)) >> 8); alpha unchanged.
    bool Multiply(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // Two sources at the same place: d = min(255, d + ((a L) >> 8) + ((b L) >> 8));
    // alpha unchanged; above 255 copies a.
    bool AddTwoScaled(Image* dst, int dx, int dy, Image* a, Image* b, int sx, int sy, int w, int h, int level);
    // Source pixels with a = 0 skipped; d = 255 - (((255 - d)(255 - s)) >> 8)
    // at every level 1-255; dst alpha 0 where drawn.
    bool ScreenMasked(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // Source pixels with a = 0 skipped; a destination with any zero colour
    // channel takes the source colour and alpha a; otherwise
    // d = (d (256 - a) + s a) >> 8 with alpha 255. The level is ignored;
    // always true.
    bool AlphaOver(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int ignored);

    // d = min(255, d + ((s L) >> 8)); dst and source alpha 0.
    bool AddScaled(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // d = min(255, d + s); dst and source alpha 0.
    bool Add(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // Multiply weighted by the source alpha, then by the level; no copy case.
    bool MultiplyAlpha(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // d = 255 when s = 255, else min(255, d 255 / (255 - s)); dst and source alpha 0.
    bool Dodge(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // Dodge of the source pixels with a != 0; dst alpha 0 where drawn.
    bool DodgeMasked(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // d = 255 - (((255 - d)(255 - s)) >> 8); dst and source alpha 0.
    bool Screen(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // d < 128: 2 d s / 255; else 255 - 2 (255 - d)(255 - s) / 255; alpha unchanged.
    bool Overlay(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // Opaque copy of the block, all four bytes.
    bool Copy(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h);
    // Box blur of L samples along the row, taken alternately left and right
    // of the pixel (offsets 0, 0, 1, 1, 2, 2 ...); the pixel stands in for
    // samples outside the source block. dst and source alpha 0.
    bool BlurHorizontal(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // The same along the column.
    bool BlurVertical(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // L pairs of samples k rows above and below the pixel (k = 0 .. L - 1),
    // each pair counted twice, divided by 4 L. dst and source alpha 0.
    bool BlurVerticalSymmetric(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level);
    // The stretched stepping with linear interpolation between neighbouring
    // source pixels, blended by (interpolated a x L) >> 8.
    bool BlendStretchedSmooth(Image* dst, int dx, int dy, int dstW, int dstH, Image* src, int sx, int sy, int srcW,
                              int srcH, int level);
};

// The one instance, made and deleted by SceneEngine.
extern BlendOps* gBlendOps;
