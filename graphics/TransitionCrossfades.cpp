// Crossfade transitions: 0, 4, 37, 68 and 73.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/Transition.h"
#include "graphics/TransitionInternal.h"

#include <cstring>

using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;
using transition::Span;
using transition::ToByte;

// Progress below 0 draws nothing and 256 or more copies next unmixed; both return 1. CrossFade
// therefore receives weights from 0 to 255 only, and those steps return 0.
int TransitionCrossfade(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                        int p, int) {
    if (p < 0) return 1;
    if (p >= 256) {
        Blit(dst, x, y, next, sx, sy, w, h);
        return 1;
    }
    dst->CrossFade(current, x, y, next, sx, sy, w, h, p, 0);
    return 0;
}

namespace {

// Rows q, q + 2, ... of the rectangle, q being next's interlace phase; each
// pixel's colour bytes go through `blend`.
template <typename Blend>
void BlendInterlacedRows(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                         Blend blend) {
    const int phase = next->interlacePhase & 1;
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    // A null current is allowed and gives blend 0 as its third argument; a current without
    // readable pixels stops the drawing instead.
    if (d && n && (current == nullptr || c)) {
        Span cols{0, w};
        // The spans hold offsets into the rectangle, so one offset serves dst and current from x
        // and next from sx.
        cols.Within(x, d.width).Within(sx, n.width);
        if (current != nullptr) cols.Within(x, c.width);
        Span rows{0, h};
        rows.Within(y, d.height).Within(sy, n.height);
        if (current != nullptr) rows.Within(y, c.height);
        // The first row whose parity matches the phase: with rows.lo = 3, phase 0 gives 3 + 1 = 4
        // and phase 1 gives 3 + 0 = 3. Parity counts from the rectangle's top, so clipping does
        // not shift the pattern.
        int64_t first = rows.lo + ((rows.lo - phase) & 1);
        for (int64_t r = first; r < rows.hi && !cols.Empty(); r += 2) {
            uint8_t* dp = d.At(x + cols.lo, y + r);
            const uint8_t* np = n.At(sx + cols.lo, sy + r);
            const uint8_t* cp = current != nullptr ? c.At(x + cols.lo, y + r) : nullptr;
            for (int64_t i = cols.lo; i < cols.hi; ++i, dp += 4, np += 4) {
                for (int k = 0; k < 3; ++k) dp[k] = blend(dp[k], np[k], cp != nullptr ? cp[k] : 0);
                if (cp != nullptr) cp += 4;
            }
        }
    }
}

// The interlaced effects flip next's phase after every call, so successive
// frames alternate the rows they draw.
void FlipPhase(Image* next) { next->interlacePhase = (next->interlacePhase & 1) ^ 1; }

// The interlaced effects' opening: nothing at progress 0 or below, next's
// rectangle at 256 or above; either ends the step, and the phase flips.
bool InterlacedStepEnds(Image* dst, Image* next, int x, int y, int sx, int sy, int w, int h, int p) {
    if (p > 0 && p < 256) return false;
    if (p >= 256) Blit(dst, x, y, next, sx, sy, w, h);
    // The phase flips even when nothing was drawn. Callers return at once on true, because a
    // second flip would cancel this one.
    FlipPhase(next);
    return true;
}

}  // namespace

int TransitionInterlaceBlend(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p,
                             int) {
    if (InterlacedStepEnds(dst, next, x, y, sx, sy, w, h, p)) return 0;
    uint8_t t[256];
    for (int v = 0; v < 256; ++v) t[v] = ToByte((v * p) >> 8);
    // The old picture is dst itself, so repeated calls compound. With p = 64, d = 200 and n = 100
    // the result is 200 + 25 - 50 = 175.
    BlendInterlacedRows(dst, next, nullptr, x, y, sx, sy, w, h,
                        [&](uint8_t d, uint8_t n, uint8_t) { return ToByte(d + t[n] - t[d]); });
    // The flip has to follow the drawing, which reads the phase from next.
    FlipPhase(next);
    return 0;
}

int TransitionNegativeInterlace(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w,
                                int h, int p, int) {
    if (InterlacedStepEnds(dst, next, x, y, sx, sy, w, h, p)) return 0;
    uint8_t tn[256], tc[256];
    for (int v = 0; v < 256; ++v) {
        tn[v] = ToByte((v * p) >> 8);
        tc[v] = ToByte((v * (256 - p)) >> 8);
    }
    // Here next enters inverted: p = 64, n = 55 and c = 100 give tn[200] + tc[100] = 50 + 75 =
    // 125. Its true colours appear only with the plain copy at 256.
    BlendInterlacedRows(dst, next, current, x, y, sx, sy, w, h,
                        [&](uint8_t, uint8_t n, uint8_t c) { return ToByte(tn[255 - n] + tc[c]); });
    FlipPhase(next);
    return 0;
}

int TransitionTableCrossfade(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                             int p, int) {
    if (p <= 0) return 0;
    // 256 reproduces next exactly; larger progress values stay there.
    if (p > 256) p = 256;
    uint8_t tn[256], tc[256];
    for (int v = 0; v < 256; ++v) {
        // The weights add up to 256 and both products round down, so the sum of two entries stays
        // within 255.
        tn[v] = ToByte((v * p) >> 8);
        tc[v] = ToByte((v * (256 - p)) >> 8);
    }
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    if (!d || !n || (current != nullptr && !c)) return 0;
    Span cols{0, w}, rows{0, h};
    cols.Within(x, d.width).Within(sx, n.width);
    rows.Within(y, d.height).Within(sy, n.height);
    if (current != nullptr) {
        cols.Within(x, c.width);
        rows.Within(y, c.height);
    }
    if (cols.Empty()) return 0;
    for (int64_t j = rows.lo; j < rows.hi; ++j) {
        uint8_t* dp = d.At(x + cols.lo, y + j);
        const uint8_t* np = n.At(sx + cols.lo, sy + j);
        // Without current, dst's old pixels take its place; op then moves in step with dp, and
        // each byte is read before it is overwritten.
        const uint8_t* op = current != nullptr ? c.At(x + cols.lo, y + j) : dp;
        for (int64_t i = cols.lo; i < cols.hi; ++i, dp += 4, np += 4, op += 4) {
            for (int k = 0; k < 3; ++k) dp[k] = ToByte(tn[np[k]] + tc[op[k]]);
        }
    }
    return 0;
}

int TransitionFadeThroughGrey(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                              int) {
    PixelRows d = PixelsOf(dst);
    SourceRows n = SourcePixelsOf(next), c = SourcePixelsOf(current);
    if (!d || !n || !c) return 0;
    // While p goes from 0 to 255, r runs from 0 to 254 twice, once per half of the fade: p = 32
    // gives 64, p = 192 gives 384 - 256 = 128.
    const int64_t r = (2 * int64_t(p)) % 256;
    Span cols{0, w}, rows{0, h};
    // The source offsets are ignored: next is read at the same x and y as dst.
    cols.Within(x, d.width).Within(x, n.width).Within(x, c.width);
    rows.Within(y, d.height).Within(y, n.height).Within(y, c.height);
    if (cols.Empty()) return 0;
    for (int64_t j = rows.lo; j < rows.hi; ++j) {
        uint8_t* dp = d.At(x + cols.lo, y + j);
        const uint8_t* np = n.At(x + cols.lo, y + j);
        const uint8_t* cp = c.At(x + cols.lo, y + j);
        for (int64_t i = cols.lo; i < cols.hi; ++i, dp += 4, np += 4, cp += 4) {
            const int g = (int(np[0]) + np[1] + np[2]) / 3;
            uint32_t out;
            std::memcpy(&out, dp, 4);
            out &= 0xFF000000u;
            for (int k = 0; k < 3; ++k) {
                // The first half moves current to next's grey, the second moves that grey to
                // next's colours. p = 32, c = 200, g = 100 gives 200 - 25 = 175; p = 192, g = 100,
                // n = 200 gives 100 + 50 = 150.
                const int v = p < 128 ? cp[k] + (((g - cp[k]) * int(r)) >> 8) : g + (((np[k] - g) * int(r)) >> 8);
                out |= uint32_t(v & 0xFF) << (8 * k);
            }
            std::memcpy(dp, &out, 4);
        }
    }
    return 0;
}
