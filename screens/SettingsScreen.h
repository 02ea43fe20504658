#pragma once
// The settings screen: the mode object of GameMode::Settings. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class SettingsScreen {
public:
    SettingsScreen();
    ~SettingsScreen();
    SettingsScreen(const SettingsScreen&) = delete;
    SettingsScreen& operator=(const SettingsScreen&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
