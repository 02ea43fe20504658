#pragma once
// The sound steps of the message window: the message voice on voice player
// 0, the script's sound channel 0 on effect player 1 and the interface click
// on effect player 0.

#include "sound/SoundPlayers.h"

#include <cstdint>
#include <string>

// The interface click: effect player 0 made anew on the file of the se folder
// ("sys_010.ogg" for the window buttons), played once at the effect volume of
// the settings.
void PlayInterfaceClick(const char* file = "sys_010.ogg");
// Voice player 0 made anew on the name (a file of the voice folder) and
// played once; volume < 0 keeps the class volume. False when it did not open.
bool PlayMessageVoice(const std::string& name, int volume);

// The speakers of the voice files: the first list has one prefix per
// character with a volume of its own, the second the other voiced speakers.
inline constexpr int kVoicePrefixCount1 = 27;
inline constexpr int kVoicePrefixCount2 = 24;
extern const char* const VoicePrefixTable[2][kVoicePrefixCount1];
extern const uint8_t VoiceCharacterIdTable[kVoicePrefixCount1];

// The speaker rule of a voice file name: false when its group is muted;
// otherwise *volume is its volume.
bool VoiceVolumeFor(const char* voiceName, int* volume);
