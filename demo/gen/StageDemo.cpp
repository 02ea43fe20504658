// The pictures of the demo's third scene: the assistant's standing figure in
// chara (32-bit with a soft alpha edge), the key as a 32-bit sprite with
// alpha and a 24-bit glow that the compositor adds, and the icon sheet
// "system\\t_icon.bmp" with the cells the icon effects cut from it.

#include "DemoStep.h"
#include "DemoCanvas.h"
#include "EventPictures.h"

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Rgb;

// A colour with its own alpha.

// An ellipse of the canvas filled with a colour, its outer pixel ring at
// half alpha so the figure blends into the background.
void Ellipse(Canvas& c, double cx, double cy, double rx, double ry, uint32_t rgb) {
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry, d = dx * dx + dy * dy;
            if (d <= 1.0) c.Put(x, y, demo::WithAlpha(rgb, d > 0.9 ? 128 : 255));
        }
}

// The assistant: 240 x 560, drawn from the top of the screen, a dark bob of
// hair, a pale face, a camel coat with a scarf.
Canvas Assistant() {
    Canvas c(240, 560, 0);
    Ellipse(c, 120, 380, 100, 200, 0xB08050);  // coat
    Ellipse(c, 120, 250, 58, 26, 0xC03040);    // scarf
    Ellipse(c, 120, 160, 54, 66, 0x2A2024);    // hair
    Ellipse(c, 120, 176, 42, 52, 0xF2D8C4);    // face
    c.Fill(76, 110, 88, 30, 0xFF2A2024u);      // fringe
    Ellipse(c, 103, 180, 5, 7, 0x30283A);      // eyes
    Ellipse(c, 137, 180, 5, 7, 0x30283A);
    Ellipse(c, 120, 206, 9, 3, 0xC86470);      // mouth
    for (int y = 300; y < 560; y += 40) c.Fill(116, y, 8, 8, 0xFF5A3A20u);  // buttons
    return c;
}

// The brass key of the event picture, small, on a clear ground: the
// locker key's shape, its bow's hole clear, its tag hanging below the bow.
Canvas KeySprite(bool& ok) {
    Canvas c(96, 48, 0);
    ok &= demo::DrawKey(c, 15, 15, 0.3, 0xFFD0A040u);
    return c;
}

// A warm glow, 24-bit: brighter toward the centre; the compositor adds it.
std::vector<uint8_t> GlowSprite() {
    tooling::BmpPicture p;
    p.width = 128;
    p.height = 64;
    p.bitCount = 24;
    p.pixels.resize(size_t(p.width) * p.height);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const double dx = (x + 0.5 - 64) / 64, dy = (y + 0.5 - 32) / 32, d = std::sqrt(dx * dx + dy * dy);
            const int v = d >= 1 ? 0 : int(90 * (1 - d) * (1 - d));
            p.pixels[size_t(y) * p.width + x] = uint32_t(v) << 16 | uint32_t(v * 3 / 4) << 8 | uint32_t(v / 3);
        }
    return tooling::EncodeBmp(p);
}

// The icon sheet, 400 x 530, with every cell the effect codes use.
Canvas IconSheet() {
    Canvas c(400, 530, 0);
    // A, B, C: a badge with an exclamation mark, and two tags.
    c.Disc(0, 0, 58, 58, Rgb(230, 180, 60));
    c.Disc(4, 4, 50, 50, Rgb(250, 214, 110));
    c.Fill(26, 12, 6, 22, Rgb(120, 60, 20));
    c.Fill(26, 40, 6, 6, Rgb(120, 60, 20));
    c.Disc(58, 0, 58, 58, Rgb(90, 160, 220));
    c.Disc(58, 58, 58, 58, Rgb(220, 90, 110));
    // The two rings and the symbols inside them.
    c.Disc(0, 116, 116, 116, Rgb(240, 220, 160), 0.8);
    c.Disc(116, 116, 116, 116, Rgb(160, 220, 240), 0.8);
    const uint32_t symbols[] = {Rgb(250, 240, 200), Rgb(200, 240, 250), Rgb(250, 200, 200), Rgb(200, 250, 200),
                                Rgb(230, 210, 250)};
    const int symbolX[] = {116, 116, 174, 290, 232}, symbolY[] = {0, 58, 0, 0, 0};
    for (int i = 0; i < 5; ++i) c.Disc(symbolX[i] + 14, symbolY[i] + 14, 30, 30, symbols[i]);
    // The swinging element: a pendulum bar with a weight.
    c.Fill(286, 126, 8, 70, Rgb(230, 200, 120));
    c.Disc(270, 186, 40, 40, Rgb(230, 200, 120));
    // Banners, marks and drift mark: three frames each, brighter by frame.
    for (int k = 0; k < 3; ++k) {
        c.Fill(0, 232 + 80 * k, 224, 80, demo::WithAlpha(0x20304A, 200));
        c.Frame(0, 232 + 80 * k, 224, 80, Rgb(220, 200, 140), 3);
        c.Marks(20, 262 + 80 * k, 10 + 10 * k, Rgb(240, 230, 200));
        c.Disc(284, 232 + 56 * k, 50, 56, Rgb(200 + 20 * k, 120, 80));
        c.Disc(224, 232 + 66 * k, 60, 66, Rgb(120, 200 + 20 * k, 120));
        c.Disc(60 * k, 472, 60, 50, Rgb(250, 250, 210));
    }
    c.Fill(224, 430, 50, 26, demo::WithAlpha(0x9080C0, 255));
    return c;
}

bool Run(const DemoContext& context) {
    bool ok = demo::WriteCanvas(context.out / "chara" / "chy_st.bmp", Assistant());
    ok &= demo::WriteCanvas(context.out / "bmp" / "key_sp.bmp", KeySprite(ok));
    ok &= tooling::WriteWholeFile(context.out / "bmp" / "glow.bmp", GlowSprite());
    ok &= demo::WriteCanvas(context.out / "system" / "t_icon.bmp", IconSheet());
    return ok;
}

const DemoStepRegistrar kStep({"stage-scene", 46, Run});

}  // namespace
