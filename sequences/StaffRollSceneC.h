#pragma once
// The third staff roll: the mode object of GameMode::StaffRollC. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class StaffRollSceneC {
public:
    StaffRollSceneC();
    ~StaffRollSceneC();
    StaffRollSceneC(const StaffRollSceneC&) = delete;
    StaffRollSceneC& operator=(const StaffRollSceneC&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
