#pragma once
// The steps of the main window's create and destroy order that belong to
// other subsystems, one small function each, called by MainWindowProc in
// their place. Each one calls the subsystem's object; a step whose object
// does not exist yet does nothing until its owner fills it in.

#include <cstdint>

namespace platform {
class Window;
}
class Image;
class Surface;

// Create order.
void CreateImageSlots(platform::Window* hwnd);      // slots 0-63 cleared; 64 back surface and 0 black
void CreateResourceFolders();                       // gResourceFolders from the working directory
void CreateGlyphRenderer(platform::Window* hwnd);   // gGlyphRenderer, 24-pixel horizontal font
void InitSoundDevice(platform::Window* hwnd);       // the sound device
void ClearSoundPlayerSlots();                       // 10 effect and 20 voice slots empty
void LoadSystemData();                              // "Config.dat" or defaults, then PushSystemDataSettings
void PushSystemDataSettings();                      // class volumes and the engine's skip and auto flags

// Destroy order.
void SaveSystemData();                              // "Config.dat"
void DeleteMusicPlayer();                           // stop its fade, delete
void DeleteVoicePlayers();                          // stop each, delete
void DeleteSoundEffectPlayers();                    // stop each fade, delete
void DeleteGlyphRenderer();
void DeleteResourceFolders();
void DeleteImageSlots();                            // slot 64, then 0-63

// Settings the frame reads.
bool SystemDataFullScreen();
void SetSystemDataFullScreen(bool on);
bool IsMessageRead(int32_t messageId);              // the read flag of a message

// The back surface (image slot 64) as 32-bit pixels, top row first, or
// null while there is none.
struct BackSurfaceView {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // in pixels
    // The pixels' write record (null: none; every paint compares every row).
    const Surface* surface = nullptr;
};
BackSurfaceView GetBackSurfaceView();
Image* BackSurfaceImage();
// Replaces gScreenSnapshot with an 800x600 copy of the back surface.
void TakeScreenSnapshot(platform::Window* hwnd);
