#pragma once
// The game-over sequence has no game mode and no instruction of its own. For
// the recorder and the tests it runs in place of the script mode's handler:
// from the next frame the script waits while RunGameOver draws its frames,
// and once the sequence has handed back to the script mode the script goes
// on where it was.

namespace tooling {

// Puts the game in the script mode with the sequence at its first step.
void StartGameOverRun();
// True from the start until the frame in which the sequence hands back.
bool GameOverRunning();
// Ends a run early (a test that leaves it running).
void StopGameOverRun();

}  // namespace tooling
