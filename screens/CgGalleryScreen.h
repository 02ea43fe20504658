#pragma once
// The event-picture gallery: the mode object of GameMode::CgGallery. Nine
// pages of twelve thumbnails, one per row of EventPictureTable that the
// player has seen at least one picture of (SystemData::cgSeenFlags), each
// with a "seen / variants" label; a viewer that shows the seen pictures of
// a row one after another at full size, with drag scrolling (under mouse
// capture) for a picture larger than the screen. The first gallery of the
// gallery tab bar.
//
// Image slots: 0 the screen at opening; 1 the page as composed; 2 the parts;
// 3 the clean page picture (the source for erasing); 4 the page's
// thumbnails; 5 the viewed picture; 6 the viewer's screen; 7 and 8 copies of
// the screen taken when a picture opens (the fade source and the screen to
// return to); 11 the digits.

#include "frame/ScreenStillness.h"
#include <cstdint>

#include "platform/Rect.h"
#include "screens/GalleryTabBar.h"

namespace platform {
class Window;
}

class CgGalleryScreen {
public:
    CgGalleryScreen();
    ~CgGalleryScreen();
    CgGalleryScreen(const CgGalleryScreen&) = delete;
    CgGalleryScreen& operator=(const CgGalleryScreen&) = delete;

    // Once per frame while the mode is current; always true.
    bool Update(platform::Window* hwnd);
    // Whether its frame reads input in its present state, and what it shows
    // until input after such a frame.
    ScreenWait Wait() const;

    static constexpr int kCellCount = 12;
    static constexpr int kPageCount = 9;
    // A picture box: x, y, width, height.
    struct Box {
        int32_t x, y, w, h;
    };

    uint8_t state = 0;  // the table of states at Update
    uint8_t hoverCell = 0;  // 1..12, only cells whose row has a seen picture
    uint8_t previousHoverCell = 0;
    uint8_t hoverPage = 0;  // page button 1..9, never the current page
    uint8_t previousHoverPage = 0;
    uint8_t hoverTab = 0;  // gallery::TabEntry, never kCgTab
    uint8_t previousHoverTab = 0;
    uint8_t scrollable = 0;  // the viewed picture is wider than 800 or higher than 600
    uint8_t viewerShown = 0;  // the back surface holds the scrolled picture at its source position
    int32_t dragAnchorX = 0;  // the pointer at the last drag step; both 0: no drag under way
    int32_t dragAnchorY = 0;
    int32_t scrollX = 0;  // requested source position of the viewed picture
    int32_t scrollY = 0;
    uint32_t stepStartTime = 0;
    int8_t page = 0;  // 0..8
    Rect32 cellRects[kCellCount] = {};
    Rect32 pageButtonRects[kPageCount] = {};
    Box pageMarkPlaces[kPageCount] = {};
    Rect32 tabRects[gallery::kTabBarEntries] = {};
    int32_t pictureX = 0;  // where and which part of the viewed picture is drawn
    int32_t pictureY = 0;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t drawWidth = 0;
    int32_t drawHeight = 0;
    uint8_t seenCount[kCellCount] = {};     // seen flags set among the names of each cell's row
    uint8_t variantCount[kCellCount] = {};  // names in each cell's row
    int32_t nextVariant = 0;  // viewer: the column where the search for the next seen picture starts
    int32_t shownCount = 0;   // viewer: pictures shown since the row was opened
    uint8_t openCell = 0;     // viewer: the cell (1..12) whose row is shown

    static const gallery::GalleryTabCells kTabCells;

    // The table row of cell (0..11) on the page; rows past the table's end
    // (the last seven cells of the ninth page) do not exist.
    int RowOf(int cell) const { return page * kCellCount + cell; }

private:
    bool Build(platform::Window* hwnd);
    bool FadeIn();
    bool HandleInput(platform::Window* hwnd);
    bool StorePageAndLeave();
    bool FadeToPicture();
    bool RunViewer(platform::Window* hwnd);
    bool FadeBack();
    bool PulseBackButton();
    bool Leave();
    bool ChangePage(platform::Window* hwnd);

    void CountVariants();
    void DrawCountLabel(class Image* target, uint8_t cell);
    void DrawCells(class Image* target);
    void DrawCell(class Image* target, int cell);
    void DrawPageParts(class Image* target);
    bool OpenPicture(platform::Window* hwnd, int column, bool firstOfRow);
    void PlacePicture();
    void DrawScrolledPicture();
    bool RowExists(int cell) const;
};
