/*
 * Lends the script mode's handler slot to RunGameOver: starting a run installs the override and
 * stopping it removes it, with gRunning set and cleared alongside.
 */
#include "tools/lib/GameOverRun.h"

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "script/SceneEngine.h"
#include "sequences/GameOver.h"

namespace tooling {
namespace {

bool gRunning = false;

void RunInPlaceOfScript(SceneManager&) {
    if (!gSceneEngine) {
        StopGameOverRun();
        return;
    }
    RunGameOver(*gSceneEngine);
    // Tested only after the call, because a run also starts at step 0.
    if (gSceneEngine->modeStep == 0) StopGameOverRun();
}

}  // namespace

void StartGameOverRun() {
    if (!gSceneManager || !gSceneEngine) return;
    gSceneManager->mode = GameMode::RunScript;
    gSceneEngine->modeStep = 0;
    SetModeHandlerOverride(GameMode::RunScript, RunInPlaceOfScript);
    gRunning = true;
}

bool GameOverRunning() { return gRunning; }

void StopGameOverRun() {
    SetModeHandlerOverride(GameMode::RunScript, nullptr);
    gRunning = false;
}

}  // namespace tooling
