#pragma once
// The investigation's cursor, "cursor1.cur" of the game folder: loaded the
// first time the hot-spot screen needs it after opening, and released, with
// the arrow back as the window's cursor, whenever the screen hands over.

namespace platform {
class Cursor;
}

extern platform::Cursor* gSearchCursor;

namespace investigation {

// Loads gSearchCursor when it is not loaded yet. A file that is missing or
// cannot be read gives a clear cursor, so no system cursor shows over the
// screen's own cursor picture.
platform::Cursor* SearchCursor();
// The class cursor and the current cursor: the investigation cursor.
void ShowSearchCursor();
// The class cursor and the current cursor: the arrow; gSearchCursor kept.
void ShowArrowCursor();
// The arrow, and gSearchCursor released.
void ReleaseSearchCursor();

}  // namespace investigation
