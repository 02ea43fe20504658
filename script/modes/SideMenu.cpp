// The side menu: the first six window buttons at the right edge of a screen
// that hides the message window. Closed it is a 15-pixel strip; touched, it
// slides out to an 80-pixel panel with skip, auto, save, load, settings and
// the exit menu. Every redraw of its area starts from image slot 5, the
// owning screen without the menu; the panel is image slot 6.

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageInternal.h"
#include "script/message/MessageSound.h"
#include "script/SceneEngine.h"

#include <cstdint>

namespace {

constexpr int kMenuCopySlot = 5;
constexpr int kPanelSlot = 6;

// The strip, then the six items (left, top, right, bottom; right and bottom exclusive).
constexpr Rect32 kHotRects[kSideMenuItemCount] = {
    {785, 459, 799, 599}, {740, 464, 779, 480}, {737, 489, 783, 504}, {737, 512, 782, 526},
    {737, 534, 782, 549}, {740, 556, 792, 572}, {740, 578, 778, 595},
};
// Where the highlight of each item goes (entry 0, the strip, has none).
constexpr int kItemLeft = 730;
constexpr int kItemTops[kSideMenuItemCount] = {0, 458, 482, 504, 528, 550, 570};

constexpr int kPanelX = 720;
constexpr int kPanelY = 459;
constexpr int kPanelWidth = 80;
constexpr int kPanelHeight = 141;
constexpr int kStripX = 785;
constexpr int kStripWidth = 15;
// The panel grows by 76 pixels per 300 ms and snaps open past 65.
constexpr uint32_t kSlidePixels = 76;
constexpr uint32_t kSlideMs = 300;
constexpr uint32_t kSlideOpenAbove = 65;

constexpr CellRect kMarkerCell{0, 30, 32, 32};

Image* Back() { return gImageSlots[kBackSurfaceSlot]; }
Image* Panel() { return gImageSlots[kPanelSlot]; }

bool Inside(const Rect32& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Copies the area back from the screen without the menu (the marker areas
// reach past the right edge, where the destination's clipping cuts them).
void RebuildArea(int x, int y, int w, int h) { Blit(Back(), x, y, gImageSlots[kMenuCopySlot], x, y, w, h); }

void DrawClosedStrip() { BlitAlpha(Back(), kStripX, kPanelY, Panel(), 0, 0, kStripWidth, kPanelHeight); }

void DrawWholePanel() {
    RebuildArea(kPanelX, kPanelY, kPanelWidth, kPanelHeight);
    BlitAlpha(Back(), kPanelX, kPanelY, Panel(), 0, 0, kPanelWidth, kPanelHeight);
}

// The skip marker's area and the top of the panel; the auto marker's area
// and its band of the panel.
void RedrawSkipArea() {
    RebuildArea(715, 443, 98, 51);
    BlitAlpha(Back(), kPanelX, kPanelY, Panel(), 0, 0, kPanelWidth, 35);
}
void RedrawAutoArea() {
    RebuildArea(715, 467, 98, 60);
    BlitAlpha(Back(), kPanelX, 467, Panel(), 0, 8, kPanelWidth, 60);
}

}  // namespace

void SceneEngine::SetUpSideMenu() {
    SetSideMenuTables();
    DrawClosedStrip();
}

void SceneEngine::SetSideMenuTables() {
    for (int i = 0; i < kSideMenuItemCount; ++i) {
        sideMenuHotRects[i] = kHotRects[i];
        sideMenuItemPos[i] = i == 0 ? Rect32{} : Rect32{kItemLeft, kItemTops[i], kItemLeft + 68, kItemTops[i] + 30};
    }
    sideMenuState = 0;
    sideMenuHover = 0;
    sideMenuPrevHover = 0;
}

void SceneEngine::UpdateSideMenuHover() {
    if (!gInputState) return;
    uint8_t hover = 0;
    for (int i = 0; i < kSideMenuItemCount; ++i) {
        if (!Inside(sideMenuHotRects[i], gInputState->x, gInputState->y)) continue;
        // The first rectangle that holds the cursor decides.
        if (i == 0) hover = sideMenuState == 0 ? 1 : 0;
        else hover = sideMenuState == 2 ? static_cast<uint8_t>(i + 1) : 0;
        break;
    }
    // While a skip or auto marker runs no item can be chosen.
    if (buttonPhase != 0 && hover >= 2) hover = 0;
    sideMenuHover = hover;
}

void SceneEngine::RunSideMenuPanel() {
    if (!gInputState) return;
    const uint32_t now = platform::TimeGetTime();
    const int x = gInputState->x;
    const int y = gInputState->y;

    // Leaving the panel closes it at once.
    if (sideMenuState == 2) {
        const bool inside = x >= 721 && x <= 799 && y >= 460 && y <= 599;
        if (!inside) {
            RebuildArea(kPanelX, kPanelY, kPanelWidth, kPanelHeight);
            DrawClosedStrip();
            sideMenuState = 0;
        } else if (buttonPhase == 3) {
            DrawSideMenuPopup();
            CloseSideMenuPopup();
        }
    }

    if (sideMenuHover != sideMenuPrevHover) {
        if (sideMenuState == 2) DrawWholePanel();
        if (sideMenuHover == 1) {
            sideMenuState = 1;
            stepStartTime = now;
        } else if (sideMenuHover >= 2 && sideMenuState == 2 && sideMenuHover - 1 <= kWindowButtonCount) {
            const CellRect& cell = gWindowPartCells[sideMenuHover - 1];
            const Rect32& at = sideMenuItemPos[sideMenuHover - 1];
            BlitAlpha(Back(), at.left, at.top, gWindowPartsImage, cell.x, cell.y, cell.width, cell.height);
        }
    }

    if (sideMenuState == 1) {
        stepElapsedScratch = now - stepStartTime;
        const uint64_t r = uint64_t{stepElapsedScratch} * kSlidePixels / kSlideMs;
        if (r > kSlideOpenAbove) {
            DrawWholePanel();
            sideMenuState = 2;
        } else {
            const int width = static_cast<int>(r) + kStripWidth;
            RebuildArea(kPanelX, kPanelY, kPanelWidth, kPanelHeight);
            BlitAlpha(Back(), kStripX - static_cast<int>(r), kPanelY, Panel(), 0, 0, width, kPanelHeight);
        }
    }
}

void SceneEngine::StartSideMenuMarker(uint32_t now) {
    buttonPhase = 3;
    buttonTime = now;
    if (sideMenuHover == 2) skipMode = 1;
    else autoMode = 1;
    cursorFrame = 0;
    buttonIndex = sideMenuHover == 2 ? 1 : 2;
    buttonPressed = 1;
    if (gInputState) gInputState->click = 0;
}

void SceneEngine::RunSideMenu() {
    if (!gInputState || !gSceneManager) return;
    RunSideMenuPanel();
    const uint32_t now = platform::TimeGetTime();
    if (sideMenuState != 2 || sideMenuHover < 2 || !gInputState->click) return;
    switch (sideMenuHover) {
    case 2:
    case 3: StartSideMenuMarker(now); break;
    default: {
        static constexpr GameMode kScreens[4] = {GameMode::Save, GameMode::Load, GameMode::Settings,
                                                 GameMode::ExitMenu};
        StopAndDeleteVoice(0);
        StopAndDeleteSe(1);
        TakeBackSurfaceSnapshot();
        gSceneManager->returnMode = gSceneManager->mode;
        gInputState->cancel = 0;
        openedFromGame = 1;
        delete[] speakerName;
        speakerName = nullptr;
        // The same click as the window buttons, which play it whatever the
        // sound-effect switch says.
        PlayInterfaceClick();
        gSceneManager->mode = kScreens[sideMenuHover - 4];
        break;
    }
    }
}

bool SceneEngine::DrawSideMenuPopup() {
    if (buttonPhase != 3 || (buttonIndex != 1 && buttonIndex != 2)) return true;
    const bool skip = buttonIndex == 1;
    const uint32_t now = platform::TimeGetTime();
    const int last = skip ? kCursorPathFrames - 1 : 33;
    if (now - buttonTime > kSideMenuMarkerFrameMs) {
        buttonTime = now;
        cursorFrame = static_cast<uint8_t>(cursorFrame + 1);
    }
    if (cursorFrame > last) cursorFrame = 0;
    const int f = cursorFrame;
    const CellRect& c = kMarkerCell;
    if (skip) {
        RedrawSkipArea();
        AddAlphaCell(Back(), cursorPathX[f] + 221, cursorPathY[f] + 13, gWindowPartsImage, c.x, c.y, c.width,
                     c.height, cursorPathAlpha[f]);
    } else {
        RedrawAutoArea();
        AddAlphaCell(Back(), f + 717, bounceY[f], gWindowPartsImage, c.x, c.y, c.width, c.height, bounceAlpha[f]);
    }
    return true;
}

bool SceneEngine::CloseSideMenuPopup() {
    StopSkipOrAutoOnInput(*this, [](SceneEngine&, bool skip) { skip ? RedrawSkipArea() : RedrawAutoArea(); });
    return true;
}
