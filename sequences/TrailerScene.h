#pragma once
// The preview trailer: the mode object of GameMode::Trailer. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class TrailerScene {
public:
    TrailerScene();
    ~TrailerScene();
    TrailerScene(const TrailerScene&) = delete;
    TrailerScene& operator=(const TrailerScene&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
