#include "screens/SaveScreen.h"

#include "frame/SceneManager.h"
#include "screens/ScreenConventions.h"

SaveScreen::SaveScreen() {}

SaveScreen::~SaveScreen() {}

// Until this screen is built it hands back at once to the game mode that
// opened it, or to the title that opened it, so the game never stops in an
// empty screen.
bool SaveScreen::Update(platform::Window* hwnd) {
    screen::LeaveTo(screen::ReturnOrTitle());
    return true;
}
