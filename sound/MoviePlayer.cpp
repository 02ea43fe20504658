#include "sound/MoviePlayer.h"

MoviePlayer::MoviePlayer(platform::Window* parentWindow, void* instance, const char* fileName,
                         int32_t startPosition) {}

MoviePlayer::~MoviePlayer() {}

bool MoviePlayer::Update(platform::Window* hwnd) { return true; }
