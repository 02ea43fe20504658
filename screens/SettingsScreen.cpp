#include "screens/SettingsScreen.h"

#include "frame/SceneManager.h"

SettingsScreen::SettingsScreen() {}

SettingsScreen::~SettingsScreen() {}

// Until this screen is built it hands back to the mode that opened it at
// once, so the game never stops in an empty screen.
bool SettingsScreen::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
    return true;
}
