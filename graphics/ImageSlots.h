#pragma once
// gImageSlots: the 67 image pointers through which screens and script
// instructions share pictures. A slot owns its image.
//   0      the scene on screen (800 x 600)
//   1      layer 1, the picture the script builds
//   2-17   pictures loaded by the script and by full-window screens
//   19-63  pictures of the screens that open over the game
//   64     the back surface that the window's paint shows
//   65, 66 work images of the script engine

#include <cstdint>

class Image;

inline constexpr int kImageSlotCount = 67;
inline constexpr int kSceneSlot = 0;
inline constexpr int kBackSurfaceSlot = 64;

extern Image* gImageSlots[kImageSlotCount];

// Deletes the slot's image and sets it to null.
void DeleteImageSlot(int slot);
// Puts image into the slot, deleting the one there first.
void ReplaceImageSlot(int slot, Image* image);

// The window's create order: slots 0-63 set to null, then the back surface
// (slot 64) and the scene (slot 0), each 800 x 600 and black.
void CreateWindowImageSlots();
// The window's destroy order: slot 64, then slots 0-63.
void DestroyWindowImageSlots();

// The 800 x 600 copy of the back surface that overlay screens draw as their
// backdrop; owned here, replaced by the screen that opens.
extern Image* gScreenSnapshot;
// Replaces gScreenSnapshot with a new 800 x 600 copy of the back surface.
void TakeBackSurfaceSnapshot();
