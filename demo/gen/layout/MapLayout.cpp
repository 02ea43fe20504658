// The town map's words and the places of the evening map the demo's
// inquiry opens: the map screen puts each destination's name in its box
// from the screen's own table, and the map draws each place at its name
// (the shops along the high street above theirs, the station building
// below its name, the hospital beside its name, the quay under the old
// harbour's name). The map's own words keep clear of those names.

#include "demo/gen/layout/PictureLayout.h"

#include "investigation/InvestigationTables.h"

namespace demo {

namespace {
const uint32_t kTownName = 0xFF6E563Cu;  // the town's name, brown on the land
const uint32_t kSeaWord = 0xFFD2E2F0u;   // pale on the sea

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
    {660, 280, 68, 38},   // old harbour: the stone quay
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

PictureLayout TownMapLayout() {
    PictureLayout l;
    l.picture = "system\\map_move.bmp";
    for (const TownMapPlace& place : TownMapPlaces()) l.apart.push_back(place.name);
    l.labels.push_back(TextAt(24, 24, "霧ヶ浜町", 24, kTownName));
    l.labels.push_back(TextAt(745, 470, "海", 28, kSeaWord));
    return l;
}

}  // namespace demo
