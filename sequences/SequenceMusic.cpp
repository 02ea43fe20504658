/*
 * Starts, fades and stops the one-shot music of the long sequences and keeps the script engine's
 * record of it in step, skipping the engine when there is none.
 */
#include "sequences/SequenceMusic.h"

#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"
#include "sound/SoundPlayers.h"

namespace sequence {

void StartMusicOnce(const char* name) {
    screen::StartMusic(name, false);
    if (gSceneEngine) gSceneEngine->SetBgmName(name);
}

void FadeOutMusic(uint32_t ms) {
    if (!gBgmPlayer || (gSystemData.bgmVolume == 0 && gSystemData.bgmOff != 0)) return;
    gBgmPlayer->FadeOut(ms);
    if (gSceneEngine) gSceneEngine->bgmActive = 0;
}

void StopMusicAtEnd() {
    if (gBgmPlayer) screen::StopNamedMusic();
}

}  // namespace sequence
