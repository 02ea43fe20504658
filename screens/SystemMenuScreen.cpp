/*
 * Runs a six-item menu over a picture of the game as a state machine that Update steps once per
 * frame. Build fills the image slots the later steps draw from, so it has to come first; each
 * animated step works from the time elapsed since its start and sets the next state when done.
 * Slot 20 holds the settled picture: moving parts are drawn over areas restored from it, and parts
 * that have arrived are blitted into it. The item chosen in Menu stays in hoverItem until Leave
 * reads it, with 0 meaning back to the game.
 */
#include "screens/SystemMenuScreen.h"

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "script/SceneEngine.h"
#include "screens/ScreenConventions.h"

namespace {

// Slots: 20 the game with the menu base (and, once they have entered, the
// text strip and the items) over it; 21 the base; 22 the text strip; 23 the
// game as it was; 25 the item picture.
constexpr int kMenuSlot = 20;
constexpr int kBaseSlot = 21;
constexpr int kStripSlot = 22;
constexpr int kGameSlot = 23;
constexpr int kItemsSlot = 25;

// The final 30 equals kWarpState, and Update handles that state itself before it reaches
// dialog.Step, so the two values have to stay equal.
constexpr screen::ExitFlowStates kExitStates = {10, 11, 12, 13, 14, 15, 20, 21, 22, 30};
constexpr uint8_t kWarpState = 30;
constexpr uint8_t kMenuState = 4;
constexpr uint32_t kWarpMs = 150;

// The item column without highlight, restored before each highlight frame.
constexpr int kColumnX = 410, kColumnY = 190, kColumnW = 390, kColumnH = 294;

Image* Slot(int slot) { return gImageSlots[slot]; }

// With no source picture, dst simply keeps what it had.
void BlitWhole(Image* dst, Image* src) {
    if (src) BlitAlpha(dst, 0, 0, src, 0, 0, src->Width(), src->Height());
}

}  // namespace

// All four tables are indexed by hoverItem - 1, so their rows must stay in the same order as the
// items in the picture, which lie 40 pixels apart.
SystemMenuScreen::SystemMenuScreen()
    : itemRects{{718, 208, 777, 226}, {692, 247, 777, 264}, {733, 287, 777, 302},
                {731, 329, 777, 344}, {742, 368, 777, 383}, {727, 408, 777, 423}},
      markX{700, 674, 714, 714, 724, 710},
      markY{194, 230, 270, 312, 350, 390},
      markSheet{{242, 0, 98, 46}, {242, 46, 120, 52}, {242, 98, 80, 50},
                {242, 148, 80, 48}, {242, 196, 70, 48}, {242, 244, 84, 50}} {}

SystemMenuScreen::~SystemMenuScreen() {}

// The menu is still once no item's highlight is coming in; the exit panels
// over it take input in their menu and question.
ScreenWait SystemMenuScreen::Wait() const {
    // While a highlight is coming in (highlightState 1) each frame looks different, so the screen
    // reports itself busy although it takes input.
    if (state == kMenuState) {
        return ScreenWait::Input(highlightState != 1 ? ScreenStillness::UntilInput() : ScreenStillness::Busy());
    }
    if (screen::ExitFlowTakesInput(kExitStates, state)) return ScreenWait::Input();
    return ScreenWait::None();
}

bool SystemMenuScreen::Update(platform::Window* hwnd) {
    switch (state) {
        case 0: return Build(hwnd);
        case 1: return FadeIn();
        case 2: return TextStrip();
        case 3: return Cascade();
        case 4: return Menu(hwnd);
        case 5: return FadeBack();
        case 6: return Leave();
        case kWarpState:
            // State 30 holds until the warp is over, then nextState, kept since the warp began,
            // says where to go on.
            if (screen::StepCursorWarp(hwnd, warp, stepStartTime, kWarpMs)) state = nextState;
            return true;
        default: break;
    }
    // A choice left from an earlier opening of the panels must not show when they are built again.
    if (state == kExitStates.build) dialog.hoverItem = dialog.previousHoverItem = 0;
    switch (dialog.Step(hwnd, kExitStates, state, stepStartTime, nextState, warp, "system\\EXIT_P.bmp")) {
        case screen::ExitFlowEnd::Cancelled:
            // Back to the menu's own picture; the menu takes input again without rebuilding.
            screen::ShowWhole(Slot(screen::kExitBackdropSlot));
            screen::FreeSlots(30, 34);
            state = kMenuState;
            break;
        case screen::ExitFlowEnd::BackToStart: screen::LeaveTo(GameMode::Title); break;  // also in a replay
        case screen::ExitFlowEnd::Quit: return true;
        case screen::ExitFlowEnd::None: break;
    }
    return true;
}

bool SystemMenuScreen::Build(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
    // Both copies of the back surface, this one and slot 23, are taken before the menu is shown.
    // The base goes over this one only, which gives FadeIn its two ends: the plain game and the
    // game with the menu base.
    Image* menu = screen::CopyBackSurfaceToSlot(kMenuSlot, hwnd);
    Image* base = screen::LoadSlot(kBaseSlot, "system\\sys_m_base.bmp", hwnd);
    screen::LoadSlot(kStripSlot, "system\\sys_m_moji.bmp", hwnd);
    screen::CopyBackSurfaceToSlot(kGameSlot, hwnd);
    screen::LoadSlot(kItemsSlot, "system\\sys_m_p02.bmp", hwnd);
    BlitWhole(menu, base);
    highlightState = 0;
    highlightStartTime = 0;
    if (gInputState) gInputState->cancel = 0;  // the right click that opened the menu is used up
    state = 1;
    stepStartTime = screen::Now();
    return true;
}

bool SystemMenuScreen::FadeIn() {
    if (screen::CrossfadeStep(Slot(kGameSlot), Slot(kMenuSlot), stepStartTime, 300).finished) {
        state = 2;
        // TextStrip measures from here; without the new start time it would count the fade as its
        // own elapsed time and jump ahead.
        stepStartTime = screen::Now();
    }
    return true;
}

bool SystemMenuScreen::TextStrip() {
    const int p = static_cast<int>(screen::Scaled(screen::Elapsed(stepStartTime), 254, 200));
    Image* menu = Slot(kMenuSlot);
    Image* strip = Slot(kStripSlot);
    // Holding skip ends the slide at once. Either way the strip is blitted into slot 20, so later
    // restores from that slot keep it on screen.
    if (p >= 254 || screen::SkipHeld()) {
        BlitAlpha(menu, 0, 0, strip, 0, 0, 140, 600);
        screen::ShowWhole(menu);
        state = 3;
        itemStarted[0] = 1;
        itemStartTime[0] = screen::Now();
        return true;
    }
    screen::RestoreArea(menu, 0, 0, 134, 600);
    screen::RestoreArea(menu, 524, 330, 276, 270);
    // c is the width already visible. The right-hand c columns of the 140-pixel strip are drawn at
    // the left edge of the screen, so it slides in from there: at p = 127, c is 66 and source
    // columns 74 to 139 appear at x 0 to 65.
    const int c = p * 67 / 128;
    screen::DrawCell(strip, 140 - c, 0, c, 600, 0, 0, screen::EaseInOpacity(p));
    return true;
}

bool SystemMenuScreen::Cascade() {
    Image* menu = Slot(kMenuSlot);
    Image* items = Slot(kItemsSlot);
    // Skipping goes straight to the settled picture below. Without it, the frame in which the last
    // item becomes opaque falls through to the same place.
    if (!(itemAlpha[5] >= 255 || screen::SkipHeld())) {
        screen::ShowWhole(menu);
        for (int i = 0; i < 6; ++i) {
            if (itemStarted[i]) {
                // Opacity over 100 ms; the slide takes the unclamped value, so
                // it reaches its 200 px a little after the opacity reaches 255.
                const int64_t raw = int64_t{screen::Elapsed(itemStartTime[i])} * 255 / 100;
                itemAlpha[i] = static_cast<uint16_t>(raw < 255 ? raw : 255);
                const int64_t offset = raw * 200 / 256;
                itemOffset[i] = static_cast<int32_t>(offset < 200 ? offset : 200);
            }
            // The next item follows once this one has slid 128 of its 200 px.
            if (i < 5 && !itemStarted[i + 1] && itemStarted[i] && itemOffset[i] >= 128) {
                itemStarted[i + 1] = 1;
                itemStartTime[i + 1] = screen::Now();
            }
            if (!itemStarted[i]) continue;
            const int y = 190 + 40 * i;
            // The label moves left from 712 to 690 as it fades in, for example to 701 at an
            // opacity of 128. The underline travels from 610 to 410, where the blit below puts it
            // for good.
            if (itemAlpha[i] >= 255) screen::DrawCell(items, 155, 40 * i, 87, 40, 690, y);
            else screen::DrawCell(items, 155, 40 * i, 87, 40, 712 - itemAlpha[i] * 22 / 256, y, itemAlpha[i]);
            screen::DrawCell(items, 0, 294, 390, 3, 610 - itemOffset[i], 225 + 40 * i, itemAlpha[i]);
        }
        if (itemAlpha[5] < 255) return true;
    }
    // The finished column goes into slot 20, because Menu erases highlights by restoring from that
    // slot. The second blit takes all six labels at once, 6 rows of 40 pixels.
    for (int i = 0; i < 6; ++i) BlitAlpha(menu, 410, 225 + 40 * i, items, 0, 294, 390, 3);
    BlitAlpha(menu, 690, 190, items, 155, 0, 87, 240);
    screen::ShowWhole(menu);
    // A right click made during the cascade would otherwise close the menu in its first frame.
    if (gInputState) gInputState->cancel = 0;
    hoverItem = previousHoverItem = 0;
    // The target (747, 217) lies inside the first item's rectangle, so the pointer arrives on item
    // 1.
    state = screen::StartCursorWarp(747, 217, kMenuState, kWarpState, warp, nextState, stepStartTime);
    return true;
}

bool SystemMenuScreen::Menu(platform::Window* hwnd) {
    Image* menu = Slot(kMenuSlot);
    Image* items = Slot(kItemsSlot);
    screen::UpdateHover(hoverItem, previousHoverItem, itemRects, 6);
    // Up and Down cycle items 1 to 5; item 6 is reached only with the pointer
    // (from it, Down goes to item 1 and Up to item 5).
    if (screen::MenuKeys(hoverItem, 5)) {
        const Rect32& r = itemRects[hoverItem - 1];
        // The pointer follows the keys, otherwise the next hover test would still find it at its
        // old place. The point is inside the item: for item 1 it is (757, 219).
        WarpCursor(hwnd, r.right - 20, r.top + 11);
    }
    if (hoverItem != previousHoverItem) {
        // The old highlight is wiped even when no new item is hovered, since nothing below draws
        // in that case.
        screen::RestoreArea(menu, kColumnX, kColumnY, kColumnW, kColumnH);
        highlightState = hoverItem != 0 ? 1 : 0;
        if (hoverItem != 0) highlightStartTime = screen::Now();
    }
    if (hoverItem >= 1 && hoverItem <= 6) {
        const int i = hoverItem - 1;
        const int16_t* mark = markSheet[i];
        if (highlightState == 1) {
            const uint32_t elapsed = screen::Elapsed(highlightStartTime);
            const int t = static_cast<int>(screen::Scaled(elapsed, 12, 150));
            const int a = static_cast<int>(screen::Scaled(elapsed, 254, 150));
            if (t >= 12) {
                highlightState = 2;  // its last step is drawn below, in this frame
            } else {
                screen::RestoreArea(menu, kColumnX, kColumnY, kColumnW, kColumnH);
                // The label comes in from 12 pixels to the right, at 486 when t is 6, and settles
                // at 480, where the second phase draws it fully opaque.
                screen::DrawCell(items, 0, 40 * i, 155, 40, 492 - t, 190 + 40 * i, a);
                screen::DrawCell(items, mark[0], mark[1], mark[2], mark[3], markX[i], markY[i], a);
            }
        }
        if (highlightState == 2) {
            screen::RestoreArea(menu, kColumnX, kColumnY, kColumnW, kColumnH);
            screen::DrawCell(items, 0, 40 * i, 155, 40, 480, 190 + 40 * i);
            screen::DrawCell(items, mark[0], mark[1], mark[2], mark[3], markX[i], markY[i]);
        }
    }
    // TakeClick is only called with an item under the pointer; a click elsewhere goes on to the
    // cancel test.
    if (hoverItem != 0 && screen::TakeClick()) {
        screen::PlayInterfaceSound("se\\sys_010.ogg");
        stepStartTime = screen::Now();
        if (hoverItem == 6) {
            // Clearing hoverItem makes item 6 leave the same way as a cancel: fade back, then the
            // return mode. Items 1 to 5 skip the fade and keep their number for Leave.
            hoverItem = 0;
            state = 5;
        } else {
            state = 6;
        }
    } else if (screen::TakeCancel()) {
        stepStartTime = screen::Now();
        hoverItem = 0;
        state = 5;
    }
    return true;
}

bool SystemMenuScreen::FadeBack() {
    if (screen::CrossfadeStep(Slot(kMenuSlot), gScreenSnapshot, stepStartTime, 500).finished) state = 6;
    return true;
}

bool SystemMenuScreen::Leave() {
    // Tested before the slots are freed, because the menu goes on with its pictures if the exit
    // panels are cancelled.
    if (hoverItem == 5) {
        state = kExitStates.build;  // the exit panels open over the menu
        return true;
    }
    screen::FreeSlots(20, 24);
    // In item order: item 1 takes the first entry, item 4 the last.
    const GameMode next[] = {GameMode::Settings, GameMode::Backlog, GameMode::Load, GameMode::Save};
    if (hoverItem >= 1 && hoverItem <= 4) {
        if (gSceneEngine) gSceneEngine->openedFromGame = 1;
        screen::LeaveTo(next[hoverItem - 1]);
    } else {
        screen::LeaveToReturnMode();
    }
    return true;
}
