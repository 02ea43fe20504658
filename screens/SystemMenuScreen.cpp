#include "screens/SystemMenuScreen.h"

#include "frame/SceneManager.h"

SystemMenuScreen::SystemMenuScreen() {}

SystemMenuScreen::~SystemMenuScreen() {}

// Until this screen is built it hands back to the mode that opened it at
// once, so the game never stops in an empty screen.
bool SystemMenuScreen::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
    return true;
}
