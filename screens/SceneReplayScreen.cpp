#include "screens/SceneReplayScreen.h"

SceneReplayScreen::SceneReplayScreen() {}

SceneReplayScreen::~SceneReplayScreen() {}

bool SceneReplayScreen::Update(platform::Window* hwnd) { return true; }
