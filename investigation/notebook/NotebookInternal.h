#pragma once
// Drawing helpers shared by the notebook's frame and tabs.

#include <string>

#include "platform/Window.h"

class Image;

namespace notebook {

// Slots of the notebook's pictures.
inline constexpr int kPageSlot = 20;       // the page with the tab's content
inline constexpr int kEmptyPageSlot = 21;  // the page with the tab's base picture only
inline constexpr int kBaseSlot = 22;
inline constexpr int kPartsSlot = 23;      // "note_p.bmp"
inline constexpr int kTabSlot0 = 24;       // 24 to 31: the tab's own pictures
inline constexpr int kLastSlot = 59;       // the notebook frees 20 to 59 when it leaves

Image* Slot(int slot);
Image* Back();
// Loads a picture of the system folder into the slot.
Image* LoadSystem(int slot, const std::string& file, platform::Window* hwnd = nullptr);
// Copies (x, y, w, h) of the slot's picture to the same place of the back surface.
void Restore(int slot, int x, int y, int w, int h);
// The cell (sx, sy, w, h) of the slot's picture at (x, y) of dst: BlitAlpha
// at level 255, BlitAlphaFade below.
void Cell(Image* dst, int slot, int sx, int sy, int w, int h, int x, int y, int level = 255);

}  // namespace notebook
