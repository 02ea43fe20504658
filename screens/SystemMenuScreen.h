#pragma once
// The in-game system menu: the mode object of GameMode::SystemMenu. A column
// of six items at the right edge, over the game: settings, backlog, load,
// save, the exit panels (opened inside this screen) and back to the game.
// SceneManager creates it at the start of the first frame of its mode and
// deletes it at the end of the first frame that ends in another mode.

#include "frame/ScreenStillness.h"
#include <cstdint>

#include "platform/Rect.h"
#include "screens/ExitDialog.h"

namespace platform {
class Window;
}

class SystemMenuScreen {
public:
    SystemMenuScreen();
    ~SystemMenuScreen();
    SystemMenuScreen(const SystemMenuScreen&) = delete;
    SystemMenuScreen& operator=(const SystemMenuScreen&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
    // Whether its frame reads input in its present state, and what it shows
    // until input after such a frame.
    ScreenWait Wait() const;

    // States: 0 build, 1 fade in, 2 text strip, 3 item cascade, 4 menu, 5
    // fade back to the game, 6 leave or open the exit panels, 10 to 15 and
    // 20 to 22 the exit panels, 30 cursor warp.
    uint8_t state = 0;
    uint8_t nextState = 0;
    uint8_t hoverItem = 0;  // 1..6, 0 none; after a click, the item chosen
    uint8_t previousHoverItem = 0;
    uint32_t stepStartTime = 0;
    int32_t itemOffset[6] = {};  // cascade: underline slide 0..200
    uint32_t itemStartTime[6] = {};
    uint16_t itemAlpha[6] = {};
    uint8_t itemStarted[6] = {};
    Rect32 itemRects[6];
    int32_t markX[6];
    int32_t markY[6];
    int16_t markSheet[6][4];  // x, y, w, h in the item picture
    uint8_t highlightState = 0;  // 0 none, 1 coming in, 2 shown
    uint32_t highlightStartTime = 0;
    screen::CursorWarp warp;
    // The exit panels: dialog.hoverItem is the panel's item, dialog.hoverAnswer its yes or no.
    screen::ExitDialog dialog;

private:
    bool Build(platform::Window* hwnd);
    bool FadeIn();
    bool TextStrip();
    bool Cascade();
    bool Menu(platform::Window* hwnd);
    bool FadeBack();
    bool Leave();
};
