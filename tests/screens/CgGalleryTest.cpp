// The event-picture gallery through the frame: seen flags to thumbnails,
// labels and the viewer's order, the ninth page, the viewer's placing and
// drag scrolling under mouse capture, the tab bar and the title music.

#include "tests/support/GalleryFixture.h"

#include "screens/CgGalleryScreen.h"
#include "screens/SceneReplayScreen.h"

namespace {

class CgGallery : public GalleryTest {
protected:
    static uint8_t State() { return gCgGalleryScreen ? gCgGalleryScreen->state : 255; }
    void Open() { OpenGallery(GameMode::CgGallery, State); }
    static void Seen(int row, int column) { gSystemData.cgSeenFlags[row * 10 + column] = 1; }
    // Cell i's top left corner.
    static int Left(int i) { return 16 + 196 * (i % 4); }
    static int Top(int i) { return 80 + 151 * (i / 4); }
    // Opens cell i's row and runs the fade to the viewer.
    void OpenCell(int i) {
        Click(Left(i) + 90, Top(i) + 60);
        ASSERT_EQ(State(), 5);
        ASSERT_TRUE(RunUntil([] { return State() == 6; }));
    }
};

// A row of three names (row 2: e003, e003k1, e003k2) seen at columns 0 and
// 2: its label reads 2 / 3, and the viewer shows column 0, then column 2,
// then returns to the page. A flag past the row's names counts for nothing,
// and a row seen only there stays locked.
TEST_F(CgGallery, SeenFlagsGiveTheLabelAndTheViewerOrder) {
    WriteSolid("bmp/e003.bmp", 400, 300, 0x112233);
    WriteSolid("bmp/e003k1.bmp", 400, 300, 0x445566);
    WriteSolid("bmp/e003k2.bmp", 400, 300, 0x778899);
    Seen(2, 0);
    Seen(2, 2);
    Seen(2, 5);  // past the three names
    Seen(0, 4);  // row 0 names one picture only
    Open();
    EXPECT_EQ(gCgGalleryScreen->variantCount[2], 3);
    EXPECT_EQ(gCgGalleryScreen->seenCount[2], 2);
    EXPECT_EQ(gCgGalleryScreen->seenCount[0], 0);
    // Thumbnail, label frame, seen digit, slash, total.
    EXPECT_EQ(Back(Left(2) + 60, Top(2) + 60), Thumb(1, 2));
    EXPECT_EQ(Back(Left(2) + 141, Top(2) + 1), kLabel);
    EXPECT_EQ(Back(Left(2) + 141, Top(2) + 5), Digit(2));
    EXPECT_EQ(Back(Left(2) + 160, Top(2) + 5), Digit(10));
    EXPECT_EQ(Back(Left(2) + 170, Top(2) + 5), Digit(3));
    EXPECT_EQ(Back(Left(0) + 60, Top(0) + 60), kLocked);
    EXPECT_EQ(Back(Left(1) + 60, Top(1) + 60), kLocked);

    // The locked cell can be neither hovered nor opened.
    MoveTo(Left(0) + 50, Top(0) + 50);
    Frame();
    EXPECT_EQ(gCgGalleryScreen->hoverCell, 0);
    Click(Left(0) + 50, Top(0) + 50);
    EXPECT_EQ(State(), 2);

    // Hovering the seen cell frames it; its label stays on top.
    MoveTo(Left(2) + 50, Top(2) + 50);
    Frame();
    EXPECT_EQ(gCgGalleryScreen->hoverCell, 3);
    EXPECT_EQ(Back(Left(2) - 2, Top(2) - 2), kCellHover);
    EXPECT_EQ(Back(Left(2) + 50, Top(2) + 50), Thumb(1, 2));
    EXPECT_EQ(Back(Left(2) + 141, Top(2) + 5), Digit(2));

    OpenCell(2);
    EXPECT_TRUE(Called("se0 open sys_g004.ogg"));
    EXPECT_EQ(gCgGalleryScreen->scrollable, 0);
    EXPECT_EQ(Back(400, 300), 0x112233u);  // centred at (200, 150)
    EXPECT_EQ(Back(200, 150), 0x112233u);
    EXPECT_EQ(Back(199, 150), 0x000000u);
    Click(400, 300);
    EXPECT_EQ(State(), 5);
    ASSERT_TRUE(RunUntil([] { return State() == 6; }));
    EXPECT_EQ(Back(400, 300), 0x778899u);
    Click(400, 300);
    EXPECT_EQ(State(), 7);
    ASSERT_TRUE(RunUntil([] { return State() == 2; }));
    // Back on the page as it was when the row was opened.
    EXPECT_EQ(Back(Left(2) - 2, Top(2) - 2), kCellHover);
    EXPECT_EQ(Back(400, 300), kBase);
}

// The ninth page holds rows 96 to 100 in its first five cells; the other
// seven stay empty even when "Config.dat" holds flags for them. A page
// outside the nine opens the first.
// Leaving a hovered cell puts its hover frame's area back from the clean
// page: round the thumbnail the page's own pixels, which change with the
// place, come back where they were.
TEST_F(CgGallery, LeavingAHoveredCellRestoresThePageRoundIt) {
    WritePicture("system/cg_base.bmp", 800, 600, [](int x, int y) { return 0xFF000000u | Gradient(x, y); });
    Seen(1, 0);
    Open();
    const int l = Left(1), t = Top(1);
    MoveTo(l + 60, t + 60);
    Frame();
    ASSERT_EQ(gCgGalleryScreen->hoverCell, 2);
    EXPECT_EQ(Back(l - 2, t - 2), kCellHover);
    MoveTo(l + 60, t - 20);  // over the page between the rows
    Frame();
    ASSERT_EQ(gCgGalleryScreen->hoverCell, 0);
    for (auto [x, y] : {std::pair{l - 2, t - 2}, {l + 181, t - 2}, {l - 1, t + 60}, {l + 180, t + 60}, {l - 2, t + 136},
                        {l + 181, t + 136}})
        EXPECT_EQ(Back(x, y), Gradient(x, y)) << x << "," << y;
    EXPECT_EQ(Back(l + 60, t + 60), Thumb(1, 1));
}

TEST_F(CgGallery, TheLastPageShowsFiveRowsAndAPageOutsideTheNineOpensTheFirst) {
    gSystemData.cgGalleryPage = 8;
    Seen(100, 0);
    gSystemData.cgSeenFlags[1010] = 1;  // "row 101", past the table
    gSystemData.cgSeenFlags[1099] = 1;
    Open();
    EXPECT_EQ(gCgGalleryScreen->page, 8);
    EXPECT_EQ(Back(Left(0) + 60, Top(0) + 60), kLocked);
    EXPECT_EQ(Back(Left(3) + 60, Top(3) + 60), kLocked);
    EXPECT_EQ(Back(Left(4) + 60, Top(4) + 60), Thumb(9, 4));
    for (int i = 5; i < 12; ++i) {
        EXPECT_EQ(Back(Left(i) + 60, Top(i) + 60), kBase) << i;
        EXPECT_EQ(gCgGalleryScreen->seenCount[i], 0) << i;
    }
    // The ninth page's number cell is at (501 + 24 x 8, 18).
    EXPECT_EQ(Back(501 + 24 * 8 + 17, 18 + 17), kMark);
    EXPECT_EQ(Back(501 + 17, 18 + 17), kBase);

    // Turning to the first page: the page buttons, and nothing is stored.
    Seen(1, 0);
    Click(508 + 5, 30);
    EXPECT_EQ(State(), 9);
    Frame();
    EXPECT_EQ(State(), 2);
    EXPECT_EQ(gCgGalleryScreen->page, 0);
    EXPECT_EQ(Back(Left(1) + 60, Top(1) + 60), Thumb(1, 1));
    EXPECT_EQ(Back(Left(5) + 60, Top(5) + 60), kLocked);
    EXPECT_EQ(gSystemData.cgGalleryPage, 8);

    gSceneManager->mode = GameMode::Title;
    Frame();
    gSystemData.cgGalleryPage = 200;
    gSceneManager->mode = GameMode::CgGallery;
    ASSERT_TRUE(RunUntil([] { return State() == 2; }));
    EXPECT_EQ(gCgGalleryScreen->page, 0);
    EXPECT_EQ(Back(501 + 17, 18 + 17), kMark);
}

// The page marks are 34 pixels wide every 24: moving straight from one
// page button to its neighbour shows the new mark whole over the old one's
// area, either way; moving off puts the page back.
TEST_F(CgGallery, MovingBetweenNeighbouringPageButtonsShowsTheNewMarkWhole) {
    Open();
    struct Row {
        int from, to;  // page buttons, 0-based
    };
    for (const Row& r : {Row{1, 2}, Row{2, 1}}) {
        SCOPED_TRACE(r.from);
        MoveTo(508 + 24 * r.from + 10, 35);
        Frame();
        MoveTo(508 + 24 * r.to + 10, 35);
        Frame();
        EXPECT_EQ(gCgGalleryScreen->hoverPage, r.to + 1);
        const int left = 501 + 24 * r.to;
        for (int x : {left, left + 9, left + 24, left + 33}) EXPECT_EQ(Back(x, 30), kMark) << x;
        MoveTo(300, 10);
        Frame();
        for (int x = 540; x < 590; x += 7) EXPECT_EQ(Back(x, 30), kBase) << x;
    }
}

// How a picture is placed: centred when it fits (800 x 600 exactly too),
// scrollable along the sides it is larger in.
TEST_F(CgGallery, PicturesFitOrScrollByTheirSize) {
    struct Case {
        int w, h;
        int x, y, drawW, drawH;
        uint8_t scrollable;
    };
    const Case cases[] = {
        {800, 600, 0, 0, 800, 600, 0},   {401, 301, 200, 150, 401, 301, 0}, {1000, 600, 0, 0, 800, 600, 1},
        {640, 900, 80, 0, 640, 600, 1},  {1200, 900, 0, 0, 800, 600, 1},
    };
    Seen(0, 0);
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        WritePicture("bmp/e001.bmp", c.w, c.h, [](int x, int y) { return 0xFF000000u | Gradient(x, y); });
        OpenCell(0);
        EXPECT_EQ(gCgGalleryScreen->scrollable, c.scrollable);
        EXPECT_EQ(gCgGalleryScreen->pictureX, c.x);
        EXPECT_EQ(gCgGalleryScreen->pictureY, c.y);
        EXPECT_EQ(gCgGalleryScreen->drawWidth, c.drawW);
        EXPECT_EQ(gCgGalleryScreen->drawHeight, c.drawH);
        EXPECT_EQ(Back(c.x, c.y), Gradient(0, 0));
        EXPECT_EQ(Back(c.x + c.drawW - 1, c.y + c.drawH - 1), Gradient(c.drawW - 1, c.drawH - 1));
        // The right button leaves the viewer at once for both kinds.
        RightClick();
        EXPECT_EQ(State(), 7);
        ASSERT_TRUE(RunUntil([] { return State() == 2; }));
    }
}

// Dragging a 1,200 x 900 picture: it follows the pointer under mouse
// capture, also beyond the window's edges, and stops at the picture's
// edges; a release takes the clamped position, from which the next drag
// starts. A 1,000 x 600 picture moves sideways only, between 0 and 200.
TEST_F(CgGallery, DraggingScrollsWithinThePictureUnderMouseCapture) {
    WritePicture("bmp/e002.bmp", 1200, 900, [](int x, int y) { return 0xFF000000u | Gradient(x, y); });
    WritePicture("bmp/e001.bmp", 1000, 600, [](int x, int y) { return 0xFF000000u | Gradient(x, y); });
    Seen(0, 0);
    Seen(1, 0);
    Open();
    OpenCell(1);
    CgGalleryScreen* g = gCgGalleryScreen;
    ASSERT_EQ(g->scrollable, 1);
    EXPECT_EQ(platform::GetCapture(), nullptr);
    Press(400, 300);
    Frame();
    EXPECT_EQ(platform::GetCapture(), window());
    MoveTo(300, 250);
    Frame();
    EXPECT_EQ(g->sourceX, 100);
    EXPECT_EQ(g->sourceY, 50);
    EXPECT_EQ(Back(0, 0), Gradient(100, 50));
    EXPECT_EQ(Back(799, 599), Gradient(899, 649));
    MoveTo(-2000, -2000);  // far outside the window: the capture keeps the drag
    Frame();
    EXPECT_EQ(g->sourceX, 400);
    EXPECT_EQ(g->sourceY, 300);
    EXPECT_EQ(Back(799, 599), Gradient(1199, 899));
    Release();
    Frame();
    EXPECT_EQ(platform::GetCapture(), nullptr);
    EXPECT_EQ(g->scrollX, 400);
    EXPECT_EQ(g->scrollY, 300);
    Press(400, 300);
    Frame();
    MoveTo(450, 320);
    Frame();
    EXPECT_EQ(g->sourceX, 350);
    EXPECT_EQ(g->sourceY, 280);
    Release();
    Frame();
    // A click never advances a scrollable picture.
    EXPECT_EQ(State(), 6);
    RightClick();
    ASSERT_TRUE(RunUntil([] { return State() == 2; }));

    OpenCell(0);
    ASSERT_EQ(gCgGalleryScreen->scrollable, 1);
    Press(400, 300);
    Frame();
    MoveTo(100, 100);
    Frame();
    EXPECT_EQ(gCgGalleryScreen->sourceX, 200);
    EXPECT_EQ(gCgGalleryScreen->sourceY, 0);
    MoveTo(900, 700);
    Frame();
    EXPECT_EQ(gCgGalleryScreen->sourceX, 0);
    EXPECT_EQ(gCgGalleryScreen->sourceY, 0);
    Release();
    Frame();
    EXPECT_EQ(State(), 6);
}

// The title music goes on when it plays already and starts otherwise; the
// tabs switch at once with the button sound; the back button and a right
// click pulse the button and return to the title with the slots freed.
TEST_F(CgGallery, TitleMusicTabsAndBack) {
    TitleMusicPlaying();
    BgmPlayer* before = gBgmPlayer;
    Open();
    EXPECT_EQ(gBgmPlayer, before);
    EXPECT_FALSE(Called("bgm open bgm14a.ogg"));
    // The own tab in its selected look, the others normal.
    EXPECT_EQ(Back(382 + 60, 572 + 10), kTabSelected);
    EXPECT_EQ(Back(523 + 60, 572 + 10), kTab);
    MoveTo(382 + 60, 582);
    Frame();
    EXPECT_EQ(gCgGalleryScreen->hoverTab, 0);
    MoveTo(523 + 60, 582);
    Frame();
    EXPECT_EQ(gCgGalleryScreen->hoverTab, 2);
    EXPECT_EQ(Back(521, 570), kTabHover);
    MoveTo(300, 582);
    Frame();
    EXPECT_EQ(Back(521, 570), kBase);
    EXPECT_EQ(Back(523 + 60, 572 + 10), kTab);

    Click(664 + 60, 582);
    EXPECT_EQ(gSceneManager->mode, GameMode::MusicRoom);
    EXPECT_TRUE(Called("se0 open sys_a002.ogg"));
    gSceneManager->mode = GameMode::Title;
    Frame();

    // Other music playing: the title music starts instead.
    gSceneEngine->ClearBgmName();
    gSceneEngine->bgmName = new char[11];
    std::memcpy(gSceneEngine->bgmName, "bgm01a.ogg", 11);
    sounds.Clear();
    Open();
    EXPECT_TRUE(Called("bgm open bgm14a.ogg"));
    EXPECT_TRUE(Called("bgm play loop"));
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm14a.ogg");

    for (bool rightClick : {false, true}) {
        SCOPED_TRACE(rightClick);
        if (gSceneManager->mode != GameMode::CgGallery) Open();
        sounds.Clear();
        MoveTo(300, 300);
        Frame();
        if (rightClick) RightClick();
        else Click(760, 30);
        EXPECT_EQ(State(), 8);
        EXPECT_TRUE(Called("se0 open sys_010.ogg"));
        // The pulse: the back cell added at 180 x sine of the angle.
        // 45 degrees: 127 x (192 x 255 / 256) / 256 = 94 more blue, onto
        // the page, or onto the hovered button's cell, which saturates.
        platform::AdvanceClock(125);
        gSceneManager->Frame();
        EXPECT_EQ(Back(740, 30), rightClick ? 0x10106Eu : 0x0000FFu);
        ASSERT_TRUE(RunUntil([] { return gSceneManager->mode == GameMode::Title; }));
        for (int slot = 1; slot <= 11; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
        Frame();
    }
}

}  // namespace
