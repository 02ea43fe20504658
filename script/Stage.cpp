/*
 * Resets the leading character slots in the scene manager and, by flag, the sprite records and
 * sprite pictures. Without a scene manager the records are skipped, but the pictures are still
 * deleted.
 */
#include "script/Stage.h"

#include <algorithm>
#include <cstring>

#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "script/SceneEngine.h"

void ClearStage(int characterSlots, uint32_t what) {
    if (gSceneManager) {
        SceneManager& m = *gSceneManager;
        // Counts outside the arrays are held to their bounds; a negative count clears no character
        // slot.
        const int count = std::clamp(characterSlots, 0, kCharacterSlotCount);
        std::fill_n(m.characterCentreX, count, int16_t{0});
        std::fill_n(m.characterVisible, count, uint8_t{0});
        std::fill_n(m.characterDrawArgs, count, uint8_t{0});
        if (what & kClearSpriteRecords) {
            m.ClearSpriteRecords();
            // No record is a baked copy any more.
            if (gSceneEngine) std::fill_n(gSceneEngine->spriteSlots.baked, kSpriteSlotTotal, uint8_t{0});
        }
    }
    if (what & kClearSpritePictures) {
        for (Image*& sprite : gSpriteImages) {
            delete sprite;
            sprite = nullptr;
        }
    }
}
