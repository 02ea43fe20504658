#pragma once
// The load screen: the mode object of GameMode::Load. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode. Its pages, previews, dialog and back
// button are the slot pages it shares with the other save-file screen.

#include "screens/SlotPageScreen.h"

class LoadScreen : public SlotPageScreen {
public:
    LoadScreen() : SlotPageScreen(Kind::Load) {}

    bool DrawLoadSlotInfo(Image* target, int slot) { return DrawSlotInfo(target, slot); }
    bool DrawLoadSlotThumbnail(platform::Window* hwnd, Image* target, int slot) {
        return DrawSlotThumbnail(hwnd, target, slot);
    }
};
