#pragma once
// The mouse and keyboard records the game reads. The window procedure
// refreshes them on input messages by sampling the current key and button
// states; the frame's handlers read them and clear a click or a cancel once
// they have acted on it. The key flags, Ctrl and the middle button are
// levels; a click or a cancel is latched until a reader takes it.
//
// A click acts where and when it was made. On a screen that picks what lies
// under the pointer, a click the frame's handler did not act on is dropped
// when the frame ends, so it never acts later on whatever the pointer passes
// over next; a handler that means its click for the next frame (the end of
// the title's cascade, a slider or a picture dragged while the button is
// held) hands it on with HandOnClick. Other modes keep the latch: a click
// made while the script runs or an effect plays waits for the next reader.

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
    // A drag: while the left button is held the click is handed on, so the
    // dragged control follows the pointer every frame; once the button is up
    // the drag (or the tap) is over and the click is taken.
    void KeepClickWhileHeld();
    // The frame's end: on a screen that picks by hover a click left unread
    // and not handed on is dropped. Either way the hand-on lasts one frame.
    void EndFrame(bool picksByHover);

    int8_t wheelStep = 0;  // -1 one step up, +1 one step down; the window procedure never sets it
    uint8_t click = 0;
    uint8_t cancel = 0;
    uint8_t middleButton = 0;
    uint8_t ctrlHeld = 0;
    int32_t x = 0;
    int32_t y = 0;
    uint8_t clickHandedOn = 0;  // HandOnClick was called in this frame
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
