#include "sequences/SequenceMusic.h"

#include <cstring>
#include <new>

#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "sound/SoundPlayers.h"

namespace sequence {

bool StopAndDeleteMusic() {
    BgmPlayer* player = gBgmPlayer;
    if (!player) return false;
    gBgmPlayer = nullptr;
    player->StopFade();
    player->Stop();
    delete player;
    return true;
}

void StartMusicOnce(const char* name) {
    StopAndDeleteMusic();
    if (gSystemData.bgmOff != 1) {
        if (BgmPlayer* player = new (std::nothrow) BgmPlayer()) {
            gBgmPlayer = player;
            player->Open(name);
            player->AfterOpen();
            player->SetVolume(gSystemData.bgmVolume);
            player->Play(false);
        }
    }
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
