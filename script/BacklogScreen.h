#pragma once
// BacklogScreen: the mode object of GameMode::Backlog. It shows the message
// history kept by SceneManager and returns to SceneManager::returnMode.

#include <cstdint>

namespace platform {
class Window;
}
class Image;

class BacklogScreen {
public:
    BacklogScreen();
    ~BacklogScreen();
    BacklogScreen(const BacklogScreen&) = delete;
    BacklogScreen& operator=(const BacklogScreen&) = delete;

    bool Update(platform::Window* hwnd);
    // The window procedure redraws the page with these after a wheel step.
    bool DrawPage(Image* target, int first);
    bool DrawBackground(Image* target, int ignored);
    bool FinishRedraw(platform::Window* hwnd, Image* target, int first);

    int32_t firstEntry = 0;      // the row shown in the top box
    int32_t lastFirstEntry = 0;  // backlogCount - 5 at build time
    int32_t lastEntry = 0;       // backlogCount - 1 at build time
    uint8_t state = 0;           // 2 is the interactive state
    platform::Window* hwnd = nullptr;
    uint8_t hover = 0;
    uint8_t prevHover = 0;
    uint32_t stateStartTime = 0;
};
