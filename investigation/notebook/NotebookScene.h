#pragma once
// The notebook: the mode object of GameMode::Notebook, the player's case
// file opened over the game. SceneManager creates it at the start of the
// first frame of its mode and deletes it at the end of the first frame that
// ends in another mode.
//
// Five tabs share one frame: 0 persons, 1 proofs, 2 diary, 3 map, 4
// correlation chart. The notebook reads the story's records in SceneEngine;
// it writes back only the tab last shown and the new marks it clears.
//
// Image slots: 20 the page (the game screen, the tab's base picture and its
// content: what hover highlights are restored from), 21 the empty page
// (without the content: what rows and detail areas are restored from, and
// the screen the fade-out starts from), 22 the tab's base picture, 23 the
// highlight cells of the tab strip and the page buttons, 24 to 31 the tab's
// own pictures. The notebook frees slots 20 to 59 when it leaves.

#include <cstdint>

#include "frame/ScreenStillness.h"
#include "investigation/notebook/NoteTextPage.h"
#include "platform/Rect.h"

namespace platform {
class Window;
}
class Image;

inline constexpr int kNotebookTabCount = 5;
inline constexpr int kNotebookPersonRows = 40;      // two columns of 20
inline constexpr int kNotebookPageRowCount = 20;    // rows of a proof or diary page
inline constexpr int kNotebookPageLimit = 10;       // pages of a proof or diary list
inline constexpr int kNotebookListLimit = kNotebookPageRowCount * kNotebookPageLimit;
inline constexpr int kNotebookAreaCount = 19;
inline constexpr int kNotebookPinCount = 9;
inline constexpr int kNotebookChartSlots = 45;     // slots with a place on the chart
inline constexpr int kNotebookChartLinks = 48;
inline constexpr int kNotebookCalendarDays = 55;

// The page table of a paged list of count entries: 20 rows to each full
// page, the rest on the page after them; the lists hold at most 200 entries
// (ten pages), and a larger count is taken as 200.
struct NotebookPages {
    uint8_t pageRows[kNotebookPageLimit] = {};
    int8_t lastPage = 0;
};
NotebookPages NotebookPageTable(int count);

// Page buttons: 1 first, 2 previous, 3 next, 4 last. The page a click goes
// to, or -1 when the click moves nothing (first or last on that page).
// Previous and next wrap around.
int NotebookPageMove(int button, int page, int lastPage);

// One frame of the map tab's pop-up opening, t ms after it started, for a
// duration of 300 ms (an area) or 250 ms (a pin): the caption bar's width
// less one, the rows of each half of the caption band, the fade level, and
// whether the opening has finished (the band has all its 24 rows).
struct NotebookPopupFrame {
    int barWidth = 0;
    int bandRows = 0;
    int level = 0;
    bool finished = false;
};
NotebookPopupFrame NotebookPopupAt(uint32_t t, uint32_t duration);

// The place of a story day on the diary's calendar; false for a day that
// has none (days 8 to 52 have one).
bool NotebookCalendarPlace(int day, int& x, int& y);

class NotebookScene {
public:
    NotebookScene();
    ~NotebookScene();
    NotebookScene(const NotebookScene&) = delete;
    NotebookScene& operator=(const NotebookScene&) = delete;

    // Once per frame while the mode is current; always true.
    bool Update(platform::Window* hwnd);
    // What the notebook shows after its frame until the player acts: still
    // until input in the input state once a frame changed nothing (some
    // changes, a hover after a tab or page change, are drawn one frame
    // later) and no map pop-up is opening; busy otherwise.
    ScreenWait Wait() const;

    bool Open(platform::Window* hwnd);
    bool FadeIn(platform::Window* hwnd);
    bool Input(platform::Window* hwnd);
    bool FadeOut(platform::Window* hwnd);
    // Builds slots 20 and 21 for a tab and loads its pictures.
    bool BuildPage(platform::Window* hwnd, int tabNumber);
    // The tab the notebook opens on: SceneEngine::notebookTab.
    static int OpeningTab();
    // Reads the pictures that the opening (the first frame) loads ahead
    // (graphics/PicturePrefetch.h).
    static void PrefetchOpening();
    // Reads ahead the pictures a build of the tab's page loads.
    static void PrefetchPage(int tabNumber);

    bool PersonsInput(platform::Window* hwnd);
    bool ProofsInput(platform::Window* hwnd);
    bool DiaryInput(platform::Window* hwnd);
    bool MapInput(platform::Window* hwnd);
    // The chart has no interaction; the frame does not call this.
    bool ChartInput(platform::Window* hwnd);

    void DrawChartPersons();
    void DrawChartLinks();

    // ---- Frame
    uint8_t state = 0;  // 0 open, 1 fade in, 2 input, 3 fade out, 4 leave
    uint8_t tabHover = 0;
    uint8_t previousTabHover = 0;
    uint32_t stepStartTime = 0;
    uint32_t elapsed = 0;
    int8_t tab = 0;
    Rect32 tabRects[6] = {};
    Rect32 tabCells[6] = {};  // left, top, width, height in "note_p.bmp"
    int16_t tabPositionX[6] = {};
    int16_t tabPositionY[6] = {};
    NoteTextPage textPage;

    // ---- Paged lists (proofs and diary)
    uint8_t pageRows[kNotebookPageLimit] = {};
    int8_t lastPage = 0;
    Rect32 pageButtonRects[4] = {};
    uint8_t pageButtonHover = 0;
    uint8_t previousPageButtonHover = 0;
    uint8_t rowHover = 0;
    uint8_t previousRowHover = 0;

    // ---- Persons
    uint8_t personCount = 0;
    Rect32 personRowRects[kNotebookPersonRows] = {};
    uint8_t personHover = 0;
    uint8_t previousPersonHover = 0;
    uint8_t selectedPersonRow = 0;
    uint8_t selectedPersonId = 0;

    // ---- Proofs
    int8_t proofPage = 0;
    Rect32 proofRowRects[kNotebookPageRowCount] = {};
    uint8_t selectedProofRow = 0;
    uint8_t selectedProofId = 0;
    uint8_t selectedProofPosition = 0;

    // ---- Diary
    int8_t diaryPage = 0;
    Rect32 diaryRowRects[kNotebookPageRowCount] = {};
    uint8_t selectedDiaryRow = 0;
    uint8_t selectedDiaryDay = 0;
    uint8_t selectedDiaryPosition = 0;
    int16_t calendarX[kNotebookCalendarDays] = {};
    int16_t calendarY[kNotebookCalendarDays] = {};

    // ---- Map
    uint8_t pinsLayerOn = 0;
    uint8_t areasLayerOn = 1;
    Rect32 layerButtonRects[2] = {};
    uint8_t layerButtonHover = 0;
    uint8_t previousLayerButtonHover = 0;
    Rect32 areaNameCells[kNotebookAreaCount] = {};  // left, top, width, height
    int16_t areaNameX[kNotebookAreaCount] = {};
    int16_t areaNameY[kNotebookAreaCount] = {};
    Rect32 areaRects[kNotebookAreaCount] = {};
    uint8_t placeSeen[kNotebookAreaCount] = {};
    uint8_t areaHover = 0;
    uint8_t previousAreaHover = 0;
    uint8_t mapPins[kNotebookPinCount] = {};
    Rect32 pinRects[kNotebookPinCount] = {};
    uint8_t pinHover = 0;
    uint8_t previousPinHover = 0;
    uint8_t areaAnimState = 0;
    uint8_t pinAnimState = 0;

    // Set by the frame: an input frame that changed nothing the next frame
    // draws from.
    bool inputSettled = false;

    // ---- Chart
    int16_t chartX[kNotebookChartSlots] = {};
    int16_t chartY[kNotebookChartSlots] = {};

private:
    int ListCount(int tabNumber) const;
    void DrawPersonsPage();
    void DrawPersonName(int row, int sheet, int width, int opacity);
    void SelectPerson();
    void DrawListRows(int tabNumber, bool toBack);
    void DrawProofRow(int row, int sheet, int opacity);
    void DrawDiaryRow(int row, int sheet, int opacity);
    void DrawRowNumber(int page, int row);
    bool ListPageButtons(int tabNumber);
    void SelectProof();
    void SelectDiary();
    void DrawCalendar(Image* dst, int monthOfDay, int selectedDay);
    void RedrawPageButtons();
    void DrawMapLayer();
    void LoadPopup(bool pin, int index);
    void DrawPopup(bool pin, uint8_t& animState);
};

extern NotebookScene* gNotebookScene;
