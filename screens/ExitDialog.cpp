/*
 * Draws and decides the exit flow one frame at a time over a still, darkened copy of the game.
 * Step compares the caller's state byte with the caller's own numbering, draws that step, and
 * moves the state on while restarting the step clock. The choice travels in hoverItem and
 * hoverAnswer: the menu and the question set them, and the later steps read them to pick the
 * flash, the confirmation panel and the final result. The build step has to run first, because the
 * later drawing takes its pictures from slots 30 to 32.
 */
#include "screens/ExitDialog.h"

#include <cstring>
#include <new>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/Trig.h"
#include "platform/Window.h"
#include "sound/SoundPlayers.h"

namespace screen {

namespace {

// A source area in the panel sheet, as a corner and a size; Rect32 holds left, top, right and
// bottom instead.
struct Cell {
    int x, y, w, h;
};

// Sheet cells: the highlight of each item and answer, drawn at the left and
// top of its rectangle, and the glow that flashes when it is chosen.
constexpr Cell kItemHighlight[3] = {{370, 190, 234, 46}, {370, 236, 234, 46}, {708, 190, 76, 34}};
// Each glow has the size of its highlight, so both cover the same item rectangle.
constexpr Cell kItemGlow[3] = {{370, 282, 234, 46}, {370, 328, 234, 46}, {708, 224, 76, 34}};
constexpr Cell kAnswerHighlight[2] = {{604, 190, 104, 44}, {604, 234, 104, 44}};
constexpr Cell kAnswerGlow[2] = {{604, 278, 104, 44}, {604, 322, 104, 44}};
constexpr Cell kMenuPanel = {370, 0, 370, 190};
constexpr Cell kConfirmPanel[2] = {{0, 0, 370, 190}, {0, 190, 370, 190}};
constexpr Cell kAnswerRow = {82, 106, 234, 44};  // both confirmation panels' yes and no, unlit

constexpr int kPanelX = 216;
constexpr int kPanelRestY = 214;
constexpr int kPanelStartY = 180;  // entering panels slide 34 px down onto their rest
constexpr int kSlideDistance = 34;
constexpr int kAreaWidth = 370;
// The panel's 190 rows plus the 34 px of travel, so one restore wipes the panel wherever it stands
// during a slide.
constexpr int kAreaHeight = 224;
constexpr uint32_t kEnterMs = 300;
constexpr uint32_t kLeaveMs = 500;

// The middle of itemRects[0]: (292 + 526) / 2 = 409 and (237 + 283) / 2 = 260. The yes centre
// follows from answerRects[0] in the same way; if a rectangle moves, its centre must move with it.
constexpr int kItemCentreX = 409, kItemCentreY = 260;  // item 1
constexpr int kYesCentreX = 350, kYesCentreY = 342;

Image* Slot(int slot) { return gImageSlots[slot]; }

void DrawSheetCell(const Cell& c, int x, int y, int opacity = 255) {
    DrawCell(Slot(kExitSheetSlot), c.x, c.y, c.w, c.h, x, y, opacity);
}

// Only items 1 and 2 have a confirmation; any value but 2 gives the first panel.
const Cell& ConfirmPanelOf(uint8_t item) { return kConfirmPanel[item == 2 ? 1 : 0]; }

// A panel sliding onto its rest position; at the end the whole darkened
// backdrop and the panel at rest. True when finished.
bool PanelEnters(const Cell& panel, uint32_t start) {
    const StepFrame f = TimedStep(start, kEnterMs);
    Image* dark = Slot(kExitDarkSlot);
    if (f.finished) {
        ShowWhole(dark);
        DrawSheetCell(panel, kPanelX, kPanelRestY);
        return true;
    }
    // The area starts at the slide's top, 180, and ends at 180 + 224 = 404, the bottom edge of the
    // panel at rest. Without the restore, the translucent panels of earlier frames would pile up.
    RestoreArea(dark, kPanelX, kPanelStartY, kAreaWidth, kAreaHeight);
    DrawSheetCell(panel, kPanelX, kPanelStartY + SlideOffset(kSlideDistance, f.level), EaseInOpacity(f.level));
    return false;
}

// A panel dropping and fading out while the chosen cell flashes on it once
// (rising and falling within the first 150 ms). True when finished.
bool PanelLeaves(const Cell& panel, const Cell& glow, const Rect32& at, uint32_t start) {
    const StepFrame f = TimedStep(start, kLeaveMs);
    Image* dark = Slot(kExitDarkSlot);
    if (f.finished) {
        ShowWhole(dark);
        return true;
    }
    const int64_t elapsed = Scaled(Elapsed(start), kLeaveMs, kLeaveMs);
    // The angle grows by 90 degrees in 600 ms, so the 500 ms step ends before the sine peaks: at
    // 300 ms it is 45 degrees and a drop of 24 px, near the end about 75 degrees and 32 px. The
    // drop thus stays inside the 34 spare rows of the restored area.
    const int drop = static_cast<int>(LookupSin(static_cast<int>(elapsed * 90 / 300 / 2)) * kSlideDistance);
    // Held at 180 degrees from 150 ms on, so the flash does not come back: the level peaks at 128
    // after 75 ms and is 0 again at 150 ms.
    const int64_t angle = elapsed * 180 / 150 < 180 ? elapsed * 180 / 150 : 180;
    const int level = static_cast<int>(LookupSin(static_cast<int>(angle)) * 128);
    RestoreArea(dark, kPanelX, kPanelRestY, kAreaWidth, kAreaHeight);
    DrawSheetCell(panel, kPanelX, kPanelRestY + drop, LeaveOpacity(f.level));
    // The glow is added after the panel and shares its drop, so it stays on the chosen cell while
    // the panel moves.
    if (gBlendOps)
        gBlendOps->AddAlpha(BackSurface(), at.left, at.top + drop, Slot(kExitSheetSlot), glow.x, glow.y, glow.w,
                            glow.h, level);
    return false;
}

// Leaving the game for the title or the replay gallery: the script's effect
// channel 0 (slot 1) is stopped and deleted and the looping sound forgotten,
// so neither plays on behind the next screen.
void StopScriptChannelZero() {
    SePlayer* player = gSePlayers[1];
    if (player) player->Stop();
    // Cleared whether or not a player exists, since the name is kept apart from the player.
    if (gSceneManager) std::memset(gSceneManager->loopSoundName, 0, sizeof gSceneManager->loopSoundName);
    if (player) {
        player->StopFade();
        // The slot is emptied before the delete, so gSePlayers never holds a pointer to a deleted
        // player.
        gSePlayers[1] = nullptr;
        delete player;
    }
}

}  // namespace

// Screen positions that fit the panels at rest: yes starts at (298, 320), the panel's corner (216,
// 214) plus the offset (82, 106) of the answer row inside it.
ExitDialog::ExitDialog()
    : itemRects{{292, 237, 526, 283}, {292, 302, 526, 348}, {500, 358, 576, 392}},
      answerRects{{298, 320, 402, 364}, {428, 320, 532, 364}} {}

// The state numbers are run-time values of the caller, which is why this is a chain of comparisons
// and not a switch. At most one step runs per call, and a state set here is acted on in the next
// one.
ExitFlowEnd ExitDialog::Step(platform::Window* hwnd, const ExitFlowStates& s, uint8_t& state, uint32_t& stepStartTime,
                             uint8_t& nextState, CursorWarp& warp, const char* sheetPath) {
    if (state == s.build) {
        if (gSceneManager) gSceneManager->dirtyRect = {0, 0, kScreenWidth, kScreenHeight};
        CopyBackSurfaceToSlot(kExitBackdropSlot, hwnd);
        LoadSlot(kExitSheetSlot, sheetPath, hwnd);
        // A second copy of the same screen: slot 30 stays as it was for the fade back, while this
        // one is darkened.
        Image* dark = CopyBackSurfaceToSlot(kExitDarkSlot, hwnd);
        // Black blended at 128 of 255 halves the brightness. If the allocation fails, the flow
        // goes on over an undarkened copy.
        if (Image* black = new (std::nothrow) Image()) {
            black->Create(hwnd, kScreenWidth, kScreenHeight, 24);
            black->FillRect(0, 0, kScreenWidth, kScreenHeight, 0);
            BlitFade(dark, 0, 0, kScreenWidth, kScreenHeight, black, 0, 0, 0, kScreenWidth, kScreenHeight, 128);
            delete black;
        }
        state = s.darken;
        stepStartTime = Now();
    } else if (state == s.darken) {
        if (CrossfadeStep(Slot(kExitBackdropSlot), Slot(kExitDarkSlot), stepStartTime, kEnterMs).finished) {
            state = s.menuEnters;
            stepStartTime = Now();
        }
    } else if (state == s.menuEnters) {
        if (PanelEnters(kMenuPanel, stepStartTime))
            state = StartCursorWarp(kItemCentreX, kItemCentreY, s.menu, s.warp, warp, nextState, stepStartTime);
    } else if (state == s.menu) {
        if (UpdateHover(hoverItem, previousHoverItem, itemRects, 3)) {
            if (previousHoverItem != 0) {
                // At rest the panel fills only 190 rows, so the 34 rows of slide are left out.
                // Redrawing the whole panel removes the old highlight.
                RestoreArea(Slot(kExitDarkSlot), kPanelX, kPanelRestY, kAreaWidth, 190);
                DrawSheetCell(kMenuPanel, kPanelX, kPanelRestY);
            }
            if (hoverItem != 0) {
                const Rect32& r = itemRects[hoverItem - 1];
                DrawSheetCell(kItemHighlight[hoverItem - 1], r.left, r.top);
            }
        }
        if (hoverItem != 0 && TakeClick()) {
            PlayInterfaceSound(kSoundButton);
            state = s.menuLeaves;
            stepStartTime = Now();
        }
        // A cancel of the same frame wins over the click: it chooses the cancel item.
        if (TakeCancel()) {
            PlayInterfaceSound(kSoundButton);
            // The leaving step and the confirm step both read hoverItem, so setting it here makes
            // the cancel item flash and then leads to the fade back.
            hoverItem = 3;
            state = s.menuLeaves;
            stepStartTime = Now();
        }
    } else if (state == s.menuLeaves) {
        // Any value outside 1 to 3 counts as cancel, which keeps the table indexes in range and
        // agrees with the confirm step, where only 1 and 2 open a question.
        const uint8_t item = hoverItem >= 1 && hoverItem <= 3 ? hoverItem : 3;
        if (PanelLeaves(kMenuPanel, kItemGlow[item - 1], itemRects[item - 1], stepStartTime)) {
            state = s.confirm;
            stepStartTime = Now();
        }
    } else if (state == s.confirm) {
        if (hoverItem == 1 || hoverItem == 2) {
            if (PanelEnters(ConfirmPanelOf(hoverItem), stepStartTime))
                state = StartCursorWarp(kYesCentreX, kYesCentreY, s.answer, s.warp, warp, nextState, stepStartTime);
        } else if (CrossfadeStep(Slot(kExitDarkSlot), Slot(kExitBackdropSlot), stepStartTime, kEnterMs).finished) {
            if (gSceneManager) gSceneManager->dirtyRect = {0, 0, kScreenWidth, kScreenHeight};
            return ExitFlowEnd::Cancelled;
        }
    } else if (state == s.answer) {
        if (UpdateHover(hoverAnswer, previousHoverAnswer, answerRects, 2)) {
            // One 234 px wide cell covers x 298 to 532, both answers and the gap between them, so
            // it clears whichever highlight was lit.
            if (previousHoverAnswer != 0) DrawSheetCell(kAnswerRow, answerRects[0].left, answerRects[0].top);
            if (hoverAnswer != 0) {
                const Rect32& r = answerRects[hoverAnswer - 1];
                DrawSheetCell(kAnswerHighlight[hoverAnswer - 1], r.left, r.top);
            }
        }
        if (hoverAnswer != 0 && TakeClick()) {
            PlayInterfaceSound(kSoundButton);
            state = s.confirmLeaves;
            stepStartTime = Now();
        }
        // A cancel of the same frame wins over the click: it answers no.
        if (TakeCancel()) {
            hoverAnswer = 2;
            PlayInterfaceSound(kSoundButton);
            state = s.confirmLeaves;
            stepStartTime = Now();
        }
    } else if (state == s.confirmLeaves) {
        // Anything but a clear yes flashes as no, the same split the result step makes.
        const uint8_t answer = hoverAnswer == 1 ? 1 : 2;
        if (PanelLeaves(ConfirmPanelOf(hoverItem), kAnswerGlow[answer - 1], answerRects[answer - 1], stepStartTime)) {
            state = s.result;
            stepStartTime = Now();
        }
    } else if (state == s.result) {
        // No returns to the menu, not to the game; the darkened screen is shown whole again as the
        // ground for the panel's entry.
        if (hoverAnswer != 1) {
            ShowWhole(Slot(kExitDarkSlot));
            stepStartTime = Now();
            state = s.menuEnters;
        } else if (hoverItem == 2) {
            // Returns at once, because destroying the window can run its message handlers before
            // the call comes back.
            platform::DestroyWindow(hwnd);
            return ExitFlowEnd::Quit;
        } else {
            FreeSlots(30, 46);
            StopScriptChannelZero();
            return ExitFlowEnd::BackToStart;
        }
    }
    return ExitFlowEnd::None;
}

}  // namespace screen
