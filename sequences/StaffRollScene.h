#pragma once
// The four staff rolls: the mode objects of GameMode::StaffRollA, B, C and
// D. One class plays each of them, driven by its mode's row of the member
// table: after a pause the screen crossfades to a background, a tall credits
// picture enters a column from the bottom edge, scrolls up at a constant
// speed and leaves at the top while a piece plays once; the screen holds,
// fades to white or black and the script goes on. SceneManager creates the
// object at the start of the first frame of its mode and deletes it at the
// end of the first frame that ends in another mode.
//
// A staff roll can be skipped (right button, Escape or Ctrl) only while one
// of the ending flags of its row is set; it sets no flags itself.

#include <cstdint>

#include "frame/GameMode.h"

namespace platform {
class Window;
}
class Image;

struct StaffRollRow {
    GameMode mode;
    const char* background;         // slot 1; null: an 800x600 black image
    const char* credits;            // slot 2
    const char* closingBackground;  // slot 3, crossfaded to after the scroll; null: none
    const char* music;              // from the bgm folder, played once
    uint8_t skipFlags;              // bit i: SystemData::endingFlags [i] allows the skip
    uint32_t openingMs;             // the crossfade to the background
    int32_t distance;               // D: the scroll ends at pos D; the credits are D - 600 rows
    uint32_t scrollMs;              // T: the time the scroll takes
    int32_t columnX;
    int32_t columnWidth;
    int32_t enteringWidth;  // credits width drawn while they enter
    bool lastRowsStop;      // the credits' last 80 rows stay on screen
    uint32_t musicFadeMs;   // the music fade-out after the scroll (after the closing crossfade)
    uint32_t closingColour;
};

// The row of a staff-roll mode; null for any other mode.
const StaffRollRow* StaffRollRowOf(GameMode mode);

// Reads the pictures the build (the first frame) of a staff-roll mode loads
// ahead (graphics/PicturePrefetch.h); nothing for any other mode.
void PrefetchStaffRollPictures(GameMode mode);

// One frame of a credits scroll at position pos (0 <= pos < D): the column
// (x, 0, w, backgroundHeight) is restored from the background, then the block
// (sx, sy, width, height) of the credits is drawn at (x, y). A height of 0
// or less draws nothing.
struct CreditsBlock {
    int backgroundHeight;
    int x, y;
    int sx, sy;
    int width, height;
};
// The phases: entering (pos < 600), passing (pos < H = D - 600), leaving,
// and with lastRowsStop, from D - 350 on, the column redrawn only down to
// row D - 80 - pos so that the last 80 rows stay where they were.
CreditsBlock ScrollBlock(int pos, int distance, int columnX, int columnWidth, int enteringWidth, bool lastRowsStop);
// Draws the block of the credits into the target, blended by the credits'
// own alpha, with the source clipped to the picture: rows and columns the
// picture does not have draw nothing.
void DrawCreditsBlock(Image* target, Image* credits, const CreditsBlock& block);

class StaffRollScene {
public:
    explicit StaffRollScene(const StaffRollRow& row);
    ~StaffRollScene();
    StaffRollScene(const StaffRollScene&) = delete;
    StaffRollScene& operator=(const StaffRollScene&) = delete;

    // Once per frame while the mode is current; always true.
    bool Update(platform::Window* hwnd);

    const StaffRollRow& Row() const { return row_; }

    // The state machine: 0 build, 6 and 7 the pauses, 1 the opening
    // crossfade, 2 the scroll, 10 (A) the closing crossfade, 3 the hold,
    // 4 the final fade, 5 the skip.
    uint8_t state = 0;
    uint32_t stepStartTime = 0;

private:
    bool SkipAllowed() const;
    void Next(uint8_t s);
    void Build(platform::Window* hwnd);
    void Scroll();
    void Hold(platform::Window* hwnd);
    void FinalFade(platform::Window* hwnd);
    void Skip();

    const StaffRollRow& row_;
};
