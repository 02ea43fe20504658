#include "app/LifecycleSteps.h"

#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"

// Image slots (graphics).
void CreateImageSlots(platform::Window* hwnd) { CreateWindowImageSlots(); }
void DeleteImageSlots() { DestroyWindowImageSlots(); }
BackSurfacePixels GetBackSurfacePixels() {
    Image* back = gImageSlots[kBackSurfaceSlot];
    if (!back || !back->Pixels()) return {};
    return {reinterpret_cast<const uint32_t*>(back->Pixels()), back->Width(), back->Height(), back->Pitch() / 4};
}
Image* BackSurfaceImage() { return gImageSlots[kBackSurfaceSlot]; }
void TakeScreenSnapshot(platform::Window* hwnd) { TakeBackSurfaceSnapshot(); }

// Resource folders (resource).
void CreateResourceFolders() {
    if (gResourceFolders == nullptr) gResourceFolders = new ResourceFolders;
    ResourceFolders::Init();
}
void DeleteResourceFolders() {
    delete gResourceFolders;
    gResourceFolders = nullptr;
}

// Glyph renderer (graphics).
void CreateGlyphRenderer(platform::Window* hwnd) {}
void DeleteGlyphRenderer() {}

// Sound device and players (sound).
void InitSoundDevice(platform::Window* hwnd) {}
void ClearSoundPlayerSlots() {}
void DeleteMusicPlayer() {}
void DeleteVoicePlayers() {}
void DeleteSoundEffectPlayers() {}

// SystemData (resource).
void LoadSystemData() { gSystemData.Load(); }
void SaveSystemData() { gSystemData.Save(); }
bool SystemDataFullScreen() { return gSystemData.fullScreen == 1; }
void SetSystemDataFullScreen(bool on) { gSystemData.fullScreen = on ? 1 : 0; }
bool IsMessageRead(int32_t messageId) {
    return messageId >= 0 && messageId < static_cast<int32_t>(sizeof gSystemData.readFlags) &&
           gSystemData.readFlags[messageId] != 0;
}
