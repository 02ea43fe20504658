#include "screens/SaveScreen.h"

#include "frame/SceneManager.h"

SaveScreen::SaveScreen() {}

SaveScreen::~SaveScreen() {}

// Until this screen is built it hands back to the mode that opened it at
// once, so the game never stops in an empty screen.
bool SaveScreen::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
    return true;
}
