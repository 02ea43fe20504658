#pragma once
// The first staff roll: the mode object of GameMode::StaffRollA. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class StaffRollSceneA {
public:
    StaffRollSceneA();
    ~StaffRollSceneA();
    StaffRollSceneA(const StaffRollSceneA&) = delete;
    StaffRollSceneA& operator=(const StaffRollSceneA&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
