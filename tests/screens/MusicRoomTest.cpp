// The music room through the frame: the title music shown as track 21, the
// player buttons with their wrap, the tab bar drawn from the room's own
// cells, the music kept or stopped as each way of leaving says, and music
// switched off.

#include "tests/support/GalleryFixture.h"

#include "screens/MusicRoomScreen.h"
#include "screens/ScreenConventions.h"

namespace {

class MusicRoom : public GalleryTest {
protected:
    // The page and the tab bar's cells tell their own position: the page its
    // (x, y), each cell of the parts its kind (red) and the pixel's place in
    // the cell (green x, blue y).
    static constexpr uint32_t Page(int x, int y) {
        return uint32_t(0x80 | (y >> 8) << 2 | (x >> 8)) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(x & 0xFF);
    }
    static constexpr uint32_t Cell(uint32_t kind, int dx, int dy) { return kind << 16 | uint32_t(dx) << 8 | uint32_t(dy); }
    static constexpr uint32_t kTabNormal = 0x40;    // + tab 0..2, row y 0
    static constexpr uint32_t kTabSelect = 0x48;    // + tab 0..2, row y 20
    static constexpr uint32_t kHoverFrame = 0x50;   // (0, 40, 132, 24), a 2-pixel border
    static constexpr uint32_t kBack = 0x58;         // (132, 40, 60, 24)

    void SetUp() override {
        GalleryTest::SetUp();
        WritePicture("system/music_base.bmp", 800, 600, [](int x, int y) { return 0xFF000000u | Page(x, y); });
        WritePicture("system/music_p.bmp", 384, 163, [](int x, int y) -> uint32_t {
            if (y < 20) return 0xFF000000u | Cell(kTabNormal + x / 128, x % 128, y);
            // The selected look leaves its left 16 columns clear.
            if (y < 40) return x % 128 < 16 ? 0u : 0xFF000000u | Cell(kTabSelect + x / 128, x % 128, y - 20);
            if (In(x, y, 0, 40, 132, 24))
                return In(x, y, 2, 42, 128, 20) ? 0u : 0xFF000000u | Cell(kHoverFrame, x, y - 40);
            if (In(x, y, 132, 40, 60, 24)) return 0xFF000000u | Cell(kBack, x - 132, y - 40);
            // Player buttons: 0x1000k0 + column, the hovered row brighter.
            if (In(x, y, 0, 64, 380, 70)) return 0xFF000000u | (y < 99 ? 0x100000u : 0x300000u) | uint32_t(x / 95 + 1);
            if (In(x, y, 0, 134, 354, 29) && !In(x, y, 2, 136, 350, 25)) return 0xFF000000u | kTrackHover;
            return 0;
        });
    }

    // Every pixel of the w x h area at (x, y) is want(x, y); the first that
    // is not is reported.
    static void ExpectArea(const char* what, int x, int y, int w, int h, const std::function<uint32_t(int, int)>& want) {
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                if (Back(i, j) != want(i, j)) {
                    ADD_FAILURE() << what << ": pixel (" << i << ", " << j << ") is " << std::hex << Back(i, j)
                                  << ", not " << want(i, j);
                    return;
                }
            }
        }
    }
    // Tab k (1..3) at (382 + 141 (k - 1), 572), 128 x 20, in its normal look,
    // the room's own tab 3 in its selected look drawn over its normal one.
    static void ExpectTab(int k) {
        const int left = 382 + 141 * (k - 1);
        ExpectArea("tab", left, 572, 128, 20, [k, left](int x, int y) {
            const bool selected = k == 3 && x - left >= 16;
            return Cell(selected ? kTabSelect + 2 : kTabNormal + uint32_t(k - 1), x - left, y - 572);
        });
    }
    // The tab hover frame's 132 x 24 area at (left - 2, top - 2) of tab k:
    // the frame's border over the page with the tab's normal cell inside, or
    // the page with the tab alone.
    static void ExpectTabHover(int k, bool hovered) {
        const int left = 382 + 141 * (k - 1);
        ExpectArea(hovered ? "hovered tab" : "tab", left - 2, 570, 132, 24, [=](int x, int y) {
            const bool inTab = In(x, y, left, 572, 128, 20);
            if (hovered && !inTab) return Cell(kHoverFrame, x - left + 2, y - 570);
            return inTab ? Cell(kTabNormal + uint32_t(k - 1), x - left, y - 572) : Page(x, y);
        });
    }
    static uint8_t State() { return gMusicRoomScreen ? gMusicRoomScreen->state : 255; }
    void Open() { OpenGallery(GameMode::MusicRoom, State); }
    // Track i (0..25)'s top left corner.
    static int Left(int i) { return 26 + 397 * (i / 13); }
    static int Top(int i) { return 67 + 31 * (i % 13); }
    // Player button k (1..3)'s centre.
    static int ButtonX(int k) { return 224 + 110 * (k - 1) + 47; }
    static constexpr int kButtonY = 498 + 17;
    int Current() const { return gMusicRoomScreen->currentTrack; }
};

TEST_F(MusicRoom, OpensOnTheTitleMusicAndTheButtonsWrap) {
    WriteSound("bgm/bgm17.ogg");
    TitleMusicPlaying();
    BgmPlayer* titleMusic = gBgmPlayer;
    Open();
    EXPECT_EQ(gBgmPlayer, titleMusic);
    EXPECT_EQ(Current(), 20);
    EXPECT_EQ(Back(Left(20) + 100, Top(20) + 10), kTitleSelected);
    EXPECT_EQ(Back(Left(19) + 100, Top(19) + 10), Page(Left(19) + 100, Top(19) + 10));
    EXPECT_EQ(Back(ButtonX(2), kButtonY), 0x100002u);  // play/stop in its playing look

    // Hovering: the track hover frame, the button's hovered cell.
    MoveTo(Left(3) + 100, Top(3) + 10);
    Frame();
    EXPECT_EQ(Back(Left(3) - 2, Top(3) - 2), kTrackHover);
    MoveTo(ButtonX(3), kButtonY);
    Frame();
    EXPECT_EQ(Back(Left(3) - 2, Top(3) - 2), Page(Left(3) - 2, Top(3) - 2));
    EXPECT_EQ(Back(ButtonX(3), kButtonY), 0x300003u);

    // Stopping, then previous and next move the selection with a click sound
    // and start nothing; from track 26 next goes to 1, and back.
    Click(ButtonX(2), kButtonY);
    EXPECT_EQ(gMusicRoomScreen->playing, 0);
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_EQ(gSceneEngine->bgmName, nullptr);
    EXPECT_EQ(Back(ButtonX(2), kButtonY), 0x300004u);  // hovered, stopped look
    for (int i = 0; i < 5; ++i) Click(ButtonX(3), kButtonY);
    EXPECT_EQ(Current(), 25);
    sounds.Clear();
    Click(ButtonX(3), kButtonY);
    EXPECT_EQ(Current(), 0);
    EXPECT_TRUE(Called("se0 open sys_a002.ogg"));
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_EQ(Back(Left(0) + 100, Top(0) + 10), kTitleSelected);
    EXPECT_EQ(Back(Left(25) + 100, Top(25) + 10), Page(Left(25) + 100, Top(25) + 10));
    Click(ButtonX(1), kButtonY);
    EXPECT_EQ(Current(), 25);

    // Play starts the selected track; while playing, previous starts the
    // new track with no click sound.
    Click(ButtonX(2), kButtonY);
    EXPECT_EQ(gMusicRoomScreen->playing, 1);
    EXPECT_STREQ(gSceneEngine->bgmName, "opa.ogg");
    sounds.Clear();
    Click(ButtonX(1), kButtonY);
    EXPECT_EQ(Current(), 24);
    EXPECT_TRUE(Called("bgm open bgm17.ogg"));
    EXPECT_FALSE(Called("se0 open sys_a002.ogg"));
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm17.ogg");
}

// The tab bar from the room's parts: the three tabs with its own in the
// selected look, the hover frame on the other two tabs only, the back
// button's cell, and each put back as it was when the pointer leaves.
TEST_F(MusicRoom, TabBarFromItsOwnCells) {
    Open();
    for (int k = 1; k <= 3; ++k) ExpectTab(k);
    ExpectArea("back button", 732, 22, 60, 26, Page);

    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        MoveTo(382 + 141 * (k - 1) + 64, 582);
        Frame();
        EXPECT_EQ(gMusicRoomScreen->hoverTab, k);
        ExpectTabHover(k, true);
    }
    ExpectTabHover(1, false);  // left for tab 2
    MoveTo(664 + 64, 582);    // the room's own tab is never hovered
    Frame();
    EXPECT_EQ(gMusicRoomScreen->hoverTab, 0);
    ExpectTabHover(2, false);
    ExpectTab(3);
    ExpectArea("around tab 3", 662, 570, 2, 24, Page);

    MoveTo(760, 30);
    Frame();
    EXPECT_EQ(gMusicRoomScreen->hoverTab, 4);
    ExpectArea("hovered back button", 732, 22, 60, 26, [](int x, int y) {
        return y < 22 + 24 ? Cell(kBack, x - 732, y - 22) : Page(x, y);
    });
    MoveTo(400, 300);
    Frame();
    ExpectArea("back button", 732, 22, 60, 26, Page);

    // Each other tab switches at once, its click sound played.
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        gSceneManager->mode = GameMode::MusicRoom;
        ASSERT_TRUE(RunUntil([] { return State() == 2; }));
        sounds.Clear();
        Click(382 + 141 * (k - 1) + 10, 575);
        EXPECT_EQ(gSceneManager->mode, k == 1 ? GameMode::CgGallery : GameMode::SceneReplay);
        EXPECT_TRUE(Called("se0 open sys_a002.ogg"));
    }
}

// Clicking a track starts it, the selected one again from its beginning;
// with music switched off every control works and nothing starts.
TEST_F(MusicRoom, TracksStartOnAClickUnlessMusicIsOff) {
    Open();
    Click(Left(21) + 100, Top(21) + 10);
    EXPECT_EQ(Current(), 21);
    EXPECT_TRUE(Called("bgm open bgm14b.ogg"));
    EXPECT_TRUE(Called("bgm play loop"));
    sounds.Clear();
    Click(Left(21) + 100, Top(21) + 10);
    EXPECT_TRUE(Called("bgm open bgm14b.ogg"));
    EXPECT_TRUE(Called("bgm play loop"));
    EXPECT_EQ(Back(Left(21) + 100, Top(21) + 10), kTitleSelected);
    EXPECT_EQ(Back(Left(20) + 100, Top(20) + 10), Page(Left(20) + 100, Top(20) + 10));

    gSystemData.bgmOff = 1;
    screen::StopNamedMusic();
    sounds.Clear();
    Click(Left(0) + 100, Top(0) + 10);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(gMusicRoomScreen->playing, 1);
    Click(ButtonX(3), kButtonY);
    EXPECT_EQ(Current(), 1);
    Click(ButtonX(2), kButtonY);
    Click(ButtonX(2), kButtonY);
    EXPECT_EQ(gMusicRoomScreen->playing, 1);
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_FALSE(Called("bgm open bgm01a.ogg"));
    EXPECT_FALSE(Called("bgm open bgm01b.ogg"));
}

// A tab leaves the chosen track playing until the next gallery puts the
// title music back; the back button stops the music and clears its names.
TEST_F(MusicRoom, TabsKeepTheTrackAndBackStopsIt) {
    Open();
    Click(Left(0) + 100, Top(0) + 10);
    BgmPlayer* track = gBgmPlayer;
    ASSERT_NE(track, nullptr);
    Click(382 + 60, 582);
    EXPECT_EQ(gSceneManager->mode, GameMode::CgGallery);
    EXPECT_EQ(gBgmPlayer, track);
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm01a.ogg");
    sounds.Clear();
    Frame();
    EXPECT_TRUE(Called("bgm open bgm14a.ogg"));
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm14a.ogg");

    for (bool rightClick : {false, true}) {
        SCOPED_TRACE(rightClick);
        gSceneManager->mode = GameMode::MusicRoom;
        ASSERT_TRUE(RunUntil([] { return State() == 2; }));
        std::memcpy(gSceneManager->bgmName, "bgm14a", 7);
        if (rightClick) RightClick();
        else Click(760, 30);
        EXPECT_EQ(State(), 5);
        EXPECT_EQ(gBgmPlayer, nullptr);
        EXPECT_EQ(gSceneEngine->bgmName, nullptr);
        EXPECT_EQ(gSceneManager->bgmName[0], 0);
        ASSERT_TRUE(RunUntil([] { return gSceneManager->mode == GameMode::Title; }));
        for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
        // The title starts its own music again.
        sounds.Clear();
        Frame();
        EXPECT_TRUE(Called("bgm open bgm14a.ogg"));
    }
}

}  // namespace
