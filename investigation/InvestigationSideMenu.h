#pragma once
// The side menu of the map movement and the hot-spot investigation: the
// strip at the lower right that slides out into skip, auto, save, load,
// settings and the exit menu, and the right click that opens the system
// menu. The host provides its screen with the strip in image slot 1, the
// same without the menu in slot 5 and the menu picture in slot 6, and calls
// the steps in its own order each frame.

#include "frame/ScreenStillness.h"

class SceneEngine;

namespace investigation {

// The hot rectangles and item places, the menu closed, no hover. The host
// draws the closed strip into its own slot 1.
void SetUpSideMenu(SceneEngine& e);
// Step 1: the previous hover, then the hover under the pointer.
void SideMenuHover(SceneEngine& e);
// Steps 2 to 4: closing when the pointer leaves, the skip or auto marker,
// the hover drawing and the slide.
void SideMenuPanel(SceneEngine& e);
// Step 5: a click on an open item. Skip and auto start their marker; a
// screen item leaves the host for that screen, with the back surface copied
// into slot 0 (a save's thumbnail over the map). True when the host was left.
bool SideMenuItemClick(SceneEngine& e);
// Step 6: a right click with the menu closed opens the system menu. True
// when the host was left. withThumbnail: the back surface is copied into
// slot 0 first (the map movement does; the investigation's save takes its
// thumbnail from the snapshot).
bool SideMenuRightClick(SceneEngine& e, bool withThumbnail);

// What the menu's part of the host's picture does after the steps of a
// frame: busy while it slides out, still until the marker's next step while
// the open panel shows the skip or auto marker, and still until input
// otherwise (closed, or open with no marker, or a marker whose panel is
// closed, which nothing draws until the pointer opens the panel again). The
// host says busy itself for the frame that started the marker, which draws
// it only in the next.
ScreenStillness SideMenuStillness(const SceneEngine& e);

}  // namespace investigation
