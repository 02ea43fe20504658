#pragma once
// The scene-replay gallery: the mode object of GameMode::SceneReplay. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class SceneReplayScreen {
public:
    SceneReplayScreen();
    ~SceneReplayScreen();
    SceneReplayScreen(const SceneReplayScreen&) = delete;
    SceneReplayScreen& operator=(const SceneReplayScreen&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
