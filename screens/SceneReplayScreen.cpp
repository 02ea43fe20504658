#include "screens/SceneReplayScreen.h"

#include "frame/SceneManager.h"
#include "screens/ScreenConventions.h"

SceneReplayScreen::SceneReplayScreen() {}

SceneReplayScreen::~SceneReplayScreen() {}

// Until this screen is built it goes back to the title, which opened it,
// at once, so the game never stops in an empty screen.
bool SceneReplayScreen::Update(platform::Window* hwnd) {
    screen::LeaveTo(GameMode::Title);
    return true;
}
