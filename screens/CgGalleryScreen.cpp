#include "screens/CgGalleryScreen.h"

CgGalleryScreen::CgGalleryScreen() {}

CgGalleryScreen::~CgGalleryScreen() {}

bool CgGalleryScreen::Update(platform::Window* hwnd) { return true; }
