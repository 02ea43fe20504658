// The frame: creating, running and deleting the mode objects each frame, and
// the pacing after the handler.

#include "frame/SceneManager.h"

#include "frame/InputState.h"
#include "frame/ScreenStillness.h"
#include "app/LifecycleSteps.h"
#include "app/ReadAhead.h"
#include "investigation/InvestigationStillness.h"
#include "investigation/notebook/NotebookScene.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "screens/CgGalleryScreen.h"
#include "screens/ExitMenuScreen.h"
#include "screens/LoadScreen.h"
#include "screens/MusicRoomScreen.h"
#include "screens/SaveScreen.h"
#include "screens/SceneReplayScreen.h"
#include "screens/SettingsScreen.h"
#include "screens/SystemMenuScreen.h"
#include "screens/TitleIntroScene.h"
#include "screens/TitleScreen.h"
#include "script/message/BacklogScreen.h"
#include "script/SceneEngine.h"
#include "sequences/EpilogueScene.h"
#include "sequences/SecondTrailerScene.h"
#include "sequences/StaffRollScene.h"
#include "sequences/TrailerScene.h"
#include "sound/MoviePlayer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// One entry per mode object, in the order the frame creates and deletes them.
template <typename T>
void CreateIfCurrent(GameMode current, GameMode mode, T*& slot) {
    if (current == mode && !slot) slot = new (std::nothrow) T();
}

template <typename T>
void DeleteUnless(bool keep, T*& slot) {
    if (!keep && slot) {
        T* object = slot;
        slot = nullptr;
        delete object;
    }
}

// A staff roll is made with its mode's row of the member table.
void CreateStaffRollIfCurrent(GameMode current, GameMode mode, StaffRollScene*& slot) {
    if (current != mode || slot) return;
    if (const StaffRollRow* row = StaffRollRowOf(mode)) slot = new (std::nothrow) StaffRollScene(*row);
}

void CreateMovieIfCurrent(GameMode current, GameMode mode, MoviePlayer*& slot, const char* file) {
    if (current != mode || slot || !gSceneManager) return;
    slot = new (std::nothrow) MoviePlayer(gSceneManager->hwnd, gSceneManager->hInstance, file, 0);
}

// all == true deletes every object regardless of the current mode.
void DeleteModeObjects(GameMode current, bool all) {
    auto keep = [&](GameMode mode) { return !all && current == mode; };
    DeleteUnless(keep(GameMode::TitleIntro), gTitleIntroScene);
    DeleteUnless(keep(GameMode::Title), gTitleScreen);
    DeleteUnless(keep(GameMode::Settings), gSettingsScreen);
    DeleteUnless(keep(GameMode::ExitMenu), gExitMenuScreen);
    DeleteUnless(keep(GameMode::SystemMenu), gSystemMenuScreen);
    DeleteUnless(keep(GameMode::Save), gSaveScreen);
    DeleteUnless(keep(GameMode::Load), gLoadScreen);
    DeleteUnless(keep(GameMode::Backlog), gBacklogScreen);
    DeleteUnless(keep(GameMode::SceneReplay), gSceneReplayScreen);
    DeleteUnless(keep(GameMode::CgGallery), gCgGalleryScreen);
    DeleteUnless(keep(GameMode::MusicRoom), gMusicRoomScreen);
    DeleteUnless(keep(GameMode::StaffRollA), gStaffRollSceneA);
    DeleteUnless(keep(GameMode::Epilogue), gEpilogueScene);
    DeleteUnless(keep(GameMode::StaffRollB), gStaffRollSceneB);
    DeleteUnless(keep(GameMode::StaffRollC), gStaffRollSceneC);
    DeleteUnless(keep(GameMode::StaffRollD), gStaffRollSceneD);
    DeleteUnless(keep(GameMode::Trailer), gTrailerScene);
    DeleteUnless(keep(GameMode::SecondTrailer), gSecondTrailerScene);
    DeleteUnless(keep(GameMode::OpeningMovie), gOpeningMoviePlayer);
    DeleteUnless(keep(GameMode::StaffRollMovie), gStaffRollMoviePlayer);
    DeleteUnless(keep(GameMode::Notebook), gNotebookScene);
}

template <typename T>
void UpdateObject(T* object, platform::Window* hwnd) {
    if (object) object->Update(hwnd);
}

ModeHandlerOverride gHandlerOverrides[256] = {};

// The handler of the current mode, once.
void Dispatch(SceneManager& sm) {
    if (ModeHandlerOverride handler = gHandlerOverrides[ModeByte(sm.mode)]) {
        handler(sm);
        return;
    }
    SceneEngine* e = gSceneEngine;
    platform::Window* w = sm.hwnd;
    switch (sm.mode) {
        case GameMode::TitleIntro: UpdateObject(gTitleIntroScene, w); break;
        case GameMode::Title:
            // Where even the title cannot be made (no memory for it), the
            // program ends rather than showing nothing for good.
            if (gTitleScreen) gTitleScreen->Update(w);
            else platform::DestroyWindow(w);
            break;
        case GameMode::RunScript: if (e) e->StepScript(); break;
        case GameMode::Message:
            if (e) {
                if (e->windowStyle == 1) e->TypeMessageFullScreen(e->currentMessage);
                else if (e->windowStyle == 2) e->TypeMessageLetterbox(e->currentMessage);
                else e->TypeMessageWindowed(e->currentMessage);
            }
            break;
        case GameMode::Transition: if (e) e->RunTransitionMode(e->effectType, static_cast<uint32_t>(e->effectDuration)); break;
        case GameMode::ScreenEffect: if (e) e->RunScreenEffect(e->effectType, static_cast<uint32_t>(e->effectDuration)); break;
        case GameMode::Backlog: UpdateObject(gBacklogScreen, w); break;
        case GameMode::ExitMenu: UpdateObject(gExitMenuScreen, w); break;
        case GameMode::Settings: UpdateObject(gSettingsScreen, w); break;
        case GameMode::Save: UpdateObject(gSaveScreen, w); break;
        case GameMode::Load: UpdateObject(gLoadScreen, w); break;
        case GameMode::SceneReplay: UpdateObject(gSceneReplayScreen, w); break;
        case GameMode::CgGallery: UpdateObject(gCgGalleryScreen, w); break;
        case GameMode::MusicRoom: UpdateObject(gMusicRoomScreen, w); break;
        case GameMode::Choice: if (e) e->RunChoiceMenu(); break;
        case GameMode::TimedWait: if (e) e->RunTimedWait(); break;
        case GameMode::Eyecatch: if (e) e->RunEyecatch(); break;
        case GameMode::AutoAdvance: if (e) e->RunAutoAdvance(); break;
        case GameMode::OpeningMovie: UpdateObject(gOpeningMoviePlayer, w); break;
        case GameMode::PicturePan: if (e) e->RunPicturePan(); break;
        case GameMode::PictureSequence: if (e) e->RunPictureSequence(); break;
        case GameMode::StaffRollA: UpdateObject(gStaffRollSceneA, w); break;
        case GameMode::Epilogue: UpdateObject(gEpilogueScene, w); break;
        case GameMode::StaffRollB: UpdateObject(gStaffRollSceneB, w); break;
        case GameMode::StaffRollC: UpdateObject(gStaffRollSceneC, w); break;
        case GameMode::StaffRollD: UpdateObject(gStaffRollSceneD, w); break;
        case GameMode::Trailer: UpdateObject(gTrailerScene, w); break;
        case GameMode::SecondTrailer: UpdateObject(gSecondTrailerScene, w); break;
        case GameMode::ColourFade: if (e) e->RunColourFade(); break;
        case GameMode::LogMessage: if (e) e->LogMessageOnly(e->currentMessage); break;
        case GameMode::ShowMessageWindow: if (e) e->ShowMessageWindow(); break;
        case GameMode::WaitForSprites: if (e) e->WaitForSprites(); break;
        case GameMode::CrossfadeUnderWindow: if (e) e->RunCrossfadeUnderWindow(); break;
        case GameMode::Hold: if (e) e->RunHold(); break;
        case GameMode::HideMessageWindow: if (e) e->HideMessageWindow(); break;
        case GameMode::DayCard: if (e) e->RunDayCard(); break;
        case GameMode::ActCard: if (e) e->RunActCard(); break;
        case GameMode::AnnouncementCard: if (e) e->RunAnnouncementCard(); break;
        case GameMode::StaffRollMovie: UpdateObject(gStaffRollMoviePlayer, w); break;
        case GameMode::WaitForClick: if (e) e->WaitForClick(); break;
        case GameMode::WaitForVoice: if (e) e->WaitForVoice(); break;
        case GameMode::StopVoice: if (e) e->StopVoice(); break;
        case GameMode::SystemMenu: UpdateObject(gSystemMenuScreen, w); break;
        case GameMode::PageWait: if (e) e->RunPageWait(); break;
        case GameMode::MapMove: if (e) e->RunMapMove(); break;
        case GameMode::Notebook: UpdateObject(gNotebookScene, w); break;
        case GameMode::Search: if (e) e->RunSearch(); break;
        case GameMode::InferenceChoice: if (e) e->RunInferenceChoice(); break;
        case GameMode::InferenceBoard: if (e) e->RunInferenceBoard(); break;
        default: break;  // no handler: the frame only paces
    }
}

// The longest sleep of an idle frame: what the loop notices without input
// (a later copy of the program knocking, a quit signal) is seen this often.
constexpr uint32_t kLongestIdleSleepMs = 100;

template <typename T>
ScreenWait WaitOfObject(const T* object) {
    return object ? object->Wait() : ScreenWait::None();
}

ScreenWaitOverride gWaitOverrides[256] = {};

// The screen of each mode that picks by hover, asked for its description.
ScreenWait WaitOfMode(GameMode mode) {
    if (ScreenWaitOverride wait = gWaitOverrides[ModeByte(mode)]) return wait();
    const SceneEngine* e = gSceneEngine;
    switch (mode) {
        case GameMode::Title: return WaitOfObject(gTitleScreen);
        case GameMode::Backlog: return WaitOfObject(gBacklogScreen);
        case GameMode::ExitMenu: return WaitOfObject(gExitMenuScreen);
        case GameMode::Settings: return WaitOfObject(gSettingsScreen);
        case GameMode::Save: return WaitOfObject<SlotPageScreen>(gSaveScreen);
        case GameMode::Load: return WaitOfObject<SlotPageScreen>(gLoadScreen);
        case GameMode::SceneReplay: return WaitOfObject(gSceneReplayScreen);
        case GameMode::CgGallery: return WaitOfObject(gCgGalleryScreen);
        case GameMode::MusicRoom: return WaitOfObject(gMusicRoomScreen);
        case GameMode::Choice: return e ? e->ChoiceMenuWait() : ScreenWait::None();
        case GameMode::SystemMenu: return WaitOfObject(gSystemMenuScreen);
        case GameMode::MapMove: return e ? investigation::MapMoveWait(*e) : ScreenWait::None();
        case GameMode::Notebook: return WaitOfObject(gNotebookScene);
        case GameMode::Search: return e ? investigation::SearchWait(*e) : ScreenWait::None();
        case GameMode::InferenceChoice: return e ? investigation::InferenceChoiceWait(*e) : ScreenWait::None();
        default: return ScreenWait::None();
    }
}

// Set by the frame for its pacing: what the frame's screen does until input.
ScreenStillness gStillness;

// How long the pacing may sleep before the screen changes by itself.
uint32_t IdleMsOf(const ScreenStillness& s) {
    switch (s.kind) {
        case ScreenStillness::Kind::kUntilInput: return kLongestIdleSleepMs;
        case ScreenStillness::Kind::kUntilTime: {
            const int32_t left = static_cast<int32_t>(s.until - platform::TimeGetTime());
            return left > 0 ? static_cast<uint32_t>(left) : 0;
        }
        case ScreenStillness::Kind::kBusy: break;
    }
    return 0;
}

// The frame may go on only while the manager exists and nobody asked for the
// window to be destroyed (a quit choice inside the handler).
bool FrameMayContinue() { return gSceneManager != nullptr && !platform::IsDestroyRequested(); }

}  // namespace

SceneManager::~SceneManager() {
    SceneEngine* engine = gSceneEngine;
    gSceneEngine = nullptr;
    delete engine;
    DeleteAllModeObjects();
}

bool SceneManager::Frame() {
    CreateModeObject();
    const GameMode handled = mode;
    // Whether this frame's screen reads the player's input, from its state
    // before the frame.
    const bool inputTaken = ScreenWaitOf(handled).takesInput;
    if (gInputState) gInputState->BeginFrame(inputTaken);
    Dispatch(*this);
    if (!FrameMayContinue()) return true;
    // A still screen that read the player's input in this frame and is
    // still waiting for it: the next frame can wait for input.
    gStillness = mode == handled && inputTaken ? ScreenWaitOf(mode).still : ScreenStillness::Busy();
    if (gInputState) gInputState->EndFrame(ClickReachOf(handled), inputTaken, mode != handled);
    DeleteOtherModeObjects();
    if (!FrameMayContinue()) return true;
    if (mode != handled) ReadAheadForMode(mode);
    PaceFrame();
    if (gInputState) {
        const SceneEngine* e = gSceneEngine;
        gInputState->EndPacing(e && (e->skipMode || e->autoMode));
    }
    return true;
}

void SceneManager::CreateModeObject() {
    GameMode m = mode;
    CreateIfCurrent(m, GameMode::TitleIntro, gTitleIntroScene);
    CreateIfCurrent(m, GameMode::Title, gTitleScreen);
    CreateIfCurrent(m, GameMode::Settings, gSettingsScreen);
    CreateIfCurrent(m, GameMode::ExitMenu, gExitMenuScreen);
    CreateIfCurrent(m, GameMode::SystemMenu, gSystemMenuScreen);
    CreateIfCurrent(m, GameMode::Save, gSaveScreen);
    CreateIfCurrent(m, GameMode::Load, gLoadScreen);
    CreateIfCurrent(m, GameMode::Backlog, gBacklogScreen);
    CreateIfCurrent(m, GameMode::SceneReplay, gSceneReplayScreen);
    CreateIfCurrent(m, GameMode::CgGallery, gCgGalleryScreen);
    CreateIfCurrent(m, GameMode::MusicRoom, gMusicRoomScreen);
    CreateStaffRollIfCurrent(m, GameMode::StaffRollA, gStaffRollSceneA);
    CreateIfCurrent(m, GameMode::Epilogue, gEpilogueScene);
    CreateStaffRollIfCurrent(m, GameMode::StaffRollB, gStaffRollSceneB);
    CreateStaffRollIfCurrent(m, GameMode::StaffRollC, gStaffRollSceneC);
    CreateStaffRollIfCurrent(m, GameMode::StaffRollD, gStaffRollSceneD);
    CreateIfCurrent(m, GameMode::Trailer, gTrailerScene);
    CreateIfCurrent(m, GameMode::SecondTrailer, gSecondTrailerScene);
    CreateMovieIfCurrent(m, GameMode::OpeningMovie, gOpeningMoviePlayer, kOpeningMovieFile);
    CreateMovieIfCurrent(m, GameMode::StaffRollMovie, gStaffRollMoviePlayer, kStaffRollMovieFile);
    CreateIfCurrent(m, GameMode::Notebook, gNotebookScene);
}

void SceneManager::DeleteOtherModeObjects() { DeleteModeObjects(mode, false); }

void SceneManager::DeleteAllModeObjects() { DeleteModeObjects(mode, true); }

ScreenStillness FrameStillness() { return gStillness; }

ScreenWait ScreenWaitOf(GameMode mode) { return PicksByHover(mode) ? WaitOfMode(mode) : ScreenWait::None(); }

void SetScreenWaitOverride(GameMode mode, ScreenWaitOverride wait) { gWaitOverrides[ModeByte(mode)] = wait; }

void SetModeHandlerOverride(GameMode mode, ModeHandlerOverride handler) {
    gHandlerOverrides[ModeByte(mode)] = handler;
}

bool SceneManager::PaceFrame() {
    SceneEngine* e = gSceneEngine;
    if (!gSceneManager || !e) return true;

    PaceInputs in;
    in.mode = mode;
    in.ctrlHeld = gInputState && gInputState->ctrlHeld;
    in.skipAll = e->skipAll != 0;
    in.skipMode = e->skipMode != 0;
    in.messageRead = (mode == GameMode::Message || mode == GameMode::PageWait) && e->skipMode &&
                     IsMessageRead(e->messageId);
    in.windowDuringTransition = e->windowDuringTransition == 1;
    PacePlan plan = PlanPace(in);

    // Each drawing call reads the engine afresh: none of them deletes it.
    if (plan.windowButtonClick) e->OnWindowButtonClick(e->windowButtonHover, 0);
    if (plan.composeScene) e->ComposeScene();
    if (plan.drawMessageWindow) e->DrawMessageWindow();
    if (plan.runWindowButton) e->RunWindowButton(e->windowButtonHover);
    // A window button that opens a screen switched to it above.
    if (mode != in.mode) ReadAheadForMode(mode);
    // What the frame drew is on the screen before it sleeps, not after:
    // what an input changed shows at once.
    if (hwnd) {
        Rect32 r{dirtyRect.left, dirtyRect.top, dirtyRect.right, dirtyRect.bottom};
        platform::InvalidateRect(hwnd, &r);
        platform::UpdateWindow(hwnd);
    }
    if (plan.sleepMs) {
        // A frame whose next one need not come before a known time unless
        // the player acts sleeps until then, waking for input at once.
        const uint32_t idleMs = plan.drawMessageWindow ? e->IdleMsAfterWindowPass() : IdleMsOf(gStillness);
        if (idleMs > plan.sleepMs) platform::SleepUntilInput(std::min(idleMs, kLongestIdleSleepMs), plan.sleepMs);
        else platform::SleepMs(plan.sleepMs);
    }
    return true;
}
