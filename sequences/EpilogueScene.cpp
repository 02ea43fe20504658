#include "sequences/EpilogueScene.h"

EpilogueScene::EpilogueScene() {}

EpilogueScene::~EpilogueScene() {}

bool EpilogueScene::Update(platform::Window* hwnd) { return true; }
