// The pictures of the demo's inquiry: the town map with its destinations,
// captions and pictures, the harbour shed to investigate by hot spots with
// its close-up and their masks (the spot in the blue byte), the cursor
// pictures and "cursor1.cur", and the inference board, veil and parts.

#include "DemoCanvas.h"
#include "DemoStep.h"
#include "DemoText.h"
#include "layout/PictureLayout.h"

#include "platform/TextCodec.h"
#include "tools/lib/CursorWriter.h"
#include "tools/lib/FileIo.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Rgb;
using demo::Sj;

constexpr uint32_t kInk = 0xFF2A2A2Au;
constexpr uint32_t kPaper = 0xFFE8E0C8u;
constexpr uint32_t kGold = 0xFFE8C878u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The destinations' boxes (left, top, right, bottom) and names.
struct Place {
    int left, top, right, bottom;
    const char* name;
};
const Place kPlaces[10] = {
    {182, 242, 286, 270, "駅前広場"}, {211, 284, 268, 312, "商店街"}, {237, 308, 318, 336, "古い港"},
    {421, 244, 539, 272, "図書館"},   {563, 261, 632, 289, "学校"},   {559, 308, 616, 336, "病院"},
    {529, 330, 634, 358, "丘の上"},   {735, 306, 792, 334, "灯台"},   {691, 263, 784, 291, "倉庫街"},
    {673, 283, 778, 311, "船着場"},
};

// The town map: streets, blocks, the sea on the right and the bay.
Canvas TownMap() {
    Canvas c(800, 600, Rgb(214, 206, 182));
    for (int y = 0; y < 600; ++y)
        for (int x = 640; x < 800; ++x)
            if (x > 660 + int(20 * std::sin(y / 60.0))) c.Put(x, y, Rgb(96, 128, 168));
    for (int k = 0; k < 9; ++k) c.Fill(40 + k * 80, 0, 6, 600, Rgb(236, 232, 220));
    for (int k = 0; k < 7; ++k) c.Fill(0, 50 + k * 85, 660, 6, Rgb(236, 232, 220));
    for (int k = 0; k < 30; ++k) {
        const int x = 50 + (k * 97) % 580, y = 60 + (k * 53) % 480;
        c.Fill(x, y, 26, 18, Rgb(186, 172, 150));
    }
    c.Frame(8, 8, 784, 584, Rgb(120, 96, 70), 3);
    return c;
}

// The names, 28 high: normal, visited (dimmed) and highlighted, one row per id.
Canvas Names(bool& ok) {
    Canvas c(354, 280, 0);
    for (int id = 0; id < 10; ++id) {
        const int w = kPlaces[id].right - kPlaces[id].left, y = 28 * id;
        const uint32_t fills[3] = {0xE0FFFFFFu, 0xA0A0A0A0u, 0xF0FFE8A0u};
        const uint32_t inks[3] = {kInk, 0xFF707070u, 0xFF602010u};
        for (int cell = 0; cell < 3; ++cell) {
            c.Fill(cell * w + 2, y + 3, w - 4, 22, fills[cell]);
            ok &= demo::DrawTextCentred(c, cell * w, y, w, 28, Sj(kPlaces[id].name), 18, inks[cell]);
        }
    }
    return c;
}

// The caption bands (256 x 48 per id, the name in the middle) and the bar.
Canvas Captions(bool& ok) {
    Canvas c(256, 502, 0);
    for (int id = 0; id < 10; ++id) {
        c.Fill(0, 48 * id + 2, 256, 44, 0xD0203040u);
        ok &= demo::DrawTextCentred(c, 0, 48 * id, 256, 48, Sj(kPlaces[id].name), 24, kGold);
    }
    c.Fill(0, 480, 256, 22, 0xE0604020u);
    ok &= demo::DrawTextCentred(c, 0, 480, 256, 22, Sj("行き先"), 16, kWhite);
    return c;
}

// The destinations' pictures, 300 x 151 each, two to a row; the second set
// is the same town at dusk.
Canvas Pictures(bool dusk) {
    Canvas c(600, 755, 0);
    for (int id = 0; id < 10; ++id) {
        const int x0 = 300 * (id % 2), y0 = 151 * (id / 2);
        for (int y = 0; y < 151; ++y)
            for (int x = 0; x < 300; ++x) {
                const double sky = y / 151.0;
                c.Put(x0 + x, y0 + y,
                      dusk ? Rgb(int(200 - 80 * sky), int(110 - 40 * sky), int(90 + 20 * sky))
                           : Rgb(int(150 + 60 * sky), int(180 + 30 * sky), int(220 - 20 * sky)));
            }
        for (int k = 0; k < 4 + id; ++k) {  // buildings: a different skyline per place
            const int w = 20 + (k * 13 + id * 7) % 40, h = 30 + (k * 29 + id * 11) % 70;
            const int x = (k * 61 + id * 23) % 270;
            c.Fill(x0 + x, y0 + 151 - h, w, h, dusk ? Rgb(50, 36, 40) : Rgb(90 + 10 * k, 90, 100));
        }
        c.Frame(x0, y0, 300, 151, 0xFF303030u, 2);
    }
    return c;
}

// The harbour shed: the normal view with a crate (spot 1), a lamp (spot 2)
// and a notice board (spot 3); the close-up of the crate with a key (spot 4).
void ShedViews(Canvas& view, Canvas& viewMask, Canvas& close, Canvas& closeMask) {
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) view.Put(x, y, Rgb(70 + y / 12, 58 + y / 14, 44 + y / 20));
    for (int x = 0; x < 800; x += 40) view.Fill(x, 0, 3, 420, Rgb(50, 40, 30));
    view.Fill(0, 420, 800, 180, Rgb(90, 80, 66));
    auto spot = [&](Canvas& mask, int x, int y, int w, int h, int n) { mask.Fill(x, y, w, h, 0xFF000000u | uint32_t(n)); };
    view.Fill(120, 330, 200, 150, Rgb(140, 100, 60));  // the crate
    view.Frame(120, 330, 200, 150, Rgb(80, 56, 30), 6);
    spot(viewMask, 120, 330, 200, 150, 1);
    view.Disc(520, 120, 60, 60, Rgb(250, 220, 140));  // the lamp
    view.Fill(547, 60, 6, 60, Rgb(40, 40, 40));
    spot(viewMask, 510, 60, 80, 130, 2);
    view.Fill(600, 250, 150, 110, Rgb(200, 190, 160));  // the notice board
    view.Frame(600, 250, 150, 110, Rgb(90, 70, 50), 5);
    spot(viewMask, 600, 250, 150, 110, 3);

    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) close.Put(x, y, Rgb(120 + y / 20, 86 + y / 24, 52));
    for (int y = 86; y < 568; y += 60) close.Fill(80, y, 640, 4, Rgb(90, 60, 30));
    close.Frame(80, 86, 640, 482, Rgb(40, 30, 20), 8);
    close.Fill(360, 300, 90, 30, Rgb(210, 180, 90));  // the key
    close.Disc(330, 285, 60, 60, Rgb(210, 180, 90), 0.5);
    spot(closeMask, 300, 255, 160, 90, 4);
}

// The cursor pictures, 55 x 51 each: a magnifier, lit over a spot, a crossed
// one outside the close-up frame, and a hand where the close-up opens.
Canvas CursorPictures() {
    Canvas c(220, 51, 0);
    const uint32_t rims[4] = {0xFFE0E0E0u, 0xFFFFD040u, 0xFF909090u, 0xFF60E0FFu};
    for (int k = 0; k < 4; ++k) {
        c.Disc(55 * k + 14, 2, 34, 34, rims[k], 0.7);
        for (int t = 0; t < 14; ++t) c.Fill(55 * k + 10 - t / 2, 36 + t, 5, 2, rims[k]);
        if (k == 2) for (int t = 0; t < 24; ++t) c.Fill(55 * k + 19 + t, 7 + t, 3, 3, 0xFFFF4040u);
    }
    return c;
}

// The inference board (person questions) and its twin for proofs, with the
// detail frames on the right; the veil; the parts (confirm button, lit, check).
Canvas Board(bool proofs, bool& ok) {
    Canvas c(800, 600, 0);
    c.Fill(30, 60, 740, 520, 0xF0F0E8D8u);
    c.Frame(30, 60, 740, 520, 0xFF806040u, 4);
    ok &= demo::DrawLabels(c, demo::InferenceBoardLayout(proofs));
    c.Frame(434, 100, proofs ? 117 : 145, proofs ? 146 : 178, 0xFFB09070u, 2);
    c.Frame(428, proofs ? 249 : 291, 363, proofs ? 280 : 238, 0xFFB09070u, 2);
    if (proofs)
        for (int k = 0; k < 4; ++k) c.Frame(116 + 57 * k + (k >= 2 ? 22 : 0), 535, 37, 37, 0xFF806040u, 2);
    return c;
}

Canvas Parts(bool& ok) {
    Canvas c(330, 270, 0);
    c.Fill(208, 190, 100, 40, 0xFF304878u);
    c.Fill(208, 230, 100, 40, 0xFF5078C0u);
    ok &= demo::DrawLabels(c, demo::InferencePartsLayout());
    // The check mark, inside its 20 x 20 cell at (308, 190).
    for (int t = 0; t < 7; ++t) c.Fill(309 + t, 199 + t / 2, 2, 4, 0xFFD02020u);
    for (int t = 0; t < 10; ++t) c.Fill(316 + t, 204 - t, 2, 4, 0xFFD02020u);
    return c;
}

bool Run(const DemoContext& context) {
    const fs::path sys = context.out / "system", bmp = context.out / "bmp";
    bool ok = true;
    ok &= demo::WriteCanvas(sys / "map_move.bmp", TownMap());
    ok &= demo::WriteCanvas(sys / "map_move_p.bmp", Captions(ok));
    ok &= demo::WriteCanvas(sys / "map_move_p01.bmp", Names(ok));
    ok &= demo::WriteCanvas(sys / "map_move_p02.bmp", Pictures(false));
    ok &= demo::WriteCanvas(sys / "map_move_p03.bmp", Pictures(true));

    Canvas view(800, 600), viewMask(800, 600, 0xFF000000u), close(800, 600), closeMask(800, 600, 0xFF000000u);
    ShedViews(view, viewMask, close, closeMask);
    ok &= demo::WriteCanvas(bmp / "bg55s.bmp", view);
    ok &= demo::WriteCanvas(bmp / "bg55s_m.bmp", viewMask);
    ok &= demo::WriteCanvas(bmp / "bg55u.bmp", close);
    ok &= demo::WriteCanvas(bmp / "bg55u_m.bmp", closeMask);
    ok &= demo::WriteCanvas(sys / "search_p.bmp", CursorPictures());
    // The system cursor over the investigation: a small clear-centred ring,
    // so the drawn magnifier stays the one to look at.
    std::vector<uint32_t> ring(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double d = std::hypot(x - 15.5, y - 15.5);
            if (d > 3 && d < 5) ring[size_t(y) * 32 + x] = 0xFFFFFFFFu;
        }
    ok &= tooling::WriteWholeFile(context.out / "cursor1.cur", tooling::EncodeCursor(ring, 32, 32, 16, 16));

    ok &= demo::WriteCanvas(sys / "infer_00.bmp", Board(false, ok));
    ok &= demo::WriteCanvas(sys / "inrer_01.bmp", Board(true, ok));
    ok &= demo::WriteCanvas(sys / "infer_black.bmp", Canvas(800, 600, 0x90000000u));
    ok &= demo::WriteCanvas(sys / "infer_p.bmp", Parts(ok));
    return ok;
}

const DemoStepRegistrar kStep({"investigation", 46, Run});

}  // namespace
