#pragma once
// The mouse and keyboard records the game reads. The window procedure
// refreshes them on input messages by sampling the current key and button
// states; the frame's handlers read them and clear a click or a cancel once
// they have acted on it. The key flags, Ctrl and the middle button are
// levels; a click or a cancel is latched until a reader takes it.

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

    int8_t wheelStep = 0;  // -1 one step up, +1 one step down; the window procedure never sets it
    uint8_t click = 0;
    uint8_t cancel = 0;
    uint8_t middleButton = 0;
    uint8_t ctrlHeld = 0;
    int32_t x = 0;
    int32_t y = 0;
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
