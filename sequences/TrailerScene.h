#pragma once
// The preview trailer: the mode object of GameMode::Trailer. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.
//
// About 127 seconds over "bgm11b.ogg", played once: a pause, a dissolve to
// the letterbox, three caption lines, then on the music clock the opening
// captions, a first scene with caption pieces and a white flash, a title
// card and four word scenes, a card of picture tiles and a panning scene,
// and the closing, where the music stops on a sound effect and a tall
// caption with a voice line ends it. The right button, Escape or Ctrl skip
// it at any time; a left click shortens only the last caption's hold.

#include <cstdint>
#include <vector>

#include "sequences/TrailerTimeline.h"

namespace platform {
class Window;
}

class TrailerScene {
public:
    TrailerScene();
    ~TrailerScene();
    TrailerScene(const TrailerScene&) = delete;
    TrailerScene& operator=(const TrailerScene&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);

    // The timeline: phase 0 builds, phase 10 finishes.
    static const std::vector<trailer::Phase>& Phases();

    uint8_t phase = 0;
    uint8_t step = 0;
    uint32_t stepStartTime = 0;
    uint32_t musicStartTime = 0;
};
