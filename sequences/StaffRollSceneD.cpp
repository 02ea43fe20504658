#include "sequences/StaffRollSceneD.h"

#include "frame/SceneManager.h"

StaffRollSceneD::StaffRollSceneD() {}

StaffRollSceneD::~StaffRollSceneD() {}

// Until this sequence is built it hands back to the script at once, so the
// story goes on.
bool StaffRollSceneD::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
    return true;
}
