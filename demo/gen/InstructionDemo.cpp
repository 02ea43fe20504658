// The pictures and voices of the demo's second scene: the street and the
// station (backgrounds whose names place them on the notebook map), the
// event picture of the key and the voices of the scene's speakers (the
// full-screen and letterbox pictures are the pages step's).

#include "DemoStep.h"
#include "EventPictures.h"
#include "DemoCanvas.h"
#include "DemoText.h"

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

bool demo::DrawKey(Canvas& c, int cx, int cy, double s, uint32_t metal) {
    auto part = [&](uint32_t rgb, double k) {
        return Rgb(int((rgb >> 16 & 0xFF) * k), int((rgb >> 8 & 0xFF) * k), int((rgb & 0xFF) * k));
    };
    const uint32_t dark = part(metal, 0.55), light = part(metal, 1.25);
    auto at = [&](double v) { return int(std::lround(v * s)); };
    // The metal with a dark rim one pixel (or more on a large key) wide.
    const int rim = std::max(1, at(2));
    auto block = [&](int x, int y, int w, int h) {
        c.Fill(x - rim, y - rim, w + 2 * rim, h + 2 * rim, dark);
        c.Fill(x, y, w, h, metal);
    };
    // The shaft from the ring's edge to the tip, the collar next to the
    // ring, and the teeth hanging from the shaft's far end.
    const int shaftTop = cy - at(8), shaftH = at(16);
    block(cx + at(40), shaftTop, at(174), shaftH);
    block(cx + at(50), cy - at(14), at(10), at(28));
    const int teeth[4][2] = {{150, 26}, {164, 14}, {178, 22}, {192, 12}};
    for (const auto& t : teeth) block(cx + at(t[0]), shaftTop + shaftH, at(10), at(t[1]));
    c.Fill(cx + at(60), shaftTop + rim, at(150), std::max(1, at(3)), light);  // the shaft's sheen
    // The bow: a ring whose hole stays clear of everything else.
    const double outer = 46 * s, inner = 22 * s;
    for (int y = cy - at(46) - rim; y <= cy + at(46) + rim; ++y)
        for (int x = cx - at(46) - rim; x <= cx + at(46) + rim; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d > outer + rim || d < inner - rim) continue;
            c.Put(x, y, d > outer || d < inner ? dark : d < inner + 3 * s && y < cy ? light : metal);
        }
    if (s >= 0.8) return demo::DrawText(c, cx + at(76), shaftTop + (shaftH - at(14)) / 2, "14", at(14), dark);
    // A smaller key's shaft is too thin to read a number on, so the number
    // stands on the locker's tag, hung by a cord below the bow.
    const int font = std::max(11, at(20)), tagW = font + 9, tagH = font + 4;
    const int cordTop = cy + at(46) + rim, tagTop = cordTop + std::max(3, at(6));
    c.Fill(cx, cordTop, 1, tagTop - cordTop, dark);
    c.Fill(cx - tagW / 2 - 1, tagTop - 1, tagW + 2, tagH + 2, dark);
    c.Fill(cx - tagW / 2, tagTop, tagW, tagH, Rgb(242, 236, 216));
    return demo::DrawTextCentred(c, cx - tagW / 2, tagTop, tagW, tagH, "14", font, Rgb(40, 30, 20));
}

demo::Canvas demo::KeyCloseUp(bool& ok) {
    Canvas c(800, 600, Rgb(28, 24, 30));
    // The palm and the key lie in the left half (x 60 to 460): the
    // full-screen page's columns, which open over this picture, run from
    // the right edge to x 470 and stay on the dark ground.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double dx = (x - 260) / 200.0, dy = (y - 340) / 200.0;
            if (dx * dx + dy * dy < 1) c.Put(x, y, Rgb(210 - y / 8, 165 - y / 10, 140 - y / 10));
        }
    // The palm shows through the bow's hole.
    ok &= DrawKey(c, 170, 300, 1.0, Rgb(200, 160, 60));
    return c;
}

namespace {

using demo::Canvas;
using demo::Rgb;
using demo::WriteTone;

bool Write(const fs::path& path, const Canvas& c) { return demo::WriteCanvas(path, c); }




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
    demo::Rain(c, 37);
    return c;
}

// A small station: the platform roof, a sign board, rails in the rain.
Canvas Station(bool& ok) {
    Canvas c(800, 600, Rgb(60, 66, 78));
    c.Fill(0, 0, 800, 90, Rgb(35, 35, 42));
    for (int x = 40; x < 800; x += 180) c.Fill(x, 90, 14, 300, Rgb(90, 90, 96));
    c.Fill(0, 390, 800, 40, Rgb(120, 118, 110));
    for (int y = 470; y < 600; y += 40) c.Fill(0, y, 800, 6, Rgb(150, 150, 160));
    demo::Rain(c, 29);
    // The name board under the roof, out of the rain: the station's name
    // over its reading, dark blue on white.
    c.Fill(250, 130, 300, 60, Rgb(235, 235, 230));
    c.Frame(250, 130, 300, 60, Rgb(30, 60, 140), 4);
    ok &= demo::DrawTextCentred(c, 250, 134, 300, 34, demo::Sj("霧ヶ浜"), 28, Rgb(30, 50, 110));
    ok &= demo::DrawTextCentred(c, 250, 166, 300, 18, demo::Sj("きりがはま"), 14, Rgb(60, 80, 130));
    return c;
}


bool Run(const DemoContext& context) {
    const fs::path bmp = context.out / "bmp";
    bool ok = Write(bmp / "bg62_street.bmp", Street());
    ok &= Write(bmp / "bg61_station.bmp", Station(ok));
    ok &= Write(bmp / "e001.bmp", demo::KeyCloseUp(ok));

    ok &= WriteTone(context.out / "voice" / "chy_0001.ogg", 0.9, 392.0);
    ok &= WriteTone(context.out / "voice" / "msb_0002.ogg", 1.1, 196.0);
    ok &= WriteTone(context.out / "voice" / "nrm_0002.ogg", 0.8, 349.0);
    return ok;
}

const DemoStepRegistrar kStep({"instruction-scene", 45, Run});

}  // namespace
