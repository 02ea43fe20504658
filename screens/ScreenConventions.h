#pragma once
// The shape every full-screen system screen shares, as small free functions
// that each screen calls with its own numbers: the pictures of its slot
// range, timed steps on the millisecond clock, full-screen crossfades, panels
// that slide and fade in or out, hover over item rectangles, the keys and the
// wheel of vertical menus, the interface sounds on effect slot 0, the cursor
// warp onto a default button, and leaving to the next or the return mode.
//
// A screen is still one plain class with a state byte, a build step (state
// 0), one member per state and its own fields (stepStartTime, hoverItem,
// warpToX, ...); these helpers only spare each screen the repeated
// mechanics. They read the one InputState, KeyState, SystemData, SceneEngine
// and SceneManager and are safe while any of them is missing (before the
// window exists, in a test that made only some of them).

#include <cstdint>
#include <span>

#include "frame/GameMode.h"
#include "platform/Rect.h"
#include "platform/Window.h"

class Image;
namespace platform {
class Window;
}

namespace screen {

// The screens draw over the whole client area.
inline constexpr int kScreenWidth = platform::kClientWidth;
inline constexpr int kScreenHeight = platform::kClientHeight;

// ---- Pictures of a screen's slot range (gImageSlots). Every function
// deletes the image the slot held first; a failed load leaves an empty image
// in the slot, which draws nothing, and is not reported.

// The back surface (slot 64) the window shows; null before it exists.
Image* BackSurface();
// Loads a picture file such as "system\\title_bg.bmp" into the slot.
Image* LoadSlot(int slot, const char* path, platform::Window* hwnd = nullptr);
// A blank width x height image in the slot.
Image* CreateSlot(int slot, int width, int height, platform::Window* hwnd = nullptr);
// An 800x600 image filled with the colour (0x00RRGGBB).
Image* FillSlot(int slot, uint32_t colour, platform::Window* hwnd = nullptr);
// An 800x600 copy of the back surface: the backdrop a screen fades from.
Image* CopyBackSurfaceToSlot(int slot, platform::Window* hwnd = nullptr);
// Deletes the images of slots first to last (inclusive); each slot := empty.
void FreeSlots(int first, int last);

// A picture file and the slot it is loaded into.
struct SlotPicture {
    int slot;
    const char* path;
};
// Loads each picture into its slot, in order.
void LoadSlots(std::span<const SlotPicture> pictures, platform::Window* hwnd = nullptr);
// Reads the pictures ahead on the loader thread (graphics/PicturePrefetch.h)
// for the frame that will load them.
void PrefetchSlots(std::span<const SlotPicture> pictures);

// ---- Timed steps. A step's progress is elapsed x span / duration, worked
// out in 64 bits and held at span, so a frame that comes very late finishes
// the step instead of wrapping; a duration of 0 finishes at once.

uint32_t Now();
// now - start, unsigned (the clock wraps).
uint32_t Elapsed(uint32_t start);
// min(span, elapsed x span / duration); span is 255 for the usual progress,
// or the step's own end value (an angle of 180, a distance in pixels).
int64_t Scaled(uint32_t elapsed, int64_t span, uint32_t duration);
// The progress 0..255 of a step that started at start.
uint16_t StepLevel(uint32_t start, uint32_t duration);

// What may end a step early, besides its time running out.
enum EndOn : uint8_t {
    kEndOnCtrl = 1,         // InputState::ctrlHeld, the skip key
    kEndOnSkipEffects = 2,  // SceneEngine::skipEffects, the skip-effects setting
    kEndOnClick = 4,        // InputState::click, which the step then clears
    kEndOnClickKept = 8,    // InputState::click, left set for the next reader
    kEndOnCancel = 16,      // InputState::cancel, which the step then clears
    kEndOnSkipMode = 32,    // SceneEngine::skipMode
    kEndOnSkip = kEndOnCtrl | kEndOnSkipEffects,
};
// True when an input or setting of the set ends a step now; a click or
// cancel that ends it is cleared unless the set keeps it.
bool EndedEarly(uint8_t endOn);
// Ctrl or skip-effects: every timed step of every screen yields to these.
bool SkipHeld();

// The usual frame of a timed step: the progress, and whether the step is
// finished (progress 255, or ended early by the set).
struct StepFrame {
    uint16_t level = 0;
    bool finished = false;
};
StepFrame TimedStep(uint32_t start, uint32_t duration, uint8_t endOn = kEndOnSkip);

// ---- Full-screen crossfades into the back surface: transition type 0
// from the picture being left to the target, over the whole 800x600.
void CrossfadeFrame(Image* from, Image* to, int level);
// The whole picture copied into the back surface: a finished step's final
// picture.
void ShowWhole(Image* picture);
// One frame of a crossfade step: the in-between picture while it runs, the
// whole target once it is finished. Returns the frame's progress.
StepFrame CrossfadeStep(Image* from, Image* to, uint32_t start, uint32_t duration, uint8_t endOn = kEndOnSkip);

// ---- Panels that slide and fade. An entering panel moves linearly by its
// distance towards its rest position (distance x p / 256 of the way) with
// the quadratic ease-in opacity p x p / 256; a leaving one fades with
// 255 - p. Each frame first restores the panel's area from the backdrop.
inline int SlideOffset(int distance, int level) { return distance * level / 256; }
inline int EaseInOpacity(int level) { return level * level / 256; }
inline int LeaveOpacity(int level) { return 255 - level; }
// Copies the rectangle (x, y, w, h) of the backdrop into the back surface at
// the same place.
void RestoreArea(Image* backdrop, int x, int y, int w, int h);
// The cell (sx, sy, w, h) of the sheet at (x, y) of the back surface with
// the opacity (BlitAlphaFade: 0 draws nothing, 255 is the plain alpha blend).
void DrawCell(Image* sheet, int sx, int sy, int w, int h, int x, int y, int opacity = 255);

// ---- Hover and selection. Hit rectangles are left, top, right, bottom
// with the right and bottom edges outside.
bool PointInRect(const Rect32& r, int x, int y);
// The first of count rectangles under the pointer, 1-based; 0 for none (and
// while there is no input record).
uint8_t HitItem(const Rect32* rects, int count);
// previous := hover, hover := the item under the pointer; true when the two
// differ.
bool UpdateHover(uint8_t& hover, uint8_t& previous, const Rect32* rects, int count);
// True, clearing it, when a click is waiting.
bool TakeClick();
// True, clearing it, when a cancel (right button, Escape, Numpad0) is waiting.
bool TakeCancel();

// ---- Keys and wheel of a vertical menu of count items. Up or a wheel step
// up moves to the previous item (from none: the first; from the first: the
// last), Down or a wheel step down to the next (from none: the last; from the
// last: the first). A wheel step then sleeps 200 ms, the wheel's repeat
// throttle. The key flags and the wheel step are cleared. True when the
// selection moved: the caller then puts the pointer on the item with
// WarpCursor at the point its menu uses.
bool MenuKeys(uint8_t& hover, int count);

// ---- Interface sounds on effect slot 0 (or the slot given), made anew for
// every sound: the old player is stopped and deleted, the new one opens the
// file from the se folder (a folder part of the name is ignored), takes
// SystemData::seVolume and plays once.
inline constexpr const char* kSoundChoose = "sys_010.ogg";   // a menu item chosen
inline constexpr const char* kSoundButton = "sys_a002.ogg";  // a panel button, a tab, a cancel
inline constexpr const char* kSoundPage = "sys_f003.ogg";    // a page turned, an option box
inline constexpr const char* kSoundOpen = "sys_g004.ogg";    // a gallery picture or scene opened
void PlayInterfaceSound(const char* name, int slot = 0);

// ---- Music of the screens and sequences. StopMusic stops the music player
// (its fade too) and deletes it; StartMusic stops what plays and, unless
// music is switched off (SystemData::bgmOff 1), plays a file of the bgm
// folder at SystemData::bgmVolume, once or looping.
void StopMusic();
void StartMusic(const char* name, bool loop);
// The same, looping, with SceneEngine::bgmName naming the piece afterwards
// (also when music is off), and StopMusic freeing that name.
void StartNamedMusic(const char* name);
void StopNamedMusic();
// The title's piece goes on when SceneEngine::bgmName already names it
// (letter case aside); otherwise StartNamedMusic starts it anew.
inline constexpr const char* kTitleMusic = "bgm14a.ogg";
void PlayTitleMusic();

// ---- Cursor warp onto a dialog's default button. Start it when the panel
// has finished entering: with SystemData::cursorWarp 1 the target, the
// current pointer, the state to follow and the step clock are stored and the
// warp state is returned; otherwise the following state is returned at once.
struct CursorWarp {
    int16_t toX = 0;
    int16_t toY = 0;
    int16_t fromX = 0;
    int16_t fromY = 0;
};
uint8_t StartCursorWarp(int toX, int toY, uint8_t followingState, uint8_t warpState, CursorWarp& warp,
                        uint8_t& nextState, uint32_t& stepStartTime);
// One frame of the warp over durationMs: the pointer eases from where it was
// onto the target along a quarter cosine (t = elapsed x 90 / duration
// degrees); once t reaches 90 or Ctrl is held it is put exactly on the
// target, the click is cleared and true is returned: the caller then enters
// nextState.
bool StepCursorWarp(platform::Window* hwnd, const CursorWarp& warp, uint32_t stepStartTime, uint32_t durationMs);

// ---- Leaving. The change takes effect in the next frame; the frame deletes
// the screen's object at the end of this one.
void LeaveTo(GameMode mode);
// Back to SceneManager::returnMode (screens opened only from the game).
void LeaveToReturnMode();
// The mode a screen that can be opened from the game or the title goes back
// to: the return mode when SceneEngine::openedFromGame is 1, else the title.
GameMode ReturnOrTitle();

}  // namespace screen
