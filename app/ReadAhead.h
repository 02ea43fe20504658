#pragma once
// Reading ahead what the first frame of a mode loads. A frame that switches
// the game to a mode whose first frame loads pictures (the logo intro, the
// title, the act card, a staff roll, the notebook) asks for them here; the
// loader thread decodes them during the rest of that frame, its paint and
// its pacing, and the mode's first frame takes them as its own loads
// (graphics/PicturePrefetch.h). The pictures, and the frames that show them,
// are the same as without it.

#include "frame/GameMode.h"

void ReadAheadForMode(GameMode mode);
