#include "app/LifecycleSteps.h"

#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/PicturePrefetch.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "sound/SoundDevice.h"
#include "sound/SoundPlayers.h"

// Image slots (graphics).
void CreateImageSlots(platform::Window* hwnd) { CreateWindowImageSlots(); }
void DeleteImageSlots() {
    // Pictures read ahead and not taken go with the slots.
    DropPrefetchedPictures();
    DestroyWindowImageSlots();
}
BackSurfaceView GetBackSurfaceView() {
    Image* back = gImageSlots[kBackSurfaceSlot];
    if (!back || !back->ReadPixels()) return {};
    return {reinterpret_cast<const uint32_t*>(back->ReadPixels()), back->Width(), back->Height(), back->Pitch() / 4,
            back->GetSurface()};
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
void CreateGlyphRenderer(platform::Window* hwnd) {
    gGlyphRenderer = new GlyphRenderer(hwnd);
    gGlyphRenderer->SetFont(24, 0);
}
void DeleteGlyphRenderer() {
    delete gGlyphRenderer;
    gGlyphRenderer = nullptr;
}

// Sound device and players (sound).
void InitSoundDevice(platform::Window* hwnd) { InitSound(hwnd); }
void ClearSoundPlayerSlots() {
    for (SePlayer*& p : gSePlayers) p = nullptr;
    for (VoicePlayer*& p : gVoicePlayers) p = nullptr;
}
void DeleteMusicPlayer() {
    if (!gBgmPlayer) return;
    gBgmPlayer->StopFade();
    delete gBgmPlayer;
    gBgmPlayer = nullptr;
}
void DeleteVoicePlayers() {
    for (VoicePlayer*& p : gVoicePlayers) {
        if (!p) continue;
        p->Stop();
        delete p;
        p = nullptr;
    }
}
void DeleteSoundEffectPlayers() {
    for (SePlayer*& p : gSePlayers) {
        if (!p) continue;
        p->StopFade();
        delete p;
        p = nullptr;
    }
}

// SystemData (resource).
void LoadSystemData() {
    // What a write that died before its rename left behind goes first.
    RemoveStaleSaveTemporaries();
    gSystemData.Load();
    PushSystemDataSettings();
}
void PushSystemDataSettings() {
    // The defaults set every class volume to 50 (the effect and voice classes
    // take the default music volume); the loaded record then sets the music.
    SePlayer::SetVolumeSetting(50);
    VoicePlayer::SetVolumeSetting(50);
    BgmPlayer::SetVolumeSetting(gSystemData.bgmVolume);
    if (gSceneEngine != nullptr) {
        gSceneEngine->skipEffects = gSystemData.skipEffects;
        gSceneEngine->autoMode = gSystemData.autoMode;
    }
}
void SaveSystemData() { gSystemData.Save(); }
bool SystemDataFullScreen() { return gSystemData.fullScreen != 0; }
void SetSystemDataFullScreen(bool on) { gSystemData.fullScreen = on ? 1 : 0; }
bool IsMessageRead(int32_t messageId) {
    return messageId >= 0 && messageId < static_cast<int32_t>(sizeof gSystemData.readFlags) &&
           gSystemData.readFlags[messageId] != 0;
}
