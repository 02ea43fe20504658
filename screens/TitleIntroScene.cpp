#include "screens/TitleIntroScene.h"

#include "frame/SceneManager.h"

TitleIntroScene::TitleIntroScene() {
    if (gSceneManager) gSceneManager->dirtyRect = Rect32{0, 0, 800, 600};
}

TitleIntroScene::~TitleIntroScene() {}

// Stand-in until the logo intro is built: go straight to the title.
bool TitleIntroScene::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = GameMode::Title;
    return true;
}
