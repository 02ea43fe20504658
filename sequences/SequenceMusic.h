#pragma once
// The music of the long sequences (the staff rolls and the epilogue): a piece
// started once on the music player, its fade at the end of the scroll and
// the stop when the sequence hands back. The name of the piece is kept in
// SceneEngine::bgmName like the script's own music, so the script's music
// instructions know what plays.

#include <cstdint>

namespace sequence {

// The old player is stopped and deleted; unless SystemData::bgmOff is 1 a
// new one opens the piece from the bgm folder, takes SystemData::bgmVolume
// and plays it once. SceneEngine::bgmName := a copy of the name either way.
void StartMusicOnce(const char* name);

// The fade-out at the end of a scroll: when a player exists and the music is
// audible or not switched off (SystemData::bgmVolume is not 0 or
// SystemData::bgmOff is 0), it fades over ms and SceneEngine::bgmActive := 0.
void FadeOutMusic(uint32_t ms);

// The stop at the natural end: when a player exists it is stopped and
// deleted and SceneEngine::bgmName is freed (the name is left alone when
// there was no player).
void StopMusicAtEnd();

}  // namespace sequence
