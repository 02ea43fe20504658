#include "sequences/SecondTrailerScene.h"

#include "frame/SceneManager.h"

SecondTrailerScene::SecondTrailerScene() {}

SecondTrailerScene::~SecondTrailerScene() {}

// Until this sequence is built it hands back to the script at once, so the
// story goes on.
bool SecondTrailerScene::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
    return true;
}
