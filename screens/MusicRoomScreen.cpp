#include "screens/MusicRoomScreen.h"

#include "frame/SceneManager.h"

MusicRoomScreen::MusicRoomScreen() {}

MusicRoomScreen::~MusicRoomScreen() {}

// Until this screen is built it hands back to the mode that opened it at
// once, so the game never stops in an empty screen.
bool MusicRoomScreen::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
    return true;
}
