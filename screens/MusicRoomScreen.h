#pragma once
// The music room: the mode object of GameMode::MusicRoom. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class MusicRoomScreen {
public:
    MusicRoomScreen();
    ~MusicRoomScreen();
    MusicRoomScreen(const MusicRoomScreen&) = delete;
    MusicRoomScreen& operator=(const MusicRoomScreen&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
