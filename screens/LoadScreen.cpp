#include "screens/LoadScreen.h"

LoadScreen::LoadScreen() {}

LoadScreen::~LoadScreen() {}

bool LoadScreen::Update(platform::Window* hwnd) { return true; }
