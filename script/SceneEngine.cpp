#include "script/SceneEngine.h"

SceneEngine* gSceneEngine = nullptr;

SceneEngine::SceneEngine(platform::Window* window) : hwnd(window) {}

SceneEngine::~SceneEngine() {
    delete[] currentMessage;
    currentMessage = nullptr;
}
