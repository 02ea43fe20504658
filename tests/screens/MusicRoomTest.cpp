// The music room through the frame: the title music shown as track 21, the
// player buttons with their wrap, the music kept or stopped as each way of
// leaving says, and music switched off.

#include "tests/support/GalleryFixture.h"

#include "screens/MusicRoomScreen.h"
#include "screens/ScreenConventions.h"

namespace {

class MusicRoom : public GalleryTest {
protected:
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
    EXPECT_EQ(Back(Left(19) + 100, Top(19) + 10), kBase);
    EXPECT_EQ(Back(ButtonX(2), kButtonY), 0x100002u);  // play/stop in its playing look
    EXPECT_EQ(Back(664 + 60, 582), kTabSelected);

    // Hovering: the track hover frame, the button's hovered cell.
    MoveTo(Left(3) + 100, Top(3) + 10);
    Frame();
    EXPECT_EQ(Back(Left(3) - 2, Top(3) - 2), kTrackHover);
    MoveTo(ButtonX(3), kButtonY);
    Frame();
    EXPECT_EQ(Back(Left(3) - 2, Top(3) - 2), kBase);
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
    EXPECT_EQ(Back(Left(25) + 100, Top(25) + 10), kBase);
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
    EXPECT_EQ(Back(Left(20) + 100, Top(20) + 10), kBase);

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
