#pragma once
// Mouse cursors: a colour cursor read from a cursor file ("cursor1.cur"), the
// current cursor and the window's class cursor, and the standard arrow.
//
// The class cursor is the one the window puts back whenever the mouse moves
// over it (before the move message reaches the window procedure); a screen
// that shows a cursor of its own therefore sets both. A null cursor is the
// standard arrow.
//
// The real back-end makes an SDL colour cursor from the parsed picture; the
// headless one keeps only the record, which tests read back.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// A cursor picture: 0xAARRGGBB pixels, top row first, and its hot spot.
struct CursorPicture {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint32_t> pixels;
};

// Reads the first image of a cursor (or icon) file: a 1, 4, 8, 24 or 32-bit
// bitmap with its transparency mask, at most 256 x 256. Every count, size and
// offset is checked against the bytes; false, with out untouched, for a file
// that is short, malformed or of a kind not read here (a PNG image).
bool ParseCursorFile(const uint8_t* data, size_t size, CursorPicture& out);

class Cursor;

// A cursor from a parsed picture; null when it cannot be made.
Cursor* CreateCursor(const CursorPicture& picture);
// A cursor from the file named relative to the game folder (letters matched
// without regard to case); null when the file is missing, larger than 1 MiB,
// or not a cursor ParseCursorFile reads.
Cursor* LoadCursorFile(std::string_view name);
// Frees the cursor; where it was the current or the class cursor, the arrow
// takes its place.
void DestroyCursor(Cursor* cursor);

// Shows the cursor (null: the arrow) now.
void SetCurrentCursor(Cursor* cursor);
// The cursor a mouse move over the window puts back (null: the arrow).
void SetClassCursor(Cursor* cursor);
Cursor* CurrentCursor();
Cursor* ClassCursor();
// A mouse move over the window: the class cursor becomes the current one.
void OnCursorMove();
// The picture a cursor was made from (tests).
const CursorPicture* CursorPictureOf(const Cursor* cursor);

}  // namespace platform
