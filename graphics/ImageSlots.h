#pragma once
// gImageSlots: the 67 image pointers through which screens and script
// instructions share pictures. A slot owns its image. Script instructions
// address slots by number, so any slot below the back surface can hold a
// script picture; the fixed roles have the names below.

#include <cstdint>

#include "platform/Rect.h"
#include "platform/Window.h"

class Image;

// Screen pictures (the scene, the back surface and their copies) have the
// size of the window's client area.
using platform::kClientHeight;
using platform::kClientRect;
using platform::kClientWidth;

inline constexpr int kImageSlotCount = 67;
// The scene on screen, which each frame copies into the back surface.
inline constexpr int kSceneSlot = 0;
// Layer 1: the next picture, the one the script is building.
inline constexpr int kNextPictureSlot = 1;
// 2-17: pictures loaded by the script and by the screens that take the whole
// window; changing the script file frees 2-9, the ones with layer names.
inline constexpr int kFirstPictureSlot = 2;
inline constexpr int kLastPictureSlot = 17;
// The scene a restore brought back, with its message window drawn: the
// picture the load screen fades to. Layer 1 keeps what the saved game had.
inline constexpr int kRestoredSceneSlot = 18;
// 19-63: pictures of the screens that open over the game.
inline constexpr int kFirstOverlayScreenSlot = 19;
inline constexpr int kLastOverlayScreenSlot = 63;
// The work copy of the next picture that the transition and screen-effect
// modes keep (without the window, or filtered).
inline constexpr int kEffectWorkSlot = 31;
// The work picture of the swinging icon effect.
inline constexpr int kIconSwingSlot = 60;
// The temporary picture a restore filters layer 1 through.
inline constexpr int kRestoreFilterSlot = 63;
// The back surface that the window's paint shows.
inline constexpr int kBackSurfaceSlot = 64;
// Work images of the script engine: a clean copy of the background, and a
// copy of the layer (the scene without the message window).
inline constexpr int kCleanBackgroundSlot = 65;
inline constexpr int kLayerCopySlot = 66;

extern Image* gImageSlots[kImageSlotCount];

// Deletes the slot's image and sets it to null.
void DeleteImageSlot(int slot);
// Puts image into the slot, deleting the one there first.
void ReplaceImageSlot(int slot, Image* image);

// A new black picture of the client size.
Image* NewScreenPicture();
// A new picture of the client size holding (0, 0) to the client size of
// source (black where source is null).
Image* NewScreenCopy(Image* source);
// The slot's picture taken out of it (the slot is left null) and made over
// as NewScreenPicture() would make a new one, when it is a plain picture of
// the client size; otherwise NewScreenPicture(), and the slot is untouched.
// Keeps a frequently rebuilt slot from giving back and asking for its pixels.
Image* TakeScreenPicture(int slot);
// As TakeScreenPicture, for a caller that writes every pixel before anything
// reads one: a reused picture keeps its pixels and its write record, so that
// writes of what it holds already (a fill of the colour it has, a copy of
// rows it still equals) cost nothing.
Image* TakeScreenPictureToOverwrite(int slot);
// Replaces the slot with NewScreenCopy(source); a picture of the client size
// already there is reused for the copy.
void ReplaceWithScreenCopy(int slot, Image* source);
// The same for a picture held outside the slots: picture (owned, may be
// null) becomes NewScreenCopy(source), reusing a plain picture of the client
// size. Where source covers the client area, rows the write record shows
// still equal to it since the last copy are not copied again.
void RemakeScreenCopy(Image*& picture, Image* source);
// Copies (0, 0) to the client size of src to (0, 0) of dst. Rows that the
// write record shows equal since the last copy from the same source are
// left as they are.
void CopyScreen(Image* dst, Image* src);

// The window's create order: slots 0-63 set to null, then the back surface
// and the scene, each of the client size and black.
void CreateWindowImageSlots();
// The window's destroy order: the back surface, then slots 0-63.
void DestroyWindowImageSlots();

// The copy of the back surface that overlay screens draw as their backdrop;
// owned here, replaced by the screen that opens.
extern Image* gScreenSnapshot;
// Replaces gScreenSnapshot with a new copy of the back surface.
void TakeBackSurfaceSnapshot();
