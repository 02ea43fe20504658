#include "screens/LoadScreen.h"

#include "frame/SceneManager.h"

LoadScreen::LoadScreen() {}

LoadScreen::~LoadScreen() {}

// Until this screen is built it hands back to the mode that opened it at
// once, so the game never stops in an empty screen.
bool LoadScreen::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
    return true;
}
