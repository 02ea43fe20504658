// Map movement: the town map with the destinations open in the current
// period. Pointing at a name opens a pop-up with its caption band and a
// picture of the place; a click makes the name glow, fades to black and
// runs the destination's script. The investigation side menu rides along.
//
// Image slots: 0 the screen before the map (then black), 1 the map as
// shown, 2 the caption bar and bands, 3 the names, 4 the destination
// pictures, 5 the bare map (the side menu's restore source, then the final
// picture), 6 the side menu.

#include <array>
#include <cstdint>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/Trig.h"
#include "investigation/InvestigationSideMenu.h"
#include "investigation/InvestigationStillness.h"
#include "investigation/InvestigationTables.h"
#include "screens/ScreenConventions.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageInternal.h"
#include "script/SceneEngine.h"
#include "script/save/SceneCompanion.h"

using namespace investigation;

namespace {

constexpr int kBeforeSlot = 0;
constexpr int kMapSlot = 1;
constexpr int kCaptionSlot = 2;
constexpr int kNameSlot = 3;
constexpr int kPictureSlot = 4;
constexpr int kBareMapSlot = 5;
constexpr int kMenuSlot = 6;

// A save made at the map loads by running the script to the map again, whose
// set-up makes slots 1 to 6 anew and copies what the load shows into slot 0
// for its fade in; the fade is over when the map waits, and slot 0 is filled
// black before the map reads it again, so what it held at the save never
// shows after the load.
[[maybe_unused]] const bool kOwnPicturesDeclared = DeclareScreenOwnPictures(GameMode::MapMove, {0x7F, false});

constexpr int kNameHeight = 28;
constexpr uint32_t kFadeMs = 500;
constexpr uint32_t kPopupMs = 300;
constexpr uint32_t kGlowMs = 500;

// The pop-up: the caption area with its bar and band, and the picture area.
constexpr int kCaptionX = 343;
constexpr int kCaptionY = 518;
constexpr int kCaptionW = 256;
constexpr int kCaptionH = 48;
constexpr int kBarSourceY = 480;
constexpr int kBarH = 22;
constexpr int kBandHalf = 24;
constexpr int kLowerBandY = 541;
constexpr int kPictureX = 41;
constexpr int kPictureY = 442;
constexpr int kPictureW = 300;
constexpr int kPictureH = 151;
constexpr Rect32 kPopupClearArea{41, 418, 341, 593};  // 300 x 175

constexpr int kStripX = 785;
constexpr int kStripY = 459;

Image* Slot(int slot) { return gImageSlots[slot]; }
Image* Back() { return screen::BackSurface(); }

void Restore(int x, int y, int w, int h) { Blit(Back(), x, y, Slot(kMapSlot), x, y, w, h); }

int NameWidth(int id) { return MapDestinationBoxTable[id].Width(); }

// The name cells of a destination: normal, visited, highlighted.
enum class NameCell { Normal = 0, Visited = 1, Highlighted = 2 };
int NameCellX(int id, NameCell cell) { return static_cast<int>(cell) * NameWidth(id); }

void DrawName(Image* target, int id, NameCell cell) {
    const Rect32& box = MapDestinationBoxTable[id];
    BlitAlpha(target, box.left, box.top, Slot(kNameSlot), NameCellX(id, cell), kNameHeight * id, NameWidth(id),
              kNameHeight);
}

// The destination id under list position hover (1-based), or -1.
int HoverId(const SceneEngine& e, int hover) { return hover >= 1 ? MapDestinationAt(e.mapPeriod, hover - 1) : -1; }

int PictureSourceX(int id) { return kPictureW * (id % 2); }
int PictureSourceY(int id) { return kPictureH * (id / 2); }

// Is there anything left to choose in the period?
bool AnyDestinationOpen(const SceneEngine& e) {
    const int count = MapDestinationCount(e.mapPeriod);
    for (int k = 0; k < count && k < kMapDestinationCount; ++k)
        if (e.mapKeepVisited == 0 || e.mapVisited[k] != 1) return true;
    return false;
}

// Set by the frame: it was a frame of the choosing step that changed nothing
// the next frame draws from.
bool gMapSettled = false;

void BackToScript(SceneEngine& e) {
    e.modeStep = 0;
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
}

bool SkipInput(const SceneEngine& e) {
    return (gInputState && (gInputState->ctrlHeld || gInputState->click)) || e.skipEffects || e.skipMode;
}

// The full pop-up of a destination into the target: bar, both band halves
// and the picture.
void DrawFullPopup(Image* target, int id, bool restore) {
    if (restore) Blit(target, kCaptionX, kCaptionY, Slot(kMapSlot), kCaptionX, kCaptionY, kCaptionW, kCaptionH);
    BlitAlpha(target, kCaptionX, kCaptionY, Slot(kCaptionSlot), 0, kBarSourceY, kCaptionW, kBarH);
    BlitAlpha(target, kCaptionX, kCaptionY, Slot(kCaptionSlot), 0, 48 * id, kCaptionW, kBandHalf);
    BlitAlpha(target, kCaptionX, kLowerBandY, Slot(kCaptionSlot), 0, 48 * id + kBandHalf, kCaptionW, kBandHalf);
}

}  // namespace

void SceneEngine::LayOutMapMove() {
    mapHover = 0;
    mapPrevHover = 0;
    sideMenuHover = 0;
    sideMenuPrevHover = 0;
    if (mapKeepVisited == 0)
        for (uint8_t& v : mapVisited) v = 0;
    for (int id = 0; id < kMapDestinationCount; ++id) {
        const Rect32& box = MapDestinationBoxTable[id];
        const int w = box.Width();
        mapDestRects[id] = box;
        mapNameCells[id] = Rect32{0, kNameHeight * id, w, kNameHeight * id + kNameHeight};
        mapInnerRects[id] = Rect32{box.left + 9, box.top + 7, box.right - 9, box.bottom - 7};
    }
    investigation::SetUpSideMenu(*this);
    const int count = MapDestinationCount(mapPeriod);
    for (int k = 0; k < count && k < kMapDestinationCount; ++k) {
        const int id = MapDestinationAt(mapPeriod, k);
        if (id >= 0) DrawName(Slot(kMapSlot), id, mapVisited[k] == 1 ? NameCell::Visited : NameCell::Normal);
    }
    mapPopupState = 0;
}

void SceneEngine::RunMapMove() {
    if (!gSceneManager) return;
    const uint32_t now = screen::Now();
    gMapSettled = false;
    switch (modeStep) {
        case 0: {
            // A period without a destination left to choose offers nothing:
            // the story goes on at once.
            if (!AnyDestinationOpen(*this)) {
                BackToScript(*this);
                return;
            }
            gSceneManager->dirtyRect = kClientRect;
            screen::CopyBackSurfaceToSlot(kBeforeSlot, hwnd);
            screen::LoadSlot(kBareMapSlot, "system\\map_move.bmp", hwnd);
            Image* map = screen::CreateSlot(kMapSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
            BlitAlpha(map, 0, 0, Slot(kBareMapSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            screen::LoadSlot(kCaptionSlot, "system\\map_move_p.bmp", hwnd);
            screen::LoadSlot(kNameSlot, "system\\map_move_p01.bmp", hwnd);
            screen::LoadSlot(kPictureSlot, mapPeriod == 17 ? "system\\map_move_p03.bmp" : "system\\map_move_p02.bmp",
                             hwnd);
            Image* bare = screen::CreateSlot(kBareMapSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
            Blit(bare, 0, 0, map, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            screen::LoadSlot(kMenuSlot, "system\\map_win.bmp", hwnd);
            BlitAlpha(map, kStripX, kStripY, Slot(kMenuSlot), 0, 0, 15, 141);
            LayOutMapMove();
            stepStartTime = now;
            modeStep = 1;
            return;
        }
        case 1:
        case 4: {
            // Fade in from the screen before, or out to black.
            const bool in = modeStep == 1;
            Image* from = Slot(in ? kBeforeSlot : kMapSlot);
            Image* to = Slot(in ? kMapSlot : kBeforeSlot);
            const screen::StepFrame f = screen::CrossfadeStep(
                from, to, stepStartTime, kFadeMs, screen::kEndOnSkip | screen::kEndOnClick | screen::kEndOnSkipMode);
            fadeLevel = static_cast<int16_t>(f.level);
            if (f.finished) {
                fadeLevel = 255;
                ClearMessageInput(true, false, true);
                stepStartTime = now;
                modeStep = in ? 2 : 5;
            }
            return;
        }
        case 2: break;
        case 3: {
            // The chosen name glows while the others fade out.
            const uint32_t t = now - stepStartTime;
            const int level = static_cast<int>(screen::Scaled(t, 254, kGlowMs));
            fadeLevel = static_cast<int16_t>(level);
            const int id = HoverId(*this, mapHover);
            if (level < 254 && !SkipInput(*this) && id >= 0) {
                const int a = static_cast<int>(screen::Scaled(t, 50, kGlowMs));
                const int h = static_cast<int>(screen::Scaled(t, 26, kGlowMs));
                const int g = static_cast<int>(LookupSin(static_cast<int>(screen::Scaled(t, 180, kGlowMs))) * 180);
                screen::ShowWhole(Slot(kBareMapSlot));
                const int count = MapDestinationCount(mapPeriod);
                for (int k = 0; k < count && k < kMapDestinationCount; ++k) {
                    const int other = MapDestinationAt(mapPeriod, k);
                    if (other < 0) continue;
                    const Rect32& box = MapDestinationBoxTable[other];
                    BlitAlphaFade(Back(), box.left, box.top, Slot(kNameSlot),
                                  NameCellX(other, mapVisited[k] == 1 ? NameCell::Visited : NameCell::Normal),
                                  kNameHeight * other, NameWidth(other), kNameHeight, 255 - level);
                }
                const Rect32& box = MapDestinationBoxTable[id];
                const int w = NameWidth(id);
                BlitAlphaFadeStretch(Back(), box.left, box.top, w, kNameHeight, Slot(kNameSlot), 0, kNameHeight * id, w,
                                     kNameHeight, level);
                AddAlphaStretchedCell(Back(), box.left - a / 2, box.top - h / 2, w + a, kNameHeight + h,
                                      Slot(kNameSlot), NameCellX(id, NameCell::Highlighted), kNameHeight * id, w,
                                      kNameHeight, g);
                BlitAlphaFade(Back(), box.left, box.top, Slot(kNameSlot), NameCellX(id, NameCell::Highlighted),
                              kNameHeight * id, w, kNameHeight, g);
                return;
            }
            fadeLevel = 254;
            // A click that cut the glow short is used up, so the fade to
            // black still runs.
            ClearMessageInput(true, false, false);
            screen::CopyBackSurfaceToSlot(kMapSlot, hwnd);
            screen::FillSlot(kBeforeSlot, 0, hwnd);
            if (mapHover >= 1 && mapHover <= kMapDestinationCount) mapVisited[mapHover - 1] = 1;
            stepStartTime = now;
            modeStep = 4;
            return;
        }
        case 5: {
            screen::FreeSlots(1, 6);
            modeStep = 0;
            ClearMessageInput(true, true, true);
            const char* script = MapScriptFor(mapPeriod, mapHover);
            gSceneManager->mode = GameMode::RunScript;
            if (script) LoadScript(script);
            return;
        }
        default: BackToScript(*this); return;
    }

    // Step 2: choosing. While the side menu slides out, a press waits for it.
    if (!gInputState) return;
    const investigation::SettledGuard settled(gMapSettled, [this] {
        return std::array<int, 6>{modeStep, mapHover, mapPopupState, sideMenuState, sideMenuHover, buttonPhase};
    });
    InputState& in = *gInputState;
    investigation::SideMenuHover(*this);

    mapPrevHover = mapHover;
    mapHover = 0;
    const int count = MapDestinationCount(mapPeriod);
    for (int k = 0; k < count && k < kMapDestinationCount; ++k) {
        const int id = MapDestinationAt(mapPeriod, k);
        if (id < 0 || !screen::PointInRect(mapInnerRects[id], in.x, in.y)) continue;
        mapHover = mapVisited[k] == 1 ? 0 : static_cast<uint8_t>(k + 1);
        break;
    }

    investigation::SideMenuPanel(*this);

    if (mapHover != mapPrevHover) {
        if (mapHover == 0) {
            Restore(kPopupClearArea.left, kPopupClearArea.top, kPopupClearArea.Width(), kPopupClearArea.Height());
            Restore(kCaptionX, kCaptionY, kCaptionW, kCaptionH);
            mapPopupState = 0;
        } else {
            mapPopupState = 1;
            stepStartTime = now;
        }
        // Some name boxes overlap: the old name's area is put back first, so
        // that the new highlight is drawn whole over it.
        const int old = HoverId(*this, mapPrevHover);
        if (old >= 0) {
            const Rect32& box = MapDestinationBoxTable[old];
            Restore(box.left, box.top, NameWidth(old), kNameHeight);
        }
        const int fresh = HoverId(*this, mapHover);
        if (fresh >= 0) DrawName(Back(), fresh, NameCell::Highlighted);
    }

    const int id = HoverId(*this, mapHover);
    if (mapPopupState == 1) {
        const uint32_t t = now - stepStartTime;
        if (static_cast<uint64_t>(t) * kBandHalf / kPopupMs >= kBandHalf) {
            mapPopupState = 2;
        } else if (id >= 0) {
            const int level = static_cast<int>(uint64_t(t) * 254 / kPopupMs);
            const int bar = static_cast<int>(LookupSin(static_cast<int>(uint64_t(t) * 90 / kPopupMs)) * 255);
            const int band = static_cast<int>(uint64_t(t) * kBandHalf / kPopupMs);
            Restore(kCaptionX, kCaptionY, kCaptionW, kCaptionH);
            BlitAlpha(Back(), kCaptionX, kCaptionY, Slot(kCaptionSlot), 0, kBarSourceY, bar + 1, kBarH);
            BlitAlphaFade(Back(), kCaptionX, 542 - band, Slot(kCaptionSlot), 0, 48 * id, kCaptionW, band, level);
            BlitAlphaFade(Back(), kCaptionX, kLowerBandY, Slot(kCaptionSlot), 0, 48 * id + 48 - band, kCaptionW, band,
                          level);
            Restore(kPictureX, kPictureY, kPictureW, kPictureH);
            BlitAlphaFadeStretch(Back(), kPictureX, kPictureY, kPictureW, kPictureH, Slot(kPictureSlot),
                                 PictureSourceX(id) + kBandHalf - band, PictureSourceY(id) + kBandHalf - band,
                                 252 + 2 * band, 103 + 2 * band, level);
        }
    }
    if (mapPopupState == 2 && id >= 0) {
        DrawFullPopup(Back(), id, true);
        Restore(kPictureX, kPictureY, kPictureW, kPictureH);
        BlitAlpha(Back(), kPictureX, kPictureY, Slot(kPictureSlot), PictureSourceX(id), PictureSourceY(id), kPictureW,
                  kPictureH);
    }

    if (id >= 0 && in.click) {
        screen::PlayInterfaceSound(screen::kSoundChoose);
        screen::CopyBackSurfaceToSlot(kMapSlot, hwnd);
        Image* final = Slot(kBareMapSlot);
        DrawFullPopup(final, id, false);
        Blit(final, kPictureX, kPictureY, Slot(kMapSlot), kPictureX, kPictureY, kPictureW, kPictureH);
        BlitAlpha(final, kPictureX, kPictureY, Slot(kPictureSlot), PictureSourceX(id), PictureSourceY(id), kPictureW,
                  kPictureH);
        BlitAlpha(final, kStripX, kStripY, Slot(kMenuSlot), 0, 0, 15, 141);
        stepStartTime = now;
        in.click = 0;
        modeStep = 3;
        return;
    }

    if (investigation::SideMenuItemClick(*this)) return;
    investigation::SideMenuRightClick(*this, true);
}

ScreenWait investigation::MapMoveWait(const SceneEngine& e) {
    if (e.modeStep != 2 || e.sideMenuState == 1) return ScreenWait::None();
    // The pop-up opens by the clock.
    if (!gMapSettled || e.mapPopupState == 1) return ScreenWait::Input();
    return ScreenWait::Input(SideMenuStillness(e));
}
