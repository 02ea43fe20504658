#include "sequences/StaffRollSceneA.h"

#include "frame/SceneManager.h"

StaffRollSceneA::StaffRollSceneA() {}

StaffRollSceneA::~StaffRollSceneA() {}

// Until this sequence is built it hands back to the script at once, so the
// story goes on.
bool StaffRollSceneA::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
    return true;
}
