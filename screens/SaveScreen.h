#pragma once
// The save screen: the mode object of GameMode::Save. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class SaveScreen {
public:
    SaveScreen();
    ~SaveScreen();
    SaveScreen(const SaveScreen&) = delete;
    SaveScreen& operator=(const SaveScreen&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
