#pragma once
// The scene replay gallery: the mode object of GameMode::SceneReplay. Twelve
// story scenes, each shown as a thumbnail once the story has unlocked it
// (SystemData::replayUnlockFlags), which the player can watch again. The
// second gallery of the gallery tab bar. Its build also puts the engine into
// a neutral state for replays; a chosen scene fades to black, and its script
// then runs in the story's engine with SceneEngine::replayMode set, so that
// the script's end comes back here (and a new gallery object builds again).
//
// Image slots: 0 the screen at opening, later black; 1 the page as composed,
// later the page as shown when a scene starts; 2 the parts; 3 the page with
// the thumbnails (the source for erasing); 4 the thumbnails.

#include "frame/ScreenStillness.h"
#include <cstdint>

#include "platform/Rect.h"
#include "screens/GalleryTabBar.h"

namespace platform {
class Window;
}

inline constexpr int kReplaySceneCount = 12;
// ReplayScriptTable: the script member of scene 1..12 (entry 0 is empty).
extern const char* const ReplayScriptTable[kReplaySceneCount + 1];
// ReplayCharacterTable: the character marked as met for scene 1..12, so that
// the character's voice volume applies during the replay (entry 0 unused).
extern const uint8_t ReplayCharacterTable[kReplaySceneCount + 1];

// The engine reset that comes before every replay: the bottom window and its
// pictures (where loaded), the 24-pixel horizontal font, no speaker, no
// skip, auto or button press, no character met, variables, day, act and
// sprites cleared, every person 1..40 and proof 0..98 known, and window
// style 10 (the bottom window of a replay).
void ResetEngineForReplay(platform::Window* hwnd);

// The start of a replayed scene, also for other screens that run a script
// as a replay: the music is stopped, the character (1..44; any other value
// marks none) is marked met, SceneEngine::replayMode is set to 1, the script
// member is loaded and the script mode entered. When the script ends the
// engine switches back to GameMode::SceneReplay (the replay gallery).
void StartReplayScene(const char* scriptMember, int character);

class SceneReplayScreen {
public:
    SceneReplayScreen();
    ~SceneReplayScreen();
    SceneReplayScreen(const SceneReplayScreen&) = delete;
    SceneReplayScreen& operator=(const SceneReplayScreen&) = delete;

    // Once per frame while the mode is current; always true.
    bool Update(platform::Window* hwnd);
    // Whether its frame reads input in its present state, and what it shows
    // until input after such a frame.
    ScreenWait Wait() const;

    uint8_t state = 0;  // 0 build, 1 fade in, 2 input, 3 fade to black and start, 4 leave, 5 back pulse
    uint8_t hoverScene = 0;  // 1..12, unlocked scenes only
    uint8_t previousHoverScene = 0;
    uint8_t hoverTab = 0;  // gallery::TabEntry, never kReplayTab
    uint8_t previousHoverTab = 0;
    uint32_t stepStartTime = 0;
    Rect32 sceneRects[kReplaySceneCount] = {};
    Rect32 tabRects[gallery::kTabBarEntries] = {};
    uint8_t chosenScene = 0;  // the scene being started, 1..12

    static const gallery::GalleryTabCells kTabCells;

private:
    bool Build(platform::Window* hwnd);
    bool FadeIn();
    bool HandleInput(platform::Window* hwnd);
    bool StartReplay();
    bool PulseBackButton();
    bool Leave();
    void DrawScene(class Image* target, int scene, bool opaqueLocked);
};
