// Empty bodies of the SceneEngine members and the backlog screen that the
// frame calls before the script engine implements them. Delete each stub here
// as its real member lands.

#include "script/BacklogScreen.h"
#include "script/SceneEngine.h"

bool SceneEngine::TypeMessageFullScreen(const char* text) { return true; }
bool SceneEngine::TypeMessageLetterbox(const char* text) { return true; }
bool SceneEngine::RunChoiceMenu() { return true; }
bool SceneEngine::RunPageWait() { return true; }

BacklogScreen::BacklogScreen() {}
BacklogScreen::~BacklogScreen() {}
bool BacklogScreen::Update(platform::Window* window) {
    hwnd = window;
    return true;
}
bool BacklogScreen::DrawPage(Image* target, int first) { return true; }
bool BacklogScreen::DrawBackground(Image* target, int ignored) { return true; }
bool BacklogScreen::FinishRedraw(platform::Window* window, Image* target, int first) { return true; }
