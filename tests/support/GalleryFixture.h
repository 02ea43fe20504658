#pragma once
// The three galleries' pictures and sounds in the game folder, each cell of
// the parts pictures painted in a colour of its own so that a test can tell
// from one pixel of the back surface which cell was drawn there, and helpers
// that run the galleries through the frame with an injected pointer.

#include "tests/support/PointerFixture.h"

#include "screens/ScreenConventions.h"

#include <cstdio>
#include <string>

class GalleryTest : public PointerTest {
protected:
    // Colours of the parts cells (never pure green, the colour key).
    static constexpr uint32_t kBase = 0x101010;       // the page pictures
    static constexpr uint32_t kMark = 0xC0C000;       // page number cells
    static constexpr uint32_t kBackCell = 0x0000C0;   // back button
    static constexpr uint32_t kTab = 0x404000;        // tabs, normal
    static constexpr uint32_t kTabSelected = 0x808000;
    static constexpr uint32_t kTabHover = 0xA000A0;   // the tab hover frame
    static constexpr uint32_t kLabel = 0x300030;      // the count label frame
    static constexpr uint32_t kCellHover = 0xC00000;  // the cell hover frame's border
    static constexpr uint32_t kLocked = 0x505050;
    static constexpr uint32_t kTrackHover = 0x00A0A0;
    static constexpr uint32_t kTitleSelected = 0x2020E0;
    static constexpr uint32_t kGame = 0x777777;  // the title behind the galleries

    static bool In(int x, int y, int l, int t, int w, int h) { return x >= l && x < l + w && y >= t && y < t + h; }

    // A thumbnail cell's colour: page p (1-based sheet number), cell i.
    static uint32_t Thumb(int sheet, int i) { return 0x800000u + (uint32_t(sheet) << 16) + (uint32_t(i) << 10) + 0x33; }
    // Digit d's colour; 10 is the slash.
    static uint32_t Digit(int d) { return 0x100000u | (uint32_t(d + 1) * 16) << 8 | 0xEE; }
    // A large picture's pixel: its position, coarsely.
    static uint32_t Gradient(int x, int y) { return uint32_t(x / 5) << 16 | uint32_t(y / 4) << 8 | 0x55; }

    void SetUp() override {
        PointerTest::SetUp();
        // The galleries' parts: cg_p and scene_p share their layout.
        auto galleryParts = [](int x, int y) -> uint32_t {
            if (In(x, y, 0, 0, 306, 34)) return 0xFF000000u | kMark;
            if (In(x, y, 306, 0, 60, 26)) return 0xFF000000u | kBackCell;
            if (In(x, y, 0, 34, 384, 20)) return 0xFF000000u | kTab;
            if (In(x, y, 0, 54, 384, 20)) return 0xFF000000u | kTabSelected;
            if (In(x, y, 0, 74, 132, 24)) return 0xFF000000u | kTabHover;
            if (In(x, y, 136, 74, 40, 18)) return 0xFF000000u | kLabel;
            if (In(x, y, 180, 74, 184, 139) && !In(x, y, 182, 76, 180, 135)) return 0xFF000000u | kCellHover;
            if (In(x, y, 0, 98, 180, 135)) return 0xFF000000u | kLocked;
            return 0;
        };
        WritePicture("system/cg_p.bmp", 384, 233, galleryParts);
        WritePicture("system/scene_p.bmp", 384, 233, galleryParts);
        WriteSolid("system/cg_base.bmp", 800, 600, kBase);
        WriteSolid("system/scene_base.bmp", 800, 600, kBase);
        WriteSolid("system/music_base.bmp", 800, 600, kBase);
        for (int sheet = 1; sheet <= 9; ++sheet) {
            char name[40];
            std::snprintf(name, sizeof name, "system/sam_%02d.bmp", sheet);
            WritePicture(name, 720, 405, [sheet](int x, int y) { return 0xFF000000u | Thumb(sheet, x / 180 + 4 * (y / 135)); });
        }
        WritePicture("system/sam_scene01.bmp", 720, 405,
                     [](int x, int y) { return 0xFF000000u | Thumb(0, x / 180 + 4 * (y / 135)); });
        WritePicture("system/cg_num02.bmp", 176, 16, [](int x, int) { return 0xFF000000u | Digit(x / 16); });
        WritePicture("system/music_p.bmp", 384, 163, [](int x, int y) -> uint32_t {
            if (In(x, y, 0, 0, 384, 20)) return 0xFF000000u | kTab;
            if (In(x, y, 0, 20, 384, 20)) return 0xFF000000u | kTabSelected;
            if (In(x, y, 0, 40, 132, 24)) return 0xFF000000u | kTabHover;
            if (In(x, y, 132, 40, 60, 24)) return 0xFF000000u | kBackCell;
            // Player buttons: 0x1000k0 + column, the hovered row brighter.
            if (In(x, y, 0, 64, 380, 70)) return 0xFF000000u | (y < 99 ? 0x100000u : 0x300000u) | uint32_t(x / 95 + 1);
            if (In(x, y, 0, 134, 354, 29) && !In(x, y, 2, 136, 350, 25)) return 0xFF000000u | kTrackHover;
            return 0;
        });
        WriteSolid("system/music_p2.bmp", 700, 403, kTitleSelected);
        for (const char* s : {"se/sys_010.ogg", "se/sys_a002.ogg", "se/sys_g004.ogg", "bgm/bgm14a.ogg",
                              "bgm/bgm01a.ogg", "bgm/opa.ogg", "bgm/bgm14b.ogg"})
            WriteSound(s);
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, kGame);
        MoveTo(799, 599);
    }

    // The title music playing, as the title leaves it.
    void TitleMusicPlaying() {
        gBgmPlayer = new BgmPlayer();
        gBgmPlayer->Open(screen::kTitleMusic);
        gBgmPlayer->Play(true);
        gSceneEngine->SetBgmName(screen::kTitleMusic);
        sounds.Clear();
    }
    // Opens a gallery as the title does, and runs it to its input state.
    void OpenGallery(GameMode mode, const std::function<uint8_t()>& state) {
        gSceneEngine->replayMode = 1;
        gSceneEngine->openedFromGame = 0;
        gSceneManager->mode = mode;
        ASSERT_TRUE(RunUntil([&] { return state() == 2; }));
    }
};
