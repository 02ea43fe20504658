#pragma once
// The mouse and keyboard records the game reads. The window procedure
// refreshes them on input messages by sampling the current key and button
// states; the frame's handlers read them and clear a click or a cancel once
// they have acted on it. The key flags, Ctrl and the middle button are
// levels; a click or a cancel is latched until a reader takes it.
//
// A click or a cancel acts where and when it was made. What the frame's
// handler left unread is dealt with at the frame's end by the mode's
// ClickReach (frame/GameMode.h):
// - on a screen that picks what lies under the pointer it is dropped, if the
//   screen took input in that frame (its ScreenWait says so) or left for
//   another mode in it; so a click over nothing never acts later on whatever
//   the pointer passes over next. While the screen opens, closes or fades
//   (it does not take input yet), a click pressed and released is dropped
//   too, as the message drops one made while a window button plays its
//   press: a double click on a button opens its screen and does nothing
//   more. A press still held then is kept for the opening (a click that
//   ends an opening early is used up by that) and, if the screen begins to
//   take input while it is held, held back (BeginFrame): its click comes at
//   its release and acts on what lies under the pointer at that moment, as
//   a menu pressed into; it is forgotten when the screen leaves its mode. A handler that means its click for the next frame (the end of
//   the title's cascade, a slider or a picture dragged while the button is
//   held) hands it on with HandOnClick, or with the cancel with HandOnInput;
// - a sequence drops a click it did not read in that frame, unless the left
//   button is still held (a held button ends a hold that begins under it);
// - elsewhere a click waits for the next reader: one made while the script
//   runs or an effect plays advances the message after it.
// A cancel is dropped at the end of every frame that did not take it, unless
// the right button, Escape or Numpad0 is still held, it was handed on, or it
// came while a screen that picks by hover was not yet taking input. While
// skip or auto mode runs,
// an unread cancel is kept for the next message alone (messageCancel): the
// message stops the mode on it, and no sequence, choice, map or screen ever
// sees it. So a right click on a sequence that ignores it never opens a menu,
// hides the window or skips a sequence later.

#include "frame/GameMode.h"

#include <cstdint>

namespace platform {
class Window;
}

class InputState {
public:
    InputState() = default;
    ~InputState() = default;

    // Samples the middle, left and right buttons and Ctrl, in this order;
    // returns the new click flag.
    uint8_t PollButtons();
    // x and y from the signed low and high words of a mouse message's lParam.
    bool SetPosition(platform::Window* hwnd, intptr_t lParam);

    // Keeps the waiting click for the next frame of a screen that picks by
    // hover, which would otherwise drop it at the end of this frame.
    void HandOnClick() { clickHandedOn = 1; }
    // The same for the click and the cancel both.
    void HandOnInput() { clickHandedOn = cancelHandedOn = 1; }
    // A drag: while the left button is held the click is handed on, so the
    // dragged control follows the pointer every frame; once the button is up
    // the drag (or the tap) is over and the click is taken.
    void KeepClickWhileHeld();
    // Drops the click; when the left button is still held, its click comes
    // again at the release instead of at once.
    void HoldBackPress();
    // The frame's start, for a screen that takes input in it: a press made
    // while it did not and still held is held back for its release.
    void BeginFrame(bool inputTaken);
    // The handler's end, for the mode it ran: a click left unread and not
    // handed on is dropped on a screen that picks by hover when the screen
    // took input in this frame or the frame left its mode, and held back
    // (HoldBackPress) while it does neither; in a sequence it is dropped
    // unless the left button is held. The hand-on lasts one frame.
    void EndFrame(ClickReach reach, bool inputTaken, bool modeLeft);
    // The frame's end, after the pacing (which may still end a held window
    // button on a cancel): a cancel left unread is dropped, unless its
    // button or key is still held or it came while a screen that picks by
    // hover was not yet taking input. While skip or auto mode runs it moves
    // to messageCancel instead; once neither runs, that is dropped too.
    void EndPacing(bool skipOrAutoRuns);
    // For the message: a cancel made while skip or auto mode ran and that no
    // frame took, or a fresh one. Takes the kept one.
    bool TakeMessageCancel();

    int8_t wheelStep = 0;  // -1 one step up, +1 one step down; the window procedure never sets it
    uint8_t click = 0;
    uint8_t cancel = 0;
    uint8_t middleButton = 0;
    uint8_t ctrlHeld = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t clickHandedOn = 0;   // HandOnClick or HandOnInput was called in this frame
    uint8_t cancelHandedOn = 0;  // HandOnInput was called in this frame
    uint8_t keepCancel = 0;     // EndFrame found the cancel to be kept
    uint8_t messageCancel = 0;  // a cancel kept for the next message while skip or auto mode runs
    uint8_t pressHeldBack = 0;       // the click of a press made while the screen did not take input, held
    uint8_t pressAwaitsRelease = 0;  // the held left button clicks at its release (HoldBackPress)
};

class KeyState {
public:
    KeyState() = default;
    ~KeyState() = default;

    // Samples the keys in a fixed order and returns at the first one that is
    // down, leaving every later flag as it was. Always true.
    bool Poll();

    uint8_t up = 0;
    uint8_t down = 0;
    uint8_t left = 0;
    uint8_t right = 0;
    uint8_t pageUp = 0;
    uint8_t pageDown = 0;
    uint8_t space = 0;
    uint8_t f1 = 0;
    uint8_t f2 = 0;
};

extern InputState* gInputState;
extern KeyState* gKeyState;

// Puts the mouse cursor on the client point (x, y) of the window. Always true.
bool WarpCursor(platform::Window* hwnd, int x, int y);
