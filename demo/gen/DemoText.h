#pragma once
// Text drawn into the demo's pictures at build time with the runtime's own
// glyph service (the Japanese font through FreeType), so the generated name
// plates and button labels read as words.

#include "DemoCanvas.h"

#include <string>
#include <string_view>

namespace demo {

// A UTF-8 text (the sources' own) in code page 932, as the pictures' text is drawn.
std::string Sj(const char* utf8);

// The pen advance of a code page 932 text at the given font height.
int TextWidth(std::string_view cp932, int height);

// Draws a code page 932 text with its cell top at (x, y), in the colour's
// red, green and blue, the glyph coverage as alpha over what is there.
// False when no font can be made.
bool DrawText(Canvas& canvas, int x, int y, std::string_view cp932, int height, uint32_t colour);

// The same, centred in the box (x, y, w, h).
bool DrawTextCentred(Canvas& canvas, int x, int y, int w, int h, std::string_view cp932, int height,
                     uint32_t colour);

// A UTF-8 text drawn one character below the other, centred on x, each
// character's cell one height below the last.
bool DrawVertical(Canvas& canvas, int x, int y, const char* utf8, int height, uint32_t colour);

}  // namespace demo
