// Investigation by hot spots: one of ten scenes examined with the screen's
// own cursor picture. A mask laid over the background gives the spot under
// the cursor in the blue byte of its pixel; a click on a spot runs its
// script. Four scenes open a close-up view from spot 1 once it has been
// visited. The investigation side menu slides in at the lower right, and a
// right click opens the system menu.
//
// Image slots: 0 the screen when the investigation opens (the fade's
// start), 1 the background with the closed side-menu strip, 2 the mask,
// 3 the cursor pictures, 5 the background without the strip, 6 the side
// menu. None of them is freed: the script's pictures replace them.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/DrawnPictures.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "investigation/InvestigationSideMenu.h"
#include "investigation/InvestigationStillness.h"
#include "investigation/InvestigationTables.h"
#include "investigation/SearchCursor.h"
#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "script/message/MessageInternal.h"
#include "script/SceneEngine.h"
#include "script/save/SceneCompanion.h"

using namespace investigation;

namespace {

constexpr int kOpeningSlot = 0;
constexpr int kBackgroundSlot = 1;
constexpr int kMaskSlot = 2;
constexpr int kCursorSlot = 3;
constexpr int kCleanSlot = 5;
constexpr int kMenuSlot = 6;

// A save made during a search loads by running the script to the search
// again, whose set-up makes the background, the mask, the cursor, the clean
// copy and the menu anew and copies what the load shows into the opening slot
// for its fade in; the fade is over when the search waits, and the opening
// slot takes the clean copy before the search shows it again.
[[maybe_unused]] const bool kOwnPicturesDeclared = DeclareScreenOwnPictures(
    GameMode::Search, {static_cast<uint16_t>(1u << kOpeningSlot | 1u << kBackgroundSlot | 1u << kMaskSlot |
                                             1u << kCursorSlot | 1u << kCleanSlot | 1u << kMenuSlot),
                       false});

constexpr uint32_t kFadeMs = 300;

// Cursor picture cells, 55 x 51 in a row.
constexpr int kCursorW = 55;
constexpr int kCursorH = 51;
constexpr int kCellNoSpot = 0;
constexpr int kCellSpot = 55;
constexpr int kCellOutsideFrame = 110;
constexpr int kCellCloseUp = 165;

Image* Slot(int slot) { return gImageSlots[slot]; }
Image* Back() { return screen::BackSurface(); }

void DrawCursorCell(int cell, int x, int y) {
    BlitAlpha(Back(), x, y, Slot(kCursorSlot), cell, 0, kCursorW, kCursorH);
}

// The last investigating frame drawn on the back surface.
DrawnPictures gDrawnFrame;

// An investigating frame: the background (with the side menu's strip) and,
// unless cell is kNoCell, that cursor cell at (x, y). While the pointer
// rests the frame is the last one again, from the same pictures: it is left
// as it stands.
constexpr int kNoCell = -1;
void ShowFrame(int cell, int x, int y) {
    Image* back = Back();
    Image* background = Slot(kBackgroundSlot);
    Image* cursor = Slot(kCursorSlot);
    if (cell == kNoCell) x = y = 0;
    if (gDrawnFrame.Unchanged({back, background, cursor}, {cell, x, y})) return;
    screen::ShowWhole(background);
    if (cell != kNoCell) DrawCursorCell(cell, x, y);
    gDrawnFrame.Note({back, background, cursor}, {cell, x, y});
}

// The spot under (x, y): the mask pixel's blue byte, 0 where the mask has no
// pixel, and 0 for a value that is not one of the scene's spots.
uint8_t SpotAt(int scene, int x, int y) {
    Image* mask = Slot(kMaskSlot);
    const uint8_t* p = mask ? mask->ReadPixelAddress(x, y) : nullptr;
    if (!p) return 0;
    return SearchScriptFor(scene, p[0]) ? p[0] : 0;
}

// Spot 1 of scenes 0, 3 and 8 after one visit, and of scene 4 after two,
// opens the close-up.
bool OpensCloseUp(const SceneEngine& e, int spot) {
    if (spot != 1) return false;
    const int scene = e.searchScene;
    if (scene == 0 || scene == 3 || scene == 8) return e.searchVisits[0] >= 1;
    if (scene == 4) return e.searchVisits[0] >= 2;
    return false;
}

// Whether a spot of the normal view runs its script: scene 3 runs only
// spots 1 to 3 there, scene 4 only spots 1 and 2.
bool RunsInNormalView(int scene, int spot) {
    if (scene == 3) return spot <= 3;
    if (scene == 4) return spot <= 2;
    return true;
}

// Set by the frame: it was a frame of the investigating step that changed
// nothing the next frame draws from.
bool gSearchSettled = false;

void LeaveCloseUp(SceneEngine& e) {
    e.stepStartTime = screen::Now();
    e.modeStep = 0;
    e.searchCloseUp = 0;
    e.searchHotSpot = 0;
}

}  // namespace

void SceneEngine::RunSearch() {
    if (!gSceneManager) return;
    const uint32_t now = screen::Now();
    const SearchSceneInfo* scene = SearchScene(searchScene);
    gSearchSettled = false;

    switch (modeStep) {
        case 0: {
            // A scene outside the table has nothing to investigate: the
            // story goes on at once.
            if (!scene) {
                searchCloseUp = 0;
                searchHotSpot = 0;
                ReleaseSearchCursor();
                gSceneManager->mode = GameMode::RunScript;
                return;
            }
            gDrawnFrame.Forget();
            screen::CopyBackSurfaceToSlot(kOpeningSlot, hwnd);
            // A close-up flag left on a scene without a close-up shows the
            // normal view.
            if (searchCloseUp && !scene->closeUp) searchCloseUp = 0;
            const char* name = searchCloseUp ? scene->closeUp : scene->normalView;
            char path[64];
            std::snprintf(path, sizeof path, "bmp\\%s", name);
            screen::LoadSlot(kBackgroundSlot, path, hwnd);
            char* layer = gSceneManager->layerNames[1];
            std::memset(layer, 0, sizeof gSceneManager->layerNames[1]);
            std::snprintf(layer, sizeof gSceneManager->layerNames[1], "%s", name);
            std::snprintf(path, sizeof path, "bmp\\%.5s_m.bmp", name);
            screen::LoadSlot(kMaskSlot, path, hwnd);
            if (searchCloseUp && scene->galleryFlag >= 0) gSystemData.cgSeenFlags[scene->galleryFlag] = 1;

            screen::LoadSlot(kCursorSlot, "system\\search_p.bmp", hwnd);
            Image* clean = screen::CreateSlot(kCleanSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
            Blit(clean, 0, 0, Slot(kBackgroundSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            screen::LoadSlot(kMenuSlot, "system\\map_win.bmp", hwnd);
            BlitAlpha(Slot(kBackgroundSlot), 785, 459, Slot(kMenuSlot), 0, 0, 15, 141);
            investigation::SetUpSideMenu(*this);
            stepStartTime = now;
            modeStep = 1;
            return;
        }
        case 1: {
            const screen::StepFrame f =
                screen::CrossfadeStep(Slot(kOpeningSlot), Slot(kBackgroundSlot), stepStartTime, kFadeMs,
                                      screen::kEndOnSkip | screen::kEndOnClick | screen::kEndOnSkipMode);
            fadeLevel = static_cast<int16_t>(f.level);
            if (!f.finished) return;
            fadeLevel = 255;
            ClearMessageInput(true, false, true);
            stepStartTime = now;
            modeStep = 2;
            return;
        }
        case 2: break;
        case 3: {
            const uint8_t spot = searchHotSpot;
            messageWindowShown = 0;
            Blit(Slot(kOpeningSlot), 0, 0, Slot(kCleanSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            screen::ShowWhole(Slot(kCleanSlot));
            modeStep = 0;
            ClearMessageInput(true, true, true);
            const char* script = SearchScriptFor(searchScene, spot);
            ReleaseSearchCursor();
            gSceneManager->mode = GameMode::RunScript;
            if (script) {
                searchVisits[spot - 1] = static_cast<uint8_t>(searchVisits[spot - 1] + 1);
                LoadScript(script);
            }
            return;
        }
        default:
            modeStep = 0;
            ReleaseSearchCursor();
            gSceneManager->mode = GameMode::RunScript;
            return;
    }

    // Step 2: investigating. While the side menu slides out, a press waits for it.
    if (!gInputState || !scene) return;
    // The cursor's cell shows the spot found in the frame before: a frame
    // that found another spot is followed by one that draws its cell.
    const investigation::SettledGuard settled(gSearchSettled, [this] {
        return std::array<int, 6>{modeStep, searchHotSpot, searchCloseUp, sideMenuState, sideMenuHover, buttonPhase};
    });
    InputState& in = *gInputState;
    investigation::SideMenuHover(*this);
    investigation::SideMenuPanel(*this);
    if (investigation::SideMenuItemClick(*this)) {
        ReleaseSearchCursor();
        return;
    }
    if (sideMenuState != 0) {
        ShowArrowCursor();
        return;
    }
    ShowSearchCursor();
    const int x = in.x;
    const int y = in.y;

    if (searchCloseUp) {
        if (x > 80 && x < 720 && y > 86 && y < 568) {
            ShowFrame(searchHotSpot ? kCellSpot : kCellNoSpot, x, y - kCursorH);
            searchHotSpot = SpotAt(searchScene, x, y);
            if (searchHotSpot && in.click) {
                in.click = 0;
                modeStep = 3;
            }
        } else {
            ShowFrame(kCellOutsideFrame, x, y - kCursorH);
            searchHotSpot = 0;
            if (in.click) {
                LeaveCloseUp(*this);
                in.click = 0;
            }
        }
        if (in.cancel) {
            LeaveCloseUp(*this);
            in.cancel = 0;
        }
        return;
    }

    if (x > 0 && x < 800 && y > 60 && y < 600) {
        if (OpensCloseUp(*this, searchHotSpot)) ShowFrame(kCellCloseUp, x, y - 18);
        else ShowFrame(searchHotSpot ? kCellSpot : kCellNoSpot, x, y - kCursorH);
        searchHotSpot = SpotAt(searchScene, x, y);
    } else {
        ShowFrame(kNoCell, 0, 0);
        searchHotSpot = 0;
    }

    if (searchHotSpot && in.click && RunsInNormalView(searchScene, searchHotSpot)) {
        in.click = 0;
        if (OpensCloseUp(*this, searchHotSpot)) {
            searchCloseUp = 1;
            modeStep = 0;
            searchHotSpot = 0;
        } else {
            modeStep = 3;
        }
        return;
    }

    // A right click opens the system menu, which fades back to slot 1.
    if (investigation::SideMenuRightClick(*this, false)) ReleaseSearchCursor();
}

ScreenWait investigation::SearchWait(const SceneEngine& e) {
    if (e.modeStep != 2 || e.sideMenuState == 1) return ScreenWait::None();
    if (!gSearchSettled) return ScreenWait::Input();
    return ScreenWait::Input(SideMenuStillness(e));
}
