// The pictures of the demo's inquiry after the town map (MapDemo.cpp): the
// harbour shed to investigate by hot spots with its close-up and their
// masks (the spot in the blue byte), the cursor pictures and "cursor1.cur",
// and the inference board, veil and parts.

#include "DemoCanvas.h"
#include "DemoStep.h"
#include "DemoText.h"
#include "EventPictures.h"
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

// The harbour shed: the normal view with a crate (spot 1), a lamp (spot 2)
// and a notice board with the ships' sailing times pinned up (spot 3); the
// close-up of the crate with the key (spot 4), the locker key's shape at a
// smaller size. False when a word cannot be drawn.
bool ShedViews(Canvas& view, Canvas& viewMask, Canvas& close, Canvas& closeMask) {
    bool ok = true;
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
    // Its sheet of sailing times: a heading over three rows, pinned at the top.
    view.Fill(612, 260, 126, 92, Rgb(238, 232, 214));
    view.Fill(616, 283, 118, 1, Rgb(120, 100, 80));
    ok &= demo::DrawTextCentred(view, 612, 263, 126, 18, Sj("出港時刻"), 16, kInk);
    static const char* const kTimes[] = {"一便　６：３０", "二便１１：００", "三便１６：４５"};
    for (int k = 0; k < 3; ++k) ok &= demo::DrawTextCentred(view, 612, 288 + 20 * k, 126, 18, Sj(kTimes[k]), 14, kInk);
    view.Disc(670, 255, 10, 10, Rgb(200, 40, 40));
    spot(viewMask, 600, 250, 150, 110, 3);

    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) close.Put(x, y, Rgb(120 + y / 20, 86 + y / 24, 52));
    for (int y = 86; y < 568; y += 60) close.Fill(80, y, 640, 4, Rgb(90, 60, 30));
    close.Frame(80, 86, 640, 482, Rgb(40, 30, 20), 8);
    // The key on the crate's floor, the board showing through its bow.
    ok &= demo::DrawKey(close, 328, 300, 0.55, Rgb(210, 180, 90));
    spot(closeMask, 300, 255, 160, 90, 4);
    return ok;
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
    const demo::Box face = demo::InferenceBoardFace();
    c.Fill(face.x, face.y, face.w, face.h, 0xF0F0E8D8u);
    c.Frame(face.x, face.y, face.w, face.h, 0xFF806040u, 4);
    ok &= demo::DrawLabels(c, demo::InferenceBoardLayout(proofs));
    c.Frame(proofs ? 436 : 434, proofs ? 102 : 100, proofs ? 113 : 145, proofs ? 142 : 178, 0xFFB09070u, 2);
    // The description page's frame round the page the screen writes in
    // (from x 432), its top line a few rows above the text's first row (y
    // 255 or 297) and its left a few columns out, so the text does not
    // stand against it; below the picture's frame.
    const int top = proofs ? 248 : 287;
    c.Frame(424, top, 365, 527 - top, 0xFFB09070u, 2);
    if (proofs)
        for (int k = 0; k < 4; ++k) c.Frame(116 + 57 * k + (k >= 2 ? 22 : 0), 535, 37, 37, 0xFF806040u, 2);
    return c;
}

Canvas Parts(bool& ok) {
    Canvas c(330, 270, 0);
    c.Fill(208, 190, 100, 40, 0xFF304878u);
    c.Fill(208, 230, 100, 40, 0xFF5078C0u);
    ok &= demo::DrawLabels(c, demo::InferencePartsLayout());
    // The check mark in its 20 x 20 cell at (308, 190), drawn over the
    // row's number: a ring round the number (the ticked name turns red).
    demo::RowMark(c, 308, 190, 0xFFD02020u);
    return c;
}

bool Run(const DemoContext& context) {
    const fs::path sys = context.out / "system", bmp = context.out / "bmp";
    bool ok = true;
    Canvas view(800, 600), viewMask(800, 600, 0xFF000000u), close(800, 600), closeMask(800, 600, 0xFF000000u);
    ok &= ShedViews(view, viewMask, close, closeMask);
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
