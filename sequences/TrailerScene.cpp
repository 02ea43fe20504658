#include "sequences/TrailerScene.h"

#include "frame/SceneManager.h"

TrailerScene::TrailerScene() {}

TrailerScene::~TrailerScene() {}

// Until this sequence is built it hands back to the script at once, so the
// story goes on.
bool TrailerScene::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
    return true;
}
