#pragma once
// The 80 screen transitions. RunTransition draws one frame of effect `index`
// from `current` (the picture being left) to `next` (the picture being
// revealed) into `dst` at a progress of 0 to 255; the caller measures time and
// calls it once per frame with non-decreasing progress.

class Image;

// dst, next, current, x, y, sx, sy, w, h, progress, flag.
using TransitionEffect = int (*)(Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w,
                                 int h, int progress, int flag);

inline constexpr int kTransitionCount = 80;

// The effect of each index; 40-59, 69 and 70 share the rule-image wipe.
extern const TransitionEffect TransitionEffectTable[kTransitionCount];

// Draws one frame of transition `index` (0-79); an index outside the table, a
// null dst or next, or a null current (except for effect 68) draws nothing and
// returns 0. A negative progress counts as 0 and one above 65535 as 65535, so
// no effect's arithmetic can overflow; coordinates and sizes are limited to
// +-2^20 for the same reason (no image is that large).
int RunTransition(int index, Image* dst, Image* next, Image* current, int x, int y, int sx, int sy, int w, int h,
                  int progress, int flag);

// Crossfades.
int TransitionCrossfade(Image*, Image*, Image*, int, int, int, int, int, int, int, int);             // 0
int TransitionInterlaceBlend(Image*, Image*, Image*, int, int, int, int, int, int, int, int);        // 4
int TransitionNegativeInterlace(Image*, Image*, Image*, int, int, int, int, int, int, int, int);     // 37
int TransitionTableCrossfade(Image*, Image*, Image*, int, int, int, int, int, int, int, int);        // 68
int TransitionFadeThroughGrey(Image*, Image*, Image*, int, int, int, int, int, int, int, int);       // 73
// Growing shapes of next.
int TransitionIris(Image*, Image*, Image*, int, int, int, int, int, int, int, int);                  // 1
int TransitionSplitOpenVertical(Image*, Image*, Image*, int, int, int, int, int, int, int, int);     // 9
int TransitionSplitCloseVertical(Image*, Image*, Image*, int, int, int, int, int, int, int, int);    // 10
int TransitionSplitOpenHorizontal(Image*, Image*, Image*, int, int, int, int, int, int, int, int);   // 11
int TransitionSplitCloseHorizontal(Image*, Image*, Image*, int, int, int, int, int, int, int, int);  // 12
int TransitionBoxOpen(Image*, Image*, Image*, int, int, int, int, int, int, int, int);               // 13
int TransitionBoxFromCorner(Image*, Image*, Image*, int, int, int, int, int, int, int, int);         // 14
int TransitionZoomIn(Image*, Image*, Image*, int, int, int, int, int, int, int, int);                // 33
int TransitionZoomFadeIn(Image*, Image*, Image*, int, int, int, int, int, int, int, int);            // 34
int TransitionZoomOut(Image*, Image*, Image*, int, int, int, int, int, int, int, int);               // 35
int TransitionWedgeFromTop(Image*, Image*, Image*, int, int, int, int, int, int, int, int);          // 71
int TransitionWedgeFromBottom(Image*, Image*, Image*, int, int, int, int, int, int, int, int);       // 72
int TransitionDiagonalWedges(Image*, Image*, Image*, int, int, int, int, int, int, int, int);        // 74
int TransitionAntiDiagonalWedges(Image*, Image*, Image*, int, int, int, int, int, int, int, int);    // 75
int TransitionQuadrantWedgesA(Image*, Image*, Image*, int, int, int, int, int, int, int, int);       // 76
int TransitionQuadrantWedgesB(Image*, Image*, Image*, int, int, int, int, int, int, int, int);       // 77
// Blinds.
int TransitionBlindsLeftToRight(Image*, Image*, Image*, int, int, int, int, int, int, int, int);     // 5
int TransitionBlindsRightToLeft(Image*, Image*, Image*, int, int, int, int, int, int, int, int);     // 6
int TransitionBlindsTopToBottom(Image*, Image*, Image*, int, int, int, int, int, int, int, int);     // 7
int TransitionBlindsBottomToTop(Image*, Image*, Image*, int, int, int, int, int, int, int, int);     // 8
int TransitionBlindsFromCentre(Image*, Image*, Image*, int, int, int, int, int, int, int, int);      // 30
int TransitionBlindsFromEdges(Image*, Image*, Image*, int, int, int, int, int, int, int, int);       // 31
// Row and column displacements.
int TransitionRowJitterSettle(Image*, Image*, Image*, int, int, int, int, int, int, int, int);       // 2
int TransitionRowJitterGrow(Image*, Image*, Image*, int, int, int, int, int, int, int, int);         // 3
int TransitionRowWave(Image*, Image*, Image*, int, int, int, int, int, int, int, int);               // 22
int TransitionRowWaveInverted(Image*, Image*, Image*, int, int, int, int, int, int, int, int);       // 23
int TransitionWaveFadeIn(Image*, Image*, Image*, int, int, int, int, int, int, int, int);            // 24
int TransitionWaveFadeOut(Image*, Image*, Image*, int, int, int, int, int, int, int, int);           // 25
int TransitionStreaksFromLeft(Image*, Image*, Image*, int, int, int, int, int, int, int, int);       // 26
int TransitionStreaksFromTop(Image*, Image*, Image*, int, int, int, int, int, int, int, int);        // 27
int TransitionRowSmear(Image*, Image*, Image*, int, int, int, int, int, int, int, int);              // 28
int TransitionColumnSmear(Image*, Image*, Image*, int, int, int, int, int, int, int, int);           // 29
int TransitionStreaksFromRight(Image*, Image*, Image*, int, int, int, int, int, int, int, int);      // 60
int TransitionStreaksFromBottom(Image*, Image*, Image*, int, int, int, int, int, int, int, int);     // 61
// Pixelation and dither.
int TransitionPixelateOut(Image*, Image*, Image*, int, int, int, int, int, int, int, int);           // 15
int TransitionPixelateIn(Image*, Image*, Image*, int, int, int, int, int, int, int, int);            // 38
int TransitionDither(Image*, Image*, Image*, int, int, int, int, int, int, int, int);                // 39
// Swirls.
int TransitionSwirlZoom(Image*, Image*, Image*, int, int, int, int, int, int, int, int);             // 16
int TransitionSwirlFade(Image*, Image*, Image*, int, int, int, int, int, int, int, int);             // 17
int TransitionSwirlBlendIn(Image*, Image*, Image*, int, int, int, int, int, int, int, int);          // 18
// Block flights.
int TransitionBlocksGather(Image*, Image*, Image*, int, int, int, int, int, int, int, int);          // 19
int TransitionBlocksScatter(Image*, Image*, Image*, int, int, int, int, int, int, int, int);         // 20
int TransitionBlocksSpiralIn(Image*, Image*, Image*, int, int, int, int, int, int, int, int);        // 21
// Water ripple.
int TransitionWaterRipple(Image*, Image*, Image*, int, int, int, int, int, int, int, int);           // 36
// Band and column drops.
int TransitionBandDrop(Image*, Image*, Image*, int, int, int, int, int, int, int, int);              // 78
int TransitionColumnDrop(Image*, Image*, Image*, int, int, int, int, int, int, int, int);            // 79
// Rule-image and gradient wipes (graphics/transitions/RuleWipe.h).
int TransitionSoftRuleWipe(Image*, Image*, Image*, int, int, int, int, int, int, int, int);          // 32
int TransitionRuleWipe(Image*, Image*, Image*, int, int, int, int, int, int, int, int);              // 40-59, 69, 70
int TransitionGradientWipeRight(Image*, Image*, Image*, int, int, int, int, int, int, int, int);     // 62
int TransitionGradientWipeLeft(Image*, Image*, Image*, int, int, int, int, int, int, int, int);      // 63
int TransitionGradientWipeDown(Image*, Image*, Image*, int, int, int, int, int, int, int, int);      // 64
int TransitionGradientWipeUp(Image*, Image*, Image*, int, int, int, int, int, int, int, int);        // 65
int TransitionGradientSplitColumns(Image*, Image*, Image*, int, int, int, int, int, int, int, int);  // 66
int TransitionGradientSplitRows(Image*, Image*, Image*, int, int, int, int, int, int, int, int);     // 67
