#pragma once
// What the developer scenes share: their pictures in fixed slots, the
// held-button reading of the scenes that act while a button is down, and
// the resets of each scene's static state.

#include <cstdint>

class Image;
namespace platform {
class Window;
}

namespace devscene {

// The back surface the window shows.
Image* Back();
// The image of a slot (null when empty).
Image* Slot(int slot);
// Deletes the slot's image and loads the picture into a new one; a picture
// that does not load leaves an empty image, which draws nothing.
Image* Load(int slot, const char* path, platform::Window* window);
// Deletes the slot's image and creates a blank width x height one.
Image* Create(int slot, int width, int height, platform::Window* window);
// A new black picture of the size in the slot.
Image* CreateBlack(int slot, int width, int height, platform::Window* window);

// The left button (or Return) while it is held. The click byte latches a
// press until a reader clears it; the scenes that read it as a level
// without clearing it let it go here once the button is up, so a held
// button acts every frame and a released one stops (a tap between two
// frames still acts once).
bool ClickHeld();
// The right button (or Escape, Numpad0) in the same way.
bool CancelHeld();

// now - start, unsigned, times k / duration, in 64 bits, held at 65535:
// a frame that comes very late finishes its step instead of wrapping.
int64_t Over(uint32_t elapsed, int64_t k, uint32_t duration);
// A double truncated toward zero; 0 for a NaN or a value outside int32.
inline int Trunc(double v) {
    if (!(v == v) || v >= 2147483647.0 || v <= -2147483648.0) return 0;
    return static_cast<int>(v);
}

// The scenes' program-start states.
void ResetBench();
void ResetRain();
void ResetPointField();
void ResetPictureOps();
void ResetEffectSequence();

}  // namespace devscene
