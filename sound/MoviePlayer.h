#pragma once
// MoviePlayer: the mode object of GameMode::OpeningMovie and
// GameMode::StaffRollMovie. SceneManager creates it with the main window, the
// module instance, the movie's file name and the start position 0.

#include <cstdint>

namespace platform {
class Window;
}

class MoviePlayer {
public:
    MoviePlayer(platform::Window* parentWindow, void* instance, const char* fileName, int32_t startPosition);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Once per frame while the movie mode is current.
    bool Update(platform::Window* hwnd);
};
