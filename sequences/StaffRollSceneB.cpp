#include "sequences/StaffRollSceneB.h"

#include "frame/SceneManager.h"

StaffRollSceneB::StaffRollSceneB() {}

StaffRollSceneB::~StaffRollSceneB() {}

// Until this sequence is built it hands back to the script at once, so the
// story goes on.
bool StaffRollSceneB::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
    return true;
}
