#include "screens/MusicRoomScreen.h"

MusicRoomScreen::MusicRoomScreen() {}

MusicRoomScreen::~MusicRoomScreen() {}

bool MusicRoomScreen::Update(platform::Window* hwnd) { return true; }
