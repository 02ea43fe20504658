#pragma once
// The game-over sequence: the screen fades to the game-over picture with its
// label, holds, fades to black and hands back to the script mode. No game
// mode and no instruction leads to it; a caller runs it once per frame in
// place of a mode handler until it has handed back (SceneEngine::modeStep is
// 0 again). It keeps its step in SceneEngine::modeStep and its step start in
// SceneEngine::panDuration. Always true.

class SceneEngine;

bool RunGameOver(SceneEngine& engine);
