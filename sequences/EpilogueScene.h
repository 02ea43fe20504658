#pragma once
// The epilogue: the mode object of GameMode::Epilogue. Black bars slide in
// over the scene the script left on screen; 24 lines then appear one at a
// time in the lower bar, 13 of them voiced, while the picture changes twice
// and a slow pan runs inside the picture, and the music changes half-way.
// The screen turns white, light orbs fade in and a credits picture scrolls up
// a centre column for 140 seconds; after a hold the orbs fade into white and
// the script goes on. SceneManager creates the object at the start of the
// first frame of its mode and deletes it at the end of the first frame that
// ends in another mode.
//
// It can be skipped (right button, Escape or Ctrl) only while
// SystemData::endingFlags [1] is set. Each line goes into the backlog with
// its voice.

#include <cstdint>

#include "sequences/OrbField.h"

namespace platform {
class Window;
}

inline constexpr int kEpilogueLineCount = 24;

// The lines in code page 932, each one row of at most 70 bytes.
extern const char* const EpilogueTextTable[kEpilogueLineCount];
// The voice file of each line (from the voice folder), or null.
extern const char* const EpilogueVoiceTable[kEpilogueLineCount];
// The voiced lines of the second speaker, whose volume is
// SystemData::voiceVolumes [1] (the first speaker's is [2]).
bool IsSecondSpeakerLine(int line);

class EpilogueScene {
public:
    EpilogueScene();
    ~EpilogueScene();
    EpilogueScene(const EpilogueScene&) = delete;
    EpilogueScene& operator=(const EpilogueScene&) = delete;

    // Once per frame while the mode is current; always true.
    bool Update(platform::Window* hwnd);
    // One frame of the current line, by linePhase: 0 start, 1 lay out, 2 draw
    // the whole line, 3 wait for its voice or 5 seconds. The end of the line
    // sets lineStep 2.
    bool DrawLine(const char* text);

    // The state machine: 0 build, 11 the letterbox, 12 the lines, 13 to
    // white, 10 the staff roll's build, 6 and 7 pauses, 1 the orbs fade in,
    // 2 the scroll, 3 the hold, 4 the orbs fade into white, 5 the skip.
    uint8_t state = 0;
    uint8_t linePhase = 0;
    // Inside state 12: 0 the line's voice, 1 the line, 2 the next line, 3 the
    // last line done, 4 and 5 the picture crossfades, 6 the pan.
    uint8_t lineStep = 0;
    uint8_t lineIndex = 0;
    uint32_t stepStartTime = 0;
    uint32_t orbTickTime = 0;
    uint16_t orbLevel = 0;
    uint8_t textPos = 0;
    uint8_t lineBytes = 0;
    int16_t penX = 0;
    int16_t penY = 0;
    int16_t rubyStartX = 0;
    int16_t rubyY = 0;
    uint8_t inRuby = 0;
    int16_t rubyEndX = 0;
    uint32_t lineShownTime = 0;
    OrbField orbs;

private:
    void Next(uint8_t s);
    void NextStep(uint8_t step);
    void Letterbox(platform::Window* hwnd);
    void Lines(platform::Window* hwnd);
    void AfterLine(platform::Window* hwnd);
    void Pan();
    void StaffRollBuild(platform::Window* hwnd);
    void Scroll(platform::Window* hwnd);
    void FinalFade(platform::Window* hwnd);
    void Skip();
    void StartLineVoice();
    void DrawOrbs();
};
