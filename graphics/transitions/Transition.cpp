/*
 * Runs one frame of a numbered transition and holds the pixel helpers offered to the effects.
 * RunTransition rejects unusable arguments, brings the numbers into range and calls the effect
 * through a table indexed by transition number. The helpers turn images into row views that test
 * false when there is nothing to draw on, settle a step's two ends, and fade a block in over a
 * base picture. Nothing here keeps state between calls, so a frame depends on its arguments and on
 * what the images already hold.
 */
#include "graphics/transitions/Transition.h"

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/transitions/TransitionInternal.h"

#include <cstring>

namespace transition {

namespace {

// One template serves both writable and read-only rows: Byte takes its constness from the pointer
// passed in.
template <typename Byte>
Rows<Byte> RowsAt(Byte* base, const Image* image) {
    Rows<Byte> rows;
    const int w = image->Width(), h = image->Height();
    // The default view returned here is what callers detect with !rows, so no effect computes an
    // address from a null base or an empty image.
    if (base == nullptr || w <= 0 || h <= 0) return rows;
    rows.base = base;
    rows.width = w;
    rows.height = h;
    rows.pitch = image->Pitch();
    return rows;
}

}  // namespace

PixelRows PixelsOf(Image* image) {
    if (image == nullptr) return {};
    return RowsAt(image->PixelAddress(0, 0), image);
}

SourceRows SourcePixelsOf(const Image* image) {
    if (image == nullptr) return {};
    return RowsAt(image->ReadPixelAddress(0, 0), image);
}

// Returns true when the frame needs no more work: at p <= 0 dst is left as it is, and from p =
// done on the whole rectangle of next is copied. With done = 200, p = 199 returns false and the
// caller draws the step itself.
bool StepEndsAtOnce(Image* dst, Image* next, int x, int y, int w, int h, int p, int done) {
    if (p <= 0) return true;
    if (p < done) return false;
    Blit(dst, x, y, next, x, y, w, h);
    return true;
}

void CrossFadeWithBase(Image* dst, int dx, int dy, Image* src, Image* base, int sx, int sy, int w, int h,
                       int level) {
    // The base goes down first because the fade blends over what dst holds; with a null base, that
    // is dst's earlier content.
    if (base != nullptr) Blit(dst, dx, dy, base, sx, sy, w, h);
    // The level wraps to 16 bits before it is tested: 65536 becomes 0 and stops after the base,
    // while -1 becomes 65535 and skips the self-copy.
    level &= 0xFFFF;
    if (level == 0) return;
    if (level < 256) {
        // The copy of dst's block onto itself, clipped as a blit is: the
        // destination to the image, and nothing when the (remaining) source
        // reaches outside it.
        PixelRows d = PixelsOf(dst);
        // This return also skips the fade below, unlike a source block that falls outside dst,
        // which cancels just the self-copy.
        if (!d || w <= 0 || h <= 0) return;
        int64_t left = std::max<int64_t>(dx, 0), right = std::min<int64_t>(int64_t(dx) + w, d.width);
        int64_t top = std::max<int64_t>(dy, 0), bottom = std::min<int64_t>(int64_t(dy) + h, d.height);
        if (left < right && top < bottom) {
            // The source start moves by as much as the destination was cut. With dx = -10, sx = 5
            // and w = 100, left is 0, srcLeft is 15 and 90 columns remain.
            int64_t srcLeft = sx + (left - dx), srcTop = sy + (top - dy);
            int64_t cols = right - left, rowsCount = bottom - top;
            if (srcLeft >= 0 && srcTop >= 0 && srcLeft + cols <= d.width && srcTop + rowsCount <= d.height) {
                // Row by row with memmove, the rows taken in the order that
                // reads each source row before a destination row covers it:
                // the same as copying the whole block out and back.
                const size_t bytes = static_cast<size_t>(cols * 4);
                // Moving down by one row from srcTop = 0, a top-first pass would overwrite row 1
                // before it was read for row 2. Overlap within a single row is left to memmove.
                if (top > srcTop) {
                    for (int64_t r = rowsCount - 1; r >= 0; --r) std::memmove(d.At(left, top + r), d.At(srcLeft, srcTop + r), bytes);
                } else {
                    for (int64_t r = 0; r < rowsCount; ++r) std::memmove(d.At(left, top + r), d.At(srcLeft, srcTop + r), bytes);
                }
            }
        }
    }
    BlitFade(dst, dx, dy, w, h, src, 0, sx, sy, w, h, level);
}

}  // namespace transition

// An entry's position is its transition number, so inserting or reordering entries renumbers the
// effects. Too few entries would still compile and leave null pointers at the end, which
// RunTransition would call.
const TransitionEffect TransitionEffectTable[kTransitionCount] = {
    TransitionCrossfade,            // 0
    TransitionIris,                 // 1
    TransitionRowJitterSettle,      // 2
    TransitionRowJitterGrow,        // 3
    TransitionInterlaceBlend,       // 4
    TransitionBlindsLeftToRight,    // 5
    TransitionBlindsRightToLeft,    // 6
    TransitionBlindsTopToBottom,    // 7
    TransitionBlindsBottomToTop,    // 8
    TransitionSplitOpenVertical,    // 9
    TransitionSplitCloseVertical,   // 10
    TransitionSplitOpenHorizontal,  // 11
    TransitionSplitCloseHorizontal, // 12
    TransitionBoxOpen,              // 13
    TransitionBoxFromCorner,        // 14
    TransitionPixelateOut,          // 15
    TransitionSwirlZoom,            // 16
    TransitionSwirlFade,            // 17
    TransitionSwirlBlendIn,         // 18
    TransitionBlocksGather,         // 19
    TransitionBlocksScatter,        // 20
    TransitionBlocksSpiralIn,       // 21
    TransitionRowWave,              // 22
    TransitionRowWaveInverted,      // 23
    TransitionWaveFadeIn,           // 24
    TransitionWaveFadeOut,          // 25
    TransitionStreaksFromLeft,      // 26
    TransitionStreaksFromTop,       // 27
    TransitionRowSmear,             // 28
    TransitionColumnSmear,          // 29
    TransitionBlindsFromCentre,     // 30
    TransitionBlindsFromEdges,      // 31
    TransitionSoftRuleWipe,         // 32
    TransitionZoomIn,               // 33
    TransitionZoomFadeIn,           // 34
    TransitionZoomOut,              // 35
    TransitionWaterRipple,          // 36
    TransitionNegativeInterlace,    // 37
    TransitionPixelateIn,           // 38
    TransitionDither,               // 39
    TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe,  // 40-44
    TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe,  // 45-49
    TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe,  // 50-54
    TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe, TransitionRuleWipe,  // 55-59
    TransitionStreaksFromRight,     // 60
    TransitionStreaksFromBottom,    // 61
    TransitionGradientWipeRight,    // 62
    TransitionGradientWipeLeft,     // 63
    TransitionGradientWipeDown,     // 64
    TransitionGradientWipeUp,       // 65
    TransitionGradientSplitColumns, // 66
    TransitionGradientSplitRows,    // 67
    TransitionTableCrossfade,       // 68
    TransitionRuleWipe,             // 69
    TransitionRuleWipe,             // 70
    TransitionWedgeFromTop,         // 71
    TransitionWedgeFromBottom,      // 72
    TransitionFadeThroughGrey,      // 73
    TransitionDiagonalWedges,       // 74
    TransitionAntiDiagonalWedges,   // 75
    TransitionQuadrantWedgesA,      // 76
    TransitionQuadrantWedgesB,      // 77
    TransitionBandDrop,             // 78
    TransitionColumnDrop,           // 79
};

int RunTransition(int index, Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                  int progress, int flag) {
    if (index < 0 || index >= kTransitionCount) return 0;
    if (dst == nullptr || next == nullptr) return 0;
    // Effect 68 alone may run without a current picture, so it must not rely on one.
    if (current == nullptr && index != 68) return 0;
    constexpr int kLimit = 1 << 20;
    auto limit = [](int v) { return v < -kLimit ? -kLimit : (v > kLimit ? kLimit : v); };
    // Values from 256 to 65535 reach the effect unchanged, so each effect has to handle progress
    // past its own end.
    progress = progress < 0 ? 0 : (progress > 65535 ? 65535 : progress);
    return TransitionEffectTable[index](dst, next, current, limit(x), limit(y), limit(sx), limit(sy), limit(w),
                                        limit(h), progress, flag);
}
