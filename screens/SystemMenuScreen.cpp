#include "screens/SystemMenuScreen.h"

SystemMenuScreen::SystemMenuScreen() {}

SystemMenuScreen::~SystemMenuScreen() {}

bool SystemMenuScreen::Update(platform::Window* hwnd) { return true; }
