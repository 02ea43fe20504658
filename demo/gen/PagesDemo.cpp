// The pictures and sounds of the full-screen pages, the letterbox and the
// backlog screen: the page with its button column and the parts cut as the
// full-screen buttons expect them, the click-wait cells of both styles and of
// the page wait, the letterbox set, the backlog's base, highlight cells and
// voice frame, its click sound, and the voices of the page and letterbox
// scenes.

#include "DemoStep.h"
#include "DemoCanvas.h"
#include "layout/PictureLayout.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::WriteTone;

constexpr uint32_t kLine = 0xFFB8C8E8u;
constexpr uint32_t kGold = 0xFFE8C070u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

bool Write(const fs::path& path, const Canvas& c) { return demo::WriteCanvas(path, c); }

// The full-screen buttons: where each highlight goes and its cell's top in
// the parts picture, in button order.
struct PageButton {
    int y, cellY;
};
constexpr PageButton kPageButtons[9] = {
    {394, 0}, {432, 40}, {462, 76}, {496, 112}, {526, 146}, {554, 182}, {320, 224}, {344, 254}, {368, 284},
};

bool WritePageSet(const fs::path& sys) {
    bool ok = true;
    // A dark translucent page over the whole screen with a frame round the
    // columns of text and the button column at the right: each button's
    // word on its plate. Inside the frame the page is darker still, so the
    // columns read over any picture, even the bright key.
    Canvas page(800, 600, 0xB0101828u);
    const demo::Box frame = demo::PageFrame();
    page.Fill(frame.x, frame.y, frame.w, frame.h, 0xE8101828u);
    page.Frame(frame.x, frame.y, frame.w, frame.h, kLine, 1);
    for (int n = 1; n <= 9; ++n) {
        const demo::Box p = demo::PageButtonPlate(n);
        page.Fill(p.x, p.y, p.w, p.h, 0xE0283450u);
        page.Frame(p.x, p.y, p.w, p.h, 0xFF5A6C90u, 1);
    }
    ok &= demo::DrawLabels(page, demo::PageButtonsLayout());
    ok &= Write(sys / "window2.bmp", page);
    ok &= Write(sys / "window2_w.bmp", Canvas(800, 600, 0));
    // The highlight cells stacked in one column of 46, each a gold frame
    // round its button's plate, and the skip and auto marker (46, 0, 32 x
    // 32) beside them.
    Canvas parts(80, 314, 0);
    for (int n = 1; n <= 9; ++n) {
        const demo::Box p = demo::PageButtonPlate(n);
        const PageButton& b = kPageButtons[n - 1];
        parts.Frame(p.x - 742, b.cellY + p.y - b.y, p.w, p.h, kGold, 2);
    }
    parts.Disc(46, 0, 32, 32, kWhite);
    ok &= Write(sys / "window2_p.bmp", parts);

    // Five 28 x 18 cells: a small triangle that pulses at the end of a
    // message, and a page corner that turns at a page mark.
    Canvas waitCells(140, 18, 0);
    for (int i = 0; i < 5; ++i)
        for (int r = 0; r < 8; ++r) waitCells.Fill(i * 28 + 6 + r, 2 + r + (i % 3), 16 - 2 * r, 1, kWhite);
    ok &= Write(sys / "click_wait03.bmp", waitCells);
    Canvas pageCells(140, 18, 0);
    for (int i = 0; i < 5; ++i) {
        pageCells.Frame(i * 28 + 6, 2, 16, 14, kGold, 1);
        for (int r = 0; r <= i + 2; ++r) pageCells.Fill(i * 28 + 22 - r, 2 + r, r, 1, kGold);
    }
    ok &= Write(sys / "click_wait02.bmp", pageCells);

    // The letterbox: black bars at the top and bottom.
    Canvas bars(800, 600, 0);
    bars.Fill(0, 0, 800, 110, 0xFF000000u);
    bars.Fill(0, 490, 800, 110, 0xFF000000u);
    ok &= Write(sys / "window3.bmp", bars);
    ok &= Write(sys / "window_p3.bmp", parts);
    return ok;
}

bool WriteBacklogSet(const fs::path& sys) {
    bool ok = true;
    // Four entry boxes of 718 x 146 and the button column: four back, one
    // back, one forward, four forward, and the way back.
    Canvas base(800, 600, 0xC8080C18u);
    for (int k = 0; k < 4; ++k) base.Frame(2, 2 + 150 * k, 718, 146, 0xFF303C58u, 1);
    base.Fill(746, 370, 52, 60, 0xFF182030u);
    base.Fill(746, 426, 52, 50, 0xFF182030u);
    base.Fill(746, 466, 52, 54, 0xFF182030u);
    base.Fill(746, 516, 52, 60, 0xFF182030u);
    auto arrow = [&](Canvas& c, int x, int y, bool up, int count, uint32_t colour) {
        for (int a = 0; a < count; ++a)
            for (int r = 0; r < 8; ++r) {
                int row = up ? r : 7 - r;
                c.Fill(x + 26 - r, y + 10 + a * 12 + row, 2 * r, 1, colour);
            }
    };
    arrow(base, 746, 370, true, 2, kLine);
    arrow(base, 746, 426, true, 1, kLine);
    arrow(base, 746, 466, false, 1, kLine);
    arrow(base, 746, 516, false, 2, kLine);
    base.Frame(740, 572, 58, 26, kLine, 1);
    base.Marks(750, 580, 3, kLine);
    ok &= Write(sys / "backlog_base.bmp", base);

    // Highlight cells: (0, 0, 52, 60) four back, (0, 60, 52, 50) one back,
    // (0, 110, 52, 54) one forward, (0, 164, 52, 60) four forward; the return
    // button (52, 0, 58, 26) and its highlight 26 pixels lower.
    Canvas cells(110, 224, 0);
    arrow(cells, 0, 0, true, 2, kGold);
    arrow(cells, 0, 60, true, 1, kGold);
    arrow(cells, 0, 110, false, 1, kGold);
    arrow(cells, 0, 164, false, 2, kGold);
    cells.Frame(52, 0, 58, 26, kLine, 1);
    cells.Frame(52, 26, 58, 26, kGold, 2);
    cells.Marks(62, 34, 3, kGold);
    ok &= Write(sys / "backlog_p.bmp", cells);

    // The frame behind a box whose entry has a voice, with a small speaker.
    Canvas frame(718, 146, 0);
    frame.Frame(0, 0, 718, 146, kGold, 2);
    frame.Disc(690, 8, 20, 20, kGold, 0.5);
    ok &= Write(sys / "backlog_w.bmp", frame);
    return ok;
}

bool Run(const DemoContext& context) {
    const fs::path sys = context.out / "system";
    bool ok = WritePageSet(sys) && WriteBacklogSet(sys);
    ok &= WriteTone(context.out / "voice" / "msb_0003.ogg", 1.4, 185.0);
    ok &= WriteTone(context.out / "voice" / "chy_0002.ogg", 0.9, 415.0);
    return ok;
}

const DemoStepRegistrar kStep({"pages-and-backlog", 46, Run});

}  // namespace
