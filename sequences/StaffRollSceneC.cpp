#include "sequences/StaffRollSceneC.h"

#include "frame/SceneManager.h"

StaffRollSceneC::StaffRollSceneC() {}

StaffRollSceneC::~StaffRollSceneC() {}

// Until this sequence is built it hands back to the script at once, so the
// story goes on.
bool StaffRollSceneC::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
    return true;
}
