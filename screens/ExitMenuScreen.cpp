#include "screens/ExitMenuScreen.h"

#include "frame/SceneManager.h"

ExitMenuScreen::ExitMenuScreen() {}

ExitMenuScreen::~ExitMenuScreen() {}

// Until this screen is built it hands back to the mode that opened it at
// once, so the game never stops in an empty screen.
bool ExitMenuScreen::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
    return true;
}
