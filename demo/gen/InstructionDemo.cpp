// The pictures and voices of the demo's second scene: the street and the
// station (backgrounds whose names place them on the notebook map), the
// event picture of the key, the picture sets of the full-screen and
// letterbox window styles, and the voices of the scene's speakers.

#include "DemoStep.h"
#include "DemoCanvas.h"

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Rgb;
using demo::WriteTone;

bool Write(const fs::path& path, const Canvas& c) { return demo::WriteCanvas(path, c); }




// Rain over a picture: short slanted light streaks.
void Rain(Canvas& c, int density) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if ((x * 7 + y * 3) % density == 0 && (y / 4 + x) % 5 < 3) c.Put(x + y / 6 % 3, y, Rgb(170, 180, 195));
}

// A shopping street at dusk: a dark sky, two rows of lit shop fronts, a wet road.
Canvas Street() {
    Canvas c(800, 600);
    for (int y = 0; y < 600; ++y) c.Fill(0, y, 800, 1, y < 300 ? Rgb(40 + y / 10, 40 + y / 12, 70 + y / 8) : Rgb(50, 52, 60));
    for (int i = 0; i < 6; ++i) {
        const int x = i * 140 - 20;
        c.Fill(x, 150 + (i % 2) * 30, 120, 170 - (i % 2) * 30, Rgb(70 + i * 6, 60, 55));
        c.Fill(x + 15, 240, 90, 60, Rgb(230, 190 - i * 12, 110));
        c.Frame(x + 15, 240, 90, 60, Rgb(40, 30, 30), 3);
    }
    for (int y = 330; y < 600; y += 6) c.Fill(0, y, 800, 1, Rgb(70, 72, 85));
    Rain(c, 37);
    return c;
}

// A small station: the platform roof, a sign board, rails in the rain.
Canvas Station() {
    Canvas c(800, 600, Rgb(60, 66, 78));
    c.Fill(0, 0, 800, 90, Rgb(35, 35, 42));
    for (int x = 40; x < 800; x += 180) c.Fill(x, 90, 14, 300, Rgb(90, 90, 96));
    c.Fill(250, 130, 300, 60, Rgb(235, 235, 230));
    c.Frame(250, 130, 300, 60, Rgb(30, 60, 140), 4);
    c.Fill(0, 390, 800, 40, Rgb(120, 118, 110));
    for (int y = 470; y < 600; y += 40) c.Fill(0, y, 800, 6, Rgb(150, 150, 160));
    Rain(c, 29);
    return c;
}

// The event picture: a small brass key on an open palm.
Canvas KeyCloseUp() {
    Canvas c(800, 600, Rgb(28, 24, 30));
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double dx = (x - 400) / 260.0, dy = (y - 340) / 200.0;
            if (dx * dx + dy * dy < 1) c.Put(x, y, Rgb(210 - y / 8, 165 - y / 10, 140 - y / 10));
        }
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double d = std::hypot(x - 330, y - 300);
            if (d < 46 && d > 24) c.Put(x, y, Rgb(200, 160, 60));
        }
    c.Fill(374, 292, 170, 16, Rgb(200, 160, 60));
    c.Fill(500, 308, 12, 26, Rgb(200, 160, 60));
    c.Fill(524, 308, 12, 18, Rgb(200, 160, 60));
    return c;
}


bool Run(const DemoContext& context) {
    const fs::path bmp = context.out / "bmp";
    const fs::path sys = context.out / "system";
    bool ok = Write(bmp / "bg03_street.bmp", Street());
    ok &= Write(bmp / "bg71_station.bmp", Station());
    ok &= Write(bmp / "e001.bmp", KeyCloseUp());

    // Full-screen style: a translucent page over the whole screen, its
    // empty text layer, the parts (laid out as the bottom window's) and
    // the page-wait cells.
    const uint32_t line = 0xFFB8C8E8u;
    Canvas page(800, 600, 0xB0101828u);
    page.Frame(20, 20, 760, 560, line);
    ok &= Write(sys / "window2.bmp", page);
    ok &= Write(sys / "window2_w.bmp", Canvas(800, 600, 0));
    Canvas parts(600, 62, 0);
    for (int n = 0; n < 6; ++n) parts.Frame(n * 68, 0, 68, 30, 0xFFE0C060u);
    ok &= Write(sys / "window2_p.bmp", parts);
    Canvas waitCells(140, 18, 0);
    for (int i = 0; i < 5; ++i) waitCells.Fill(i * 28 + 8, 2 + i, 12, 14 - i, 0xFFFFFFFFu);
    ok &= Write(sys / "click_wait03.bmp", waitCells);

    // Letterbox style: black bars at the top and bottom.
    Canvas bars(800, 600, 0);
    bars.Fill(0, 0, 800, 80, 0xFF000000u);
    bars.Fill(0, 520, 800, 80, 0xFF000000u);
    ok &= Write(sys / "window3.bmp", bars);
    ok &= Write(sys / "window_p3.bmp", parts);

    ok &= WriteTone(context.out / "voice" / "chy_0001.ogg", 0.9, 392.0);
    ok &= WriteTone(context.out / "voice" / "msb_0002.ogg", 1.1, 196.0);
    ok &= WriteTone(context.out / "voice" / "boy_0002.ogg", 0.8, 349.0);
    return ok;
}

const DemoStepRegistrar kStep({"instruction-scene", 45, Run});

}  // namespace
