/*
 * Defines the global pointers to the manager and the mode objects, sets the manager's starting
 * state, and keeps its message history. The history is three parallel arrays sharing one row
 * index: PrepareBacklogRow leaves backlogCount on a row below kBacklogLimit, which the writer then
 * fills. PlanPace touches none of this: it reads only its argument and returns one frame's drawing
 * calls and sleep without carrying them out.
 */
#include "frame/SceneManager.h"

#include <cstring>

#include "platform/Window.h"

SceneManager* gSceneManager = nullptr;

TitleIntroScene* gTitleIntroScene = nullptr;
TitleScreen* gTitleScreen = nullptr;
BacklogScreen* gBacklogScreen = nullptr;
ExitMenuScreen* gExitMenuScreen = nullptr;
SettingsScreen* gSettingsScreen = nullptr;
SaveScreen* gSaveScreen = nullptr;
LoadScreen* gLoadScreen = nullptr;
SceneReplayScreen* gSceneReplayScreen = nullptr;
CgGalleryScreen* gCgGalleryScreen = nullptr;
MusicRoomScreen* gMusicRoomScreen = nullptr;
MoviePlayer* gOpeningMoviePlayer = nullptr;
StaffRollScene* gStaffRollSceneA = nullptr;
EpilogueScene* gEpilogueScene = nullptr;
StaffRollScene* gStaffRollSceneB = nullptr;
StaffRollScene* gStaffRollSceneC = nullptr;
StaffRollScene* gStaffRollSceneD = nullptr;
TrailerScene* gTrailerScene = nullptr;
SecondTrailerScene* gSecondTrailerScene = nullptr;
MoviePlayer* gStaffRollMoviePlayer = nullptr;
SystemMenuScreen* gSystemMenuScreen = nullptr;
NotebookScene* gNotebookScene = nullptr;

SceneManager::SceneManager(platform::Window* window, void* instance) : hwnd(window), hInstance(instance) {
    dirtyRect = platform::kClientRect;
    backlogCount = 0;
    ClearBacklog();
    // These members are arrays, not pointers, so sizeof covers the whole table: 10 names of 128
    // bytes, 1280 in all, for layerNames.
    std::memset(layerNames, 0, sizeof layerNames);
    std::memset(characterNames, 0, sizeof characterNames);
    std::memset(spriteNames, 0, sizeof spriteNames);
    std::memset(bgmName, 0, sizeof bgmName);
    std::memset(scriptName, 0, sizeof scriptName);
    std::memset(loopSoundName, 0, sizeof loopSoundName);
    // The 1 ms timer period has no counterpart here: the clock is already
    // exact to the millisecond.
}

PacePlan PlanPace(const PaceInputs& in) {
    PacePlan plan;
    switch (in.mode) {
        case GameMode::Message:
        case GameMode::PageWait: {
            plan.windowButtonClick = plan.composeScene = plan.drawMessageWindow = true;
            // Ctrl and skipAll skip any message, skipMode only one already read: with skipMode
            // alone, an unread message still sleeps 8 ms and a read one 0.
            bool skipping = in.ctrlHeld || in.skipAll || (in.skipMode && in.messageRead);
            plan.sleepMs = skipping ? 0 : 8;
            break;
        }
        case GameMode::Transition:
            plan.drawMessageWindow = true;
            plan.runWindowButton = in.windowDuringTransition;
            plan.sleepMs = 0;
            break;
        case GameMode::PicturePan:
        case GameMode::CrossfadeUnderWindow:
        case GameMode::Hold:
            plan.drawMessageWindow = true;
            plan.sleepMs = 0;
            break;
        case GameMode::TimedWait:
            plan.windowButtonClick = plan.drawMessageWindow = true;
            plan.sleepMs = 0;
            break;
        case GameMode::WaitForSprites:
            plan.windowButtonClick = plan.composeScene = true;
            plan.sleepMs = 0;
            break;
        case GameMode::RunScript:
        case GameMode::LogMessage: plan.sleepMs = 0; break;
        case GameMode::OpeningMovie:
        case GameMode::StaffRollMovie: plan.sleepMs = 1; break;
        // Modes not named above keep PacePlan's defaults: no drawing calls and an 8 ms sleep.
        default: break;
    }
    return plan;
}

void SceneManager::ClearBacklogRow(int row) {
    // A row outside 0-255 is ignored, as memset would otherwise write beyond the arrays.
    if (row < 0 || row >= kBacklogRows) return;
    std::memset(backlogText[row], 0, kBacklogRowBytes);
    std::memset(backlogSpeaker[row], 0, kBacklogRowBytes);
    std::memset(backlogVoice[row], 0, kBacklogRowBytes);
}

void SceneManager::ClearSpriteRecords() {
    // The first index is the field and the second the slot, so one slot's values do not lie
    // together; this clears all slots at once.
    std::memset(spritePlacement, 0, sizeof spritePlacement);
    std::memset(spriteReservedA, 0, sizeof spriteReservedA);
    std::memset(spriteReservedB, 0, sizeof spriteReservedB);
    std::memset(spriteNames, 0, sizeof spriteNames);
}

void SceneManager::ClearBgmName() { std::memset(bgmName, 0, sizeof bgmName); }

void SceneManager::ClearBacklog() {
    for (int row = 0; row < kBacklogRows; ++row) ClearBacklogRow(row);
    backlogCount = 0;
}

void SceneManager::PrepareBacklogRow() {
    if (backlogCount < kBacklogLimit) {
        // A negative count would index before the arrays, so it restarts at row 0.
        if (backlogCount < 0) backlogCount = 0;
        return;
    }
    // Rows must move in rising order, so that each is copied down before the next pass overwrites
    // it. The last pass, i = 248, copies row 249, which keeps its old bytes until it is written
    // again.
    for (int i = 0; i <= kBacklogLimit - 2; ++i) {
        ClearBacklogRow(i);
        std::memcpy(backlogText[i], backlogText[i + 1], kBacklogRowBytes);
        std::memcpy(backlogSpeaker[i], backlogSpeaker[i + 1], kBacklogRowBytes);
        std::memcpy(backlogVoice[i], backlogVoice[i + 1], kBacklogRowBytes);
    }
    backlogCount = kBacklogLimit - 1;
}
