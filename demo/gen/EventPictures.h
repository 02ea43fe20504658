#pragma once
// Event pictures that more than one step of the demo generator draws from:
// the story's own picture and the galleries' thumbnails of it.

#include "DemoCanvas.h"

namespace demo {

// "e001.bmp", 800 x 600: a small brass key on an open palm.
Canvas KeyCloseUp();

}  // namespace demo
