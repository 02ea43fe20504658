// The town map's words and the places of the evening map the demo's
// inquiry opens: the map screen puts each destination's name in its box
// from the screen's own table, and the map draws each place at its name
// (the shops along the high street above theirs, the station building
// below its name, the hospital beside its name, the quay and its shed
// below the old harbour's name). The map's own words keep clear of those names.

#include "demo/gen/layout/PictureLayout.h"

#include "investigation/InvestigationTables.h"

namespace demo {

namespace {
const uint32_t kTownName = 0xFF6E563Cu;  // the town's name, brown on the land
const uint32_t kSeaWord = 0xFFF4F8FFu;   // white on the sea

// Where the map draws each destination (by id), in map places.
const Box kDrawings[investigation::kMapDestinationIds] = {
    {152, 214, 164, 26},  // shopping street: seven shops with awnings
    {140, 300, 66, 90},   // park: the lawn and its trees
    {238, 340, 80, 22},   // station square: the station building
    {436, 212, 90, 28},   // library
    {570, 214, 56, 44},   // school with its tower
    {500, 296, 52, 44},   // hospital: the white block with the red cross
    {530, 362, 104, 50},  // hill: the contour rings
    {752, 330, 18, 34},   // lighthouse on the point
    {650, 236, 62, 22},   // warehouses
    {650, 313, 66, 38},   // old harbour: the stone quay and its shed, below the name
};
}  // namespace

Box TownMapDrawing(int id) {
    return id >= 0 && id < investigation::kMapDestinationIds ? kDrawings[id] : Box{};
}

std::vector<TownMapPlace> TownMapPlaces() {
    std::vector<TownMapPlace> places;
    const int count = investigation::MapDestinationCount(kTownMapPeriod);
    for (int k = 0; k < count; ++k) {
        const int id = investigation::MapDestinationAt(kTownMapPeriod, k);
        if (id < 0) continue;
        places.push_back({id, BoxOf(investigation::MapDestinationBoxTable[id]), kDrawings[id]});
    }
    return places;
}

namespace {
Label TownName() { return TextAt(24, 24, "霧ヶ浜町", 24, kTownName); }
}  // namespace

std::vector<Box> TownMapBlocks() {
    // Blocks scattered over the north of the town, left clear of the
    // town's name by a few pixels.
    const Box name = TownName().box;
    const Box around{name.x - 6, name.y - 6, name.w + 12, name.h + 12};
    std::vector<Box> blocks;
    for (int k = 0; k < 26; ++k) {
        const Box b{30 + (k * 83) % 600, 30 + (k * 47) % 150, 34, 22};
        if (!Overlap(b, around)) blocks.push_back(b);
    }
    return blocks;
}

PictureLayout TownMapLayout() {
    PictureLayout l;
    l.picture = "system\\map_move.bmp";
    for (const TownMapPlace& place : TownMapPlaces()) l.apart.push_back(place.name);
    for (const Box& b : TownMapBlocks()) l.clear.push_back(b);
    for (const Box& d : kDrawings) l.clear.push_back(d);
    l.labels.push_back(TownName());
    l.labels.push_back(TextAt(745, 470, "海", 28, kSeaWord));
    return l;
}

const char* const TownMapPlaceNameTable[investigation::kMapDestinationIds] = {
    "商店街", "公園", "駅前", "図書館", "学校", "病院", "丘の上", "灯台", "倉庫街", "古い港",
};

Box MapCaptionBar() { return {0, 480, 256, 22}; }

PictureLayout MapCaptionsLayout() {
    PictureLayout l;
    l.picture = "system\\map_move_p.bmp";
    l.width = 256;
    l.height = 502;
    // The screen draws a band's upper half over the bar, so the band's
    // words lie in its lower half and its upper half leaves the bar's word
    // uncovered.
    const Box bar = MapCaptionBar();
    l.cells.push_back(bar);
    l.labels.push_back(TextStartingAt(bar.x + 8, bar.y, bar.h, "行き先", 16, 0xFFFFFFFFu));
    for (int id = 0; id < investigation::kMapDestinationIds; ++id) {
        const Box upper{0, 48 * id, 256, 24}, lower{0, 48 * id + 24, 256, 24};
        l.clear.push_back(upper);
        l.cells.push_back(lower);
        l.labels.push_back(TextCentredIn(lower, TownMapPlaceNameTable[id], 20, 0xFFE8C878u));
    }
    return l;
}

}  // namespace demo
