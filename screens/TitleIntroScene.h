#pragma once
// The logo intro: the mode object of GameMode::TitleIntro. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class TitleIntroScene {
public:
    TitleIntroScene();
    ~TitleIntroScene();
    TitleIntroScene(const TitleIntroScene&) = delete;
    TitleIntroScene& operator=(const TitleIntroScene&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
