#pragma once
// The second staff roll: the mode object of GameMode::StaffRollB. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class StaffRollSceneB {
public:
    StaffRollSceneB();
    ~StaffRollSceneB();
    StaffRollSceneB(const StaffRollSceneB&) = delete;
    StaffRollSceneB& operator=(const StaffRollSceneB&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
