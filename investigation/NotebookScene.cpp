#include "investigation/NotebookScene.h"

#include "frame/SceneManager.h"

NotebookScene::NotebookScene() {}

NotebookScene::~NotebookScene() {}

// Until this screen is built it hands back to the mode that opened it at
// once, so the game never stops in an empty screen.
bool NotebookScene::Update(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
    return true;
}
