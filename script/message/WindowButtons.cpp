// The button bar of the message window and the right mouse button.

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "resource/SystemData.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageInternal.h"
#include "script/message/MessageRules.h"
#include "script/message/MessageSound.h"
#include "script/SceneEngine.h"

#include <cstring>

namespace {

// Finds the message window's button under the cursor, draws its highlight and carries out its
// action, in a windowed and a full-screen layout. Buttons are numbered from 1, with 0 for none:
// HitTestWindowButton yields the number, OnWindowButtonClick latches it in buttonIndex, and
// repeated calls of RunWindowButton move it through buttonPhase to its action. The code also hides
// and restores the window and handles the right mouse button. Its parts share the back surface,
// one screen snapshot and the input flags; whoever acts on a flag clears it, so that one click
// doesn't act twice.
constexpr CellRect kNotebookPlainCell{472, 0, 64, 62};
constexpr CellRect kNotebookLitCell{536, 0, 64, 62};
constexpr CellRect kNotebookReplayCell{408, 0, 64, 62};
constexpr CellRect kMarkerCell{0, 30, 32, 32};
constexpr CellRect kFullScreenMarkerCell{46, 0, 32, 32};
// Used for phase 1 and again for phase 2, so an animated press spends this time twice before its
// action runs.
constexpr uint32_t kPressPhaseMs = 200;
constexpr uint32_t kMarkerFrameMs = 33;

Image* Back() { return gImageSlots[kBackSurfaceSlot]; }

// The right and bottom edges lie outside, so two rectangles that touch never both contain the
// cursor.
bool Inside(const Rect32& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool FullScreenStyle(const SceneEngine& e) { return e.windowStyle == 1; }

// The highlight cell of a button and where it goes.
void ButtonCell(const SceneEngine& e, int n, CellRect* cell, int* x, int* y) {
    // The number indexes the tables directly, without a check here; callers must have bounded it
    // for the current style.
    if (FullScreenStyle(e)) {
        *cell = gFullScreenButtonCells[n];
        *x = gFullScreenButtonCellRects[n].left;
        *y = gFullScreenButtonCellRects[n].top;
        return;
    }
    *cell = n == 10 ? kNotebookLitCell : gWindowPartCells[n];
    *x = gWindowButtonCellRects[n].left;
    *y = gWindowButtonCellRects[n].top;
}

// The bounds on the count keep the index inside the backlog: a count of 1 reads row 0, and a count
// of 0 never reads row -1.
bool LastEntryHasVoice() {
    if (!gSceneManager) return false;
    int count = gSceneManager->backlogCount;
    return count >= 1 && count <= kBacklogRows && gSceneManager->backlogVoice[count - 1][0] != '\0';
}

void OpenOverlay(SceneEngine& e, GameMode target) {
    // The current mode must be saved before the next line replaces it, or the opened screen would
    // return to itself.
    gSceneManager->returnMode = gSceneManager->mode;
    gSceneManager->mode = target;
}

// Passed by StopSkipAndAuto as the redraw step: it paints over the marker of the mode that has
// just stopped, skip or auto, whose markers sit at different heights.
void RebuildMarkerArea(SceneEngine& e, bool skip) {
    Image* scene = gImageSlots[kSceneSlot];
    if (FullScreenStyle(e)) {
        int y = skip ? 379 : 417;
        int rows = skip ? 55 : 51;
        Blit(Back(), 727, y, scene, 727, y, kClientWidth - 727, rows);
        return;
    }
    int y = skip ? 443 : 467;
    Blit(Back(), 715, y, scene, 715, y, kClientWidth - 715, 45);
    // In the windowed style screen row 480 is row 0 of the window pictures. Here y - 480 gives -37
    // for skip and -13 for auto, so the first rows asked for lie above the picture.
    BlitAlpha(Back(), 715, y, gTextLayerTemplate, 715, y - 480, 98, 60);
}

}  // namespace

// gScreenSnapshot keeps ownership of the returned picture, and an earlier pointer to it is dead
// after this call. Callers fill the new picture themselves.
Image* NewScreenSnapshot() {
    delete gScreenSnapshot;
    gScreenSnapshot = NewScreenPicture();
    return gScreenSnapshot;
}

void HideWindowNow(SceneEngine& e, bool redrawHideButton) {
    Image* snapshot = NewScreenSnapshot();
    if (FullScreenStyle(e)) {
        // In full screen the snapshot keeps the scene slot, not the back surface;
        // ShowHiddenWindowOnKey therefore copies it back into both.
        CopyScreen(snapshot, gImageSlots[kSceneSlot]);
        CopyScreen(Back(), gImageSlots[kLayerCopySlot]);
        if (e.hwnd) platform::InvalidateRect(e.hwnd, nullptr);
    } else {
        // Has to come before the copy below, or the button's highlight would be stored in the
        // snapshot and reappear with the window.
        if (redrawHideButton) RedrawWindowArea(687, 492, 16, 11);
        CopyScreen(snapshot, Back());
        CopyScreen(Back(), gImageSlots[kSceneSlot]);
    }
    gSceneManager->dirtyRect = kClientRect;
    e.windowHidden = 1;
    e.messageWindowShown = 0;
    // ShowHiddenWindowOnKey reacts to Space, so a press left set here would bring the window
    // straight back.
    if (gKeyState) gKeyState->space = 0;
}

// Undoes HideWindowNow on a cancel, a click or Space. It doesn't test windowHidden, so the caller
// must know that the window is hidden.
void ShowHiddenWindowOnKey(SceneEngine& e) {
    KeyState* keys = gKeyState;
    if (!gInputState || !(gInputState->cancel || gInputState->click || (keys && keys->space))) return;
    ClearMessageInput(true, true, false);
    if (keys) keys->space = 0;
    if (gScreenSnapshot) {
        CopyScreen(Back(), gScreenSnapshot);
        if (FullScreenStyle(e)) CopyScreen(gImageSlots[kSceneSlot], gScreenSnapshot);
    }
    // The snapshot lives only while it is needed; the pointer is cleared so that the next
    // NewScreenSnapshot doesn't delete it twice.
    delete gScreenSnapshot;
    gScreenSnapshot = nullptr;
    if (FullScreenStyle(e) && e.hwnd) platform::InvalidateRect(e.hwnd, nullptr);
    gSceneManager->dirtyRect = kClientRect;
    e.windowHidden = 0;
    e.messageWindowShown = 1;
}

void RedrawWindowArea(int x, int y, int w, int h) {
    // The scene goes first to wipe out what was drawn here; blending the two window layers over
    // the old pixels would leave a highlight showing through.
    Blit(Back(), x, y, gImageSlots[kSceneSlot], x, y, w, h);
    BlitAlphaFade(Back(), x, y, gWindowBaseImage, x, y - 480, w, h, WindowOpacity(gSystemData.windowTransparency));
    BlitAlpha(Back(), x, y, gTextLayerTemplate, x, y - 480, w, h);
}

bool AskToEndReplay(SceneEngine& e) {
    int answer = platform::ShowMessageBox(platform::Utf8ToCp932("回想を終了しますか？"), platform::Utf8ToCp932("回想"),
                                          platform::kMbOkCancel | platform::kMbIconQuestion);
    // Any answer but OK leaves the engine untouched, so the replay goes on where it was.
    if (answer != platform::kIdOk || !gSceneManager) return false;
    StopAndDeleteVoice(0);
    StopAndDeleteSe(1);
    StopAndDeleteSe(0);
    gSceneManager->dirtyRect = kClientRect;
    gSceneManager->mode = GameMode::SceneReplay;
    delete[] e.speakerName;
    e.speakerName = nullptr;
    std::memset(gSceneManager->loopSoundName, 0, sizeof gSceneManager->loopSoundName);
    // The step counter is shared by the modes, so it goes back to 0 for the mode set above.
    e.modeStep = 0;
    return true;
}

// Forgets the press only. skipMode, autoMode and the hover fields stay as they are, so callers
// that end a mode reset those themselves.
void SceneEngine::ClearButtonPress() {
    buttonPressed = 0;
    buttonIndex = 0;
    buttonPhase = 0;
}

uint8_t SceneEngine::HitTestWindowButton() {
    if (skipMode || autoMode || windowHidden || !gInputState) return 0;
    const bool full = FullScreenStyle(*this);
    const int count = full ? kFullScreenButtonCount : kWindowButtonCount;
    const Rect32* rects = full ? gFullScreenButtonHotRects : gWindowButtonHotRects;
    int n = 0;
    // Entry 0 of the tables stands for no button and is passed over. Where hot areas overlap, the
    // lowest number wins.
    for (int i = 1; i <= count; ++i) {
        if (Inside(rects[i], gInputState->x, gInputState->y)) {
            n = i;
            break;
        }
    }
    if (n == 0) return 0;
    if (n == 10 && windowStyle == 10) return 0;
    if (n == 7 && modeStep != 3) return 0;
    if (n == 9 && !LastEntryHasVoice()) return 0;
    // A replay refuses save, load and the notebook. It returns before the unread check below, so
    // skipping is open there even for unread messages.
    if (replayMode) {
        if (n == 3 || n == 4 || n == 10) return 0;
        return static_cast<uint8_t>(n);
    }
    if (n == 10 && modeStep < 2) return 0;
    // With unread skipping off, merely pointing at skip on an unread message drops the press and
    // swallows a waiting click or cancel.
    if (n == 1 && gSystemData.skipUnread == 0 && !IsCurrentMessageRead()) {
        ClearButtonPress();
        windowButtonHover = 0;
        gInputState->cancel = 0;
        gInputState->click = 0;
        return 0;
    }
    return static_cast<uint8_t>(n);
}

// Tells beforehand whether DrawWindowButtonHover will paint. Once a press is past phase 0, its
// animation owns the button and hover drawing stays out of the way.
bool WindowButtonHoverDraws(const SceneEngine& e, uint8_t newHover, uint8_t oldHover) {
    if (e.buttonPhase != 0) return false;
    if (FullScreenStyle(e)) return newHover >= 1 && newHover <= kFullScreenButtonCount;
    return oldHover == 10 || (newHover >= 1 && newHover <= kWindowButtonCount);
}

void SceneEngine::DrawWindowButtonHover(uint8_t newHover, uint8_t oldHover) {
    if (!WindowButtonHoverDraws(*this, newHover, oldHover)) return;
    if (FullScreenStyle(*this)) {
        if (newHover < 1 || newHover > kFullScreenButtonCount) return;
        const CellRect& c = gFullScreenButtonCells[newHover];
        BlitAlpha(Back(), gFullScreenButtonCellRects[newHover].left, gFullScreenButtonCellRects[newHover].top,
                  gWindowPartsImage, c.x, c.y, c.width, c.height);
        return;
    }
    // Button 10 has a resting look of its own, which must be put back when the cursor leaves.
    // Going from 10 to 0 draws this cell and nothing more.
    if (oldHover == 10) {
        const CellRect& c = windowStyle == 10 ? kNotebookReplayCell : kNotebookPlainCell;
        BlitAlpha(Back(), 728, 400, gWindowPartsImage, c.x, c.y, c.width, c.height);
    }
    if (newHover < 1 || newHover > kWindowButtonCount) return;
    CellRect cell;
    int x = 0;
    int y = 0;
    ButtonCell(*this, newHover, &cell, &x, &y);
    BlitAlpha(Back(), x, y, gWindowPartsImage, cell.x, cell.y, cell.width, cell.height);
}

bool SceneEngine::OnWindowButtonClick(uint8_t hover, int unused) {
    if (!gInputState) return true;
    // A cancel ends a press; a click ends only the skip or auto marker that
    // a pressed button left running, never the opening of a screen.
    const bool marker = buttonIndex == 1 || buttonIndex == 2;
    if (buttonPressed && (gInputState->cancel || (gInputState->click && buttonPhase == 3 && marker))) {
        if (buttonIndex == 1) skipMode = 0;
        if (buttonIndex == 2) autoMode = 0;
        ClearButtonPress();
        windowButtonHover = 0;
        gInputState->cancel = 0;
        gInputState->click = 0;
    }
    // buttonPressed stays set while a skip or auto marker runs, so no second button can start
    // meanwhile. A click that ended a marker above is already cleared and doesn't start one
    // either.
    if (hover == 0 || !gInputState->click || buttonPressed) return true;
    if (hover == 6 && modeStep != 3) return true;
    buttonIndex = hover;
    buttonPressed = 1;
    buttonPhase = 0;
    gInputState->click = 0;
    if (hover == 10) notebookFlashActive = 0;
    bool quiet = replayMode ? (hover == 3 || hover == 4 || hover == 10) : hover == 9;
    if (!quiet) PlayInterfaceClick();
    return true;
}

// Advances the latched press by one step per call, so it has to be called again and again until
// the press is cleared.
bool SceneEngine::RunWindowButton(uint8_t hover) {
    if (!buttonPressed || !gSceneManager || !gInputState) return true;
    const uint32_t now = platform::TimeGetTime();
    const int n = buttonIndex;
    // Protects the table lookups in ButtonCell; a number beyond the current layout's count drops
    // the press.
    if (n < 1 || n > kWindowButtonCount || (FullScreenStyle(*this) && n > kFullScreenButtonCount)) {
        ClearButtonPress();
        return true;
    }

    // Buttons that act at once.
    if (n == 7) {
        ClearButtonPress();
        HideWindowNow(*this, true);
        windowButtonHover = 0;
        windowButtonPrevHover = 0;
        return true;
    }
    if (n == 9) {
        ClearButtonPress();
        // Checked again because the row index below is the count minus 1 and needs a filled
        // backlog.
        if (LastEntryHasVoice()) {
            const char* name = gSceneManager->backlogVoice[gSceneManager->backlogCount - 1];
            int volume = 0;
            if (VoiceVolumeFor(name, &volume)) PlayMessageVoice(name, volume);
        }
        return true;
    }

    // Button 8 skips the press animation and goes straight to opening its screen.
    if (n != 8) {
        CellRect cell;
        int x = 0;
        int y = 0;
        ButtonCell(*this, n, &cell, &x, &y);
        switch (buttonPhase) {
        case 0:
            // Phase 0 draws nothing; it only starts the clock that phase 1 measures against.
            buttonTime = now;
            buttonPhase = 1;
            return true;
        case 1: {
            int level = ProgressLevel(now - buttonTime, kPressPhaseMs);
            BlitAlpha(Back(), x, y, gWindowPartsImage, cell.x, cell.y, cell.width, cell.height);
            AddAlphaCell(Back(), x, y, gWindowPartsImage, cell.x, cell.y, cell.width, cell.height, level);
            if (level >= 255) {
                // Starts the skip or auto marker at the beginning of its path when phase 3 comes.
                cursorFrame = 0;
                buttonTime = now;
                buttonPhase = 2;
            }
            return true;
        }
        case 2: {
            int level = ProgressLevel(now - buttonTime, kPressPhaseMs);
            BlitAlphaFade(Back(), x, y, gWindowPartsImage, cell.x, cell.y, cell.width, cell.height, 255 - level);
            AddAlphaCell(Back(), x, y, gWindowPartsImage, cell.x, cell.y, cell.width, cell.height, 255 - level);
            if (level >= 255) {
                buttonPhase = 3;
                buttonTime = now;
                // The mode starts only after the fade has finished, so a cancel during the
                // animation ends the press before any skipping begins.
                if (n == 1) skipMode = 1;
                if (n == 2) autoMode = 1;
            }
            return true;
        }
        default:
            break;
        }
    }

    // Phase 3: the action.
    if (n == 1 || n == 2) {
        bool on = n == 1 ? skipMode : autoMode;
        // The mode may have been switched off elsewhere while the marker ran; the press is then
        // released here.
        if (!on) {
            ClearButtonPress();
            return true;
        }
        if (gSceneManager->mode == GameMode::Transition && windowDuringTransition == 1) return true;
        if (now - buttonTime > kMarkerFrameMs) {
            buttonTime = now;
            cursorFrame = static_cast<uint8_t>(cursorFrame + 1);
            // Skip runs through frames 0 to 39 and auto through 0 to 33, then both start over. The
            // frame indexes the path tables, so these limits must match their lengths.
            if (cursorFrame > (n == 1 ? 39 : 33)) cursorFrame = 0;
        }
        int f = cursorFrame;
        if (FullScreenStyle(*this)) {
            // The button's area and 15 pixels around it, without the marker.
            const Rect32& r = gFullScreenButtonCellRects[n];
            const CellRect& b = gFullScreenButtonCells[n];
            Blit(Back(), r.left - 15, r.top - 15, gImageSlots[kSceneSlot], r.left - 15, r.top - 15, b.width + 30,
                 b.height + 30);
            BlitAlpha(Back(), r.left - 15, r.top - 15, gTextLayerImage, r.left - 15, r.top - 15, b.width + 30,
                      b.height + 30);
            const CellRect& c = kFullScreenMarkerCell;
            if (n == 1) {
                // The tables are shared with the windowed layout below; here the skip marker sits
                // 16 pixels further right and 64 higher.
                AddAlphaCell(Back(), cursorPathX[f] + 237, cursorPathY[f] - 51, gWindowPartsImage, c.x, c.y, c.width,
                             c.height, cursorPathAlpha[f]);
            } else {
                // The auto marker moves one pixel right per frame, from x 733 to 766, while the
                // table supplies its bounce.
                AddAlphaCell(Back(), f + 733, bounceY[f] - 48, gWindowPartsImage, c.x, c.y, c.width, c.height,
                             bounceAlpha[f]);
            }
        } else {
            const CellRect& c = kMarkerCell;
            if (n == 1) {
                AddAlphaCell(Back(), cursorPathX[f] + 221, cursorPathY[f] + 13, gWindowPartsImage, c.x, c.y, c.width,
                             c.height, cursorPathAlpha[f]);
            } else {
                AddAlphaCell(Back(), f + 717, bounceY[f], gWindowPartsImage, c.x, c.y, c.width, c.height,
                             bounceAlpha[f]);
            }
        }
        return true;
    }

    if (n == 6) {
        ClearButtonPress();
        StopAndDeleteVoice(0);
        StopAndDeleteSe(1);
        OpenOverlay(*this, GameMode::ExitMenu);
        gInputState->cancel = 0;
        windowButtonHover = 0;
        return true;
    }

    // Save, load, settings, backlog and notebook open their screens.
    ClearButtonPress();
    gInputState->cancel = 0;
    gInputState->click = 0;
    StopAndDeleteVoice(0);
    StopAndDeleteSe(1);
    // Removes the button's highlight before the snapshot is taken. Button 8 had no fade, so its
    // highlight may still be on the back surface.
    if (FullScreenStyle(*this) || n == 8) {
        CellRect cell;
        int x = 0;
        int y = 0;
        ButtonCell(*this, n, &cell, &x, &y);
        if (FullScreenStyle(*this)) {
            Blit(Back(), x, y, gImageSlots[kSceneSlot], x, y, cell.width, cell.height);
            // Full screen addresses this layer by screen position, without the 480 rows that
            // RedrawWindowArea takes off.
            BlitAlpha(Back(), x, y, gTextLayerTemplate, x, y, cell.width, cell.height);
        } else {
            RedrawWindowArea(x, y, cell.width, cell.height);
        }
    }
    Image* snapshot = NewScreenSnapshot();
    CopyScreen(snapshot, Back());
    // For the settings the lowest 120 rows of the snapshot come from the plain scene, without the
    // text drawn over them.
    if (FullScreenStyle(*this) && n == 5) Blit(snapshot, 0, 480, gImageSlots[kSceneSlot], 0, 480, kClientWidth, 120);
    // Indexed by button number. Only 3, 4, 5, 8 and 10 get this far; the other entries just keep
    // the positions right.
    static constexpr GameMode kTargets[11] = {GameMode::RunScript, GameMode::RunScript, GameMode::RunScript,
                                              GameMode::Save,      GameMode::Load,      GameMode::Settings,
                                              GameMode::ExitMenu,  GameMode::RunScript, GameMode::Backlog,
                                              GameMode::RunScript, GameMode::Notebook};
    OpenOverlay(*this, kTargets[n]);
    if (n == 10) {
        gInputState->ctrlHeld = 0;
    } else {
        openedFromGame = 1;
    }
    windowButtonHover = 0;
    return true;
}

void StopSkipOrAutoOnInput(SceneEngine& e, void (*redraw)(SceneEngine& e, bool skip)) {
    if (!gInputState) return;
    // The auto mode is looked at after the skip mode has taken the input.
    for (bool skip : {true, false}) {
        uint8_t& mode = skip ? e.skipMode : e.autoMode;
        if (!mode || !(gInputState->cancel || gInputState->click)) continue;
        // Taking the input here means that one click stops one mode: with both running, skip ends
        // and auto goes on until the next input.
        gInputState->cancel = 0;
        gInputState->click = 0;
        mode = 0;
        e.ClearButtonPress();
        redraw(e, skip);
    }
}

bool SceneEngine::StopSkipAndAuto() {
    // A cancel that came while skip or auto mode ran and that no frame took
    // stops the mode here, at the message.
    if (gInputState && (skipMode || autoMode)) gInputState->TakeMessageCancel();
    StopSkipOrAutoOnInput(*this, RebuildMarkerArea);
    return true;
}

bool SceneEngine::OnMessageRightClick() {
    // Comes first so that a right click that stops skip or auto is used up and doesn't open a menu
    // as well.
    StopSkipAndAuto();
    if (!gInputState || !gSceneManager) return true;
    // These returns leave the cancel set for other code, unlike the paths below, which all clear
    // it.
    if (buttonPressed || windowHidden || modeStep < 2) return true;
    if (!gInputState->cancel) return true;
    if (replayMode) {
        AskToEndReplay(*this);
    } else if (!gInputState->ctrlHeld) {
        switch (gSystemData.rightClickAction) {
        case 2:
            // The notebook opens only in window style 0; in other styles the click does nothing
            // but is still used up.
            if (windowStyle != 0) break;
            [[fallthrough]];
        case 0: {
            StopAndDeleteVoice(0);
            StopAndDeleteSe(1);
            Image* snapshot = NewScreenSnapshot();
            CopyScreen(snapshot, Back());
            OpenOverlay(*this, gSystemData.rightClickAction == 2 ? GameMode::Notebook : GameMode::SystemMenu);
            break;
        }
        case 1:
            HideWindowNow(*this, false);
            break;
        default:
            break;
        }
    }
    // Also needed after hiding the window, since ShowHiddenWindowOnKey would take the same cancel
    // and show it again.
    gInputState->cancel = 0;
    return true;
}
