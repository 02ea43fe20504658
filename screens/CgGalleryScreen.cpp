#include "screens/CgGalleryScreen.h"

#include "frame/SceneManager.h"

CgGalleryScreen::CgGalleryScreen() {}

CgGalleryScreen::~CgGalleryScreen() {}

// Until this screen is built it hands back to the mode that opened it at
// once, so the game never stops in an empty screen.
bool CgGalleryScreen::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
    return true;
}
