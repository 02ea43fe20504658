#include "sequences/TrailerScene.h"

TrailerScene::TrailerScene() {}

TrailerScene::~TrailerScene() {}

bool TrailerScene::Update(platform::Window* hwnd) { return true; }
