// The notebook through the frame: opening on the stored tab, the tab strip
// and the middle button, closing back to the game, the persons, proofs and
// diary tabs with their new marks, pages and details, the map's pop-up and
// the chart's links; and the page tables, page moves, calendar places and
// pop-up geometry on their own.

#include "tests/support/ChannelMix.h"
#include "tests/support/ScreenFixture.h"

#include "investigation/notebook/NotebookScene.h"
#include "graphics/Trig.h"
#include "platform/GlyphFake.h"

#include <cstring>

namespace {

constexpr uint32_t kGame = 0x808080;
constexpr uint32_t kNewMark = 0xC00000;
constexpr uint32_t kSelectMark = 0x00C000;
constexpr uint32_t kPhoto0 = 0x112233;
constexpr uint32_t kPhoto3 = 0x332211;
constexpr uint32_t kItem0 = 0x445566;
constexpr uint32_t kItem3 = 0x665544;

// The cells of the fixture's sheets: the sheet's tag in red, the cell's
// column and row in green and blue, so a pixel tells which cell of which
// sheet was drawn there.
constexpr uint32_t Code(uint32_t tag, int column, int row) {
    return tag << 16 | uint32_t(column) << 8 | uint32_t(row);
}
constexpr uint32_t TabCell(int i) { return Code(0xE1, 0, i); }
constexpr uint32_t kCloseCell = Code(0xE2, 0, 0);
constexpr uint32_t PageButton(int b) { return Code(0xE3, 0, b); }
constexpr uint32_t Number(int column, int row) { return Code(0x31, column, row); }
constexpr uint32_t ListName(int column, int row) { return Code(0x41, column, row); }
constexpr uint32_t Reading(int column, int row) { return Code(0x42, column, row); }
constexpr uint32_t LargeName(int column, int row) { return Code(0x43, column, row); }
constexpr uint32_t SelectedName(int column, int row) { return Code(0x44, column, row); }
constexpr uint32_t Job(int row) { return Code(0x51, row, 0); }
constexpr uint32_t Relation(int row) { return Code(0x52, row, 0); }
constexpr uint32_t ProofName(int id) { return Code(0x61, id / 20, id % 20); }
constexpr uint32_t SelectedProofName(int id) { return Code(0x62, id / 20, id % 20); }
constexpr uint32_t AttrA(int row) { return Code(0x63, row, 0); }
constexpr uint32_t AttrB(int row) { return Code(0x64, row, 0); }
constexpr uint32_t AttrC(int row) { return Code(0x65, row, 0); }
// Diary cells: column 0 the day label, v the title of version v.
constexpr uint32_t DiaryCell(int column, int day) { return Code(0x71, column, day); }
constexpr uint32_t SelectedDiaryCell(int column, int day) { return Code(0x72, column, day); }
// Map: area i's name cells, column k of its row (k = 2 (v - 1) the name of
// variant v, k = 2 v - 1 its highlighted form); the caption band's variant
// column, pixel column and row; the pop-up picture's variant (far apart in
// red, so a faded pixel still tells it) with its pixel column and row.
constexpr int kAreaWidths[19] = {90, 43, 67, 104, 55, 43, 91, 43, 79, 91, 43, 42, 51, 43, 68, 43, 70, 67, 42};
constexpr uint32_t MapName(int area, int k) { return Code(0x91, k, area); }
constexpr uint32_t kPin = 0xC02020, kPinLit = 0x20C0C0;
constexpr uint32_t kLayerHover = 0xFFFF00, kPinsOn = 0x2020C0, kAreasOn = 0x20C020;
constexpr uint32_t Bar(int x) { return Code(0x10, 0xA0, x); }
constexpr uint32_t Caption(int variant, int x, int y) { return Code(0xA0 + variant, y, x % 256); }
// Chart: arrowhead cells by column and row of 8 x 8, link labels by column
// and row of 78 x 14, faces by number, person labels by row.
constexpr uint32_t Arrow(int column, int row) { return Code(0xD1, column, row); }
constexpr uint32_t LinkLabel(int column, int row) { return Code(0xD2, column, row); }
constexpr uint32_t Face(int f) { return Code(0xD3, 0, f); }
constexpr uint32_t PersonLabel(int row) { return Code(0xD4, 0, row); }
constexpr uint32_t AreaPicture(int variant, int x, int y) { return Code(variant ? 0xF0 : 0x30, x / 2, y % 151); }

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
        WritePicture("system/note_p.bmp", 298, 113, [](int x, int y) {
            if (x < 150 && y < 85) return Opaque(TabCell(x / 30));
            if (x < 72 && y >= 85) return Opaque(kCloseCell);
            if (x >= 150 && y < 37) return Opaque(PageButton((x - 113) / 37));
            return 0u;
        });
        WritePicture("system/note_no.bmp", 350, 420, [](int x, int y) {
            if (y < 400) return Opaque(Number(x / 35, y / 20));
            if (In(x, y, 35, 400, 25, 14)) return Opaque(kNewMark);
            if (In(x, y, 0, 400, 20, 20)) return Opaque(kSelectMark);
            return 0u;
        });
        WritePicture("system/note_name01.bmp", 400, 900, [](int x, int y) {
            return Opaque(In(x, y, 132, 0, 20, 20) ? kSelectMark : ListName(x / 132, y / 20));
        });
        WritePicture("system/note_name02.bmp", 400, 600, [](int x, int y) { return Opaque(Reading(x / 162, y / 13)); });
        WritePicture("system/note_name03.bmp", 400, 900, [](int x, int y) { return Opaque(LargeName(x / 132, y / 20)); });
        WritePicture("system/note_name04.bmp", 400, 900,
                     [](int x, int y) { return Opaque(SelectedName(x / 132, y / 20)); });
        // Job rows start at x 3: the first three columns are another colour.
        // Job row 1 and relation row 0 are clear in the right half of their
        // cells, so that what a cell drawn before left there shows.
        WritePicture("system/job.bmp", 170, 200, [](int x, int y) {
            if (y / 20 == 1 && x >= 3 + 81) return 0u;
            return Opaque(x < 3 ? kNewMark : Job(y / 20));
        });
        WritePicture("system/relation.bmp", 170, 200, [](int x, int y) {
            return y / 20 == 0 && x >= 81 ? 0u : Opaque(Relation(y / 20));
        });
        WriteSolid("system/note_photo00.bmp", 135, 168, kPhoto0);
        WriteSolid("system/note_photo03.bmp", 135, 168, kPhoto3);
        WritePicture("system/proof_name01.bmp", 3250, 400,
                     [](int x, int y) { return Opaque(ProofName(20 * (x / 250) + y / 20)); });
        WritePicture("system/proof_name02.bmp", 3250, 400,
                     [](int x, int y) { return Opaque(SelectedProofName(20 * (x / 250) + y / 20)); });
        WritePicture("system/proof_name03.bmp", 160, 200, [](int, int y) { return Opaque(AttrA(y / 20)); });
        WritePicture("system/proof_name04.bmp", 160, 200, [](int, int y) { return Opaque(AttrB(y / 20)); });
        WritePicture("system/proof_name05.bmp", 160, 200, [](int, int y) { return Opaque(AttrC(y / 20)); });
        WriteSolid("system/item000.bmp", 107, 136, kItem0);
        WriteSolid("system/item003.bmp", 107, 136, kItem3);
        WriteSound("se/sys_010.ogg");
        e = gSceneEngine;
        BuildTrigTables();
        // Text pages draw a solid 12 x 12 block per character.
        glyphs.SetSolidGlyph(0x82A0, 12, 12, 64, 18);
        platform::SetGlyphSource(&glyphs);
    }
    void TearDown() override {
        ScreenTest::TearDown();
        platform::SetGlyphSource(nullptr);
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

    // A page of two full-width characters in the script folder.
    void WriteTextPage(const std::string& name) {
        std::filesystem::create_directories(folder_.path() / "script");
        ASSERT_TRUE(tooling::WriteWholeFile(folder_.path() / "script" / name, std::string("\x82\xA0\x82\xA0")));
    }
    // The map's parts (layer buttons and caption bar) and its name and pin
    // cells. Row 0's pin cells lie in area 0's second variant, which the
    // tests leave alone.
    void WriteMapPictures() {
        WritePicture("system/note_p03.bmp", 256, 46, [](int x, int y) {
            if (y >= 24) return Opaque(Bar(x));
            return Opaque(x < 69 ? kLayerHover : x < 138 ? kPinsOn : kAreasOn);
        });
        WritePicture("system/note_map_p.bmp", 420, 17 * 19, [](int x, int y) {
            if (y < 15 && x >= 180 && x < 212) return Opaque(x < 196 ? kPin : kPinLit);
            return Opaque(MapName(y / 17, x / kAreaWidths[y / 17]));
        });
    }
    // True when every pixel of the rectangle on the back surface is rgb.
    static bool AreaIs(int l, int t, int w, int h, uint32_t rgb) {
        for (int y = t; y < t + h; ++y)
            for (int x = l; x < l + w; ++x)
                if (Back(x, y) != rgb) return false;
        return true;
    }

    SceneEngine* e = nullptr;
    platform::FakeGlyphSource glyphs;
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
    // Each tab's own cell at its place, taken away when the pointer leaves.
    for (int i : {0, 2, 3, 4}) {
        SCOPED_TRACE(i);
        MoveTo(20, 100 + 100 * i);
        Frame();
        EXPECT_EQ(nb()->tabHover, i + 1);
        EXPECT_EQ(Back(5, 62 + 100 * i), TabCell(i));
        EXPECT_EQ(Back(34, 146 + 100 * i), TabCell(i));
        EXPECT_EQ(Back(4, 62 + 100 * i), kGame);
        EXPECT_EQ(Back(35, 146 + 100 * i), kGame);
        MoveTo(450, 580);
        Frame();
        EXPECT_EQ(Back(5, 62 + 100 * i), kGame);
    }
    MoveTo(20, 270);  // tab 2
    Frame();
    EXPECT_EQ(nb()->tabHover, 3);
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

// After a tab change the hover under the pointer goes in the next frame;
// the map's pop-up opens by the clock; the fades are busy throughout.
TEST_F(Notebook, StillUntilInputOnceAFrameChangedNothing) {
    using Kind = ScreenStillness::Kind;
    WriteMapPictures();
    WritePicture("system/note_area04.bmp", 300, 302, [](int x, int y) { return Opaque(AreaPicture(y / 151, x, y)); });
    WritePicture("system/note_map_m04.bmp", 512, 48, [](int x, int y) { return Opaque(Caption(x / 256, x, y)); });
    e->placeSeen[3] = 2;
    e->notebookTab = 1;
    OpenNotebook();
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the fade's last frame";
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "a page shown";
    MoveTo(20, 400);  // the map's tab
    Frame();
    EXPECT_EQ(Stillness(), Kind::kBusy) << "a tab's hover drawn";
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "the hover shown";
    Click(20, 400);
    EXPECT_EQ(nb()->tab, 3);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the tab changed";
    Frame();
    EXPECT_EQ(nb()->tabHover, 0);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "its hover taken away";
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "the new tab shown";
    MoveTo(470, 256);  // area 3
    Frame();
    EXPECT_EQ(nb()->areaAnimState, 1);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "an area's pop-up opening";
    Frame(400);
    Frame();
    EXPECT_EQ(nb()->areaAnimState, 2);
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "the pop-up open";
    Click(740, 36);  // the close button
    EXPECT_EQ(nb()->state, 3);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "closing";
}

// The close button: its cell (0, 85, 72, 28) at (724, 26) under the pointer,
// and a click fades back to the game, storing the tab shown.
TEST_F(Notebook, CloseButtonHighlightsAndCloses) {
    e->notebookTab = 3;
    OpenNotebook();
    MoveTo(760, 40);
    Frame();
    EXPECT_EQ(nb()->tabHover, 6);
    EXPECT_EQ(Back(724, 26), kCloseCell);
    EXPECT_EQ(Back(795, 53), kCloseCell);
    EXPECT_EQ(Back(723, 26), kGame);
    EXPECT_EQ(Back(796, 53), kGame);
    e->notebookTab = 0;
    Click(760, 40);
    EXPECT_EQ(nb()->state, 3);
    EXPECT_EQ(e->notebookTab, 3);
    for (int i = 0; i < 40 && gSceneManager->mode == GameMode::Notebook; ++i) Frame(50);
    EXPECT_EQ(gSceneManager->mode, GameMode::Message);
    EXPECT_EQ(Back(724, 26), kGame);
}

TEST_F(Notebook, PersonsShowTheirDetailsAndLoseTheNewMarkWhenShown) {
    AddPerson(3, 1);
    e->personPhoto[3] = 1;
    e->personJob[3] = 2;
    e->personRelation[3] = 4;
    e->personProfile[3] = 1;
    WriteTextPage("c03_01.tx");
    AddPerson(5, 0);
    e->personJob[5] = 1;
    AddPerson(10, 2);
    for (int i = 0; i < 18; ++i) AddPerson(11 + i, 1);  // 21 in all
    e->notebookTab = 0;
    OpenNotebook();
    EXPECT_EQ(nb()->personCount, 21);
    EXPECT_EQ(Back(40, 115), kNewMark) << "row 0's new mark";
    EXPECT_EQ(Back(40 + 170, 115), kNewMark) << "the 21st at the top of the second column";
    EXPECT_EQ(Back(56, 106), Number(0, 0));
    EXPECT_EQ(Back(90, 125), Number(0, 0));
    EXPECT_EQ(Back(56, 148), Number(0, 2));
    EXPECT_EQ(Back(56 + 170, 106), Number(1, 0)) << "the second column of numbers";
    EXPECT_EQ(Back(100, 110), Mix(kGame, ListName(0, 3), 128)) << "names of unselected rows are half drawn";
    EXPECT_EQ(Back(100, 148), Mix(kGame, ListName(1, 10), 128)) << "the second variant's cell";

    MoveTo(100, 110);
    Frame();
    EXPECT_EQ(nb()->personHover, 1);
    EXPECT_EQ(Back(94, 106), ListName(0, 3)) << "the row under the pointer in full";
    EXPECT_EQ(Back(199, 125), ListName(0, 3));
    Click(100, 110);
    EXPECT_EQ(nb()->selectedPersonRow, 1);
    EXPECT_EQ(nb()->selectedPersonId, 3);
    EXPECT_EQ(e->personNew[3], 0);
    EXPECT_EQ(e->personNew[5], 1);
    EXPECT_EQ(Back(40, 115), kGame) << "the mark is gone from the screen";
    EXPECT_EQ(Back(66, 106), kSelectMark);
    EXPECT_EQ(Back(85, 125), kSelectMark);
    EXPECT_EQ(Back(94, 106), SelectedName(0, 3));
    EXPECT_EQ(Back(439, 105), kPhoto3);
    EXPECT_EQ(Back(573, 272), kPhoto3);
    EXPECT_EQ(Back(574, 272), kGame);
    // The name plate: the reading line at (615, 113), the large name at (630, 127).
    EXPECT_EQ(Back(615, 113), Reading(0, 3));
    EXPECT_EQ(Back(776, 125), Reading(0, 3));
    EXPECT_EQ(Back(630, 127), LargeName(0, 3));
    EXPECT_EQ(Back(761, 146), LargeName(0, 3));
    EXPECT_EQ(Back(615, 169), Job(2));
    EXPECT_EQ(Back(776, 188), Job(2));
    EXPECT_EQ(Back(615, 211), Relation(4));
    EXPECT_EQ(Back(776, 230), Relation(4));
    EXPECT_FALSE(AreaIs(432, 295, 355, 230, kGame)) << "the profile page is drawn";
    Frame();
    EXPECT_EQ(nb()->personHover, 0) << "the selected row takes no hover";

    // A person whose name is not revealed: the placeholder large name at
    // (630, 113), no reading line; photo 00; no profile, so the text area is
    // cleared. The first row is unselected.
    Click(100, 131);
    EXPECT_EQ(nb()->selectedPersonId, 5);
    EXPECT_EQ(Back(94, 127), SelectedName(0, 0)) << "the placeholder name cell";
    EXPECT_EQ(Back(630, 113), LargeName(0, 0));
    EXPECT_EQ(Back(761, 132), LargeName(0, 0));
    EXPECT_EQ(Back(630, 140), kGame);
    EXPECT_EQ(Back(620, 115), kGame) << "no reading line";
    EXPECT_EQ(Back(615, 169), Job(1));
    EXPECT_EQ(Back(615, 211), Relation(0));
    // The job and relation lines are cleared before the new cells: nothing of
    // the first person's remains where the new cells are clear.
    EXPECT_EQ(Back(615 + 81, 169), kGame);
    EXPECT_EQ(Back(776, 188), kGame);
    EXPECT_EQ(Back(615 + 81, 211), kGame);
    EXPECT_EQ(Back(776, 230), kGame);
    EXPECT_TRUE(AreaIs(432, 295, 355, 230, kGame)) << "the previous profile is cleared";
    EXPECT_EQ(Back(439, 105), kPhoto0);
    EXPECT_EQ(Back(66, 106), Number(0, 0)) << "the number is back under the old mark";
    EXPECT_EQ(Back(100, 110), Mix(kGame, ListName(0, 3), 128));

    // A name shown in its second variant takes the second column of every
    // name sheet.
    MoveTo(100, 152);
    Frame();
    EXPECT_EQ(Back(94, 148), ListName(1, 10));
    Click(100, 152);
    EXPECT_EQ(nb()->selectedPersonId, 10);
    EXPECT_EQ(Back(94, 148), SelectedName(1, 10));
    EXPECT_EQ(Back(615, 113), Reading(1, 10));
    EXPECT_EQ(Back(630, 127), LargeName(1, 10));

    // The new marks stay cleared in the next opening.
    platform::InjectKey(platform::kKeyEscape, true);
    platform::InjectKey(platform::kKeyEscape, false);
    Pump();
    for (int i = 0; i < 40 && gSceneManager->mode == GameMode::Notebook; ++i) Frame(50);
    Frame();
    OpenNotebook();
    EXPECT_EQ(Back(40, 115), kGame);
    EXPECT_EQ(Back(40, 136), kGame);
    EXPECT_EQ(Back(40, 157), kGame);
    EXPECT_EQ(Back(40, 178), kNewMark);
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
    e->proofAttrA[21] = 3;
    e->proofAttrB[21] = 1;
    e->proofAttrC[21] = 5;
    WriteTextPage("i21_01.tx");
    e->notebookTab = 1;
    OpenNotebook();
    EXPECT_EQ(nb()->lastPage, 1);
    EXPECT_EQ(Back(56, 127), Number(0, 1));
    MoveTo(100, 131);
    Frame();
    EXPECT_EQ(Back(94, 127), ProofName(21)) << "the row under the pointer in full";
    EXPECT_EQ(Back(343, 146), ProofName(21));
    EXPECT_EQ(nb()->pageRows[0], 20);
    EXPECT_EQ(nb()->pageRows[1], 2);

    Click(100, 131);  // row 2 of page 0: proof 21
    EXPECT_EQ(nb()->selectedProofId, 21);
    EXPECT_EQ(nb()->selectedProofPosition, 2);
    EXPECT_EQ(e->proofNew[21], 0);
    EXPECT_EQ(Back(70, 131), kSelectMark);
    EXPECT_EQ(Back(94, 127), SelectedProofName(21));
    // The three attribute rows and the description page.
    EXPECT_EQ(Back(618, 127), AttrA(3));
    EXPECT_EQ(Back(776, 146), AttrA(3));
    EXPECT_EQ(Back(618, 169), AttrB(1));
    EXPECT_EQ(Back(618, 211), AttrC(5));
    EXPECT_EQ(Back(776, 230), AttrC(5));
    EXPECT_EQ(Back(617, 211), kGame);
    EXPECT_FALSE(AreaIs(432, 253, 355, 272, kGame)) << "the description page is drawn";

    Click(260, 550);  // next
    EXPECT_EQ(nb()->proofPage, 1);
    EXPECT_EQ(nb()->selectedProofRow, 0);
    EXPECT_EQ(Back(70, 131), Number(1, 1)) << "page 1's second row, unselected";
    EXPECT_EQ(Back(56, 106), Number(1, 0));
    // Proof 11 shows item picture 3; then proof 150 the default picture.
    Click(100, 131);
    EXPECT_EQ(nb()->selectedProofId, 11);
    EXPECT_EQ(Back(439, 105), kItem3);
    EXPECT_EQ(Back(545, 240), kItem3);
    EXPECT_EQ(Back(546, 240), kGame);
    EXPECT_EQ(Back(618, 127), AttrA(0));
    EXPECT_TRUE(AreaIs(432, 253, 355, 272, kGame)) << "proof 11 has no page file: the old page is cleared";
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
    EXPECT_EQ(Back(94, 106), SelectedProofName(150));
    EXPECT_EQ(Back(440, 106), kItem0) << "the details stay";
}

TEST_F(Notebook, TwoHundredProofsFillTenPagesAndOneShowsNoPageButtons) {
    for (int i = 0; i < 200; ++i) AddProof(i, 0);
    e->notebookTab = 1;
    OpenNotebook();
    EXPECT_EQ(nb()->lastPage, 9);
    Click(320, 550);  // last
    EXPECT_EQ(nb()->proofPage, 9);
    EXPECT_EQ(Back(80, 106 + 21 * 19 + 4), Number(9, 19)) << "page 9 is full";
    EXPECT_EQ(Back(94, 106), Mix(kGame, ProofName(180), 128)) << "proof 180 first, half drawn";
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
        // clear but for a frame whose pixels tell their column, so the marks
        // under them show.
        WritePicture("system/note_p02.bmp", 648, 160, [](int x, int y) {
            if (y < 140) return x >= 216 && y < 2 ? Opaque(x < 432 ? Month1(x - 216) : Month2(x - 432)) : 0u;
            if (In(x, y, 0, 140, 30, 19)) return Opaque(kToday);
            if (In(x, y, 30, 140, 32, 20)) return Opaque(kChosen);
            return 0u;
        });
        auto column = [](int x) { return x < 70 ? 0 : (x + 130) / 200; };
        WritePicture("system/diary_p01.bmp", 1000, 1100,
                     [column](int x, int y) { return Opaque(DiaryCell(column(x), y / 20)); });
        WritePicture("system/diary_p02.bmp", 1000, 1100,
                     [column](int x, int y) { return Opaque(SelectedDiaryCell(column(x), y / 20)); });
        std::filesystem::create_directories(folder_.path() / "script");
    }
    static constexpr uint32_t Month1(int x) { return Code(0x81, 0, x); }
    static constexpr uint32_t Month2(int x) { return Code(0x82, 0, x); }
    static constexpr uint32_t kToday = 0xF00000, kChosen = 0xF0F000;
};

TEST_F(NotebookDiary, CalendarMarksAndTheSelectedEntry) {
    e->day = 20;  // x 624, y 189 on the first month
    e->diaryDay[0] = 20;
    e->diaryVersion[0] = 1;
    e->diaryDay[1] = 40;  // x 654, y 149 on the second month
    e->diaryVersion[1] = 0;
    e->diaryCount = 2;
    WriteTextPage("d20_01.tx");
    e->notebookTab = 2;
    OpenNotebook();
    EXPECT_EQ(Back(500, 110), Month1(0));
    EXPECT_EQ(Back(715, 111), Month1(215));
    EXPECT_EQ(Back(624, 189), kToday);
    EXPECT_EQ(Back(653, 207), kToday);
    EXPECT_EQ(Back(623, 189), kGame);
    EXPECT_EQ(Back(654, 207), kGame);
    EXPECT_EQ(Back(94, 106), Mix(kGame, DiaryCell(0, 20), 128)) << "day 20's label";
    EXPECT_EQ(Back(164, 106), Mix(kGame, DiaryCell(1, 20), 128)) << "its title of version 1";
    EXPECT_EQ(Back(94, 127), Mix(kGame, DiaryCell(0, 40), 128));
    EXPECT_EQ(Back(164, 127), kGame) << "version 0 has no title";

    // Day 40: the second month, its selected-day mark, no current-day mark.
    Click(100, 131);
    EXPECT_EQ(nb()->selectedDiaryDay, 40);
    EXPECT_EQ(Back(500, 110), Month2(0));
    EXPECT_EQ(Back(715, 111), Month2(215));
    EXPECT_EQ(Back(654, 149), kChosen);
    EXPECT_EQ(Back(685, 168), kChosen);
    EXPECT_EQ(Back(653, 149), kGame);
    EXPECT_EQ(Back(94, 127), SelectedDiaryCell(0, 40));
    EXPECT_EQ(Back(630, 192), kGame);
    EXPECT_EQ(nb()->textPage.text, nullptr) << "version 0 has no page";

    // The current day: both marks on one square, the selected one on top.
    Click(100, 110);
    EXPECT_EQ(nb()->selectedDiaryDay, 20);
    EXPECT_EQ(Back(500, 110), Month1(0));
    EXPECT_EQ(Back(630, 192), kChosen);
    EXPECT_EQ(Back(94, 106), SelectedDiaryCell(0, 20));
    EXPECT_EQ(Back(164, 106), SelectedDiaryCell(1, 20));
    EXPECT_EQ(Back(363, 125), SelectedDiaryCell(1, 20));
    EXPECT_FALSE(AreaIs(432, 295, 355, 230, kGame)) << "d20_01.tx is drawn";
    EXPECT_EQ(Back(70, 131), Number(0, 1)) << "the old row's number is back";
    EXPECT_EQ(Back(94, 127), Mix(kGame, DiaryCell(0, 40), 128));

    // Paging on one page redraws it and marks the selection again.
    Click(260, 550);
    EXPECT_EQ(nb()->diaryPage, 0);
    EXPECT_EQ(nb()->selectedDiaryRow, 1);
    EXPECT_EQ(Back(94, 106), SelectedDiaryCell(0, 20));
    EXPECT_EQ(Back(164, 106), SelectedDiaryCell(1, 20));

    // Back to day 40: the page of day 20 is cleared.
    Click(100, 131);
    EXPECT_TRUE(AreaIs(432, 295, 355, 230, kGame));
}

TEST_F(NotebookDiary, EmptyDiaryStillHighlightsItsPageButtons) {
    e->notebookTab = 2;
    OpenNotebook();
    MoveTo(130, 550);
    Frame();
    EXPECT_EQ(nb()->pageButtonHover, 1);
    EXPECT_EQ(Back(116, 535), PageButton(1));
    EXPECT_EQ(Back(152, 571), PageButton(1));
    EXPECT_EQ(Back(115, 535), kGame);
    EXPECT_EQ(Back(153, 571), kGame);
    for (int b : {2, 3, 4}) {
        const int left[] = {0, 116, 173, 252, 310};
        MoveTo(left[b] + 10, 550);
        Frame();
        EXPECT_EQ(nb()->pageButtonHover, b);
        EXPECT_EQ(Back(left[b], 535), PageButton(b)) << b;
        EXPECT_EQ(Back(left[b] + 36, 571), PageButton(b)) << b;
        EXPECT_EQ(Back(116, 535), kGame) << "the first highlight is gone";
    }
    MoveTo(450, 580);
    Frame();
    EXPECT_EQ(Back(130, 550), kGame) << "the highlight is taken away";
    Click(260, 550);
    EXPECT_EQ(nb()->diaryPage, 0);
}

TEST_F(Notebook, MapPopupOpensFromItsMiddleAndClosesAtOnce) {
    WriteMapPictures();
    // Area 3 (x 428, y 249, 104 wide) shown with variant 2, area 1 (x 218,
    // y 299, 43 wide) with variant 1.
    WritePicture("system/note_area04.bmp", 300, 302, [](int x, int y) { return Opaque(AreaPicture(y / 151, x, y)); });
    WritePicture("system/note_map_m04.bmp", 512, 48, [](int x, int y) { return Opaque(Caption(x / 256, x, y)); });
    e->placeSeen[3] = 2;
    e->placeSeen[1] = 1;
    e->notebookTab = 3;
    OpenNotebook();
    EXPECT_EQ(Back(428, 249), MapName(3, 2)) << "variant 2's name cell";
    EXPECT_EQ(Back(531, 265), MapName(3, 2));
    EXPECT_EQ(Back(532, 265), kGame);
    EXPECT_EQ(Back(218, 299), MapName(1, 0)) << "variant 1's name cell";
    EXPECT_EQ(Back(260, 315), MapName(1, 0));

    MoveTo(230, 305);
    Frame(16);
    EXPECT_EQ(nb()->areaHover, 2);
    EXPECT_EQ(Back(218, 299), MapName(1, 1)) << "variant 1's highlighted name";
    MoveTo(470, 256);
    Frame(16);
    EXPECT_EQ(nb()->areaHover, 4);
    EXPECT_EQ(nb()->areaAnimState, 1);
    EXPECT_EQ(Back(218, 299), MapName(1, 0)) << "the old name restored";
    EXPECT_EQ(Back(428, 249), MapName(3, 3)) << "variant 2's highlighted name";
    EXPECT_EQ(Back(531, 265), MapName(3, 3));
    Frame(150);
    // 150 ms: the bar is 181 pixels wide; the band's top 12 rows stand above
    // its middle line and its bottom 12 rows below it, at level 127, over
    // the bar and the page.
    EXPECT_EQ(Back(343, 520), Bar(0));
    EXPECT_EQ(Back(343 + 180, 520), Bar(180));
    EXPECT_EQ(Back(343 + 181, 520), kGame);
    EXPECT_EQ(Back(400, 529), Bar(57)) << "above the band: the bar";
    EXPECT_EQ(Back(400, 530), Mix(Bar(57), Caption(1, 57, 0), 127));
    EXPECT_EQ(Back(400, 535), Mix(Bar(57), Caption(1, 57, 5), 127));
    EXPECT_EQ(Back(400, 545), Mix(kGame, Caption(1, 57, 40), 127));
    EXPECT_EQ(Back(400, 552), Mix(kGame, Caption(1, 57, 47), 127));
    EXPECT_EQ(Back(400, 553), kGame);
    // The picture fades in from the second variant's cell.
    EXPECT_EQ(Back(100, 500) >> 16, Mix(kGame, AreaPicture(1, 0, 0), 127) >> 16);
    Frame(150);  // 300 ms: the opening ends
    EXPECT_EQ(nb()->areaAnimState, 2);
    Frame(16);
    // Open: the whole band of variant 2, its upper half at y 518 and its
    // lower half from y 541; the picture cell of variant 2 at (41, 442).
    EXPECT_EQ(Back(343, 518), Caption(1, 0, 0));
    EXPECT_EQ(Back(400, 540), Caption(1, 57, 22));
    EXPECT_EQ(Back(400, 541), Caption(1, 57, 24));
    EXPECT_EQ(Back(598, 564), Caption(1, 255, 47));
    EXPECT_EQ(Back(599, 530), kGame);
    EXPECT_EQ(Back(41, 442), AreaPicture(1, 0, 151));
    EXPECT_EQ(Back(340, 592), AreaPicture(1, 299, 301));
    EXPECT_EQ(Back(40, 442), kGame);

    // Off the area: the pop-up is gone at once.
    MoveTo(450, 580);
    Frame(16);
    EXPECT_EQ(nb()->areaAnimState, 0);
    EXPECT_EQ(Back(400, 530), kGame);
    EXPECT_EQ(Back(100, 500), kGame);
    EXPECT_EQ(Back(428, 249), MapName(3, 2));
}

TEST_F(Notebook, ChartLinksAndTheirLabels) {
    WritePicture("system/correl_yaji.bmp", 16, 32, [](int x, int y) { return Opaque(Arrow(x / 8, y / 8)); });
    WritePicture("system/correl_p03.bmp", 156, 602,
                 [](int x, int y) { return Opaque(LinkLabel(x / 78, y / 14)); });
    struct Case {
        uint8_t label;
        uint32_t atLabel;
    };
    for (const Case c : {Case{0, kGame}, Case{1, LinkLabel(0, 4)}, Case{2, LinkLabel(1, 4)}, Case{3, kGame}}) {
        SCOPED_TRACE(int(c.label));
        std::memset(e->chartLink, 0, sizeof e->chartLink);
        e->chartLink[4] = 1;
        e->chartLinkLabel[4] = c.label;
        e->chartLink[42] = 1;
        e->notebookTab = 4;
        OpenNotebook();
        EXPECT_EQ(Back(397, 200), 0x000000u) << "link 4's line";
        EXPECT_EQ(Back(397, 216), 0x000000u);
        EXPECT_EQ(Back(397, 217), kGame);
        EXPECT_EQ(Back(394, 182), Arrow(0, 0)) << "its arrowhead";
        EXPECT_EQ(Back(397, 189), Arrow(0, 0)) << "the arrowhead lies over the line";
        EXPECT_EQ(Back(393, 182), kGame);
        EXPECT_EQ(Back(420, 195), c.atLabel);
        EXPECT_EQ(Back(475, 201), c.atLabel);
        EXPECT_EQ(Back(476, 201), kGame);
        EXPECT_EQ(Back(400, 545), 0xD40000u) << "link 42 is red";
        EXPECT_EQ(Back(631, 463), Arrow(1, 3)) << "link 42's red arrowhead";
        EXPECT_EQ(Back(611, 449), LinkLabel(0, 42)) << "link 42's 26-pixel label";
        EXPECT_EQ(Back(636, 462), LinkLabel(0, 42));
        EXPECT_EQ(Back(637, 455), kGame);
        platform::InjectKey(platform::kKeyEscape, true);
        platform::InjectKey(platform::kKeyEscape, false);
        Pump();
        for (int i = 0; i < 40 && gSceneManager->mode == GameMode::Notebook; ++i) Frame(50);
        Frame();
    }
}

// Every link of the chart, drawn alone: each of its lines a filled
// rectangle of its colour (black for links 1 to 41, red from 42), its first
// and last pixel checked, and the page a pixel beyond each end of it and on
// both sides of its middle, where neither another line of the link, its
// arrowhead nor its label lies.
TEST_F(Notebook, EveryChartLinkDrawsItsLinesWhereItsRowPutsThem) {
    struct Box {
        int x, y, w, h;
    };
    struct Row {
        int link;
        Box lines[6];
        int count;
        int arrowX, arrowY, labelX, labelY, labelW;
    };
    const Row rows[] = {
        {1, {{78, 183, 1, 64}}, 1, 75, 241, 78, 206, 78},
        {2, {{224, 150, 59, 1}}, 1, -1, -1, 230, 136, 78},
        {3, {{311, 183, 1, 64}}, 1, -1, -1, 312, 202, 78},
        {4, {{397, 182, 1, 35}}, 1, 394, 182, 398, 188, 78},
        {5, {{416, 150, 32, 1}}, 1, -1, -1, 420, 136, 78},
        {6, {{446, 225, 8, 1}, {454, 182, 1, 44}}, 2, 451, 182, 454, 188, 78},
        {7, {{506, 150, 36, 1}}, 1, -1, -1, 512, 136, 78},
        {8, {{106, 279, 60, 1}}, 1, -1, -1, 118, 280, 78},
        {9, {{62, 312, 1, 44}}, 1, -1, -1, 60, 342, 78},
        {10, {{95, 312, 1, 39}, {96, 350, 14, 1}, {109, 350, 1, 87}, {109, 437, 43, 1}}, 4, 147, 434, 110, 378, 78},
        {11, {{173, 312, 1, 107}}, 1, 170, 413, 174, 362, 78},
        {12, {{106, 306, 45, 1}, {150, 307, 1, 44}, {151, 350, 82, 1}, {233, 350, 1, 6}}, 4, -1, -1, 128, 306, 78},
        {13, {{202, 312, 1, 86}, {203, 397, 22, 1}}, 2, -1, -1, 202, 312, 78},
        {14, {{283, 397, 16, 1}, {299, 312, 1, 86}}, 2, -1, -1, 256, 342, 78},
        {15, {{311, 312, 1, 126}, {208, 437, 103, 1}}, 2, 208, 434, 236, 438, 78},
        {16, {{672, 183, 1, 54}}, 1, 669, 231, 672, 214, 78},
        {17, {{784, 183, 1, 327}}, 1, -1, -1, 720, 496, 78},
        {18, {{446, 237, 30, 1}, {476, 208, 1, 30}, {477, 208, 293, 1}, {769, 209, 1, 280}, {748, 488, 21, 1}, {748, 489, 1, 22}}, 6, 745, 505, 720, 496, 78},
        {19, {{341, 290, 229, 1}}, 1, 341, 287, 340, 292, 78},
        {20, {{446, 262, 35, 1}}, 1, -1, -1, 452, 248, 78},
        {21, {{608, 483, 28, 1}, {608, 484, 1, 21}, {535, 504, 73, 1}, {535, 505, 1, 45}, {313, 550, 223, 1}}, 5, -1, -1, 612, 470, 78},
        {22, {{306, 489, 1, 21}, {307, 489, 198, 1}, {505, 476, 1, 14}}, 3, 502, 475, 324, 490, 78},
        {23, {{484, 282, 1, 232}, {313, 513, 171, 1}}, 2, -1, -1, 324, 514, 78},
        {24, {{532, 282, 1, 124}}, 1, 529, 406, 533, 364, 78},
        {25, {{461, 322, 1, 35}, {462, 322, 254, 1}, {715, 301, 1, 21}}, 3, -1, -1, 692, 302, 78},
        {26, {{715, 330, 1, 7}, {472, 330, 243, 1}, {472, 330, 1, 27}}, 3, 469, 351, 650, 330, 78},
        {27, {{393, 339, 177, 1}}, 1, -1, -1, 428, 326, 78},
        {28, {{784, 110, 1, 8}, {41, 110, 743, 1}, {41, 110, 1, 454}, {41, 564, 7, 1}}, 4, -1, -1, 42, 487, 78},
        {29, {{694, 564, 37, 1}}, 1, 693, 561, 700, 564, 78},
        {30, {{480, 404, 156, 1}}, 1, -1, -1, 614, 404, 78},
        {31, {{327, 312, 1, 125}, {327, 437, 9, 1}}, 2, 330, 434, 328, 406, 78},
        {32, {{106, 564, 45, 1}}, 1, -1, -1, 116, 564, 78},
        {33, {{209, 564, 46, 1}}, 1, 208, 561, 212, 564, 78},
        {34, {{319, 312, 1, 252}, {319, 564, 222, 1}}, 2, -1, -1, 386, 550, 78},
        {35, {{393, 459, 40, 1}, {432, 422, 1, 37}}, 2, 429, 421, 432, 438, 78},
        {36, {{670, 491, 1, 19}}, 1, -1, -1, 670, 496, 78},
        {37, {{557, 462, 11, 1}, {567, 463, 1, 30}, {567, 493, 86, 1}, {653, 493, 1, 17}}, 4, 650, 505, 624, 496, 78},
        {38, {{297, 575, 1, 5}, {670, 575, 1, 5}, {297, 580, 374, 1}}, 3, -1, -1, 474, 566, 78},
        {39, {{74, 574, 1, 19}, {568, 574, 1, 19}, {74, 593, 495, 1}}, 3, -1, -1, 50, 574, 78},
        {40, {{198, 575, 1, 14}, {559, 575, 1, 14}, {198, 589, 362, 1}}, 3, -1, -1, 174, 574, 78},
        {41, {{197, 505, 1, 5}, {198, 505, 220, 1}, {417, 282, 1, 223}}, 3, 414, 281, 220, 492, 78},
        {42, {{313, 545, 218, 1}, {530, 500, 1, 45}, {530, 499, 74, 1}, {603, 467, 1, 32}, {604, 467, 32, 1}}, 5, 631, 463, 611, 449, 26},
        {43, {{313, 539, 212, 1}, {524, 488, 1, 51}, {525, 488, 51, 1}, {575, 398, 1, 90}}, 4, 572, 398, 575, 429, 26},
        {44, {{313, 527, 180, 1}, {492, 282, 1, 245}}, 2, 489, 282, 492, 290, 26},
        {45, {{313, 532, 205, 1}, {517, 484, 1, 49}, {518, 484, 44, 1}, {561, 319, 1, 165}, {562, 319, 91, 1}, {652, 301, 1, 18}}, 6, 649, 301, 624, 302, 26},
        {46, {{694, 527, 37, 1}}, 1, 726, 523, 700, 527, 78},
        {47, {{732, 301, 1, 36}}, 1, 729, 331, 732, 302, 26},
        {48, {{311, 100, 1, 18}, {760, 100, 1, 18}, {311, 99, 450, 1}}, 3, 308, 112, 512, 85, 26},
    };
    WritePicture("system/correl_yaji.bmp", 16, 32, [](int x, int y) { return Opaque(Arrow(x / 8, y / 8)); });
    WritePicture("system/correl_p03.bmp", 156, 602, [](int x, int y) { return Opaque(LinkLabel(x / 78, y / 14)); });
    for (const Row& r : rows) {
        SCOPED_TRACE(r.link);
        std::memset(e->chartLink, 0, sizeof e->chartLink);
        e->chartLink[r.link] = 1;
        e->chartLinkLabel[r.link] = 1;
        e->notebookTab = 4;
        OpenNotebook();
        const uint32_t colour = r.link >= 42 ? 0xD40000u : 0x000000u;
        auto covered = [&](int x, int y) {
            if (r.arrowX >= 0 && In(x, y, r.arrowX, r.arrowY, 8, 8)) return true;
            if (r.labelX >= 0 && In(x, y, r.labelX, r.labelY, r.labelW, 14)) return true;
            return false;
        };
        auto onLine = [&](int x, int y) {
            for (int i = 0; i < r.count; ++i)
                if (In(x, y, r.lines[i].x, r.lines[i].y, r.lines[i].w, r.lines[i].h)) return true;
            return false;
        };
        for (int i = 0; i < r.count; ++i) {
            const Box& b = r.lines[i];
            for (auto [x, y] : {std::pair{b.x, b.y}, {b.x + b.w - 1, b.y + b.h - 1}})
                if (!covered(x, y)) {
                    EXPECT_EQ(Back(x, y), colour) << "line " << i << " at " << x << "," << y;
                }
            // The pixels beyond its two ends and beside its middle.
            const bool across = b.w > 1;
            const int mx = b.x + b.w / 2, my = b.y + b.h / 2;
            const std::pair<int, int> beyond[4] = {across ? std::pair{b.x - 1, b.y} : std::pair{b.x, b.y - 1},
                                                   across ? std::pair{b.x + b.w, b.y} : std::pair{b.x, b.y + b.h},
                                                   across ? std::pair{mx, b.y - 1} : std::pair{b.x - 1, my},
                                                   across ? std::pair{mx, b.y + b.h} : std::pair{b.x + b.w, my}};
            for (auto [x, y] : beyond)
                if (!covered(x, y) && !onLine(x, y)) {
                    EXPECT_EQ(Back(x, y), kGame) << "beyond line " << i << " at " << x << "," << y;
                }
        }
        platform::InjectKey(platform::kKeyEscape, true);
        platform::InjectKey(platform::kKeyEscape, false);
        Pump();
        for (int i = 0; i < 40 && gSceneManager->mode == GameMode::Notebook; ++i) Frame(50);
        Frame();
    }
}

// Present chart slots: the face cell at the slot's place and the label row
// at (x, y + 51) over the bottom of the face; the labels come after all the
// faces, and the links over both.
TEST_F(Notebook, ChartFacesAndPersonLabels) {
    WritePicture("system/correl_p01.bmp", 290, 195, [](int x, int y) { return Opaque(Face(y / 65 * 5 + x / 58)); });
    WritePicture("system/correl_p02.bmp", 58, 14 * 10, [](int, int y) { return Opaque(PersonLabel(y / 14)); });
    e->chartPresent[2] = 1;  // at (335, 333)
    e->chartFace[2] = 7;
    e->chartLabel[2] = 3;
    e->chartPresent[24] = 1;  // at (166, 247)
    e->chartFace[24] = 13;
    e->chartLabel[24] = 9;
    e->chartPresent[1] = 1;  // slots 1 and 22 share (731, 118): 22 is drawn last
    e->chartFace[1] = 1;
    e->chartPresent[22] = 1;
    e->chartFace[22] = 2;
    e->chartLabel[22] = 5;
    e->chartPresent[45] = 1;  // no place on the chart
    e->chartFace[45] = 4;
    e->notebookTab = 4;
    OpenNotebook();
    EXPECT_EQ(Back(335, 333), Face(7));
    EXPECT_EQ(Back(392, 383), Face(7));
    EXPECT_EQ(Back(393, 383), kGame);
    EXPECT_EQ(Back(335, 384), PersonLabel(3));
    EXPECT_EQ(Back(392, 397), PersonLabel(3));
    EXPECT_EQ(Back(335, 398), kGame);
    EXPECT_EQ(Back(166, 247), Face(13));
    EXPECT_EQ(Back(166, 298), PersonLabel(9));
    EXPECT_EQ(Back(731, 118), Face(2));
    EXPECT_EQ(Back(731, 169), PersonLabel(5));
    EXPECT_EQ(Back(0, 0), kGame) << "slot 45 is not drawn at the origin";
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

// Every pin of the pins layer at its place: the 16 x 15 pin cell with its
// top left at the pin's rectangle, nothing of it a pixel outside.
TEST_F(Notebook, EveryPinLiesAtItsPlaceOnThePinsLayer) {
    const int places[9][2] = {{250, 312}, {107, 343}, {287, 193}, {230, 228}, {226, 210},
                              {185, 248}, {261, 287}, {349, 244}, {463, 277}};
    WriteMapPictures();
    for (int i = 0; i < 9; ++i) e->mapPins[i] = 1;
    e->notebookTab = 3;
    OpenNotebook();
    Click(180, 95);  // the pins button
    ASSERT_EQ(nb()->pinsLayerOn, 1);
    MoveTo(450, 580);
    Frame(16);
    for (int i = 0; i < 9; ++i) {
        const int x = places[i][0], y = places[i][1];
        EXPECT_EQ(Back(x, y), kPin) << "pin " << i;
        EXPECT_EQ(Back(x + 15, y + 14), kPin) << "pin " << i;
        EXPECT_NE(Back(x - 1, y), kPin) << "pin " << i;
        EXPECT_NE(Back(x, y - 1), kPin) << "pin " << i;
        EXPECT_NE(Back(x + 16, y + 14), kPin) << "pin " << i;
        EXPECT_NE(Back(x + 15, y + 15), kPin) << "pin " << i;
    }
}

TEST_F(Notebook, MapLayersSwitchAndStayWhileTheNotebookIsOpen) {
    WriteMapPictures();
    e->placeSeen[0] = 1;
    e->placeSeen[3] = 1;
    e->mapPins[2] = 7;  // any nonzero value shows the pin
    e->notebookTab = 3;
    OpenNotebook();
    EXPECT_EQ(Back(226, 83), kAreasOn) << "the areas layer first";
    EXPECT_EQ(Back(294, 106), kAreasOn);
    EXPECT_EQ(Back(225, 83), kGame);
    EXPECT_EQ(Back(189, 247), MapName(0, 0));
    EXPECT_EQ(Back(278, 263), MapName(0, 0));
    EXPECT_EQ(Back(428, 249), MapName(3, 0));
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
    EXPECT_EQ(Back(154, 83), kLayerHover) << "the hover cell over the button again";
    EXPECT_EQ(Back(222, 106), kLayerHover);
    EXPECT_EQ(Back(226, 83), kGame) << "the areas button is off";
    EXPECT_EQ(Back(287, 193), kPin);
    EXPECT_EQ(Back(302, 207), kPin);
    EXPECT_EQ(Back(303, 207), kGame);
    EXPECT_EQ(Back(200, 250), kGame) << "the areas are gone";
    MoveTo(295, 200);
    Frame(16);
    EXPECT_EQ(nb()->pinHover, 3);
    EXPECT_EQ(Back(287, 193), kPinLit);
    EXPECT_EQ(Back(302, 207), kPinLit);
    MoveTo(450, 580);
    Frame(16);
    EXPECT_EQ(Back(287, 193), kPin);
    EXPECT_EQ(Back(154, 83), kPinsOn) << "the hover taken away: the pins button on";

    // Away to the chart and back: still the pins.
    Click(20, 470);
    EXPECT_EQ(nb()->tab, 4);
    Click(20, 400);
    EXPECT_EQ(nb()->tab, 3);
    EXPECT_EQ(Back(290, 197), kPin);
    EXPECT_EQ(Back(160, 90), kPinsOn);
}
