#include "screens/ExitMenuScreen.h"

ExitMenuScreen::ExitMenuScreen() {}

ExitMenuScreen::~ExitMenuScreen() {}

bool ExitMenuScreen::Update(platform::Window* hwnd) { return true; }
