#include "screens/SceneReplayScreen.h"

#include "frame/SceneManager.h"

SceneReplayScreen::SceneReplayScreen() {}

SceneReplayScreen::~SceneReplayScreen() {}

// Until this screen is built it hands back to the mode that opened it at
// once, so the game never stops in an empty screen.
bool SceneReplayScreen::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
    return true;
}
