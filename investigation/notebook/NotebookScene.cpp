/*
 * Runs the notebook as a state machine, one step per frame: it builds the opening page, fades it
 * in, passes input to the tab shown, fades out and then frees its slots and leaves. A page build
 * composes two off-screen pictures, one with the tab's content and one without; hover and
 * selection code then patches the back surface by copying pieces back from them. The constructor
 * turns the coordinate tables into rectangles once, and the input steps test the pointer against
 * those. Opening has to come first, since it creates the two slots that every page build draws
 * into.
 */
#include "investigation/notebook/NotebookScene.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/PicturePrefetch.h"
#include "investigation/InvestigationStillness.h"
#include "investigation/ItemPictureTable.h"
#include "investigation/notebook/NotebookInternal.h"
#include "resource/ResourceFolders.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"

namespace notebook {

Image* Slot(int slot) { return gImageSlots[slot]; }

Image* Back() { return gImageSlots[kBackSurfaceSlot]; }

Image* LoadSystem(int slot, const std::string& file, platform::Window* hwnd) {
    const std::string path = ResourceFolders::GetPath(ResourceKind::System) + file;
    return screen::LoadSlot(slot, path.c_str(), hwnd);
}

// Source and destination share one position, because the page slots are as large as the screen. It
// can therefore only undo something at the place where it was drawn.
void Restore(int slot, int x, int y, int w, int h) { Blit(Back(), x, y, Slot(slot), x, y, w, h); }

// Cuts a cell at (sx, sy) out of a picture slot and blends it at (x, y). Levels from 255 up take
// the plain blend, lower ones the fading blend.
void Cell(Image* dst, int slot, int sx, int sy, int w, int h, int x, int y, int level) {
    if (level >= 255)
        BlitAlpha(dst, x, y, Slot(slot), sx, sy, w, h);
    else
        BlitAlphaFade(dst, x, y, Slot(slot), sx, sy, w, h, level);
}

}  // namespace notebook

using namespace notebook;

namespace {

constexpr uint32_t kFadeMs = 300;
// The hover value of tabRects[5], the close button: hovers are the index plus one, so that 0 can
// mean none.
constexpr int kCloseItem = 6;

// Areas of the map: where each name is drawn, and its width.
struct AreaName {
    int16_t x, y, w;
};
// The index of an entry also picks its name from the sheet, at row 17 * index, so entries cannot
// be reordered on their own.
constexpr AreaName kAreaNames[kNotebookAreaCount] = {
    {189, 247, 90}, {218, 299, 43}, {244, 313, 67}, {428, 249, 104}, {570, 266, 55}, {566, 313, 43}, {536, 335, 91},
    {742, 311, 43}, {698, 268, 79}, {680, 288, 91}, {259, 266, 43},  {194, 141, 42}, {558, 240, 51}, {683, 386, 43},
    {214, 333, 68}, {286, 211, 43}, {324, 352, 70}, {450, 311, 67},  {171, 326, 42},
};
constexpr int16_t kPinPlaces[kNotebookPinCount][2] = {
    {250, 312}, {107, 343}, {287, 193}, {230, 228}, {226, 210}, {185, 248}, {261, 287}, {349, 244}, {463, 277},
};
constexpr int16_t kChartPlaces[kNotebookChartSlots][2] = {
    {0, 0},     {731, 118}, {335, 333}, {283, 118}, {48, 247},  {48, 356},  {388, 217}, {481, 217}, {422, 357},
    {636, 357}, {702, 337}, {570, 333}, {636, 236}, {702, 236}, {570, 236}, {636, 510}, {255, 510}, {542, 118},
    {358, 118}, {448, 118}, {668, 118}, {605, 118}, {731, 118}, {151, 418}, {166, 247}, {225, 356}, {166, 118},
    {48, 118},  {151, 510}, {541, 510}, {499, 411}, {335, 421}, {0, 0},     {0, 0},     {0, 0},     {0, 0},
    {0, 0},     {731, 510}, {0, 0},     {0, 0},     {48, 510},  {636, 426}, {0, 0},     {0, 0},     {0, 0},
};

// The calendar's columns; a row of days starts at a column and runs on.
constexpr int kCalendarColumns[7] = {504, 534, 564, 594, 624, 654, 684};

}  // namespace

// A count of 45 gives rows 20, 20, 5 and last page 2. A count of 0 gives one page without rows,
// and a negative count is taken as 0.
NotebookPages NotebookPageTable(int count) {
    NotebookPages pages;
    const int n = std::clamp(count, 0, kNotebookListLimit);
    const int full = n / kNotebookPageRowCount;
    for (int p = 0; p < full; ++p) pages.pageRows[p] = kNotebookPageRowCount;
    // A list of exactly ten full pages has no page after them.
    if (full < kNotebookPageLimit) pages.pageRows[full] = static_cast<uint8_t>(n % kNotebookPageRowCount);
    // Counting from n - 1 keeps an exact multiple from opening an empty page: 40 entries end on
    // page 39 / 20 = 1, not 2.
    pages.lastPage = static_cast<int8_t>(n > 0 ? (n - 1) / kNotebookPageRowCount : 0);
    return pages;
}

// With lastPage 4, previous on page 0 gives 4 and next on page 4 gives 0. In a list of one page,
// first and last give -1, while previous and next give page 0 again.
int NotebookPageMove(int button, int page, int lastPage) {
    switch (button) {
        case 1: return page != 0 ? 0 : -1;
        case 2: return page <= 0 ? lastPage : page - 1;
        case 3: return page >= lastPage ? 0 : page + 1;
        case 4: return page != lastPage ? lastPage : -1;
        default: return -1;
    }
}

// Looks the day up in runs of neighbouring columns; x and y stay untouched when no run holds it.
// From day 35 the rows start again at the top, so days 8 and 41 share the place (684, 149).
bool NotebookCalendarPlace(int day, int& x, int& y) {
    struct Run {
        int first, last, y, column;
    };
    // Days 23 to 27 skip a column twice; they are listed one by one.
    static constexpr Run kRuns[] = {
        {8, 8, 149, 6},    {9, 15, 169, 0},  {16, 22, 189, 0}, {23, 23, 209, 0}, {24, 24, 209, 1},
        {25, 25, 209, 2},  {26, 26, 209, 4}, {27, 27, 209, 6}, {28, 34, 229, 0}, {35, 41, 149, 0},
        {42, 48, 169, 0},  {49, 52, 189, 0},
    };
    for (const Run& r : kRuns)
        if (day >= r.first && day <= r.last) {
            // Day 18 lies in the run from 16, so its column is 0 + 18 - 16 = 2, which gives x =
            // 564 and y = 189. A run must not reach past column 6.
            x = kCalendarColumns[r.column + day - r.first];
            y = r.y;
            return true;
        }
    return false;
}

NotebookScene::NotebookScene() {
    for (int i = 0; i < kNotebookTabCount; ++i) {
        tabRects[i] = {5, 62 + 100 * i, 35, 147 + 100 * i};
        tabCells[i] = {30 * i, 0, 30, 85};
        tabPositionX[i] = 5;
        tabPositionY[i] = static_cast<int16_t>(62 + 100 * i);
    }
    tabRects[5] = {732, 33, 790, 48};
    tabCells[5] = {0, 85, 72, 28};
    tabPositionX[5] = 724;
    tabPositionY[5] = 26;
    const int lefts[4] = {116, 173, 252, 310};
    for (int b = 0; b < 4; ++b) pageButtonRects[b] = {lefts[b], 535, lefts[b] + 37, 572};
    // The index c * 20 + r is the list row that PersonAt, RowX and RowY take. Each rectangle is 20
    // high on a pitch of 21, so neighbouring rows do not overlap.
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < kNotebookPageRowCount; ++r)
            personRowRects[c * 20 + r] = {94 + 170 * c, 106 + 21 * r, 226 + 170 * c, 126 + 21 * r};
    for (int r = 0; r < kNotebookPageRowCount; ++r) {
        proofRowRects[r] = {94, 106 + 21 * r, 344, 126 + 21 * r};
        diaryRowRects[r] = proofRowRects[r];
    }
    // Days without a place keep the zeros of the member initialisers.
    for (int d = 0; d < kNotebookCalendarDays; ++d) {
        int x = 0, y = 0;
        if (NotebookCalendarPlace(d, x, y)) {
            calendarX[d] = static_cast<int16_t>(x);
            calendarY[d] = static_cast<int16_t>(y);
        }
    }

    layerButtonRects[0] = {154, 83, 223, 107};
    layerButtonRects[1] = {226, 83, 295, 107};
    for (int i = 0; i < kNotebookAreaCount; ++i) {
        const AreaName& a = kAreaNames[i];
        areaNameCells[i] = {0, 17 * i, a.w, 17};
        areaNameX[i] = a.x;
        areaNameY[i] = a.y;
        // The part that reacts lies 2 pixels inside the name cell on every side: a name 43 wide
        // and 17 high reacts over 39 by 13.
        areaRects[i] = {a.x + 2, a.y + 2, a.x + a.w - 2, a.y + 15};
    }
    for (int i = 0; i < kNotebookPinCount; ++i)
        pinRects[i] = {kPinPlaces[i][0], kPinPlaces[i][1], kPinPlaces[i][0] + 16, kPinPlaces[i][1] + 15};
    for (int i = 0; i < kNotebookChartSlots; ++i) {
        chartX[i] = kChartPlaces[i][0];
        chartY[i] = kChartPlaces[i][1];
    }

    tab = static_cast<int8_t>(OpeningTab());
    if (SceneEngine* e = gSceneEngine) {
        // The scene keeps its own copies, taken once here; a later change in SceneEngine does not
        // reach them. Without an engine they stay all zero.
        std::copy(e->placeSeen, e->placeSeen + kNotebookAreaCount, placeSeen);
        std::copy(e->mapPins, e->mapPins + kNotebookPinCount, mapPins);
    }
    BuildItemPictureTable();
}

NotebookScene::~NotebookScene() = default;

// Static, so that PrefetchOpening can ask for the tab before a scene exists.
int NotebookScene::OpeningTab() {
    const SceneEngine* e = gSceneEngine;
    // A stored tab outside the five opens the persons.
    return e && e->notebookTab < kNotebookTabCount ? e->notebookTab : 0;
}

bool NotebookScene::Update(platform::Window* hwnd) {
    // Cleared at the start of each frame, so a frame outside the input state cannot leave an old
    // true behind.
    inputSettled = false;
    switch (state) {
        case 0: Open(hwnd); break;
        case 1: FadeIn(hwnd); break;
        case 2: {
            // The list names the fields whose change the next frame may still have to draw. A new
            // field of that kind belongs here too, with the array size raised, or Wait could
            // report stillness too early. The braces of the case end the guard as soon as Input is
            // done.
            const investigation::SettledGuard settled(inputSettled, [this] {
                return std::array<int, 18>{state,           tab,          tabHover,         personHover,
                                           selectedPersonRow, proofPage,  diaryPage,        pageButtonHover,
                                           rowHover,        selectedProofRow, selectedDiaryRow, layerButtonHover,
                                           pinsLayerOn,     areasLayerOn, areaHover,        pinHover,
                                           areaAnimState,   pinAnimState};
            });
            Input(hwnd);
            break;
        }
        case 3: FadeOut(hwnd); break;
        case 4:
            // Back to 0 before the slots go: another Update would then build them again instead of
            // drawing from freed ones.
            state = 0;
            screen::FreeSlots(kPageSlot, kLastSlot);
            screen::LeaveToReturnMode();
            break;
        default: break;
    }
    return true;
}

ScreenWait NotebookScene::Wait() const {
    // The other states move on by themselves, without input, so the notebook must not be held
    // still in them.
    if (state != 2) return ScreenWait::None();
    // The map's pop-ups open by the clock.
    const bool popupOpening = tab == 3 && (areaAnimState == 1 || pinAnimState == 1);
    if (!inputSettled || popupOpening) return ScreenWait::Input();
    return ScreenWait::Input(ScreenStillness::UntilInput());
}

namespace {

// The pictures a page build loads for each tab, in the order it loads them:
// the base (the "%02d" is the tab number), then the tab's own files of the
// system folder into their slots.
constexpr const char* kBaseFile = "note_base%02d.bmp";
// A row is indexed by its tab number. Shorter rows are filled up with null paths, which mark their
// end, so a row must have no gap in the middle.
constexpr screen::SlotPicture kTabPictures[][7] = {
    {{24, "note_no.bmp"}, {25, "note_name01.bmp"}, {26, "note_name02.bmp"}, {27, "note_name03.bmp"},
     {29, "job.bmp"}, {30, "relation.bmp"}, {31, "note_name04.bmp"}},
    {{24, "note_no.bmp"}, {25, "proof_name01.bmp"}, {26, "proof_name02.bmp"}, {27, "proof_name03.bmp"},
     {29, "proof_name04.bmp"}, {30, "proof_name05.bmp"}},
    {{24, "note_no.bmp"}, {25, "note_p02.bmp"}, {26, "diary_p01.bmp"}, {27, "diary_p02.bmp"}},
    {{24, "note_p03.bmp"}, {25, "note_map_p.bmp"}},
    {{24, "correl_yaji.bmp"}, {25, "correl_p01.bmp"}, {26, "correl_p02.bmp"}, {27, "correl_p03.bmp"}},
};
constexpr const char* kPartsFile = "note_p.bmp";

std::string BaseFile(int tabNumber) {
    char base[32];
    std::snprintf(base, sizeof base, kBaseFile, tabNumber);
    return base;
}

// The tab's own pictures (none for a tab that does not exist).
std::span<const screen::SlotPicture> TabPictures(int tabNumber) {
    // The checked index gives an empty span, so BuildPage and PrefetchPage load just the base
    // picture for such a tab.
    if (tabNumber < 0 || tabNumber >= static_cast<int>(std::size(kTabPictures))) return {};
    const auto& row = kTabPictures[tabNumber];
    size_t n = 0;
    while (n < std::size(row) && row[n].path) ++n;
    return {row, n};
}

// Joins the path the same way as LoadSystem, so that a prefetch names the very file the later load
// asks for.
std::string SystemPath(const std::string& file) { return ResourceFolders::GetPath(ResourceKind::System) + file; }

}  // namespace

// Takes its names from the same two helpers as BuildPage, so a picture added to the table is read
// ahead without a change here.
void NotebookScene::PrefetchPage(int tabNumber) {
    PrefetchPicture(SystemPath(BaseFile(tabNumber)));
    for (const screen::SlotPicture& p : TabPictures(tabNumber)) PrefetchPicture(SystemPath(p.path));
}

void NotebookScene::PrefetchOpening() {
    PrefetchPage(OpeningTab());
    // Open loads the parts picture itself, outside BuildPage, so it has to be named separately.
    PrefetchPicture(SystemPath(kPartsFile));
}

bool NotebookScene::Open(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->dirtyRect = kClientRect;
    // Both slots must exist before BuildPage, which copies the game screen into them.
    screen::CreateSlot(kPageSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
    screen::CreateSlot(kEmptyPageSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
    BuildPage(hwnd, tab);
    // Loaded once for the whole visit, since the highlight cells are the same on all tabs.
    LoadSystem(kPartsSlot, kPartsFile, hwnd);
    // Taken after the loading, so that slow files do not eat into the fade.
    stepStartTime = screen::Now();
    state = 1;
    return true;
}

namespace {

// The fades of the frame: 300 ms, ended at once by Ctrl, skip-effects or a
// click. True once the fade has finished (the click is then cleared).
bool FadeFrame(Image* from, Image* to, uint32_t start, uint32_t& elapsed) {
    elapsed = screen::Elapsed(start);
    const int level = static_cast<int>(screen::Scaled(elapsed, 255, kFadeMs));
    InputState* in = gInputState;
    const bool early = (in && (in->ctrlHeld || in->click)) || (gSceneEngine && gSceneEngine->skipEffects);
    // The finishing frame draws nothing here; the caller shows the final picture whole, which also
    // covers a fade cut short halfway.
    if (level < 255 && !early) {
        screen::CrossfadeFrame(from, to, level);
        return false;
    }
    // Otherwise the click that ended the fade-in would count again as a click on a tab or row in
    // the next frame.
    if (in) in->click = 0;
    return true;
}

}  // namespace

bool NotebookScene::FadeIn(platform::Window*) {
    if (!FadeFrame(gScreenSnapshot, Slot(kPageSlot), stepStartTime, elapsed)) return true;
    screen::ShowWhole(Slot(kPageSlot));
    stepStartTime = screen::Now();
    state = 2;
    return true;
}

bool NotebookScene::FadeOut(platform::Window*) {
    // By now close has put the last screen into the empty page slot, so selections and details
    // fade out as well.
    if (!FadeFrame(Slot(kEmptyPageSlot), gScreenSnapshot, stepStartTime, elapsed)) return true;
    screen::ShowWhole(gScreenSnapshot);
    stepStartTime = screen::Now();
    state = 4;
    return true;
}

bool NotebookScene::Input(platform::Window* hwnd) {
    InputState* in = gInputState;
    if (!in) return true;

    // 1-2. The tab strip and the close button; the tab shown gives no hover.
    previousTabHover = tabHover;
    tabHover = 0;
    for (int i = 0; i < 6; ++i) {
        if (!screen::PointInRect(tabRects[i], in->x, in->y)) continue;
        if (i != tab) tabHover = static_cast<uint8_t>(i + 1);
        break;
    }
    if (tabHover != previousTabHover) {
        if (previousTabHover) {
            const int i = previousTabHover - 1;
            // For tabCells the fields right and bottom hold a width and a height, as this call
            // needs them.
            Restore(kPageSlot, tabPositionX[i], tabPositionY[i], tabCells[i].right, tabCells[i].bottom);
        }
        if (tabHover) {
            const int i = tabHover - 1;
            Cell(Back(), kPartsSlot, tabCells[i].left, tabCells[i].top, tabCells[i].right, tabCells[i].bottom,
                 tabPositionX[i], tabPositionY[i]);
            // The page a click would build: its pictures decode meanwhile.
            if (tabHover != kCloseItem) PrefetchPage(i);
        }
    }

    // 3. The tab's own input.
    switch (tab) {
        case 0: PersonsInput(hwnd); break;
        case 1: ProofsInput(hwnd); break;
        case 2: DiaryInput(hwnd); break;
        case 3: MapInput(hwnd); break;
        default: break;
    }

    // 4-5. Closing and switching tabs.
    auto close = [&] {
        // This overwrites the clean page, so nothing may Restore from it afterwards. The fade-out
        // state that follows does not.
        Blit(Slot(kEmptyPageSlot), 0, 0, Back(), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
        stepStartTime = screen::Now();
        // OpeningTab reads this back the next time the notebook opens.
        if (gSceneEngine) gSceneEngine->notebookTab = static_cast<uint8_t>(tab);
        state = 3;
    };
    if (tabHover != 0 && in->click) {
        if (tabHover == kCloseItem) {
            close();
        } else {
            screen::PlayInterfaceSound(screen::kSoundChoose);
            tab = static_cast<int8_t>(tabHover - 1);
            BuildPage(hwnd, tab);
            // BuildPage prepares the page in its slot, so it has to be shown separately.
            screen::ShowWhole(Slot(kPageSlot));
        }
        in->click = 0;
        // Leaves the middle button and cancel for the next frame, so a click on the strip is the
        // one tab change or close of this frame.
        return true;
    }
    if (in->middleButton) {
        // Steps through the tabs in order and from the chart, 4, back to the persons, 0.
        tab = static_cast<int8_t>(tab >= kNotebookTabCount - 1 ? 0 : tab + 1);
        BuildPage(hwnd, tab);
        screen::ShowWhole(Slot(kPageSlot));
        in->middleButton = 0;
    }
    if (in->cancel) {
        close();
        in->cancel = 0;
        tabHover = kCloseItem;
    }
    return true;
}

bool NotebookScene::BuildPage(platform::Window* hwnd, int tabNumber) {
    LoadSystem(kBaseSlot, BaseFile(tabNumber), hwnd);
    // Both slots start out the same, the base blended over the game screen. Content must go to the
    // page slot alone, or Restore from the empty page would bring old rows back.
    for (int slot : {kPageSlot, kEmptyPageSlot}) {
        Blit(Slot(slot), 0, 0, gScreenSnapshot, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
        BlitAlpha(Slot(slot), 0, 0, Slot(kBaseSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    }
    // The tab's pictures have to be in their slots before the drawing below cuts cells from them.
    for (const screen::SlotPicture& p : TabPictures(tabNumber)) LoadSystem(p.slot, p.path, hwnd);
    switch (tabNumber) {
        case 0:
            DrawPersonsPage();
            break;
        case 1:
        // Proofs and diary share the page table, the last page and the hovers, so these are set up
        // again on each build. The page number is kept for each list by itself.
        case 2: {
            if (tabNumber == 1) {
                selectedProofId = 0;
                selectedProofRow = 0;
            } else {
                selectedDiaryDay = 0;
                selectedDiaryRow = 0;
                const int day = gSceneEngine ? gSceneEngine->day : 0;
                DrawCalendar(Slot(kPageSlot), day, 0);
            }
            pageButtonHover = previousPageButtonHover = 0;
            rowHover = previousRowHover = 0;
            const NotebookPages pages = NotebookPageTable(ListCount(tabNumber));
            std::copy(std::begin(pages.pageRows), std::end(pages.pageRows), pageRows);
            lastPage = pages.lastPage;
            int8_t& page = tabNumber == 1 ? proofPage : diaryPage;
            // The page shown before is kept when the tab comes back, but held within the list's
            // present length.
            page = std::clamp<int8_t>(page, 0, lastPage);
            DrawListRows(tabNumber, false);
            break;
        }
        case 3:
            // A pop-up left half open must not go on after a rebuild. The two layer switches are
            // not reset, so the player's choice survives a change of tab.
            areaAnimState = 0;
            pinAnimState = 0;
            areaHover = previousAreaHover = 0;
            pinHover = previousPinHover = 0;
            layerButtonHover = previousLayerButtonHover = 0;
            DrawMapLayer();
            break;
        case 4:
            DrawChartPersons();
            DrawChartLinks();
            break;
        default: break;
    }
    return true;
}

int NotebookScene::ListCount(int tabNumber) const {
    const SceneEngine* e = gSceneEngine;
    // Zero entries still give one empty page, so the list code needs no special case.
    if (!e) return 0;
    // The proof list's page table holds 200 entries, the diary 100.
    if (tabNumber == 1) return std::min<int>(e->proofCount, kNotebookListLimit);
    return std::min<int>(e->diaryCount, kDiaryLimit);
}

bool NotebookScene::ListPageButtons(int tabNumber) {
    InputState* in = gInputState;
    if (!in || !pageButtonHover || !in->click) return false;
    int8_t& page = tabNumber == 1 ? proofPage : diaryPage;
    const int to = NotebookPageMove(pageButtonHover, page, lastPage);
    // The click is used up even when the move gives -1, so a click on the first-page button while
    // on the first page does nothing more.
    in->click = 0;
    if (to < 0) return true;
    page = static_cast<int8_t>(to);
    // Wipes the list side, 400 pixels wide, and leaves the details on the right as they are.
    Restore(kEmptyPageSlot, 0, 0, 400, 600);
    DrawListRows(tabNumber, true);
    // The wipe also removed the button's highlight. With the hover at 0, the pointer still resting
    // on it counts as a new hover and is drawn again.
    pageButtonHover = 0;
    return true;
}

// Moves the page-button highlight from the previous button to the new one.
void NotebookScene::RedrawPageButtons() {
    if (pageButtonHover == previousPageButtonHover) return;
    if (previousPageButtonHover) {
        const Rect32& r = pageButtonRects[previousPageButtonHover - 1];
        // The clean page is copied back: it has no highlight to blend.
        Restore(kPageSlot, r.left, r.top, 37, 37);
    }
    if (pageButtonHover) {
        const Rect32& r = pageButtonRects[pageButtonHover - 1];
        // The button cells follow the five tab cells, which end at x = 150: button 1 is cut at 113
        // + 37 = 150, button 3 at 224.
        Cell(Back(), kPartsSlot, 113 + 37 * pageButtonHover, 0, 37, 37, r.left, r.top);
    }
}

bool NotebookScene::ChartInput(platform::Window*) { return true; }
