/*
 * Runs the script list as the handler of a borrowed game mode, building its screen on the first
 * frame and deleting it once the mode has changed.
 */
#include "tools/lib/ScriptListRun.h"

#include "frame/SceneManager.h"
#include "screens/ScriptJumpScreen.h"

namespace tooling {
namespace {

ScriptJumpScreen* gScreen = nullptr;

void RunList(SceneManager& sm) {
    if (!gScreen) gScreen = new ScriptJumpScreen();
    gScreen->Update(sm.hwnd);
    if (gSceneManager && gSceneManager->mode != kScriptListMode) StopScriptListRun();
}

}  // namespace

void StartScriptListRun() {
    if (!gSceneManager) return;
    StopScriptListRun();
    gSceneManager->mode = kScriptListMode;
    SetModeHandlerOverride(kScriptListMode, RunList);
}

// The screen is built only when the handler first runs; until then the mode alone shows the run.
bool ScriptListRunning() { return gScreen != nullptr || (gSceneManager && gSceneManager->mode == kScriptListMode); }

void StopScriptListRun() {
    SetModeHandlerOverride(kScriptListMode, nullptr);
    delete gScreen;
    gScreen = nullptr;
}

}  // namespace tooling
