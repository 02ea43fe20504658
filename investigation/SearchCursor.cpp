/*
 * Loads the search cursor on first use, shares it through gSearchCursor and swaps it with the
 * arrow until it is released.
 */
#include "investigation/SearchCursor.h"

#include "platform/Cursor.h"

platform::Cursor* gSearchCursor = nullptr;

namespace investigation {

namespace {
constexpr const char* kCursorFile = "cursor1.cur";
}

platform::Cursor* SearchCursor() {
    if (gSearchCursor) return gSearchCursor;
    gSearchCursor = platform::LoadCursorFile(kCursorFile);
    // When the file gives no cursor, one built from a single zero pixel takes its place.
    if (!gSearchCursor) {
        platform::CursorPicture clear;
        clear.width = 1;
        clear.height = 1;
        clear.pixels.assign(1, 0);
        gSearchCursor = platform::CreateCursor(clear);
    }
    return gSearchCursor;
}

void ShowSearchCursor() {
    platform::Cursor* cursor = SearchCursor();
    platform::SetClassCursor(cursor);
    platform::SetCurrentCursor(cursor);
}

void ShowArrowCursor() {
    platform::SetClassCursor(nullptr);
    platform::SetCurrentCursor(nullptr);
}

void ReleaseSearchCursor() {
    // The cursor is taken out of use before it is destroyed.
    ShowArrowCursor();
    platform::DestroyCursor(gSearchCursor);
    // Null makes the next SearchCursor call load afresh.
    gSearchCursor = nullptr;
}

}  // namespace investigation
