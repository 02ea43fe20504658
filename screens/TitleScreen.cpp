#include "screens/TitleScreen.h"

#include "frame/SceneManager.h"
#include "script/SceneEngine.h"

TitleScreen::TitleScreen() {}

TitleScreen::~TitleScreen() {}

// Stand-in until the title menu is built: start a new game at once, as its
// "new game" choice does.
bool TitleScreen::Update(platform::Window* hwnd) {
    if (!gSceneManager) return true;
    if (gSceneEngine) gSceneEngine->LoadScript("start.s");
    gSceneManager->mode = GameMode::RunScript;
    return true;
}
