#include "tools/lib/EngineWorld.h"

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "sound/SoundDevice.h"
#include "sound/SoundPlayers.h"

void CreateEngineWorld() {
    platform::SetClock(100000);
    gSystemData.SetDefaults();
    BgmPlayer::SetVolumeSetting(50);
    SePlayer::SetVolumeSetting(50);
    VoicePlayer::SetVolumeSetting(50);
    CreateWindowImageSlots();
    gInputState = new InputState();
    gKeyState = new KeyState();
    gSceneManager = new SceneManager(nullptr, nullptr);
    gSceneEngine = new SceneEngine(nullptr);
}

void DestroyEngineWorld() {
    delete gBgmPlayer;
    gBgmPlayer = nullptr;
    for (auto*& p : gVoicePlayers) {
        delete p;
        p = nullptr;
    }
    for (auto*& p : gSePlayers) {
        delete p;
        p = nullptr;
    }
    delete gSceneManager;  // deletes the engine
    gSceneManager = nullptr;
    gSceneEngine = nullptr;
    delete gInputState;
    gInputState = nullptr;
    delete gKeyState;
    gKeyState = nullptr;
    delete gScreenSnapshot;
    gScreenSnapshot = nullptr;
    DestroyWindowImageSlots();
    delete gSoundDevice.primaryBuffer;
    gSoundDevice.primaryBuffer = nullptr;
    delete gSoundDevice.directSound;
    gSoundDevice.directSound = nullptr;
}
