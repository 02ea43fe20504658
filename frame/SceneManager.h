#pragma once
// SceneManager: the frame and game-mode record. One instance (gSceneManager),
// created in the main window's create message and deleted first in its
// destroy message. It holds the current and return mode, the rectangle each
// frame invalidates, the on-screen state that the save image captures and the
// message history (backlog), and it owns the mode objects.

#include "frame/GameMode.h"
#include "frame/ScreenStillness.h"
#include "platform/Rect.h"

#include <cstdint>

namespace platform {
class Window;
}

// Backlog geometry: 256 rows are reserved, 250 are kept.
inline constexpr int kBacklogRows = 256;
inline constexpr int kBacklogRowBytes = 256;
inline constexpr int kBacklogLimit = 250;

inline constexpr int kNameBytes = 128;
inline constexpr int kLayerCount = 10;
inline constexpr int kCharacterSlotCount = 15;
inline constexpr int kSpriteSlotCount = 10;

// Rows of SceneManager::spritePlacement.
enum SpritePlacementRow : int {
    kSpriteDestX = 0,
    kSpriteDestY,
    kSpriteDestWidth,
    kSpriteDestHeight,
    kSpriteSourceX,
    kSpriteSourceY,
    kSpriteSourceWidth,
    kSpriteSourceHeight,
    kSpriteOpacity,
    kSpritePlacementRows
};

class SceneManager {
public:
    SceneManager(platform::Window* hwnd, void* hInstance);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // One frame: create the current mode's object, run its handler once,
    // delete the objects of modes no longer current, pace and invalidate.
    bool Frame();
    void CreateModeObject();
    void DeleteOtherModeObjects();
    void DeleteAllModeObjects();
    bool PaceFrame();

    // Makes room for a new backlog entry: when the history is full (the count
    // is 250 or more) rows 1 to 249 move down by one and the count becomes
    // 249. Every writer calls it before it fills row backlogCount.
    void PrepareBacklogRow();
    // Clears row i of the three backlog arrays.
    void ClearBacklogRow(int row);
    // Clears every row and sets the count to 0 (the title screen's build).
    void ClearBacklog();
    // Empties every sprite slot's placement, reserved fields and name.
    void ClearSpriteRecords();
    // Clears every byte of bgmName.
    void ClearBgmName();

    GameMode mode = GameMode::TitleIntro;
    GameMode returnMode = GameMode::TitleIntro;
    char layerNames[kLayerCount][kNameBytes] = {};
    char characterNames[kCharacterSlotCount][kNameBytes] = {};
    char spriteNames[kSpriteSlotCount][kNameBytes] = {};
    char bgmName[kNameBytes] = {};
    char scriptName[kNameBytes] = {};
    char loopSoundName[kNameBytes] = {};
    int32_t backlogCount = 0;
    char backlogText[kBacklogRows][kBacklogRowBytes] = {};
    char backlogSpeaker[kBacklogRows][kBacklogRowBytes] = {};
    char backlogVoice[kBacklogRows][kBacklogRowBytes] = {};
    uint8_t characterDrawArgs[kCharacterSlotCount] = {};
    int16_t characterCentreX[kCharacterSlotCount] = {};
    uint8_t characterVisible[kCharacterSlotCount] = {};
    int16_t spritePlacement[kSpritePlacementRows][kSpriteSlotCount] = {};
    int32_t spriteReservedA[kSpriteSlotCount] = {};
    int32_t spriteReservedB[kSpriteSlotCount] = {};
    Rect32 dirtyRect{};
    platform::Window* hwnd = nullptr;
    void* hInstance = nullptr;
};

extern SceneManager* gSceneManager;

// What SceneManager::PaceFrame does for a mode: the drawing calls in order,
// then the sleep.
struct PacePlan {
    bool windowButtonClick = false;  // SceneEngine::OnWindowButtonClick(hover, 0)
    bool composeScene = false;       // SceneEngine::ComposeScene
    bool drawMessageWindow = false;  // SceneEngine::DrawMessageWindow
    bool runWindowButton = false;    // SceneEngine::RunWindowButton(hover)
    uint32_t sleepMs = 8;
    friend bool operator==(const PacePlan&, const PacePlan&) = default;
};
struct PaceInputs {
    GameMode mode = GameMode::TitleIntro;
    bool ctrlHeld = false;
    bool skipAll = false;
    bool skipMode = false;
    bool messageRead = false;             // the read flag of the current message
    bool windowDuringTransition = false;  // SceneEngine::windowDuringTransition is 1
};
PacePlan PlanPace(const PaceInputs& in);

// Tests replace the handler of one mode value with this (null: the normal
// handler).
using ModeHandlerOverride = void (*)(SceneManager& manager);
void SetModeHandlerOverride(GameMode mode, ModeHandlerOverride handler);

// What the last frame's screen does until input: busy, still until input
// (its pacing then sleeps until input comes, at most 100 ms, instead of one
// short step), or still until a time of the clock (the pacing sleeps until
// then, waking for input).
ScreenStillness FrameStillness();

// The description of the mode's screen in its present state (ScreenWait):
// each screen that picks by hover gives its own, from its mode object or the
// engine's state; every other mode takes no input this way and is busy.
ScreenWait ScreenWaitOf(GameMode mode);
// Tests replace one mode's description with this (null: the screen's own).
using ScreenWaitOverride = ScreenWait (*)();
void SetScreenWaitOverride(GameMode mode, ScreenWaitOverride wait);

// The mode objects: one pointer per mode that has an object, null while the
// mode is not current. SceneManager creates and deletes them.
class TitleIntroScene;
class TitleScreen;
class BacklogScreen;
class ExitMenuScreen;
class SettingsScreen;
class SaveScreen;
class LoadScreen;
class SceneReplayScreen;
class CgGalleryScreen;
class MusicRoomScreen;
class MoviePlayer;
class StaffRollScene;
class EpilogueScene;
class TrailerScene;
class SecondTrailerScene;
class SystemMenuScreen;
class NotebookScene;

extern TitleIntroScene* gTitleIntroScene;        // mode 0
extern TitleScreen* gTitleScreen;                // mode 1
extern BacklogScreen* gBacklogScreen;            // mode 6
extern ExitMenuScreen* gExitMenuScreen;          // mode 8
extern SettingsScreen* gSettingsScreen;          // mode 9
extern SaveScreen* gSaveScreen;                  // mode 10
extern LoadScreen* gLoadScreen;                  // mode 11
extern SceneReplayScreen* gSceneReplayScreen;    // mode 14
extern CgGalleryScreen* gCgGalleryScreen;        // mode 15
extern MusicRoomScreen* gMusicRoomScreen;        // mode 16
extern MoviePlayer* gOpeningMoviePlayer;         // mode 24
// The four staff rolls are one class; each mode has its own pointer.
extern StaffRollScene* gStaffRollSceneA;         // mode 27
extern EpilogueScene* gEpilogueScene;            // mode 28
extern StaffRollScene* gStaffRollSceneB;         // mode 29
extern StaffRollScene* gStaffRollSceneC;         // mode 30
extern StaffRollScene* gStaffRollSceneD;         // mode 31
extern TrailerScene* gTrailerScene;              // mode 32
extern SecondTrailerScene* gSecondTrailerScene;  // mode 33
extern MoviePlayer* gStaffRollMoviePlayer;       // mode 50
extern SystemMenuScreen* gSystemMenuScreen;      // mode 54
extern NotebookScene* gNotebookScene;            // mode 57

// The file names of the two movies, looked up in the game folder.
inline constexpr const char* kOpeningMovieFile = "opening.mpg";
inline constexpr const char* kStaffRollMovieFile = "staffroll.mpg";
