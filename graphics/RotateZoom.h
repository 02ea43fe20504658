#pragma once
// Corners of a turned and scaled rectangle, handed to the quadrilateral
// mapping by the rotate-and-zoom slots of Surface.

#include "graphics/ImageTypes.h"

class Image;

// out: the corners (top-left, top-right, bottom-left, bottom-right) of rect
// scaled by zoom (16.16 fixed point, 65536 = 1.0; sizes rounded to the
// nearest pixel), placed at (x, y) and turned by angle degrees
// (counter-clockwise on screen) about the pivot chosen by anchor: 0 (x, y),
// 1 top-right, 2 bottom-left, 3 bottom-right, 4 the centre; other values
// turn about (x, y). rect null: the whole of src.
// 0 done, 1 nothing to draw (zoom 0, an empty rectangle or a zoomed size of
// 0), -1 when src is null.
int RotateZoomQuad(ImagePoint out[4], Image* src, const Rect32* rect, int x, int y, int angle, int zoom,
                   int anchor);

// a x b / c rounded to the nearest integer (halves away from zero); -1 when
// c is 0 or the result does not fit 32 bits.
int MulDiv(int a, int b, int c);
