#include "screens/SettingsScreen.h"

SettingsScreen::SettingsScreen() {}

SettingsScreen::~SettingsScreen() {}

bool SettingsScreen::Update(platform::Window* hwnd) { return true; }
