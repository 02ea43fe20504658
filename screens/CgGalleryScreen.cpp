#include "screens/CgGalleryScreen.h"

#include "frame/SceneManager.h"
#include "screens/ScreenConventions.h"

CgGalleryScreen::CgGalleryScreen() {}

CgGalleryScreen::~CgGalleryScreen() {}

// Until this screen is built it goes back to the title, which opened it,
// at once, so the game never stops in an empty screen.
bool CgGalleryScreen::Update(platform::Window* hwnd) {
    screen::LeaveTo(GameMode::Title);
    return true;
}
