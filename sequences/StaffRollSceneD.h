#pragma once
// The fourth staff roll: the mode object of GameMode::StaffRollD. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class StaffRollSceneD {
public:
    StaffRollSceneD();
    ~StaffRollSceneD();
    StaffRollSceneD(const StaffRollSceneD&) = delete;
    StaffRollSceneD& operator=(const StaffRollSceneD&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
