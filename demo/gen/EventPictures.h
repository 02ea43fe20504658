#pragma once
// Pictures that more than one step of the demo generator draws from: the
// key (the story's event picture, the galleries' thumbnail of it, the key
// the crate hides and the key on the desk), and the town map that the
// notebook's map repeats.

#include "DemoCanvas.h"

namespace demo {

// "e001.bmp", 800 x 600: a small brass key on an open palm; ok turns false
// when the number stamped on it cannot be drawn.
Canvas KeyCloseUp(bool& ok);

// The locker key, lying to the right of its bow: a ring round a clear hole
// centred at (cx, cy), a collar, a shaft with the locker's number stamped on
// it, and a bit of four teeth below the shaft's far end. At scale 1 it
// covers (cx - 46, cy - 46) to (cx + 214, cy + 46); every length scales
// with s. Below scale 0.8 the number is on a tag hung under the bow instead
// (its cord from cy + 46 s + 1, the tag at least 15 rows high below it).
// False when the number's font cannot be made.
bool DrawKey(Canvas& c, int cx, int cy, double s, uint32_t metal);

// The town map ("system\\map_move.bmp", 800 x 600) with its words; ok
// turns false when a word cannot be drawn.
Canvas TownMapPicture(bool& ok);

}  // namespace demo
