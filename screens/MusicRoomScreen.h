#pragma once
// The music room: the mode object of GameMode::MusicRoom. A list of the 26
// music tracks, always all available, with previous, play/stop and next
// buttons; the third gallery of the gallery tab bar. It starts no music of
// its own when it is built: the title music that the other galleries leave
// playing is track 21, which it shows selected. Leaving through the back
// button or a right click stops the music (the title then starts its own
// again); leaving through a tab leaves the chosen track playing.
//
// Image slots: 0 the screen at opening; 1 the page as composed; 2 the parts;
// 3 the clean page picture (the source for erasing); 4 the selected titles.

#include "frame/ScreenStillness.h"
#include <cstdint>

#include "platform/Rect.h"
#include "screens/GalleryTabBar.h"

namespace platform {
class Window;
}

inline constexpr int kMusicTrackCount = 26;
// MusicTrackTable: the bgm folder's file of track 1..26 (entry 0 is empty).
extern const char* const MusicTrackTable[kMusicTrackCount + 1];

class MusicRoomScreen {
public:
    MusicRoomScreen();
    ~MusicRoomScreen();
    MusicRoomScreen(const MusicRoomScreen&) = delete;
    MusicRoomScreen& operator=(const MusicRoomScreen&) = delete;

    // Once per frame while the mode is current; always true.
    bool Update(platform::Window* hwnd);
    // Whether its frame reads input in its present state, and what it shows
    // until input after such a frame.
    ScreenWait Wait() const;

    enum Button : uint8_t { kNoButton = 0, kPrevious = 1, kPlayStop = 2, kNext = 3 };
    static constexpr int kButtonCount = 3;

    uint8_t state = 0;  // 0 build, 1 fade in, 2 input, 3 parts fade-out, 4 leave, 5 back pulse
    uint8_t hoverTrack = 0;  // 1..26
    uint8_t previousHoverTrack = 0;
    uint8_t hoverTab = 0;  // gallery::TabEntry, never kMusicTab
    uint8_t previousHoverTab = 0;
    uint8_t hoverButton = 0;  // Button
    uint8_t previousHoverButton = 0;
    uint8_t playing = 0;  // the selected track is meant to play
    uint32_t stepStartTime = 0;
    Rect32 trackRects[kMusicTrackCount] = {};
    Rect32 tabRects[gallery::kTabBarEntries] = {};
    Rect32 buttonRects[kButtonCount] = {};
    int8_t currentTrack = 20;  // 0..25; 20 is the title music

    static const gallery::GalleryTabCells kTabCells;

private:
    bool Build(platform::Window* hwnd);
    bool FadeIn();
    bool HandleInput();
    bool FadePartsOut();
    bool Leave();
    bool PulseBackButton();

    void StartTrack(int track);
    void LeaveWithBack();
    void EraseTrack(int track);
    void DrawSelectedTitle(class Image* target, int track);
    void DrawButton(class Image* target, int button, bool hovered);
};
