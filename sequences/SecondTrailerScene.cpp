#include "sequences/SecondTrailerScene.h"

SecondTrailerScene::SecondTrailerScene() {}

SecondTrailerScene::~SecondTrailerScene() {}

bool SecondTrailerScene::Update(platform::Window* hwnd) { return true; }
