/*
 * Places, draws and hit-tests the tab bar, and carries out its clicks, for whichever gallery
 * passes in its rectangles, parts picture and cell places. It keeps no state: the caller holds the
 * hover bytes and the pulse's start time. A gallery draws the tabs into its composed page once,
 * then each frame passes the old and new hover to RedrawTabHover, which touches only the entries
 * that changed.
 */
#include "screens/GalleryTabBar.h"

#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/Trig.h"
#include "screens/ScreenConventions.h"

namespace gallery {

namespace {


// Entries count from 1, so kNoEntry must be ruled out before the call.
const Rect32& EntryRect(const Rect32 (&rects)[kTabBarEntries], uint8_t entry) { return rects[entry - 1]; }

}  // namespace

void SetTabBarRects(Rect32 (&rects)[kTabBarEntries]) {
    static constexpr int kTabLeft[3] = {382, 523, 664};
    constexpr int kTabTop = 572;
    for (int k = 0; k < 3; ++k) rects[k] = Rect32{kTabLeft[k], kTabTop, kTabLeft[k] + kTabW, kTabTop + kTabH};
    rects[3] = Rect32{732, 22, 732 + kBackW, 22 + kBackH};
}

void DrawTabs(Image* target, Image* parts, const GalleryTabCells& cells) {
    Rect32 rects[kTabBarEntries];
    SetTabBarRects(rects);
    for (int k = 0; k < 3; ++k)
        BlitAlpha(target, rects[k].left, rects[k].top, parts, cells.normalX[k], cells.normalY, kTabW, kTabH);
    // The own tab has already been drawn in its normal look; the selected cell goes on top of it.
    const Rect32& own = rects[cells.ownTab - 1];
    BlitAlpha(target, own.left, own.top, parts, cells.selectedX, cells.selectedY, kTabW, kTabH);
}

uint8_t HitTabBar(const Rect32 (&rects)[kTabBarEntries], const GalleryTabCells& cells) {
    const uint8_t hit = screen::HitItem(rects, kTabBarEntries);
    return hit == cells.ownTab ? static_cast<uint8_t>(kNoEntry) : hit;
}

void RedrawTabHover(uint8_t previous, uint8_t current, const Rect32 (&rects)[kTabBarEntries], Image* parts,
                    Image* cleanPage, const GalleryTabCells& cells) {
    if (previous == current) return;
    Image* back = screen::BackSurface();
    if (previous >= kCgTab && previous <= kMusicTab) {
        const Rect32& r = EntryRect(rects, previous);
        // The hover frame overhangs the tab by 2 px on each side, 128 + 4 by 20 + 4, so the whole
        // frame area is restored before the normal cell is drawn again.
        Blit(back, r.left - 2, r.top - 2, cleanPage, r.left - 2, r.top - 2, kTabHoverW, kTabHoverH);
        BlitAlpha(back, r.left, r.top, parts, cells.normalX[previous - 1], cells.normalY, kTabW, kTabH);
    } else if (previous == kBackButton) {
        const Rect32& r = EntryRect(rects, previous);
        // No cell is drawn afterwards: DrawTabs never draws the back button, so its resting look
        // is whatever the clean page shows there.
        Blit(back, r.left, r.top, cleanPage, r.left, r.top, kBackW, kBackH);
    }
    if (current >= kCgTab && current <= kMusicTab) {
        const Rect32& r = EntryRect(rects, current);
        BlitAlpha(back, r.left - 2, r.top - 2, parts, cells.hoverX, cells.hoverY, kTabHoverW, kTabHoverH);
    } else if (current == kBackButton) {
        const Rect32& r = EntryRect(rects, current);
        BlitAlpha(back, r.left, r.top, parts, cells.backX, cells.backY, cells.backW, cells.backH);
    }
}

bool SwitchToTab(uint8_t entry) {
    GameMode mode;
    switch (entry) {
        case kCgTab: mode = GameMode::CgGallery; break;
        case kReplayTab: mode = GameMode::SceneReplay; break;
        case kMusicTab: mode = GameMode::MusicRoom; break;
        // The back button and kNoEntry end here; the caller starts the back pulse itself.
        default: return false;
    }
    screen::PlayInterfaceSound(screen::kSoundButton);
    screen::LeaveTo(mode);
    return true;
}

bool StepBackPulse(uint32_t start, const Rect32 (&rects)[kTabBarEntries], Image* parts, Image* cleanPage,
                   const GalleryTabCells& cells) {
    const int d = static_cast<int>(screen::Scaled(screen::Elapsed(start), 180, kBackPulseMs));
    if (d >= 180 || screen::SkipHeld()) return true;
    const Rect32& r = EntryRect(rects, kBackButton);
    Image* back = screen::BackSurface();
    // Up to 90 degrees, reached after 250 ms, each frame adds its glow to what is already on the
    // screen; from then on each frame starts from the clean area, so the glow can fade as the sine
    // falls.
    if (d >= 90) Blit(back, r.left, r.top, cleanPage, r.left, r.top, kBackW, kBackH);
    const int level = static_cast<int>(180 * LookupSin(d));
    if (gBlendOps) gBlendOps->AddAlpha(back, r.left, r.top, parts, cells.backX, cells.backY, cells.backW, cells.backH, level);
    return false;
}

}  // namespace gallery
