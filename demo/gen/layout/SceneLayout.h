#pragma once
// What the story's pictures show that its lines name: for a picture shown
// behind the bottom window, the places of the things drawn in it (the ship,
// its lights, the pier, the station's name board) and the word a line uses
// for each. The generator draws those things at these places, and the tests
// read the scripts' lines with the same table to prove that nothing a line
// names lies under the window, its name plate or its buttons.

#include <vector>

#include "demo/gen/layout/PictureLayout.h"

namespace demo {

struct SceneFeature {
    const char* picture;  // below the game folder, as the script loads it ("bmp\\e002.bmp")
    const char* word;     // UTF-8, as the lines write it
    Box box;              // in the picture's own pixels
};

std::vector<SceneFeature> SceneFeatures();
// The features of one picture.
std::vector<SceneFeature> SceneFeaturesOf(const char* picture);

// What the bottom window covers of the screen: the window itself, the
// notebook button and the button bar beside it, and the speaker's name
// plate when a line has a speaker.
std::vector<Box> BottomWindowCover(bool speaker);

}  // namespace demo
