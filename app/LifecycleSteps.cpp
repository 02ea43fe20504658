#include "app/LifecycleSteps.h"

// Image slots (graphics).
void CreateImageSlots(platform::Window* hwnd) {}
void DeleteImageSlots() {}
BackSurfacePixels GetBackSurfacePixels() { return {}; }
Image* BackSurfaceImage() { return nullptr; }
void TakeScreenSnapshot(platform::Window* hwnd) {}

// Resource folders (resource).
void CreateResourceFolders() {}
void DeleteResourceFolders() {}

// Glyph renderer (graphics).
void CreateGlyphRenderer(platform::Window* hwnd) {}
void DeleteGlyphRenderer() {}

// Sound device and players (sound).
void InitSoundDevice(platform::Window* hwnd) {}
void ClearSoundPlayerSlots() {}
void DeleteMusicPlayer() {}
void DeleteVoicePlayers() {}
void DeleteSoundEffectPlayers() {}

// SystemData (resource). Until it exists the settings live here.
namespace {
bool gFullScreenSetting = false;
}
void LoadSystemData() {}
void SaveSystemData() {}
bool SystemDataFullScreen() { return gFullScreenSetting; }
void SetSystemDataFullScreen(bool on) { gFullScreenSetting = on; }
bool IsMessageRead(int32_t messageId) { return false; }
