#pragma once
// The second preview trailer: the mode object of GameMode::SecondTrailer. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.
//
// A caption over the screen the trailer starts from, then "bgm16.ogg"
// played once: two caption lines that drift apart while they swell and
// fade, a voice line, a background panned along an arch, captions, two
// sequences of three panning pictures dissolving into one another, a tall
// picture panned from its lower part to its upper part, after which the
// music stops and a second voice plays, the first trailer's tall caption
// with a third voice, its last picture, and a closing caption that stays
// until a click or five seconds. The right button, Escape or Ctrl skip it.

#include <cstdint>
#include <vector>

#include "platform/Rect.h"
#include "sequences/TrailerTimeline.h"

namespace platform {
class Window;
}

class SecondTrailerScene {
public:
    SecondTrailerScene();
    ~SecondTrailerScene();
    SecondTrailerScene(const SecondTrailerScene&) = delete;
    SecondTrailerScene& operator=(const SecondTrailerScene&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);

    // The timeline: phase 0 builds, phase 5 finishes.
    static const std::vector<trailer::Phase>& Phases();

    static constexpr int kElements = 5;

    uint8_t phase = 0;
    uint8_t step = 0;
    uint32_t stepStartTime = 0;
    uint32_t musicStartTime = 0;

    // The animated elements: the drifting lines, the pictures of a
    // sequence, the rows of a caption. One that has not started keeps
    // opacity 0 and draws nothing.
    uint8_t elementActive[kElements] = {};
    uint32_t elementStartTime[kElements] = {};
    int32_t elementAngle[kElements] = {};
    uint16_t elementAlpha[kElements] = {};
    int32_t elementPanX[kElements] = {};
    int32_t elementPanY[kElements] = {};
    // The resting boxes of the two opening lines, read as x, y, width, height.
    Rect32 lineRects[kElements] = {};

private:
    static bool Custom(void* owner, int id, uint32_t elapsed, bool final);
    void ClearElements();
    void StartElement(int k);
    uint32_t ElementElapsed(int k) const;
    bool DriftLines();
    bool PictureSequence(bool second);
    bool CaptionRows();
    bool ClosingRows();
};
