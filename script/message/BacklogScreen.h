#pragma once
// BacklogScreen: the mode object of GameMode::Backlog. It shows the message
// history kept by SceneManager four entries at a time over the game screen,
// pages through it with buttons, the arrow keys and the wheel, replays an
// entry's voice on a click, and returns to SceneManager::returnMode.
//
// States: 0 build, 1 fade in (1000 ms), 2 interactive, 3 fade out (500 ms),
// 4 leave. It uses image slots 20 to 23 and frees slots 20 to 47 on leaving:
//   20  the first page over the game screen; at the end, the screen as shown
//   21  the game screen with the backlog base over it, without a page
//   22  the button highlight cells
//   23  the frame behind an entry box that has a voice

#include "frame/ScreenStillness.h"
#include <cstdint>

#include "platform/Rect.h"

namespace platform {
class Window;
}
class Image;

inline constexpr int kBacklogPageRows = 4;
inline constexpr int kBacklogRectCount = 24;

class BacklogScreen {
public:
    BacklogScreen();
    ~BacklogScreen();
    BacklogScreen(const BacklogScreen&) = delete;
    BacklogScreen& operator=(const BacklogScreen&) = delete;

    bool Update(platform::Window* hwnd);
    // Whether its frame reads input in its present state, and what it shows
    // until input after such a frame.
    ScreenWait Wait() const;
    // The window procedure redraws the page with these after a wheel step.
    bool DrawPage(Image* target, int first);
    bool DrawBackground(Image* target, int ignored);
    bool FinishRedraw(platform::Window* hwnd, Image* target, int first);

    int32_t firstEntry = 0;      // the row shown in the top box
    int32_t lastFirstEntry = 0;  // the largest firstEntry (negative with fewer than five entries)
    int32_t lastEntry = 0;       // the newest row of the history
    uint8_t state = 0;
    platform::Window* hwnd = nullptr;
    uint8_t hover = 0;  // 0 none, 1-4 entry boxes, 5-9 buttons
    uint8_t prevHover = 0;
    uint32_t stateStartTime = 0;
    // Entries 1-9: hit rectangles (left, top, right, bottom); 14-18: the
    // highlight cells of buttons 5-9 in slot 22 and 19-23 where they go
    // (x, y, width, height in left, top, right, bottom).
    Rect32 rects[kBacklogRectCount] = {};
    int16_t rubyStartX = 0;
    int16_t rubyEndX = 0;
    int16_t rubyY = 0;
    uint8_t rubyOpen = 0;

private:
    void Build();
    void FadeIn();
    void Interact();
    void FadeOut();
    void Leave();
    void DrawRow(Image* target, int box, int row);
    void DrawReading(Image* target, const char* text, int len, int index);
    void RedrawPage(Image* target);
    void ReplayVoice(int row);
    void StartFadeOut();
};

// The rows one backlog opened now pages through: the first row of its
// newest page, and its newest row. The message on screen is the last
// committed entry in the bottom window and on the full-screen pages; the
// letterbox commits nothing, so there every committed entry is history.
// The count is held to 0..250 first.
struct BacklogSpan {
    int32_t lastFirstEntry;
    int32_t lastEntry;
};
BacklogSpan BacklogSpanFor(int32_t backlogCount, bool openedFromLetterbox);

// The voice replay's rule for a backlog row's voice: false when the voice
// setting is off or the speaker's group is muted; otherwise *volume.
bool BacklogReplayVolume(const char* voiceName, int* volume);
