#include "demo/gen/layout/SceneLayout.h"

#include <cstring>

namespace demo {

namespace {

// The night harbour (1,200 x 900; the scene shows its top-left 800 x 600):
// the ship moored off the pier with its lit portholes, the far shore's town
// lights, the pier's end and its posts.
constexpr SceneFeature kFeatures[] = {
    {"bmp\\e002.bmp", "船", {300, 248, 330, 102}},
    {"bmp\\e002.bmp", "灯り", {316, 302, 296, 12}},
    {"bmp\\e002.bmp", "灯り", {0, 300, 800, 24}},
    {"bmp\\e002.bmp", "桟橋", {0, 368, 260, 18}},
    {"bmp\\e002.bmp", "杭", {10, 386, 240, 44}},
    // The harbour at dusk (1,600 x 600; the pan ends on its right half):
    // the old ship at the far pier, the pier under the detective's feet.
    {"bmp\\bg05_harbour.bmp", "船", {1010, 268, 300, 104}},
    {"bmp\\bg05_harbour.bmp", "桟橋", {880, 380, 520, 18}},
    // The station's name board over the platform.
    {"bmp\\bg61_station.bmp", "駅", {250, 130, 300, 60}},
    // The key on the palm.
    {"bmp\\e001.bmp", "鍵", {284, 254, 260, 92}},
    // The visitor's things lined up on the office's desk.
    {"bmp\\bg_office.bmp", "机", {470, 408, 250, 56}},
    // The night after the harbour: the map spread open under the lamp.
    {"bmp\\e044.bmp", "地図", {200, 90, 400, 300}},
};

}  // namespace

std::vector<SceneFeature> SceneFeatures() { return {std::begin(kFeatures), std::end(kFeatures)}; }

std::vector<SceneFeature> SceneFeaturesOf(const char* picture) {
    std::vector<SceneFeature> out;
    for (const SceneFeature& f : kFeatures)
        if (std::strcmp(f.picture, picture) == 0) out.push_back(f);
    return out;
}

std::vector<Box> BottomWindowCover(bool speaker) {
    std::vector<Box> cover = {{0, 480, 800, 120}, {728, 400, 64, 62}, {720, 442, 80, 158}};
    if (speaker) cover.push_back({3, 442, 160, 38});
    return cover;
}

}  // namespace demo
