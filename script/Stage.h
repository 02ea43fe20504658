#pragma once
// Clearing the stage: taking the characters, and with them the sprites, off
// the scene, as a new picture, a restore, the place command and a script
// change do.

#include <cstdint>

// What ClearStage clears besides the characters.
inline constexpr uint32_t kClearCharacters = 0;            // the characters only
inline constexpr uint32_t kClearSpritePictures = 1u << 0;  // delete the sprite pictures (their slot records stay)
inline constexpr uint32_t kClearSpriteRecords = 1u << 1;   // clear the record's sprite placement and names

// Character slots 0 to characterSlots - 1 lose their centre, visibility and
// drawing arguments; `what` adds the sprite parts to clear.
void ClearStage(int characterSlots, uint32_t what);
