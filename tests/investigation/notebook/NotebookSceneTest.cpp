// The notebook through the frame: opening on the stored tab, the tab strip
// and the middle button, closing back to the game, the persons, proofs and
// diary tabs with their new marks, pages and details, the map's pop-up and
// the chart's links; and the page tables, page moves, calendar places and
// pop-up geometry on their own.

#include "tests/support/ScreenFixture.h"

#include "investigation/notebook/NotebookScene.h"
#include "graphics/Trig.h"

#include <cstring>

namespace {

constexpr uint32_t kGame = 0x808080;
constexpr uint32_t kHighlight = 0xFFFF00;
constexpr uint32_t kNumber = 0x0000C0;
constexpr uint32_t kNewMark = 0xC00000;
constexpr uint32_t kSelectMark = 0x00C000;
constexpr uint32_t kName = 0x202020;
constexpr uint32_t kSelectedName = 0xE0E0E0;
constexpr uint32_t kPhoto0 = 0x112233;
constexpr uint32_t kPhoto3 = 0x332211;
constexpr uint32_t kItem0 = 0x445566;
constexpr uint32_t kItem3 = 0x665544;
constexpr uint32_t kBar = 0x10A0F0;
constexpr uint32_t kCaption = 0xF0A010;
constexpr uint32_t kAreaPicture = 0x30C030;
constexpr uint32_t kLabel1 = 0x5050F0;
constexpr uint32_t kLabel2 = 0xF05050;
constexpr uint32_t kArrow = 0x00FFFF;

constexpr uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

bool In(int x, int y, int l, int t, int w, int h) { return x >= l && x < l + w && y >= t && y < t + h; }

class Notebook : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        for (int t = 0; t < 5; ++t) {
            char name[40];
            std::snprintf(name, sizeof name, "system/note_base%02d.bmp", t);
            // A clear base with a mark of its tab at (600, 20).
            WritePicture(name, 800, 600, [t](int x, int y) {
                return In(x, y, 600, 20, 4, 4) ? Opaque(0x101010u * (t + 1)) : 0u;
            });
        }
        WriteSolid("system/note_p.bmp", 298, 113, kHighlight);
        WritePicture("system/note_no.bmp", 350, 420, [](int x, int y) {
            if (y < 400) return Opaque(kNumber);
            if (In(x, y, 35, 400, 25, 14)) return Opaque(kNewMark);
            if (In(x, y, 0, 400, 20, 20)) return Opaque(kSelectMark);
            return 0u;
        });
        WritePicture("system/note_name01.bmp", 400, 900,
                     [](int x, int y) { return Opaque(In(x, y, 132, 0, 20, 20) ? kSelectMark : kName); });
        WriteSolid("system/note_name04.bmp", 400, 900, kSelectedName);
        WriteSolid("system/note_photo00.bmp", 135, 168, kPhoto0);
        WriteSolid("system/note_photo03.bmp", 135, 168, kPhoto3);
        WriteSolid("system/proof_name01.bmp", 3250, 400, kName);
        WriteSolid("system/proof_name02.bmp", 3250, 400, kSelectedName);
        WriteSolid("system/item000.bmp", 107, 136, kItem0);
        WriteSolid("system/item003.bmp", 107, 136, kItem3);
        WriteSound("se/sys_010.ogg");
        e = gSceneEngine;
        BuildTrigTables();
    }

    // What an opener does: the game screen into the snapshot, the mode to
    // return to.
    void TakeGameScreen() {
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, kGame);
        TakeBackSurfaceSnapshot();
        gSceneManager->returnMode = GameMode::Message;
    }

    void Click(int x, int y) {
        MoveTo(x, y);
        platform::InjectButton(platform::kKeyLButton, true);
        platform::InjectButton(platform::kKeyLButton, false);
        Pump();
        Frame();
    }
    // Opens the notebook and runs its fade in (Ctrl held for one frame).
    void OpenNotebook() {
        TakeGameScreen();
        gSceneManager->mode = GameMode::Notebook;
        MoveTo(450, 580);
        for (int i = 0; i < 40 && !(gNotebookScene && gNotebookScene->state == 2); ++i) Frame(50);
        ASSERT_NE(gNotebookScene, nullptr);
        ASSERT_EQ(gNotebookScene->state, 2);
    }
    void AddPerson(int id, int variant) {
        e->personList[e->personCount++] = uint8_t(id);
        e->personName[id] = uint8_t(variant);
        e->personNew[id] = 1;
    }
    void AddProof(int id, int version) {
        e->proofList[e->proofCount++] = uint8_t(id);
        e->proofText[id] = uint8_t(version);
        e->proofNew[id] = 1;
    }
    NotebookScene* nb() { return gNotebookScene; }

    SceneEngine* e = nullptr;
};

}  // namespace

TEST(NotebookLists, PageTables) {
    struct Case {
        int count;
        std::vector<int> rows;  // pageRows, trailing zeros left out
        int lastPage;
    };
    const Case cases[] = {
        {0, {}, 0},
        {1, {1}, 0},
        {20, {20}, 0},
        {21, {20, 1}, 1},
        {40, {20, 20}, 1},
        {41, {20, 20, 1}, 2},
        {100, {20, 20, 20, 20, 20}, 4},
        {199, {20, 20, 20, 20, 20, 20, 20, 20, 20, 19}, 9},
        {200, {20, 20, 20, 20, 20, 20, 20, 20, 20, 20}, 9},
        {255, {20, 20, 20, 20, 20, 20, 20, 20, 20, 20}, 9},  // held at 200
    };
    for (const Case& c : cases) {
        const NotebookPages p = NotebookPageTable(c.count);
        std::vector<int> rows(std::begin(p.pageRows), std::end(p.pageRows));
        std::vector<int> want = c.rows;
        want.resize(kNotebookPageLimit, 0);
        EXPECT_EQ(rows, want) << c.count << " entries";
        EXPECT_EQ(p.lastPage, c.lastPage) << c.count << " entries";
    }
}

TEST(NotebookLists, PageMovesWrap) {
    struct Case {
        int button, page, lastPage, to;
    };
    const Case cases[] = {
        {1, 0, 3, -1}, {1, 2, 3, 0},  {2, 0, 3, 3},  {2, 2, 3, 1},  {3, 3, 3, 0},
        {3, 1, 3, 2},  {4, 3, 3, -1}, {4, 1, 3, 3},  {2, 0, 0, 0},  {3, 0, 0, 0},
        {1, 0, 0, -1}, {4, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NotebookPageMove(c.button, c.page, c.lastPage), c.to)
            << "button " << c.button << " on page " << c.page << " of " << c.lastPage;
}

TEST(NotebookLists, CalendarPlaces) {
    struct Case {
        int day;
        bool placed;
        int x, y;
    };
    const Case cases[] = {
        {7, false, 0, 0},    {8, true, 684, 149},  {9, true, 504, 169},  {15, true, 684, 169}, {22, true, 684, 189},
        {23, true, 504, 209}, {25, true, 564, 209}, {26, true, 624, 209}, {27, true, 684, 209}, {34, true, 684, 229},
        {35, true, 504, 149}, {40, true, 654, 149}, {48, true, 684, 169}, {52, true, 594, 189}, {53, false, 0, 0},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        ASSERT_EQ(NotebookCalendarPlace(c.day, x, y), c.placed) << "day " << c.day;
        if (c.placed) {
            EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << "day " << c.day;
        }
    }
}

TEST(NotebookMapPopup, GeometryOverTime) {
    struct Case {
        uint32_t t, duration;
        int bar, rows, level;
        bool finished;
    };
    // Bar: sin(t x 90 / 300 degrees) x 255; rows t x 24 / D; level t x 254 / D.
    const Case cases[] = {
        {0, 300, 0, 0, 0, false},     {150, 300, 180, 12, 127, false}, {300, 300, 255, 24, 254, true},
        {0, 250, 0, 0, 0, false},     {150, 250, 180, 14, 152, false}, {250, 250, 246, 24, 254, true},
        {300, 250, 255, 24, 254, true},
    };
    BuildTrigTables();
    for (const Case& c : cases) {
        const NotebookPopupFrame f = NotebookPopupAt(c.t, c.duration);
        EXPECT_EQ(f.barWidth, c.bar) << c.t << " of " << c.duration;
        EXPECT_EQ(f.bandRows, c.rows) << c.t << " of " << c.duration;
        EXPECT_EQ(f.level, c.level) << c.t << " of " << c.duration;
        EXPECT_EQ(f.finished, c.finished) << c.t << " of " << c.duration;
    }
}

TEST_F(Notebook, OpensOnTheStoredTabAndClosesBackToTheGame) {
    struct Case {
        uint8_t stored;
        int8_t shown;
    };
    for (const Case c : {Case{2, 2}, Case{4, 4}, Case{7, 0}, Case{255, 0}}) {
        e->notebookTab = c.stored;
        OpenNotebook();
        EXPECT_EQ(nb()->tab, c.shown) << int(c.stored);
        EXPECT_EQ(Back(601, 21), 0x101010u * (c.shown + 1)) << "the tab's base picture";
        EXPECT_EQ(Back(300, 300), kGame) << "over the game screen";
        // The right button closes it; the screen fades back to the game.
        platform::InjectButton(platform::kKeyRButton, true);
        platform::InjectButton(platform::kKeyRButton, false);
        Pump();
        Frame();
        EXPECT_EQ(nb()->state, 3);
        EXPECT_EQ(e->notebookTab, uint8_t(c.shown));
        for (int i = 0; i < 40 && nb()->state != 4; ++i) Frame(50);
        EXPECT_EQ(Back(601, 21), kGame) << "exactly the picture shown when it opened";
        EXPECT_EQ(Back(300, 300), kGame);
        Frame();
        EXPECT_EQ(gSceneManager->mode, GameMode::Message);
        for (int slot = 20; slot <= 59; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
        EXPECT_EQ(gNotebookScene, nullptr);
    }
}

TEST_F(Notebook, TabStripHoverClicksAndTheMiddleButton) {
    e->notebookTab = 1;
    OpenNotebook();
    MoveTo(20, 170);  // tab 1, the one shown
    Frame();
    EXPECT_EQ(nb()->tabHover, 0);
    EXPECT_EQ(Back(20, 170), kGame);
    MoveTo(20, 270);  // tab 2
    Frame();
    EXPECT_EQ(nb()->tabHover, 3);
    EXPECT_EQ(Back(20, 270), kHighlight);
    sounds.Clear();
    Click(20, 270);
    EXPECT_EQ(nb()->tab, 2);
    EXPECT_EQ(Back(601, 21), 0x303030u);
    EXPECT_TRUE(Called("se0 open sys_010.ogg")) << ::testing::PrintToString(sounds.Lines());
    Frame();
    EXPECT_EQ(nb()->tabHover, 0) << "now the tab shown";
    EXPECT_EQ(Back(20, 270), kGame);

    // The middle button: diary, map, chart, persons, without a sound.
    MoveTo(450, 580);
    sounds.Clear();
    for (int8_t want : {3, 4, 0, 1}) {
        platform::InjectButton(platform::kKeyMButton, true);
        Pump();
        Frame();
        platform::InjectButton(platform::kKeyMButton, false);
        Pump();
        EXPECT_EQ(nb()->tab, want);
        EXPECT_EQ(Back(601, 21), 0x101010u * (want + 1));
    }
    EXPECT_TRUE(sounds.Lines().empty()) << ::testing::PrintToString(sounds.Lines());
}

TEST_F(Notebook, PersonsShowTheirDetailsAndLoseTheNewMarkWhenShown) {
    AddPerson(3, 1);
    e->personPhoto[3] = 1;
    AddPerson(5, 0);
    for (int i = 0; i < 19; ++i) AddPerson(10 + i, 1);  // 21 in all
    e->notebookTab = 0;
    OpenNotebook();
    EXPECT_EQ(nb()->personCount, 21);
    EXPECT_EQ(Back(40, 115), kNewMark) << "row 0's new mark";
    EXPECT_EQ(Back(40 + 170, 115), kNewMark) << "the 21st at the top of the second column";
    EXPECT_EQ(Back(80 + 170, 110), kNumber);
    EXPECT_NE(Back(100, 110), kName) << "names of unselected rows are half drawn";

    MoveTo(100, 110);
    Frame();
    EXPECT_EQ(nb()->personHover, 1);
    EXPECT_EQ(Back(100, 110), kName) << "the row under the pointer in full";
    Click(100, 110);
    EXPECT_EQ(nb()->selectedPersonRow, 1);
    EXPECT_EQ(nb()->selectedPersonId, 3);
    EXPECT_EQ(e->personNew[3], 0);
    EXPECT_EQ(e->personNew[5], 1);
    EXPECT_EQ(Back(40, 115), kGame) << "the mark is gone from the screen";
    EXPECT_EQ(Back(70, 110), kSelectMark);
    EXPECT_EQ(Back(100, 110), kSelectedName);
    EXPECT_EQ(Back(440, 106), kPhoto3);
    Frame();
    EXPECT_EQ(nb()->personHover, 0) << "the selected row takes no hover";

    // A person without a photo shows photo 00; the first row is unselected.
    Click(100, 131);
    EXPECT_EQ(nb()->selectedPersonId, 5);
    EXPECT_EQ(Back(440, 106), kPhoto0);
    EXPECT_EQ(Back(70, 110), kNumber) << "the number is back under the old mark";
    EXPECT_NE(Back(100, 110), kSelectedName);

    // The new marks stay cleared in the next opening.
    platform::InjectKey(platform::kKeyEscape, true);
    platform::InjectKey(platform::kKeyEscape, false);
    Pump();
    for (int i = 0; i < 40 && gSceneManager->mode == GameMode::Notebook; ++i) Frame(50);
    Frame();
    OpenNotebook();
    EXPECT_EQ(Back(40, 115), kGame);
    EXPECT_EQ(Back(40, 136), kGame);
    EXPECT_EQ(Back(40, 157), kNewMark);
}

TEST_F(Notebook, PersonIdsTheTablesDoNotHoldAreEmptyRows) {
    AddPerson(2, 1);
    e->personList[e->personCount++] = 45;
    e->personList[e->personCount++] = 200;
    AddPerson(4, 1);
    e->notebookTab = 0;
    OpenNotebook();
    EXPECT_EQ(Back(80, 131), kGame) << "no number, no name";
    EXPECT_EQ(Back(80, 152), kGame);
    Click(100, 131);
    EXPECT_EQ(nb()->selectedPersonRow, 0);
    Click(100, 173);
    EXPECT_EQ(nb()->selectedPersonRow, 4);
    EXPECT_EQ(nb()->selectedPersonId, 4);
}

TEST_F(Notebook, ProofPagesWrapAndMarkTheSelectionAgain) {
    for (int i = 0; i < 21; ++i) AddProof(i < 20 ? 20 + i : 150, 1);
    e->proofText[150] = 2;
    AddProof(11, 1);  // picture 3; 22 proofs
    e->notebookTab = 1;
    OpenNotebook();
    EXPECT_EQ(nb()->lastPage, 1);
    EXPECT_EQ(nb()->pageRows[0], 20);
    EXPECT_EQ(nb()->pageRows[1], 2);

    Click(100, 131);  // row 2 of page 0: proof 21
    EXPECT_EQ(nb()->selectedProofId, 21);
    EXPECT_EQ(nb()->selectedProofPosition, 2);
    EXPECT_EQ(e->proofNew[21], 0);
    EXPECT_EQ(Back(70, 131), kSelectMark);

    Click(260, 550);  // next
    EXPECT_EQ(nb()->proofPage, 1);
    EXPECT_EQ(nb()->selectedProofRow, 0);
    EXPECT_EQ(Back(70, 131), kNumber) << "page 1's second row, unselected";
    // Proof 11 shows item picture 3; then proof 150 the default picture.
    Click(100, 131);
    EXPECT_EQ(nb()->selectedProofId, 11);
    EXPECT_EQ(Back(440, 106), kItem3);
    Click(100, 110);
    EXPECT_EQ(nb()->selectedProofId, 150);
    EXPECT_EQ(Back(440, 106), kItem0) << "item000 for a proof id past the table";

    Click(260, 550);  // next, from the last page: page 0
    EXPECT_EQ(nb()->proofPage, 0);
    EXPECT_EQ(nb()->selectedProofRow, 0) << "the selection lies on page 1";
    Click(180, 550);  // previous, from page 0: the last page
    EXPECT_EQ(nb()->proofPage, 1);
    EXPECT_EQ(nb()->selectedProofRow, 1) << "marked again";
    EXPECT_EQ(nb()->selectedProofId, 150);
    EXPECT_EQ(Back(70, 110), kSelectMark);
    EXPECT_EQ(Back(100, 110), kSelectedName);
    EXPECT_EQ(Back(440, 106), kItem0) << "the details stay";
}

TEST_F(Notebook, TwoHundredProofsFillTenPagesAndOneShowsNoPageButtons) {
    for (int i = 0; i < 200; ++i) AddProof(i, 0);
    e->notebookTab = 1;
    OpenNotebook();
    EXPECT_EQ(nb()->lastPage, 9);
    Click(320, 550);  // last
    EXPECT_EQ(nb()->proofPage, 9);
    EXPECT_EQ(Back(80, 106 + 21 * 19 + 4), kNumber) << "page 9 is full";
    // A proof without a text version leaves the detail area as it was.
    Click(100, 110);
    EXPECT_EQ(nb()->selectedProofId, 180);
    EXPECT_EQ(Back(440, 106), kGame);
}

TEST_F(Notebook, OnePageOfProofsHasNoPageButtons) {
    for (int i = 0; i < 20; ++i) AddProof(30 + i, 1);
    e->notebookTab = 1;
    OpenNotebook();
    MoveTo(260, 550);
    Frame();
    EXPECT_EQ(nb()->pageButtonHover, 0);
    EXPECT_EQ(Back(260, 550), kGame);
    Click(260, 550);
    EXPECT_EQ(nb()->proofPage, 0);
}

class NotebookDiary : public Notebook {
protected:
    void SetUp() override {
        Notebook::SetUp();
        // Both months, with the marks below them; the month pictures are
        // clear but for a frame, so the marks under them show.
        WritePicture("system/note_p02.bmp", 648, 160, [](int x, int y) {
            if (y < 140) return x >= 216 && y < 2 ? Opaque(x < 432 ? kMonth1 : kMonth2) : 0u;
            if (In(x, y, 0, 140, 30, 19)) return Opaque(kToday);
            if (In(x, y, 30, 140, 32, 20)) return Opaque(kChosen);
            return 0u;
        });
        WriteSolid("system/diary_p01.bmp", 1000, 1100, kName);
        WriteSolid("system/diary_p02.bmp", 1000, 1100, kSelectedName);
        std::filesystem::create_directories(folder_.path() / "script");
    }
    static constexpr uint32_t kMonth1 = 0x0000F0, kMonth2 = 0x00F000, kToday = 0xF00000, kChosen = 0xF0F000;
};

TEST_F(NotebookDiary, CalendarMarksAndTheSelectedEntry) {
    e->day = 20;  // x 624, y 189 on the first month
    e->diaryDay[0] = 20;
    e->diaryVersion[0] = 1;
    e->diaryDay[1] = 40;  // x 654, y 149 on the second month
    e->diaryVersion[1] = 0;
    e->diaryCount = 2;
    e->notebookTab = 2;
    OpenNotebook();
    EXPECT_EQ(Back(600, 110), kMonth1);
    EXPECT_EQ(Back(630, 192), kToday);

    // Day 40: the second month, its selected-day mark, no current-day mark.
    Click(100, 131);
    EXPECT_EQ(nb()->selectedDiaryDay, 40);
    EXPECT_EQ(Back(600, 110), kMonth2);
    EXPECT_EQ(Back(660, 152), kChosen);
    EXPECT_EQ(Back(630, 192), kGame);
    EXPECT_EQ(nb()->textPage.text, nullptr) << "version 0 has no page";

    // The current day: both marks on one square, the selected one on top.
    Click(100, 110);
    EXPECT_EQ(nb()->selectedDiaryDay, 20);
    EXPECT_EQ(Back(600, 110), kMonth1);
    EXPECT_EQ(Back(630, 192), kChosen);
    EXPECT_NE(nb()->textPage.text, nullptr) << "d20_01.tx was asked for";
    EXPECT_EQ(Back(70, 131), kNumber) << "the old row's number is back";

    // Paging on one page redraws it and marks the selection again.
    Click(260, 550);
    EXPECT_EQ(nb()->diaryPage, 0);
    EXPECT_EQ(nb()->selectedDiaryRow, 1);
    EXPECT_EQ(Back(100, 110), kSelectedName);
}

TEST_F(NotebookDiary, EmptyDiaryStillHighlightsItsPageButtons) {
    e->notebookTab = 2;
    OpenNotebook();
    MoveTo(130, 550);
    Frame();
    EXPECT_EQ(nb()->pageButtonHover, 1);
    EXPECT_EQ(Back(130, 550), kHighlight);
    MoveTo(450, 580);
    Frame();
    EXPECT_EQ(Back(130, 550), kGame) << "the highlight is taken away";
    Click(260, 550);
    EXPECT_EQ(nb()->diaryPage, 0);
}

TEST_F(Notebook, MapPopupOpensFromItsMiddleAndClosesAtOnce) {
    WritePicture("system/note_p03.bmp", 256, 46, [](int x, int y) {
        if (y >= 24) return Opaque(kBar);
        return Opaque(x < 69 ? kHighlight : 0x404040);
    });
    WriteSolid("system/note_map_p.bmp", 400, 17 * 19, kName);
    // Area 3 (x 428, y 249, 104 wide), shown with variant 2.
    WriteSolid("system/note_area04.bmp", 300, 302, kAreaPicture);
    WriteSolid("system/note_map_m04.bmp", 512, 48, kCaption);
    e->placeSeen[3] = 2;
    e->notebookTab = 3;
    OpenNotebook();
    EXPECT_EQ(Back(430, 251), kName);
    MoveTo(470, 256);
    Frame(16);
    EXPECT_EQ(nb()->areaHover, 4);
    EXPECT_EQ(nb()->areaAnimState, 1);
    Frame(150);
    // 150 ms: the bar is 181 pixels wide, the band 12 rows to each side of
    // its middle line, at level 127.
    EXPECT_EQ(Back(343 + 180, 520), kBar);
    EXPECT_EQ(Back(343 + 181, 520), kGame);
    EXPECT_NE(Back(400, 542 - 12), kGame);
    EXPECT_EQ(Back(400, 542 - 13), kBar) << "above the band: the bar";
    EXPECT_EQ(Back(400, 541 + 12), kGame);
    EXPECT_NE(Back(400, 541 + 11), kGame);
    EXPECT_NE(Back(100, 500), kGame);
    EXPECT_NE(Back(100, 500), kAreaPicture);
    Frame(150);  // 300 ms: the opening ends
    EXPECT_EQ(nb()->areaAnimState, 2);
    Frame(16);
    EXPECT_EQ(Back(400, 518), kCaption) << "the whole band over the bar";
    EXPECT_EQ(Back(598, 530), kCaption);
    EXPECT_EQ(Back(599, 530), kGame);
    EXPECT_EQ(Back(400, 560), kCaption);
    EXPECT_EQ(Back(100, 500), kAreaPicture);
    EXPECT_EQ(Back(42, 443), kAreaPicture);

    // Off the area: the pop-up is gone at once.
    MoveTo(450, 580);
    Frame(16);
    EXPECT_EQ(nb()->areaAnimState, 0);
    EXPECT_EQ(Back(400, 530), kGame);
    EXPECT_EQ(Back(100, 500), kGame);
}

TEST_F(Notebook, ChartLinksAndTheirLabels) {
    WriteSolid("system/correl_yaji.bmp", 16, 32, kArrow);
    WritePicture("system/correl_p03.bmp", 156, 602,
                 [](int x, int) { return Opaque(x < 78 ? kLabel1 : kLabel2); });
    struct Case {
        uint8_t label;
        uint32_t atLabel;
    };
    for (const Case c : {Case{0, kGame}, Case{1, kLabel1}, Case{2, kLabel2}, Case{3, kGame}}) {
        std::memset(e->chartLink, 0, sizeof e->chartLink);
        e->chartLink[4] = 1;
        e->chartLinkLabel[4] = c.label;
        e->chartLink[42] = 1;
        e->notebookTab = 4;
        OpenNotebook();
        EXPECT_EQ(Back(397, 210), 0x000000u) << "link 4's line";
        EXPECT_EQ(Back(395, 183), kArrow) << "and its arrowhead";
        EXPECT_EQ(Back(420, 195), c.atLabel) << "label value " << int(c.label);
        EXPECT_EQ(Back(400, 545), 0xD40000u) << "link 42 is red";
        EXPECT_EQ(Back(620, 455), kLabel1) << "link 42's 26-pixel label";
        EXPECT_EQ(Back(640, 455), kGame);
        platform::InjectKey(platform::kKeyEscape, true);
        platform::InjectKey(platform::kKeyEscape, false);
        Pump();
        for (int i = 0; i < 40 && gSceneManager->mode == GameMode::Notebook; ++i) Frame(50);
        Frame();
    }
}

TEST_F(Notebook, ACtrlOrAClickEndsAFadeAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"click", [] { gInputState->click = 1; }},
        {"ctrl", [] { gInputState->ctrlHeld = 1; }},
        {"skip effects", [] { gSceneEngine->skipEffects = 1; }},
    };
    for (const Case& c : cases) {
        TakeGameScreen();
        gSceneManager->mode = GameMode::Notebook;
        Frame();  // open
        Frame();  // the first frame of the fade: a crossfade picture
        ASSERT_EQ(nb()->state, 1) << c.what;
        c.press();
        Frame();
        EXPECT_EQ(nb()->state, 2) << c.what;
        EXPECT_EQ(gInputState->click, 0) << c.what;
        EXPECT_EQ(Back(601, 21), 0x101010u) << c.what << ": the page at once";
        gInputState->ctrlHeld = 0;
        gSceneEngine->skipEffects = 0;
        gInputState->cancel = 1;
        for (int i = 0; i < 40 && gSceneManager->mode == GameMode::Notebook; ++i) Frame(50);
        Frame();
    }
}

TEST_F(Notebook, MapLayersSwitchAndStayWhileTheNotebookIsOpen) {
    constexpr uint32_t kPinsOn = 0x2020C0, kAreasOn = 0x20C020, kPin = 0xC02020;
    WritePicture("system/note_p03.bmp", 256, 46, [](int x, int y) {
        if (y >= 24) return Opaque(kBar);
        return Opaque(x < 69 ? kHighlight : x < 138 ? kPinsOn : kAreasOn);
    });
    WritePicture("system/note_map_p.bmp", 220, 17 * 19,
                 [](int x, int y) { return Opaque(x >= 180 && y < 15 ? kPin : kName); });
    e->placeSeen[0] = 1;
    e->placeSeen[3] = 1;
    e->mapPins[2] = 7;  // any nonzero value shows the pin
    e->notebookTab = 3;
    OpenNotebook();
    EXPECT_EQ(Back(250, 90), kAreasOn) << "the areas layer first";
    EXPECT_EQ(Back(200, 250), kName);
    EXPECT_EQ(Back(290, 197), kGame) << "no pins";

    // The button of the layer shown takes no hover and no click.
    Click(250, 90);
    EXPECT_EQ(nb()->layerButtonHover, 0);
    EXPECT_EQ(nb()->areasLayerOn, 1);
    EXPECT_EQ(Back(250, 90), kAreasOn);

    // Moving from one area straight to another restarts the pop-up.
    MoveTo(200, 255);
    Frame(16);
    EXPECT_EQ(nb()->areaHover, 1);
    const uint32_t first = nb()->stepStartTime;
    MoveTo(440, 256);
    Frame(16);
    EXPECT_EQ(nb()->areaHover, 4);
    EXPECT_EQ(nb()->areaAnimState, 1);
    EXPECT_EQ(nb()->stepStartTime, first + 16);

    Click(180, 95);  // the pins button
    EXPECT_EQ(nb()->pinsLayerOn, 1);
    EXPECT_EQ(nb()->areasLayerOn, 0);
    EXPECT_EQ(Back(200, 90), kHighlight) << "the hover cell over the button again";
    EXPECT_EQ(Back(290, 197), kPin);
    EXPECT_EQ(Back(200, 250), kGame) << "the areas are gone";

    // Away to the chart and back: still the pins.
    Click(20, 470);
    EXPECT_EQ(nb()->tab, 4);
    Click(20, 370);
    EXPECT_EQ(nb()->tab, 3);
    EXPECT_EQ(Back(290, 197), kPin);
    EXPECT_EQ(Back(160, 90), kPinsOn);
}
