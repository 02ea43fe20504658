/*
 * Gives the screens their common tools: filling the global image slots, turning elapsed time into
 * fade levels, testing the pointer, playing sounds and music, moving the cursor and choosing the
 * next mode. The timed steps keep no state of their own: the caller holds the start time and calls
 * again each frame until the step reports that it is finished. Clicks and cancels are flags in the
 * shared input state, and a function that takes one clears it, so the order of calls within a
 * frame decides who gets it. The music functions pair the player with a track name kept in the
 * engine, which later calls compare.
 */
#include "screens/ScreenConventions.h"

#include <new>
#include <string>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/PicturePrefetch.h"
#include "graphics/transitions/Transition.h"
#include "graphics/Trig.h"
#include "platform/Clock.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "sound/SoundPlayers.h"

namespace screen {

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kImageSlotCount; }

// A fresh image in the slot, the old one deleted first.
Image* NewSlotImage(int slot) {
    if (!ValidSlot(slot)) return nullptr;
    // The old image is gone from here on, so pointers to it held elsewhere are invalid. If the
    // allocation fails, the slot holds null.
    DeleteImageSlot(slot);
    Image* image = new (std::nothrow) Image();
    gImageSlots[slot] = image;
    return image;
}


}  // namespace

// ---- Pictures

Image* BackSurface() { return gImageSlots[kBackSurfaceSlot]; }

Image* LoadSlot(int slot, const char* path, platform::Window* hwnd) {
    Image* image = NewSlotImage(slot);
    if (image) image->LoadFile(hwnd, path);
    return image;
}

void LoadSlots(std::span<const SlotPicture> pictures, platform::Window* hwnd) {
    for (const SlotPicture& p : pictures) LoadSlot(p.slot, p.path, hwnd);
}

void PrefetchSlots(std::span<const SlotPicture> pictures) {
    // Only the paths are used here; no slot is changed, so the pictures on show stay in place.
    for (const SlotPicture& p : pictures) PrefetchPicture(p.path);
}

Image* CreateSlot(int slot, int width, int height, platform::Window* hwnd) {
    Image* image = NewSlotImage(slot);
    if (image) image->Create(hwnd, width, height, 24);
    return image;
}

Image* FillSlot(int slot, uint32_t colour, platform::Window* hwnd) {
    Image* image = CreateSlot(slot, kScreenWidth, kScreenHeight, hwnd);
    if (image) image->FillRect(0, 0, kScreenWidth, kScreenHeight, static_cast<int>(colour));
    return image;
}

Image* CopyBackSurfaceToSlot(int slot, platform::Window* hwnd) {
    // The slot must not be the back surface's own, because creating the new image would delete the
    // source before the copy.
    Image* image = CreateSlot(slot, kScreenWidth, kScreenHeight, hwnd);
    Blit(image, 0, 0, BackSurface(), 0, 0, kScreenWidth, kScreenHeight);
    return image;
}

// Both ends are included. The back surface is passed over, so a wide range cannot delete the
// drawing target.
void FreeSlots(int first, int last) {
    for (int slot = first; slot <= last; ++slot)
        if (ValidSlot(slot) && slot != kBackSurfaceSlot) DeleteImageSlot(slot);
}

// ---- Timed steps

uint32_t Now() { return platform::TimeGetTime(); }

// Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32 ms.
uint32_t Elapsed(uint32_t start) { return Now() - start; }

// Grows from 0 to span and stays there; a zero duration counts as already over. The product is
// taken in 64 bits so that long times do not overflow. With span 255 and duration 500, 125 ms
// gives 63.
int64_t Scaled(uint32_t elapsed, int64_t span, uint32_t duration) {
    if (duration == 0) return span;
    const int64_t value = static_cast<int64_t>(elapsed) * span / static_cast<int64_t>(duration);
    return value < span ? value : span;
}

uint16_t StepLevel(uint32_t start, uint32_t duration) {
    return static_cast<uint16_t>(Scaled(Elapsed(start), 255, duration));
}

// Tests the chosen conditions in a fixed order and stops at the first that holds, so a click is
// not consumed when Ctrl has already ended the step. If both click flags are given, the kept one
// wins and the click stays set.
bool EndedEarly(uint8_t endOn) {
    InputState* in = gInputState;
    SceneEngine* e = gSceneEngine;
    if ((endOn & kEndOnCtrl) && in && in->ctrlHeld) return true;
    if ((endOn & kEndOnSkipEffects) && e && e->skipEffects) return true;
    if ((endOn & kEndOnSkipMode) && e && e->skipMode) return true;
    if ((endOn & (kEndOnClick | kEndOnClickKept)) && in && in->click) {
        if (!(endOn & kEndOnClickKept)) in->click = 0;
        return true;
    }
    if ((endOn & kEndOnCancel) && in && in->cancel) {
        in->cancel = 0;
        return true;
    }
    return false;
}

bool SkipHeld() { return EndedEarly(kEndOnSkip); }

StepFrame TimedStep(uint32_t start, uint32_t duration, uint8_t endOn) {
    StepFrame f;
    f.level = StepLevel(start, duration);
    // Division rounds down, so 255 is reached only once the full time has passed: 499 of 500 ms
    // gives 254. Input is not examined after that, which leaves a late click for the next step.
    // After an early end the level is still below 255, so callers have to go by finished.
    f.finished = f.level >= 255 || EndedEarly(endOn);
    return f;
}

// ---- Crossfades

void CrossfadeFrame(Image* from, Image* to, int level) {
    // The incoming picture is passed before the outgoing one, the reverse of this function's own
    // order.
    RunTransition(0, BackSurface(), to, from, 0, 0, 0, 0, kScreenWidth, kScreenHeight, level, 0);
}

void ShowWhole(Image* picture) { Blit(BackSurface(), 0, 0, picture, 0, 0, kScreenWidth, kScreenHeight); }

StepFrame CrossfadeStep(Image* from, Image* to, uint32_t start, uint32_t duration, uint8_t endOn) {
    StepFrame f = TimedStep(start, duration, endOn);
    // The last frame is a plain copy, so a step cut short also ends on the complete picture.
    if (f.finished) ShowWhole(to);
    else CrossfadeFrame(from, to, f.level);
    return f;
}

// ---- Panels

void RestoreArea(Image* backdrop, int x, int y, int w, int h) { Blit(BackSurface(), x, y, backdrop, x, y, w, h); }

void DrawCell(Image* sheet, int sx, int sy, int w, int h, int x, int y, int opacity) {
    if (opacity >= 255) BlitAlpha(BackSurface(), x, y, sheet, sx, sy, w, h);
    else BlitAlphaFade(BackSurface(), x, y, sheet, sx, sy, w, h, opacity);
}

// ---- Hover and selection

bool PointInRect(const Rect32& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Returns the index plus one, leaving 0 for no hit; the first match wins where rectangles overlap.
// The limit of 255 keeps the result within uint8_t.
uint8_t HitItem(const Rect32* rects, int count) {
    if (!gInputState) return 0;
    for (int i = 0; i < count && i < 255; ++i)
        if (PointInRect(rects[i], gInputState->x, gInputState->y)) return static_cast<uint8_t>(i + 1);
    return 0;
}

bool UpdateHover(uint8_t& hover, uint8_t& previous, const Rect32* rects, int count) {
    // Each call overwrites previous, so a second call in the same frame would lose the change.
    previous = hover;
    hover = HitItem(rects, count);
    return hover != previous;
}

bool TakeClick() {
    if (!gInputState || !gInputState->click) return false;
    gInputState->click = 0;
    return true;
}

bool TakeCancel() {
    if (!gInputState || !gInputState->cancel) return false;
    gInputState->cancel = 0;
    return true;
}

// ---- Menu keys

bool MenuKeys(uint8_t& hover, int count) {
    if (count <= 0) return false;
    KeyState* keys = gKeyState;
    InputState* in = gInputState;
    const bool wheelUp = in && in->wheelStep == -1;
    const bool wheelDown = in && in->wheelStep == 1;
    const bool up = (keys && keys->up) || wheelUp;
    const bool down = (keys && keys->down) || wheelDown;
    if (!up && !down) return false;
    const int last = count;
    // The choice wraps at both ends, and up wins over down. With three items, up from 1 gives 3
    // and down from 3 gives 1; with nothing chosen, up gives 1 and down gives 3.
    if (up) hover = static_cast<uint8_t>(hover == 0 ? 1 : hover == 1 ? last : hover - 1);
    else hover = static_cast<uint8_t>(hover == 0 ? last : hover >= last ? 1 : hover + 1);
    // This blocks the caller for 200 ms, which limits how fast the wheel can run through the
    // items.
    if (wheelUp || wheelDown) platform::SleepMs(200);
    if (keys) keys->up = keys->down = 0;
    if (in) in->wheelStep = 0;
    return true;
}

// ---- Interface sounds

void PlayInterfaceSound(const char* name, int slot) {
    if (slot < 0 || slot >= kSePlayerSlots || !name) return;
    if (SePlayer* old = gSePlayers[slot]) {
        // The slot is emptied before the old player is deleted, so it holds null if the new
        // allocation fails. A new sound cuts off the one in its slot.
        gSePlayers[slot] = nullptr;
        old->StopFade();
        old->Stop();
        delete old;
    }
    SePlayer* player = new (std::nothrow) SePlayer();
    if (!player) return;
    gSePlayers[slot] = player;
    player->Open(name);
    player->AfterOpen();
    player->SetVolume(gSystemData.seVolume);
    player->Play(false);
}

void StopMusic() { StopAndDeleteBgm(); }

void StartNamedMusic(const char* name) {
    StartMusic(name, true);
    // The name is recorded even when music is switched off and nothing plays, so it tells which
    // track is meant to play.
    if (gSceneEngine) gSceneEngine->SetBgmName(name);
}

void StopNamedMusic() {
    StopMusic();
    if (gSceneEngine) gSceneEngine->ClearBgmName();
}

void PlayTitleMusic() {
    SceneEngine* e = gSceneEngine;
    // A matching name leaves the music running, so moving between screens does not restart it.
    if (e && e->bgmName && sjis::EqualNoCase(e->bgmName, kTitleMusic)) return;
    StartNamedMusic(kTitleMusic);
}

void StartMusic(const char* name, bool loop) {
    // The old music stops before the checks, so a null name or the music-off setting results in
    // silence. The engine's track name is not touched here.
    StopMusic();
    if (gSystemData.bgmOff == 1 || !name) return;
    gBgmPlayer = new (std::nothrow) BgmPlayer();
    if (!gBgmPlayer) return;
    gBgmPlayer->Open(name);
    gBgmPlayer->AfterOpen();
    gBgmPlayer->SetVolume(gSystemData.bgmVolume);
    gBgmPlayer->Play(loop);
}

// ---- Cursor warp

uint8_t StartCursorWarp(int toX, int toY, uint8_t followingState, uint8_t warpState, CursorWarp& warp,
                        uint8_t& nextState, uint32_t& stepStartTime) {
    // Returns the state to enter now. With warping off that is the following state at once and the
    // outputs stay untouched; otherwise it is the warp state, and the following one is kept in
    // nextState.
    if (gSystemData.cursorWarp != 1) return followingState;
    warp.toX = static_cast<int16_t>(toX);
    warp.toY = static_cast<int16_t>(toY);
    // Without input the start equals the target, so the cursor goes straight there.
    warp.fromX = static_cast<int16_t>(gInputState ? gInputState->x : toX);
    warp.fromY = static_cast<int16_t>(gInputState ? gInputState->y : toY);
    nextState = followingState;
    stepStartTime = Now();
    return warpState;
}

bool StepCursorWarp(platform::Window* hwnd, const CursorWarp& warp, uint32_t stepStartTime, uint32_t durationMs) {
    const int t = static_cast<int>(Scaled(Elapsed(stepStartTime), 90, durationMs));
    const bool ctrl = gInputState && gInputState->ctrlHeld;
    if (t < 90 && !ctrl) {
        // The sine of t + 90 degrees falls from 1 to 0, so the cursor sets off slowly and arrives
        // at its fastest. Going from 100 to 300, it is at about 200 when t is 60.
        const double s = LookupSin(t + 90);
        const int x = warp.toX + static_cast<int>((warp.fromX - warp.toX) * s);
        const int y = warp.toY + static_cast<int>((warp.fromY - warp.toY) * s);
        WarpCursor(hwnd, x, y);
        return false;
    }
    WarpCursor(hwnd, warp.toX, warp.toY);
    // A click made during the move is dropped so that it does not act on the item the cursor lands
    // on.
    if (gInputState) gInputState->click = 0;
    return true;
}

// ---- Leaving

void LeaveTo(GameMode mode) {
    // Only the mode is set; the caller runs on after this, so it should have nothing left to do
    // that assumes the old mode.
    if (gSceneManager) gSceneManager->mode = mode;
}

void LeaveToReturnMode() {
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
}

GameMode ReturnOrTitle() {
    // The return mode counts only when the engine says the screen was opened from the game; every
    // other case goes to the title.
    if (gSceneEngine && gSceneEngine->openedFromGame == 1 && gSceneManager) return gSceneManager->returnMode;
    return GameMode::Title;
}

}  // namespace screen
