#pragma once
// The second preview trailer: the mode object of GameMode::SecondTrailer. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class SecondTrailerScene {
public:
    SecondTrailerScene();
    ~SecondTrailerScene();
    SecondTrailerScene(const SecondTrailerScene&) = delete;
    SecondTrailerScene& operator=(const SecondTrailerScene&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
