// The message-window pictures of the system folder, drawn by code with the
// sizes and cells the message window, its buttons, the plates, the choice
// menu, its side menu and the icon slots cut them at. Every picture is a 32-bit BMP: the
// window draws them by their alpha.

#include "DemoStep.h"
#include "DemoCanvas.h"
#include "DemoText.h"
#include "layout/PictureLayout.h"

#include "platform/TextCodec.h"
#include "script/message/SpeakerNameTable.h"

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;


constexpr uint32_t kNavy = 0xFF14203C;
constexpr uint32_t kLine = 0xFFB8C8E8;
constexpr uint32_t kGold = 0xFFE8C070;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kPlate = 0xFF283858;

bool Write(const fs::path& folder, const char* name, const Canvas& c) { return demo::WriteCanvas(folder / name, c); }

bool Run(const DemoContext& context) {
    const fs::path sys = context.out / "system";
    bool ok = true;

    // The window: base, empty text layer and frame, 800 x 120 at (0, 480).
    Canvas base(800, 120, kNavy);
    for (int y = 0; y < 120; ++y) base.Fill(0, y, 800, 1, 0xFF000000u | uint32_t(0x14 + y / 8) << 16 | 0x2040);
    ok &= Write(sys, "window.bmp", base);
    ok &= Write(sys, "window_w.bmp", Canvas(800, 120, 0));
    Canvas frame(800, 120, 0);
    frame.Fill(0, 2, 800, 2, kLine);
    frame.Fill(0, 117, 800, 1, kLine);
    // The three small buttons left of the bar (hide the window, backlog,
    // replay the voice) at (687, 492), (687, 505) and (687, 518): a window
    // with its bar, lines of text, a speaker.
    frame.Frame(688, 12, 14, 10, kLine, 1);
    frame.Fill(688, 12, 14, 3, kLine);
    for (int k = 0; k < 3; ++k) frame.Fill(689, 26 + 3 * k, 12 - 3 * k, 1, kLine);
    frame.Fill(690, 41, 3, 4, kLine);
    for (int k = 0; k < 4; ++k) frame.Fill(693 + k, 40 - k, 1, 6 + 2 * k, kLine);
    frame.Fill(699, 40, 1, 6, kLine);
    ok &= Write(sys, "window_l.bmp", frame);

    // The name plate at (3, 442) and its 49 name cells of 128 x 26 (ten per column).
    ok &= Write(sys, "win_name.bmp", Canvas(160, 38, kPlate));
    Canvas nameFrame(160, 38, 0);
    nameFrame.Frame(0, 0, 160, 38, kLine);
    ok &= Write(sys, "win_name_w.bmp", nameFrame);
    // Cell s - 1 holds the name of speaker s (entry s - 1 of the speaker table).
    Canvas names(5 * 128, 10 * 26, 0);
    for (int s = 0; s < 49; ++s)
        ok &= demo::DrawTextCentred(names, (s / 10) * 128, (s % 10) * 26, 128, 26, SpeakerNameTable[s], 20, kWhite);
    ok &= Write(sys, "w_name.bmp", names);

    // The area and day plate in the top left corner: day cell at (36, 10),
    // mark at (10, 42), area cell at (10, 44).
    ok &= Write(sys, "win_area.bmp", Canvas(220, 66, kPlate));
    Canvas areaFrame(220, 66, 0);
    areaFrame.Frame(0, 0, 220, 66, kLine);
    ok &= Write(sys, "win_area_w.bmp", areaFrame);
    Canvas areaMark(200, 2, kGold);
    ok &= Write(sys, "win_area_l.bmp", areaMark);
    Canvas days(4 * 144, 10 * 28, 0);  // day d at ((d - 1) / 10 x 144, (d - 1) mod 10 x 28)
    for (int d = 1; d <= 40; ++d) days.Marks(((d - 1) / 10) * 144 + 8, ((d - 1) % 10) * 28 + 6, d, kGold);
    ok &= Write(sys, "w_day.bmp", days);
    Canvas areas(8 * 190, 10 * 16, 0);  // area a at (a / 10 x 190, a mod 10 x 16)
    for (int a = 0; a < 80; ++a) areas.Fill((a / 10) * 190 + 2, (a % 10) * 16 + 6, 4 + (a % 37) * 5, 4, kWhite);
    ok &= Write(sys, "w_area.bmp", areas);

    // The button bar at (720, 442) and the parts: highlight cells, press
    // markers and the notebook button's three cells. Skip, auto, save, load,
    // settings and exit, top to bottom, each word on its plate round the
    // button's hit rectangle; a highlight cell frames the same plate.
    Canvas bar(80, 158, 0);
    for (int n = 1; n <= 6; ++n) {
        const demo::Box p = demo::WindowBarPlate(n);
        bar.Fill(p.x - 720, p.y - 442, p.w, p.h, 0xFF1C2A48);
        bar.Frame(p.x - 720, p.y - 442, p.w, p.h, kLine, 1);
    }
    ok &= demo::DrawLabels(bar, demo::WindowBarLayout());
    ok &= Write(sys, "win_menu.bmp", bar);
    Canvas parts(600, 62, 0);
    for (int n = 1; n <= 6; ++n) {
        const demo::Box p = demo::WindowBarPlate(n);
        const int cellTop[6] = {458, 482, 504, 528, 550, 570};
        parts.Frame(68 * (n - 1) + p.x - 730, p.y - cellTop[n - 1], p.w, p.h, kGold, 2);
    }
    for (int n = 0; n < 3; ++n) parts.Frame(76 + n * 16, 30, 16, 11, kGold, 1);
    parts.Disc(0, 30, 32, 32, kWhite);
    // The notebook button: a disc holding a closed notebook, its word under
    // it; the replayed scene's look is dimmed. The lit look is drawn over
    // the plain one (the hover) and added onto it (the pulse), so it is
    // clear but for a gold ring on the disc's edge, a gold frame round the
    // word's plate and the word in gold: the notebook inside the ring shows
    // through both, and the pulse lights the ring round it.
    const uint32_t discs[2] = {0xFF4A5A70, 0xFF3A5078}, covers[2] = {0xFF8090A8, 0xFFB8C8E8};
    const uint32_t plates[2] = {0xFF303848, 0xFF1C2A48};
    {
        const demo::Box c = demo::NotebookButtonCell(2), w = demo::NotebookButtonWord(2);
        parts.Disc(c.x + 10, c.y, 44, 44, kGold, 0.8);
        parts.Frame(w.x, w.y, w.w, w.h, kGold, 1);
    }
    for (int look = 0; look < 2; ++look) {
        const demo::Box c = demo::NotebookButtonCell(look), w = demo::NotebookButtonWord(look);
        parts.Disc(c.x + 10, c.y, 44, 44, discs[look]);
        parts.Frame(c.x + 22, c.y + 9, 20, 26, covers[look], 2);  // the notebook's cover and spine
        parts.Fill(c.x + 25, c.y + 9, 2, 26, covers[look]);
        parts.Fill(c.x + 30, c.y + 16, 9, 2, covers[look]);
        parts.Fill(w.x, w.y, w.w, w.h, plates[look]);
        parts.Frame(w.x, w.y, w.w, w.h, covers[look], 1);
    }
    ok &= demo::DrawLabels(parts, demo::NotebookButtonLayout());
    ok &= Write(sys, "window_p.bmp", parts);

    // The click-wait icon (eight 60 x 60 parts) and the full-screen cells
    // (five 28 x 18). Part 3 is also the choice menu's sparkle, added over a
    // hovered choice around its words: a faint soft glint, so that the white
    // words stay clear over it.
    Canvas wait(480, 60, 0);
    for (int i = 0; i < 8; ++i) {
        if (i == 3) continue;
        wait.Disc(i * 60 + 10, 10, 40, 40, 0xFF000000u | uint32_t(0x40 + i * 24) << 8 | 0xFF, 0.3);
    }
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const double d = std::hypot(x + 0.5 - 30, y + 0.5 - 30) / 24;
            if (d < 1) wait.Put(180 + x, y, demo::WithAlpha(0x304868u, int(255 * (1 - d) * (1 - d))));
        }
    ok &= Write(sys, "c_wait.bmp", wait);
    Canvas waitCells(140, 18, 0);
    for (int i = 0; i < 5; ++i) waitCells.Fill(i * 28 + 4, 4 + i, 20, 10 - i, kWhite);
    ok &= Write(sys, "click_wait01.bmp", waitCells);

    // The choice menu: a dimming overlay and three 507 x 72 cells.
    ok &= Write(sys, "select_base.bmp", Canvas(800, 600, 0x80000000));
    Canvas choice(507, 216, 0);
    choice.Frame(0, 0, 507, 72, kLine);
    choice.Fill(4, 76, 499, 64, 0xB0283858);
    choice.Fill(4, 148, 499, 64, 0xA0202840);
    ok &= Write(sys, "select_p.bmp", choice);

    // The side menu's panel, 80 x 141 at (720, 459): the leftmost 15
    // columns are the closed strip (a tab with an arrow), the rest holds the
    // six items' plates and words where the bottom window has them.
    Canvas panel(80, 141, 0);
    panel.Fill(0, 0, 80, 141, 0xF0142038);
    panel.Fill(0, 0, 15, 141, kPlate);
    panel.Fill(13, 0, 2, 141, kGold);
    for (int k = 0; k < 5; ++k) panel.Fill(4 + k, 64 + k, 1, 13 - 2 * k, kGold);  // an arrow pointing left
    for (int n = 1; n <= 6; ++n) {
        const demo::Box p = demo::WindowBarPlate(n);
        panel.Fill(p.x - 720, p.y - 459, p.w, p.h, 0xFF1C2A48);
        panel.Frame(p.x - 720, p.y - 459, p.w, p.h, kLine, 1);
    }
    ok &= demo::DrawLabels(panel, demo::SideMenuLayout());
    ok &= Write(sys, "map_win.bmp", panel);

    // The icon sheet "t_icon.bmp" is the stage scene's (StageDemo.cpp).

    // The inline icons: 100 cells of 24 x 24 side by side. The story's two
    // are pictures of what the line says, in the text's white and warm
    // tones, so neither reads as a wait mark: 1 a door with the knock's
    // sound rings beside it, 2 a folded towel with its stripes. The others
    // are discs that tell the cells apart.
    Canvas glyphs(2400, 24, 0);
    for (int n = 0; n < 100; ++n) {
        if (n == 1 || n == 2) continue;
        glyphs.Disc(n * 24 + 2, 2, 20, 20, 0xFF000000u | uint32_t(n * 2) << 16 | 0xC0C0, n % 2 ? 0.5 : 0);
    }
    glyphs.Fill(24 + 2, 3, 10, 18, 0xFFB08058u);  // the door
    glyphs.Frame(24 + 2, 3, 10, 18, 0xFFF0E0C8u, 1);
    glyphs.Fill(24 + 9, 12, 2, 2, 0xFFF0E0C8u);  // its knob
    for (int k = 0; k < 3; ++k)                  // the knock's rings
        for (int y = -3 - 2 * k; y <= 3 + 2 * k; ++y) glyphs.Put(24 + 14 + 3 * k + (std::abs(y) < 2 + k ? 1 : 0), 11 + y, 0xFFFFFFFFu);
    glyphs.Fill(48 + 3, 6, 18, 13, 0xFFF4F4F0u);  // the towel
    glyphs.Fill(48 + 3, 9, 18, 2, 0xFF7090D0u);
    glyphs.Fill(48 + 3, 15, 18, 2, 0xFF7090D0u);
    glyphs.Fill(48 + 3, 18, 18, 2, 0xFFC8C8C0u);  // its fold
    ok &= Write(sys, "gaiji.bmp", glyphs);
    return ok;
}

const DemoStepRegistrar kStep({"window-pictures", 10, Run});

}  // namespace
