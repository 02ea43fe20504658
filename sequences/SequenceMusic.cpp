#include "sequences/SequenceMusic.h"

#include <cstring>

#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"
#include "sound/SoundPlayers.h"

namespace sequence {

bool StopAndDeleteMusic() {
    const bool had = gBgmPlayer != nullptr;
    screen::StopMusic();
    return had;
}

void StartMusicOnce(const char* name) {
    screen::StartMusic(name, false);
    SceneEngine* e = gSceneEngine;
    if (!e) return;
    e->ClearBgmName();
    const size_t n = std::strlen(name);
    e->bgmName = new char[n + 1];
    std::memcpy(e->bgmName, name, n + 1);
}

void FadeOutMusic(uint32_t ms) {
    if (!gBgmPlayer || (gSystemData.bgmVolume == 0 && gSystemData.bgmOff != 0)) return;
    gBgmPlayer->FadeOut(ms);
    if (gSceneEngine) gSceneEngine->bgmActive = 0;
}

void StopMusicAtEnd() {
    if (StopAndDeleteMusic() && gSceneEngine) gSceneEngine->ClearBgmName();
}

}  // namespace sequence
