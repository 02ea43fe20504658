#pragma once
// The epilogue: the mode object of GameMode::Epilogue. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class EpilogueScene {
public:
    EpilogueScene();
    ~EpilogueScene();
    EpilogueScene(const EpilogueScene&) = delete;
    EpilogueScene& operator=(const EpilogueScene&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
