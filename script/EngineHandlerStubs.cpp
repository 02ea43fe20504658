// Empty bodies of the SceneEngine members and the backlog screen that the
// frame calls before the script engine implements them. Delete each stub here
// as its real member lands.

#include "frame/SceneManager.h"
#include "script/BacklogScreen.h"
#include "script/SceneEngine.h"

bool SceneEngine::TypeMessageFullScreen(const char* text) { return true; }
bool SceneEngine::TypeMessageLetterbox(const char* text) { return true; }
bool SceneEngine::RunPageWait() { return true; }

BacklogScreen::BacklogScreen() {}
BacklogScreen::~BacklogScreen() {}
// Until the backlog screen is built it hands back at once to the mode that
// opened it, so the game never stops in it.
bool BacklogScreen::Update(platform::Window* window) {
    hwnd = window;
    if (gSceneManager) gSceneManager->mode = gSceneManager->returnMode;
    return true;
}
bool BacklogScreen::DrawPage(Image* target, int first) { return true; }
bool BacklogScreen::DrawBackground(Image* target, int ignored) { return true; }
bool BacklogScreen::FinishRedraw(platform::Window* window, Image* target, int first) { return true; }
