#include "investigation/NotebookScene.h"

NotebookScene::NotebookScene() {}

NotebookScene::~NotebookScene() {}

bool NotebookScene::Update(platform::Window* hwnd) { return true; }
