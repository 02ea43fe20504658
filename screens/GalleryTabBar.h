#pragma once
// The tab bar the three galleries share (event pictures, scene replay,
// music room): three tabs along the bottom edge, one per gallery, and a back
// button at the top right. Each gallery draws the bar from its own parts
// picture, whose cells lie at places of its own (GalleryTabCells), and never
// counts its own tab as hovered. A click on another gallery's tab switches
// to it at once, with no fade and nothing freed: the next gallery's build
// takes over the screen. The back button and a right click start the back
// pulse, after which the gallery leaves to the title.

#include <cstdint>

#include "platform/Rect.h"

class Image;

namespace gallery {

// Entries of the bar, 1-based as the hover bytes count them.
enum TabEntry : uint8_t { kNoEntry = 0, kCgTab = 1, kReplayTab = 2, kMusicTab = 3, kBackButton = 4 };
inline constexpr int kTabBarEntries = 4;
inline constexpr int kTabW = 128, kTabH = 20;
inline constexpr int kTabHoverW = 132, kTabHoverH = 24;
inline constexpr int kBackW = 60, kBackH = 26;
inline constexpr uint32_t kBackPulseMs = 500;

// The three tabs at (382, 572), (523, 572), (664, 572), 128 x 20, and the
// back button (732, 22)-(792, 48); left, top, right, bottom.
void SetTabBarRects(Rect32 (&rects)[kTabBarEntries]);

// Where a gallery's parts picture holds the bar's cells (x, y; the sizes are
// the bar's own, the back cell's size is the gallery's).
struct GalleryTabCells {
    uint8_t ownTab;       // 1..3: this gallery's entry
    int normalX[3];       // tabs 1..3 in their normal look, at row normalY
    int normalY;
    int selectedX;        // the own tab in its selected look
    int selectedY;
    int hoverX, hoverY;   // the tab hover frame, 132 x 24
    int backX, backY;     // the back button
    int backW, backH;
};

// The three tabs, then the own tab's selected look, drawn into target (the
// composed page) with their alpha.
void DrawTabs(Image* target, Image* parts, const GalleryTabCells& cells);

// The bar entry under the pointer; never the own tab.
uint8_t HitTabBar(const Rect32 (&rects)[kTabBarEntries], const GalleryTabCells& cells);

// Redraws the bar on the back surface when the hovered entry changed from
// previous to current: a tab left copies its 132 x 24 area back from the
// clean page and redraws its normal cell, the back button left copies its
// 60 x 26 area back; a tab entered gets the hover frame at (left - 2,
// top - 2), the back button entered gets its cell.
void RedrawTabHover(uint8_t previous, uint8_t current, const Rect32 (&rects)[kTabBarEntries], Image* parts,
                    Image* cleanPage, const GalleryTabCells& cells);

// A click on another gallery's tab: the button sound and the switch to that
// gallery's mode. True when it switched.
bool SwitchToTab(uint8_t entry);

// One frame of the back pulse, started at start: for 500 ms the back cell
// is added onto the screen at 180 x sine(elapsed x 180 / 500 degrees),
// over the button's area copied back from the clean page once the angle has
// reached 90. True once it is over (at once under the skip key or
// skip-effects).
bool StepBackPulse(uint32_t start, const Rect32 (&rects)[kTabBarEntries], Image* parts, Image* cleanPage,
                   const GalleryTabCells& cells);

}  // namespace gallery
