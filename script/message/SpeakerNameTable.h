#pragma once
// The speaker names that select the name-plate cells of the message window.

#include <cstdint>

inline constexpr int kSpeakerNameCount = 49;
extern const char* const SpeakerNameTable[kSpeakerNameCount];

// 1-based position of the name in SpeakerNameTable (compared without regard
// to letter case), 0 for no name or no match.
uint8_t FindSpeakerIndex(const char* name);
