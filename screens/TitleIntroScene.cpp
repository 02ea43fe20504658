#include "screens/TitleIntroScene.h"

#include "frame/SceneManager.h"
#include "platform/Window.h"

TitleIntroScene::TitleIntroScene() {
    if (gSceneManager) gSceneManager->dirtyRect = platform::kClientRect;
}

TitleIntroScene::~TitleIntroScene() {}

// Stand-in until the logo intro is built: go straight to the title.
bool TitleIntroScene::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = GameMode::Title;
    return true;
}
