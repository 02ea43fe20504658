#pragma once
// Constant tables of the picture instructions: the event pictures whose
// sighting the gallery records, the background stems of the area plate and
// the backgrounds of each notebook-map place.

#include <cstdint>

inline constexpr int kEventPictureRows = 101;
inline constexpr int kEventPictureColumns = 10;
inline constexpr int kBackgroundNameCount = 75;
inline constexpr int kPlaceBackgroundRows = 20;
inline constexpr int kPlaceBackgroundColumns = 10;

// EventPictureTable: cell (row, column) is a picture file name, or null for
// an empty cell or a position outside the table; its seen flag is
// SystemData::cgSeenFlags[row x 10 + column].
const char* EventPictureCell(int row, int column);
// Four-character background stems; the position is the area-plate cell.
extern const char* const BackgroundNameTable[kBackgroundNameCount];
// Rows of four-character stems (null = empty); row 19 marks place 4.
extern const char* const PlaceBackgroundTable[kPlaceBackgroundRows][kPlaceBackgroundColumns];

// The seen-flag index of an event picture name (compared without regard to
// case), or -1 when the name is no cell of the table.
int EventPictureFlagIndex(const char* name);
// The position of a stem's first four characters in BackgroundNameTable, or -1.
int BackgroundAreaIndex(const char* name);
// The row of PlaceBackgroundTable holding a stem's first four characters, or -1.
int PlaceBackgroundRow(const char* name);
