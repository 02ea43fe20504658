#include "screens/SaveScreen.h"

SaveScreen::SaveScreen() {}

SaveScreen::~SaveScreen() {}

bool SaveScreen::Update(platform::Window* hwnd) { return true; }
