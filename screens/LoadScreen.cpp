#include "screens/LoadScreen.h"

#include "frame/SceneManager.h"
#include "screens/ScreenConventions.h"

LoadScreen::LoadScreen() {}

LoadScreen::~LoadScreen() {}

// Until this screen is built it hands back at once to the game mode that
// opened it, or to the title that opened it, so the game never stops in an
// empty screen.
bool LoadScreen::Update(platform::Window* hwnd) {
    screen::LeaveTo(screen::ReturnOrTitle());
    return true;
}
