#pragma once
// The in-game system menu: the mode object of GameMode::SystemMenu. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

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
};
