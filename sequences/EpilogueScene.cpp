#include "sequences/EpilogueScene.h"

#include "frame/SceneManager.h"

EpilogueScene::EpilogueScene() {}

EpilogueScene::~EpilogueScene() {}

// Until this sequence is built it hands back to the script at once, so the
// story goes on.
bool EpilogueScene::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
    return true;
}
