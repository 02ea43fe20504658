// The investigation screens' mode handlers. Until a screen is built its
// handler hands back to the script at once, so the story goes on.

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "script/SceneEngine.h"

namespace {
void BackToScript() {
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
}
}  // namespace

void SceneEngine::RunInferenceChoice() { BackToScript(); }
void SceneEngine::RunInferenceBoard() { BackToScript(); }
