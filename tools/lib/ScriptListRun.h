#pragma once
// The developer script list has no game mode of the game's own. The
// developer tools attach it to a mode that has no handler (kScriptListMode):
// from the next frame the frame runs the screen in that mode, and the screen
// is deleted at the end of the frame in which it wrote another mode (a
// listed script to run as a replayed scene, or the title).

#include "frame/GameMode.h"

namespace tooling {

inline constexpr GameMode kScriptListMode = GameMode::Unused12;

// Puts the game in the list's mode with a new screen at its build step.
void StartScriptListRun();
// True from the start until the frame in which the screen leaves.
bool ScriptListRunning();
// Ends a run early, deleting the screen (a test that leaves it running).
void StopScriptListRun();

}  // namespace tooling
