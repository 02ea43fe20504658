// The scene replay gallery through the frame: unlocked and locked scenes,
// the engine reset of its build, the start of a scene with its character
// marked met, and the return to the gallery when the replayed script ends.

#include "tests/support/GalleryFixture.h"

#include "screens/SceneReplayScreen.h"

namespace {

class SceneReplay : public GalleryTest {
protected:
    static uint8_t State() { return gSceneReplayScreen ? gSceneReplayScreen->state : 255; }
    void Open() { OpenGallery(GameMode::SceneReplay, State); }
    static int Left(int i) { return 16 + 196 * (i % 4); }
    static int Top(int i) { return 80 + 151 * (i / 4); }
};

// Nothing unlocked: every cell shows the locked cell and reacts to nothing,
// while the tabs and the back button work.
TEST_F(SceneReplay, LockedScenesReactToNothing) {
    Open();
    for (int i = 0; i < kReplaySceneCount; ++i) EXPECT_EQ(Back(Left(i) + 90, Top(i) + 60), kLocked) << i;
    EXPECT_EQ(Back(523 + 60, 582), kTabSelected);
    EXPECT_EQ(Back(382 + 60, 582), kTab);
    Click(Left(1) + 90, Top(1) + 60);
    EXPECT_EQ(gSceneReplayScreen->hoverScene, 0);
    EXPECT_EQ(State(), 2);
    EXPECT_FALSE(Called("se0 open sys_g004.ogg"));
    Click(382 + 60, 582);
    EXPECT_EQ(gSceneManager->mode, GameMode::CgGallery);
    EXPECT_TRUE(Called("se0 open sys_a002.ogg"));
}

// Scene 2 plays "07a_0317_0300.s" with character 3 marked met before the
// script's first instruction; what an earlier replay marked is cleared by
// the build, with the variables, and every person and proof is known. When
// the script ends the gallery is built again with the title music.
TEST_F(SceneReplay, AReplayedSceneStartsFromTheResetAndReturnsToTheGallery) {
    WriteScript("07a_0317_0300.s", "SetVar 7, 1\nEndScript\n");
    gSystemData.replayUnlockFlags[1] = 1;
    gSceneEngine->characterMet[10] = 1;  // from an earlier replay
    gSceneEngine->variables[7] = 99;
    gSceneEngine->windowStyle = 1;
    TitleMusicPlaying();
    BgmPlayer* titleMusic = gBgmPlayer;
    Open();
    EXPECT_EQ(gBgmPlayer, titleMusic);  // not restarted
    SceneEngine* e = gSceneEngine;
    EXPECT_EQ(e->characterMet[10], 0);
    EXPECT_EQ(e->variables[7], 0);
    EXPECT_EQ(e->windowStyle, 10);
    EXPECT_EQ(e->personCount, 40);
    EXPECT_EQ(e->personName[1], 1);
    EXPECT_EQ(e->personName[40], 1);
    EXPECT_EQ(e->personList[39], 40);
    EXPECT_EQ(e->proofCount, 98);
    EXPECT_EQ(e->proofText[98], 1);
    EXPECT_EQ(e->proofList[98], 98);
    EXPECT_EQ(Back(Left(1) + 90, Top(1) + 60), Thumb(0, 1));
    EXPECT_EQ(Back(Left(0) + 90, Top(0) + 60), kLocked);

    MoveTo(Left(1) + 90, Top(1) + 60);
    Frame();
    EXPECT_EQ(gSceneReplayScreen->hoverScene, 2);
    EXPECT_EQ(Back(Left(1) - 2, Top(1) - 2), kCellHover);
    Click(Left(1) + 90, Top(1) + 60);
    EXPECT_EQ(State(), 3);
    EXPECT_TRUE(Called("se0 open sys_g004.ogg"));
    ASSERT_TRUE(RunUntil([] { return gSceneManager->mode == GameMode::RunScript; }));
    EXPECT_EQ(e->characterMet[3], 1);
    EXPECT_EQ(e->replayMode, 1);
    EXPECT_EQ(e->variables[7], 0);
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_EQ(e->bgmName, nullptr);
    EXPECT_EQ(Back(400, 300), 0x000000u);
    EXPECT_STREQ(gSceneManager->scriptName, "07a_0317_0300.s");

    sounds.Clear();
    ASSERT_TRUE(RunUntil([] { return gSceneManager->mode == GameMode::SceneReplay; }));
    EXPECT_EQ(e->variables[7], 1);
    ASSERT_TRUE(RunUntil([] { return State() == 2; }));
    EXPECT_EQ(e->variables[7], 0);
    EXPECT_EQ(e->characterMet[3], 0);
    EXPECT_TRUE(Called("bgm open bgm14a.ogg"));
    EXPECT_TRUE(Called("bgm play loop"));
    EXPECT_EQ(Back(Left(1) + 90, Top(1) + 60), Thumb(0, 1));
}

// Leaving a hovered scene puts its hover frame's area back from the clean
// page: round the thumbnail the page's own pixels, which change with the
// place, come back where they were.
TEST_F(SceneReplay, LeavingAHoveredSceneRestoresThePageRoundIt) {
    WritePicture("system/scene_base.bmp", 800, 600, [](int x, int y) { return 0xFF000000u | Gradient(x, y); });
    gSystemData.replayUnlockFlags[1] = 1;
    Open();
    const int l = Left(1), t = Top(1);
    MoveTo(l + 90, t + 60);
    Frame();
    ASSERT_EQ(gSceneReplayScreen->hoverScene, 2);
    EXPECT_EQ(Back(l - 2, t - 2), kCellHover);
    MoveTo(l + 90, t - 20);  // over the page between the rows
    Frame();
    ASSERT_EQ(gSceneReplayScreen->hoverScene, 0);
    for (auto [x, y] : {std::pair{l - 2, t - 2}, {l + 181, t - 2}, {l - 1, t + 60}, {l + 180, t + 60}, {l - 2, t + 136},
                        {l + 181, t + 136}})
        EXPECT_EQ(Back(x, y), Gradient(x, y)) << x << "," << y;
    EXPECT_EQ(Back(l, t), Thumb(0, 1));
    EXPECT_EQ(Back(l + 179, t + 134), Thumb(0, 1));
}

// The replay start that other screens use: any script as a replayed scene.
TEST_F(SceneReplay, StartReplaySceneRunsAScriptThatEndsInTheGallery) {
    WriteScript("any.s", "EndScript\n");
    gSceneEngine->replayMode = 0;
    StartReplayScene("any.s", 0);
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    EXPECT_EQ(gSceneEngine->replayMode, 1);
    Frame();
    EXPECT_EQ(gSceneManager->mode, GameMode::SceneReplay);
}

// The back button and the right click pulse the button and go to the
// title, freeing the gallery's slots.
TEST_F(SceneReplay, BackAndRightClickReturnToTheTitle) {
    for (bool rightClick : {false, true}) {
        SCOPED_TRACE(rightClick);
        Open();
        sounds.Clear();
        if (rightClick) RightClick();
        else Click(760, 30);
        EXPECT_EQ(State(), 5);
        EXPECT_TRUE(Called("se0 open sys_010.ogg"));
        ASSERT_TRUE(RunUntil([] { return gSceneManager->mode == GameMode::Title; }));
        for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
        Frame();
    }
}

}  // namespace
