// The pictures of the demo's town map (map movement): the map itself, the
// destinations' names, their caption bands and their pictures. The name
// boxes stand where the map screen puts them; the map is drawn so that each
// place lies under its name: the shopping street, the station square with
// its railway, the hospital and the old harbour on the shore of the sea on
// the right, where the lighthouse and the warehouses stand too. The demo's
// inquiry uses the evening map (period 17): the shopping street, the
// station square, the hospital and the old harbour, whose names do not
// cover each other. The hospital's scene has its waiting hall here too.

#include "DemoCanvas.h"
#include "DemoStep.h"
#include "DemoText.h"
#include "EventPictures.h"
#include "demo/gen/layout/PictureLayout.h"
#include "investigation/InvestigationTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Rgb;
using demo::Sj;

constexpr uint32_t kInk = 0xFF2A2A2Au;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

const uint32_t kLand = Rgb(222, 212, 184), kRoad = Rgb(244, 240, 228), kSea = Rgb(92, 128, 170);
const uint32_t kBlock = Rgb(196, 182, 156), kGreen = Rgb(150, 180, 120), kStone = Rgb(170, 164, 152);

// The x of the shore at row y: the land lies left of it.
int Shore(int y) { return 690 + int(18 * std::sin(y / 47.0)) + (y > 420 ? (y - 420) / 6 : 0); }

}  // namespace

// The town map, 800 x 600.
Canvas demo::TownMapPicture(bool& ok) {
    Canvas c(800, 600, kLand);
    // The sea on the right, a little lighter near the shore.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const int d = x - Shore(y);
            if (d > 0) c.Put(x, y, d < 10 ? Rgb(120, 156, 192) : kSea);
        }
    for (int k = 0; k < 40; ++k) {  // small waves
        const int y = 20 + (k * 71) % 560, x = Shore(y) + 20 + (k * 37) % 60;
        c.Fill(x, y, 10, 2, Rgb(140, 172, 204));
    }
    // The roads: the high street along y 274, the avenues, and the shore road.
    c.Fill(20, 272, Shore(274) - 20, 8, kRoad);
    for (int x : {120, 330, 470, 640}) c.Fill(x, 20, 7, 560, kRoad);
    c.Fill(20, 200, 620, 6, kRoad);
    c.Fill(20, 400, 620, 6, kRoad);
    for (int y = 20; y < 580; ++y) c.Fill(Shore(y) - 16, y, 6, 1, kRoad);
    // Town blocks away from the names and the pop-up areas.
    for (const demo::Box& b : demo::TownMapBlocks()) c.Fill(b.x, b.y, b.w, b.h, kBlock);
    // The shopping street (id 0): shops with coloured awnings along the high
    // street, above and below its name.
    const uint32_t awnings[4] = {Rgb(200, 80, 70), Rgb(70, 120, 190), Rgb(220, 170, 60), Rgb(90, 160, 90)};
    const demo::Box shops = demo::TownMapDrawing(0);
    for (int k = 0; k < 7; ++k) {
        c.Fill(shops.x + 24 * k, shops.y, 20, 24, kBlock);
        c.Fill(shops.x + 24 * k, shops.y + 22, 20, 4, awnings[k % 4]);
    }
    // The park (id 1): trees around a lawn.
    c.Fill(140, 300, 66, 90, kGreen);
    for (int k = 0; k < 6; ++k) c.Disc(142 + 10 * k, 372, 12, 12, Rgb(90, 140, 80));
    // The station square (id 2) and the railway under it, from the west edge
    // to the harbour's warehouses.
    const demo::Box station = demo::TownMapDrawing(2);
    c.Fill(station.x, station.y, station.w, station.h, Rgb(150, 140, 150));
    c.Frame(station.x, station.y, station.w, station.h, Rgb(90, 80, 90), 2);
    c.Fill(20, 368, 640, 3, Rgb(90, 80, 80));
    c.Fill(20, 376, 640, 3, Rgb(90, 80, 80));
    for (int x = 24; x < 660; x += 10) c.Fill(x, 366, 3, 15, Rgb(130, 110, 90));
    // The library (id 3) and the school (id 4) above their names.
    c.Fill(436, 212, 90, 28, Rgb(180, 150, 120));
    c.Fill(570, 226, 56, 32, Rgb(200, 190, 170));
    c.Fill(592, 214, 12, 12, Rgb(200, 190, 170));
    // The hospital (id 5): a white block with a red cross, left of its name
    // and above it.
    const demo::Box hospital = demo::TownMapDrawing(5);
    c.Fill(hospital.x, hospital.y, hospital.w, hospital.h, Rgb(248, 248, 244));
    c.Frame(hospital.x, hospital.y, hospital.w, hospital.h, Rgb(150, 150, 160), 2);
    c.Fill(hospital.x + 20, hospital.y + 8, 12, 28, Rgb(210, 40, 40));
    c.Fill(hospital.x + 12, hospital.y + 16, 28, 12, Rgb(210, 40, 40));
    // The hill (id 6): contour rings below its name.
    for (int r = 0; r < 3; ++r) c.Disc(530 + 12 * r, 362 + 6 * r, 104 - 24 * r, 50 - 12 * r, Rgb(170 - 15 * r, 190 - 10 * r, 130), 0.85);
    // The warehouses (id 8) on the shore above the harbour.
    for (int k = 0; k < 3; ++k) c.Fill(650 + 22 * k, 236, 18, 22, Rgb(150, 120, 100));
    // The old harbour (id 9): a stone quay on the shore below its name, the
    // shed the inquiry searches at its landward end (a dark roof over a
    // brown wall), piers reaching into the sea and a boat at the end.
    const demo::Box quay = demo::TownMapDrawing(9);
    for (int y = quay.y; y < quay.Bottom(); ++y) c.Fill(quay.x, y, std::min(Shore(y) + 30, quay.Right()) - quay.x, 1, kStone);
    c.Fill(quay.x + 3, quay.y + 6, 22, 14, Rgb(150, 110, 80));
    c.Fill(quay.x + 1, quay.y + 2, 26, 5, Rgb(90, 60, 50));
    c.Fill(quay.x + 11, quay.y + 13, 6, 7, Rgb(70, 50, 40));
    for (int k = 0; k < 3; ++k) c.Fill(quay.Right(), quay.y + 6 + 11 * k, 40 - 10 * k, 5, Rgb(130, 104, 80));
    c.Fill(quay.Right() + 2, quay.Bottom() - 2, 24, 8, Rgb(80, 50, 40));
    // The lighthouse (id 7) at the point below its name.
    c.Fill(756, 338, 10, 26, kWhite);
    c.Fill(756, 344, 10, 5, Rgb(200, 40, 40));
    c.Disc(752, 330, 18, 12, Rgb(255, 230, 150));
    ok &= demo::DrawLabels(c, demo::TownMapLayout());
    c.Frame(8, 8, 784, 584, Rgb(120, 96, 70), 3);
    return c;
}

namespace {

// The names, 28 high: normal, visited (dimmed) and highlighted, one row per id.
Canvas Names(bool& ok) {
    Canvas c(354, 280, 0);
    for (int id = 0; id < 10; ++id) {
        const int w = investigation::MapDestinationBoxTable[id].Width(), y = 28 * id;
        const uint32_t fills[3] = {0xE0FFFFFFu, 0xA0A0A0A0u, 0xF0FFE8A0u};
        const uint32_t inks[3] = {kInk, 0xFF707070u, 0xFF602010u};
        for (int cell = 0; cell < 3; ++cell) {
            c.Fill(cell * w + 2, y + 3, w - 4, 22, fills[cell]);
            ok &= demo::DrawTextCentred(c, cell * w, y, w, 28, Sj(demo::TownMapPlaceNameTable[id]), 18, inks[cell]);
        }
    }
    return c;
}

// The caption bands (256 x 48 per id) and the bar: the bar carries its
// word at the left, a band's upper half only a rule along its foot (the
// screen draws that half over the bar), its lower half the name.
Canvas Captions(bool& ok) {
    Canvas c(256, 502, 0);
    for (int id = 0; id < 10; ++id) {
        c.Fill(0, 48 * id + 22, 256, 1, 0x80E8C878u);
        c.Fill(0, 48 * id + 24, 256, 24, 0xE8203040u);
    }
    const demo::Box bar = demo::MapCaptionBar();
    c.Fill(bar.x, bar.y, bar.w, bar.h, 0xE8604020u);
    ok &= demo::DrawLabels(c, demo::MapCaptionsLayout());
    return c;
}

// One destination's picture, 300 x 151 at (x0, y0): its sky, then what
// stands there.
void PlacePicture(Canvas& c, int x0, int y0, int id, bool evening) {
    for (int y = 0; y < 151; ++y)
        for (int x = 0; x < 300; ++x) {
            const double sky = y / 151.0;
            c.Put(x0 + x, y0 + y,
                  evening ? Rgb(int(200 - 80 * sky), int(110 - 40 * sky), int(90 + 20 * sky))
                          : Rgb(int(150 + 60 * sky), int(180 + 30 * sky), int(220 - 20 * sky)));
        }
    const uint32_t dark = evening ? Rgb(50, 36, 40) : Rgb(100, 96, 104);
    const uint32_t lit = evening ? Rgb(255, 214, 120) : Rgb(200, 210, 220);
    auto ground = [&](uint32_t colour) { c.Fill(x0, y0 + 120, 300, 31, colour); };
    switch (id) {
        case 0:  // shops with awnings and lit windows
            ground(Rgb(110, 100, 96));
            for (int k = 0; k < 6; ++k) {
                c.Fill(x0 + 8 + 48 * k, y0 + 50, 42, 70, dark);
                c.Fill(x0 + 8 + 48 * k, y0 + 78, 42, 8, k % 2 ? Rgb(200, 80, 70) : Rgb(70, 120, 190));
                c.Fill(x0 + 16 + 48 * k, y0 + 92, 26, 20, lit);
            }
            break;
        case 2:  // the station building and the rails
            ground(Rgb(100, 92, 88));
            c.Fill(x0 + 60, y0 + 60, 180, 60, dark);
            c.Fill(x0 + 130, y0 + 40, 40, 20, dark);
            c.Disc(x0 + 138, y0 + 42, 24, 16, lit);
            for (int k = 0; k < 5; ++k) c.Fill(x0 + 72 + 34 * k, y0 + 80, 20, 16, lit);
            c.Fill(x0, y0 + 132, 300, 3, Rgb(60, 56, 56));
            c.Fill(x0, y0 + 142, 300, 3, Rgb(60, 56, 56));
            break;
        case 5:  // the hospital with its red cross
            ground(Rgb(120, 120, 110));
            c.Fill(x0 + 70, y0 + 30, 160, 90, Rgb(236, 236, 230));
            c.Fill(x0 + 142, y0 + 40, 16, 40, Rgb(210, 40, 40));
            c.Fill(x0 + 130, y0 + 52, 40, 16, Rgb(210, 40, 40));
            for (int k = 0; k < 4; ++k) c.Fill(x0 + 80 + 38 * k, y0 + 90, 24, 16, lit);
            break;
        case 7:
        case 8:
        case 9:  // the sea, a quay and a boat; a lighthouse or sheds beside
            c.Fill(x0, y0 + 100, 300, 51, evening ? Rgb(60, 60, 100) : Rgb(80, 120, 170));
            c.Fill(x0, y0 + 96, 150, 14, Rgb(120, 116, 108));
            c.Fill(x0 + 170, y0 + 104, 80, 14, dark);
            c.Fill(x0 + 196, y0 + 70, 6, 34, dark);
            if (id == 7) c.Fill(x0 + 40, y0 + 20, 22, 76, Rgb(236, 236, 230));
            else
                for (int k = 0; k < 3; ++k) c.Fill(x0 + 8 + 46 * k, y0 + 56, 40, 40, dark);
            break;
        default:  // buildings: a different skyline per place
            ground(Rgb(110, 104, 96));
            for (int k = 0; k < 4 + id; ++k) {
                const int w = 20 + (k * 13 + id * 7) % 40, h = 30 + (k * 29 + id * 11) % 70;
                const int x = (k * 61 + id * 23) % 270;
                c.Fill(x0 + x, y0 + 120 - h, w, h, dark);
            }
            break;
    }
    c.Frame(x0, y0, 300, 151, 0xFF303030u, 2);
}

// The destinations' pictures, two to a row; the second set is the same town
// in the evening (the evening map shows it).
Canvas Pictures(bool evening) {
    Canvas c(600, 755, 0);
    for (int id = 0; id < 10; ++id) PlacePicture(c, 300 * (id % 2), 151 * (id / 2), id, evening);
    return c;
}

// The hospital's waiting hall, where the map's hospital leads: pale walls,
// the reception counter under a red cross, a row of benches.
Canvas HospitalHall(bool& ok) {
    Canvas c(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) c.Put(x, y, y < 380 ? Rgb(226 - y / 20, 230 - y / 24, 224 - y / 30) : Rgb(176, 180, 172));
    for (int x = 0; x < 800; x += 100) c.Fill(x, 380, 2, 220, Rgb(150, 154, 148));  // floor tiles
    c.Fill(440, 230, 300, 150, Rgb(200, 196, 184));                                  // the counter
    c.Fill(440, 230, 300, 12, Rgb(160, 150, 136));
    c.Fill(560, 60, 60, 60, Rgb(250, 250, 248));                                     // the sign
    c.Fill(582, 68, 16, 44, Rgb(210, 40, 40));
    c.Fill(568, 82, 44, 16, Rgb(210, 40, 40));
    ok &= demo::DrawText(c, 626, 76, Sj("受付"), 28, Rgb(70, 80, 90));
    for (int k = 0; k < 3; ++k) {                                                    // benches
        c.Fill(60 + 120 * k, 420, 100, 14, Rgb(110, 130, 160));
        c.Fill(64 + 120 * k, 434, 6, 30, Rgb(80, 80, 90));
        c.Fill(150 + 120 * k, 434, 6, 30, Rgb(80, 80, 90));
    }
    c.Fill(40, 120, 200, 150, Rgb(150, 180, 200));  // a window onto the evening
    c.Frame(40, 120, 200, 150, Rgb(120, 120, 120), 6);
    return c;
}

bool Run(const DemoContext& context) {
    const fs::path sys = context.out / "system";
    bool ok = true;
    ok &= demo::WriteCanvas(sys / "map_move.bmp", demo::TownMapPicture(ok));
    ok &= demo::WriteCanvas(sys / "map_move_p.bmp", Captions(ok));
    ok &= demo::WriteCanvas(sys / "map_move_p01.bmp", Names(ok));
    ok &= demo::WriteCanvas(sys / "map_move_p02.bmp", Pictures(false));
    ok &= demo::WriteCanvas(sys / "map_move_p03.bmp", Pictures(true));
    ok &= demo::WriteCanvas(context.out / "bmp" / "bg63_hospital.bmp", HospitalHall(ok));
    return ok;
}

const DemoStepRegistrar kStep({"town-map", 46, Run});

}  // namespace
