#include "investigation/InvestigationSideMenu.h"

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "screens/ScreenConventions.h"
#include "script/message/MessageSound.h"
#include "script/SceneEngine.h"

namespace investigation {

namespace {

constexpr int kHostScreenSlot = 1;

// Leaves the host for an overlay screen: the message voice and the script's
// first sound channel stop, the screen to fade back to is the host's own
// picture without hover marks (slot 1), and the host keeps its step for the
// return. That picture shows the menu closed, so the menu is closed too: the
// host comes back with the pointer on an item to a strip, not to an open
// menu that no one can see.
void LeaveFor(SceneEngine& e, GameMode mode, bool withThumbnail) {
    e.sideMenuState = 0;
    e.sideMenuHover = 0;
    e.sideMenuPrevHover = 0;
    StopAndDeleteVoice(0);
    StopAndDeleteSe(1);
    if (withThumbnail) screen::CopyBackSurfaceToSlot(kSceneSlot, e.hwnd);
    delete gScreenSnapshot;
    gScreenSnapshot = new Image();
    gScreenSnapshot->Create(e.hwnd, screen::kScreenWidth, screen::kScreenHeight, 24);
    Blit(gScreenSnapshot, 0, 0, gImageSlots[kHostScreenSlot], 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    gSceneManager->returnMode = gSceneManager->mode;
    gInputState->cancel = 0;
    e.openedFromGame = 1;
    delete[] e.speakerName;
    e.speakerName = nullptr;
    gSceneManager->mode = mode;
}

}  // namespace

void SetUpSideMenu(SceneEngine& e) { e.SetSideMenuTables(); }

void SideMenuHover(SceneEngine& e) {
    e.sideMenuPrevHover = e.sideMenuHover;
    e.UpdateSideMenuHover();
}

void SideMenuPanel(SceneEngine& e) { e.RunSideMenuPanel(); }

bool SideMenuItemClick(SceneEngine& e) {
    if (!gInputState || !gSceneManager) return false;
    if (e.sideMenuState != 2 || e.sideMenuHover < 2 || !gInputState->click) return false;
    if (e.sideMenuHover == 2 || e.sideMenuHover == 3) {
        e.StartSideMenuMarker(platform::TimeGetTime());
        return false;
    }
    static constexpr GameMode kScreens[4] = {GameMode::Save, GameMode::Load, GameMode::Settings, GameMode::ExitMenu};
    const int item = e.sideMenuHover - 4;
    if (item < 0 || item >= 4) return false;
    LeaveFor(e, kScreens[item], true);
    gInputState->click = 0;
    screen::PlayInterfaceSound(screen::kSoundChoose);
    return true;
}

ScreenStillness SideMenuStillness(const SceneEngine& e) {
    if (e.sideMenuState == 1) return ScreenStillness::Busy();
    if (e.sideMenuState == 2 && e.buttonPhase == 3)
        return ScreenStillness::UntilTime(e.buttonTime + kSideMenuMarkerFrameMs + 1);
    return ScreenStillness::UntilInput();
}

bool SideMenuRightClick(SceneEngine& e, bool withThumbnail) {
    if (!gInputState || !gSceneManager) return false;
    if (e.sideMenuState != 0 || !gInputState->cancel) return false;
    LeaveFor(e, GameMode::SystemMenu, withThumbnail);
    return true;
}

}  // namespace investigation
