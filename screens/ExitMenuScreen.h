#pragma once
// The exit menu: the mode object of GameMode::ExitMenu, opened only from the
// game. Over the darkened game it offers going back to the title (to the
// replay gallery while a scene is replayed), quitting, or cancelling; the
// first two ask yes or no. SceneManager creates it at the start of the first
// frame of its mode and deletes it at the end of the first frame that ends
// in another mode.

#include "frame/ScreenStillness.h"
#include <cstdint>

#include "screens/ExitDialog.h"

namespace platform {
class Window;
}

class ExitMenuScreen {
public:
    ExitMenuScreen();
    ~ExitMenuScreen();
    ExitMenuScreen(const ExitMenuScreen&) = delete;
    ExitMenuScreen& operator=(const ExitMenuScreen&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
    // Whether its frame reads input in its present state, and what it shows
    // until input after such a frame.
    ScreenWait Wait() const;

    // States: 0 build, 1 darken, 2 menu panel enters, 3 menu, 4 menu leaves,
    // 5 confirmation enters or fade back, 6 leave, 10 answer, 11
    // confirmation leaves, 12 result, 22 cursor warp.
    uint8_t state = 0;
    uint8_t nextState = 0;
    uint32_t stepStartTime = 0;
    screen::CursorWarp warp;
    // The panels: hoverItem, hoverAnswer and their rectangles.
    screen::ExitDialog dialog;
};
