#pragma once
// The save screen: the mode object of GameMode::Save. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode. Its pages, previews, dialog and back
// button are the slot pages it shares with the other save-file screen.

#include "screens/SlotPageScreen.h"

class SaveScreen : public SlotPageScreen {
public:
    SaveScreen() : SlotPageScreen(Kind::Save) {}

    bool DrawSaveSlotInfo(Image* target, int slot) { return DrawSlotInfo(target, slot); }
    bool DrawSaveSlotThumbnail(platform::Window* hwnd, Image* target, int slot) {
        return DrawSlotThumbnail(hwnd, target, slot);
    }
};
