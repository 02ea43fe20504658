#pragma once
// The exit menu: the mode object of GameMode::ExitMenu. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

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
};
