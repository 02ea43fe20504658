// The pictures and sounds of the developer test scenes (`sorvane-tool
// devscene`), each at the size its scene reaches: the two pictures of the
// transition bench, the rain streak and splash sheet with the scenes'
// backgrounds, characters and face sheets, the point sprite, the large
// picture of the swing, and the pictures, eye sprite and sound effects of
// the effect sequence. Opaque pictures are written with a 256-colour
// palette to keep the folder small; pictures with alpha are 32-bit.

#include "DemoCanvas.h"
#include "DemoStep.h"
#include "DemoText.h"

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;

constexpr double kPi = 3.14159265358979323846;


uint32_t Lerp(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
        const double v = ((a >> s) & 0xFF) * (1 - t) + ((b >> s) & 0xFF) * t;
        out |= uint32_t(std::lround(v)) << s;
    }
    return out;
}

// ---- Opaque pictures with a palette: 240 entries of a ramp between two
// colours, then white and black for the drawn labels and lines.

constexpr uint8_t kRampEntries = 240;
constexpr uint8_t kInkWhite = 250;
constexpr uint8_t kInkBlack = 251;

struct Ramp {
    uint32_t from, to;
};

// Writes a w x h picture whose pixel is the ramp at shade(x, y) (0 ... 1),
// with the label in large white type near the top left. Opaque alpha makes
// it a 32-bit picture with alpha 255, for the scenes that add it by its
// alpha (a palette picture reads with alpha 0).
bool WriteRampPicture(const fs::path& path, int w, int h, Ramp ramp, const std::function<double(int, int)>& shade,
                      const std::string& label, bool opaqueAlpha = false) {
    tooling::BmpPicture picture;
    picture.width = w;
    picture.height = h;
    picture.bitCount = 8;
    picture.palette.assign(256, 0);
    for (int i = 0; i < kRampEntries; ++i) picture.palette[i] = Lerp(ramp.from, ramp.to, i / double(kRampEntries - 1));
    picture.palette[kInkWhite] = 0xFFFFFF;
    picture.palette[kInkBlack] = 0x000000;
    picture.pixels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double v = std::clamp(shade(x, y), 0.0, 1.0);
            picture.pixels[size_t(y) * w + x] = uint32_t(std::lround(v * (kRampEntries - 1)));
        }
    // The label: drawn into a scratch canvas, its covered pixels set to white
    // over a black shadow one pixel down and right.
    bool ok = true;
    if (!label.empty()) {
        Canvas text(std::min(w, 520), 72, 0);
        ok &= demo::DrawText(text, 6, 6, label, 48, 0xFFFFFFFFu);
        for (int pass = 0; pass < 2; ++pass)
            for (int y = 0; y < text.height; ++y)
                for (int x = 0; x < text.width; ++x) {
                    if ((text.pixels[size_t(y) * text.width + x] >> 24) < 128) continue;
                    const int px = 16 + x + (pass == 0 ? 2 : 0), py = 16 + y + (pass == 0 ? 2 : 0);
                    if (px < w && py < h) picture.pixels[size_t(py) * w + px] = pass == 0 ? kInkBlack : kInkWhite;
                }
    }
    if (opaqueAlpha) {
        for (uint32_t& v : picture.pixels) v = 0xFF000000u | picture.palette[v];
        picture.bitCount = 32;
        picture.palette.clear();
    }
    fs::create_directories(path.parent_path());
    return ok && tooling::WriteWholeFile(path, tooling::EncodeBmp(picture));
}

// A soft diagonal gradient with rings around (cx, cy): every picture of a
// sequence tells itself apart by its colours, its label and its centre.
std::function<double(int, int)> Rings(int w, int h, double cx, double cy, double period) {
    return [=](int x, int y) {
        const double d = std::hypot(x - cx, y - cy);
        const double base = 0.55 * (x / double(w) + y / double(h)) / 2 + 0.2;
        return base + 0.25 * (0.5 + 0.5 * std::cos(d / period * 2 * kPi));
    };
}

// ---- Pictures with alpha

// A filled ellipse in the colour, its rim at half alpha.
void Ellipse(Canvas& c, double cx, double cy, double rx, double ry, uint32_t rgb) {
    for (int y = std::max(0, int(cy - ry - 1)); y < std::min(c.height, int(cy + ry + 2)); ++y)
        for (int x = std::max(0, int(cx - rx - 1)); x < std::min(c.width, int(cx + rx + 2)); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry, d = dx * dx + dy * dy;
            if (d <= 1.0) c.Put(x, y, demo::WithAlpha(rgb, d > 0.88 ? 128 : 255));
        }
}

// A standing figure of the canvas's size with its head centred on
// (headX, headY); no colour channel is 0, so faces laid over it blend.
Canvas Figure(int w, int h, double headX, double headY, uint32_t coat, uint32_t hair) {
    Canvas c(w, h, 0);
    Ellipse(c, headX, headY + 260, w * 0.42, h * 0.45, coat);
    Ellipse(c, headX, headY + 110, 70, 26, Lerp(coat, 0xF0E0D0, 0.4));  // collar
    Ellipse(c, headX, headY - 12, 70, 84, hair);
    Ellipse(c, headX, headY + 6, 56, 66, 0xF2D8C4);  // face
    return c;
}

// A sheet of faces, five to a row: the expression changes the eyes and the
// mouth, and a row of marks tells the cells apart.
Canvas FaceSheet(int cellW, int cellH, int count, uint32_t eyes) {
    Canvas c(cellW * 5, cellH * ((count + 4) / 5), 0);
    for (int k = 0; k < count; ++k) {
        const int x0 = (k % 5) * cellW, y0 = (k / 5) * cellH;
        const double cx = x0 + cellW / 2.0, cy = y0 + cellH / 2.0;
        Ellipse(c, cx, cy, cellW * 0.42, cellH * 0.46, 0xF2D8C4);
        const double open = 2 + (k % 4) * 2.0;  // the eyes' height
        Ellipse(c, cx - cellW * 0.16, cy - cellH * 0.08, 5, open, eyes);
        Ellipse(c, cx + cellW * 0.16, cy - cellH * 0.08, 5, open, eyes);
        const double smile = (k % 3 - 1) * 6.0;  // down, flat, up
        for (int i = -14; i <= 14; ++i) {
            const double t = i / 14.0;
            const int mx = int(cx + i), my = int(cy + cellH * 0.22 + smile * (t * t - 0.5));
            c.Put(mx, my, 0xFFB04858u);
            c.Put(mx, my + 1, 0xFFB04858u);
        }
        for (int m = 0; m <= k; ++m) c.Fill(x0 + 4 + 4 * m, y0 + cellH - 7, 3, 3, demo::WithAlpha(0x604030, 255));
    }
    return c;
}

// A radial glow of the colour: alpha falls from the centre to the rim.
Canvas Glow(int size, uint32_t rgb, double power) {
    Canvas c(size, size, 0);
    const double r = size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            if (d < 1) c.Put(x, y, demo::WithAlpha(rgb, int(255 * std::pow(1 - d, power))));
        }
    return c;
}

bool WriteBenchAndRain(const DemoContext& ctx) {
    const fs::path bmp = ctx.out / "bmp", chara = ctx.out / "chara";
    bool ok = true;
    // The bench's pair: a cool and a warm picture, so every effect shows
    // which side it is revealing.
    ok &= WriteRampPicture(bmp / "e035.bmp", 800, 600, {0x10204A, 0x9CC8F0}, Rings(800, 600, 260, 300, 90), "e035");
    ok &= WriteRampPicture(bmp / "e037.bmp", 800, 600, {0x4A1808, 0xF8D090}, Rings(800, 600, 560, 260, 60), "e037");
    // The backgrounds: a rainy night street and a room.
    ok &= WriteRampPicture(bmp / "bg13a.bmp", 800, 600, {0x080C18, 0x5A6C88},
                           [](int x, int y) {
                               const bool building = y > 180 + 60 * std::sin(x / 90.0) && (x / 70) % 3 != 1;
                               const bool window = building && (x % 70) > 20 && (x % 70) < 40 && (y % 60) < 24;
                               return window ? 0.95 : building ? 0.25 - y / 4000.0 : 0.15 + y / 1200.0;
                           },
                           "");
    ok &= WriteRampPicture(bmp / "bg01a.bmp", 800, 600, {0x1C2418, 0xC8D8B0},
                           [](int x, int y) {
                               if (y > 430) return 0.30 + 0.05 * ((x / 40 + y / 40) % 2);  // the floor
                               const bool frame = x > 480 && x < 720 && y > 80 && y < 330;
                               return frame ? 0.15 + y / 900.0 : 0.55 + 0.15 * std::sin(x / 25.0);
                           },
                           "");
    // The streak: two columns, fading in toward the bottom; the splash sheet:
    // three 20 x 16 cells of a crown that opens and scatters.
    Canvas streak(2, 320, 0);
    for (int y = 0; y < 320; ++y) streak.Fill(0, y, 2, 1, demo::WithAlpha(0xD8E8FF, 40 + 160 * y / 320));
    ok &= demo::WriteCanvas(bmp / "rain.bmp", streak);
    Canvas splash(60, 16, 0);
    for (int k = 0; k < 3; ++k) {
        const double spread = 3 + 3 * k;
        for (int d = 0; d < 7; ++d) {
            const double a = kPi * (d + 0.5) / 7;
            const int x = int(20 * k + 10 + spread * std::cos(a)), y = int(14 - (spread + 2 - k) * std::sin(a));
            splash.Fill(x, y, k == 2 ? 1 : 2, 2, demo::WithAlpha(0xE8F0FF, 230 - 50 * k));
        }
    }
    ok &= demo::WriteCanvas(bmp / "rain-drop01.bmp", splash);
    // The characters: the assistant in the bmp folder (also the quad and
    // blit scenes' picture) and the detective in chara; for the expression
    // scene both again as bodies with face sheets whose cells sit on the
    // heads where the scene places them.
    ok &= demo::WriteCanvas(bmp / "chy0101.bmp", Figure(240, 480, 120, 110, 0xB08050, 0x2A2024));
    ok &= demo::WriteCanvas(chara / "tkt0101.bmp", Figure(240, 520, 120, 120, 0x404858, 0x3A3028));
    ok &= demo::WriteCanvas(chara / "chy0201.bmp", Figure(400, 600, 284, 202, 0xB08050, 0x2A2024));
    ok &= demo::WriteCanvas(chara / "chy0202.bmp", FaceSheet(120, 84, 11, 0x30283A));
    ok &= demo::WriteCanvas(chara / "tkt0201.bmp", Figure(360, 600, 223, 223, 0x404858, 0x3A3028));
    ok &= demo::WriteCanvas(chara / "tkt0202.bmp", FaceSheet(106, 94, 14, 0x283038));
    return ok;
}

bool WritePictureOps(const DemoContext& ctx) {
    const fs::path bmp = ctx.out / "bmp";
    bool ok = true;
    // The point sprite: a soft cyan-white dot.
    ok &= demo::WriteCanvas(bmp / "particle.bmp", Glow(16, 0xC8F0FF, 1.5));
    // The swing's picture: 1400 x 1040, rings around the centre of the
    // block the view comes to rest on, and a grid that shows the motion.
    ok &= WriteRampPicture(bmp / "e027.bmp", 1400, 1040, {0x201008, 0xF0C8A0},
                           [](int x, int y) {
                               if (x % 100 < 3 || y % 100 < 3) return 1.0;
                               const double d = std::hypot(x - 800.0, y - 700.0);
                               return 0.25 + 0.5 * (0.5 + 0.5 * std::cos(d / 40.0));
                           },
                           "e027");
    return ok;
}

struct SequencePicture {
    const char* name;
    int w, h;
    Ramp ramp;
};

bool WriteEffectSequence(const DemoContext& ctx) {
    const fs::path bmp = ctx.out / "bmp";
    static const SequencePicture kPictures[] = {
        {"f036bk3", 800, 600, {0x200810, 0xF08090}},      {"01f", 800, 600, {0x102010, 0xA0F0A0}},
        {"f036bk3-1", 800, 600, {0x081020, 0x90B0F0}},    {"f036bk2-1", 800, 600, {0x201808, 0xF0E090}},
        {"test001", 800, 600, {0x100820, 0xC0A0F0}},      {"test002", 800, 600, {0x082018, 0x90F0D0}},
        {"test003", 800, 600, {0x201010, 0xF0B0A0}},      {"test004", 800, 600, {0x101820, 0xA0C8F0}},
        {"test005", 800, 600, {0x181808, 0xE8E8A0}},      {"sample004", 800, 600, {0x180818, 0xE8A0E8}},
        {"test006", 1006, 600, {0x081818, 0x80E0E0}},     {"test007", 1006, 600, {0x181008, 0xE0C080}},
        {"test008", 1006, 600, {0x100818, 0xB090E0}},     {"f003b", 800, 600, {0x101010, 0xD0D0D0}},
        {"f003b01-1", 800, 600, {0x200808, 0xF09080}},    {"f003b01", 800, 600, {0x200C08, 0xF0A880}},
        {"f003b02", 800, 600, {0x081808, 0x90E090}},      {"f003b03", 800, 600, {0x080818, 0x9090E8}},
        {"f003b04", 800, 600, {0x181808, 0xE8E090}},      {"f003b05", 800, 600, {0x180818, 0xE890E0}},
        {"f003c01-01", 800, 1000, {0x081018, 0xA0C0E8}},  {"f003c01-02", 800, 800, {0x180C08, 0xE8B890}},
        {"f003c01", 800, 600, {0x0C1808, 0xB8E8A0}},      {"f003c02", 800, 700, {0x180810, 0xE8A0C0}},
        {"f003c03", 800, 700, {0x101808, 0xC8E8A0}},      {"f003c04", 800, 600, {0x081818, 0xA0E8E8}},
    };
    bool ok = true;
    int k = 0;
    for (const SequencePicture& p : kPictures) {
        const double cx = 150 + (k * 173) % (p.w - 300), cy = 120 + (k * 97) % (p.h - 240);
        ok &= WriteRampPicture(bmp / (std::string(p.name) + ".bmp"), p.w, p.h, p.ramp,
                               Rings(p.w, p.h, cx, cy, 50 + 7 * (k % 5)), p.name);
        ++k;
    }
    // The two overlays of the flashes are added by their alpha.
    ok &= WriteRampPicture(bmp / "sample0006.bmp", 800, 600, {0x200808, 0xFFC0A0}, Rings(800, 600, 250, 420, 45),
                           "sample0006", true);
    ok &= WriteRampPicture(bmp / "sample0007.bmp", 800, 600, {0x080820, 0xA0C0FF}, Rings(800, 600, 560, 180, 55),
                           "sample0007", true);
    // The panel sheet: six 454 x 340 panels, two to a row, each its own
    // shade; added by its alpha.
    ok &= WriteRampPicture(bmp / "sample003.bmp", 908, 1020, {0x080808, 0xF8F8F8},
                           [](int x, int y) {
                               const int panel = (y / 340) * 2 + x / 454;
                               const double lx = (x % 454) / 454.0, ly = (y % 340) / 340.0;
                               return 0.12 + 0.12 * panel + 0.15 * std::sin((lx + ly) * kPi * (panel + 1));
                           },
                           "sample003", true);
    // The eye: a red glow with a bright core.
    Canvas eye = Glow(64, 0xE02020, 1.2);
    for (int y = 26; y < 38; ++y)
        for (int x = 26; x < 38; ++x)
            if (std::hypot(x + 0.5 - 32, y + 0.5 - 32) < 6) eye.Put(x, y, demo::WithAlpha(0xFF8060, 255));
    ok &= demo::WriteCanvas(bmp / "red_eye.bmp", eye);
    // The four sound effects: short tones of their own pitch.
    const fs::path se = ctx.out / "se";
    ok &= demo::WriteTone(se / "se056.ogg", 0.25, 880);
    ok &= demo::WriteTone(se / "se057.ogg", 0.25, 660);
    ok &= demo::WriteTone(se / "se058.ogg", 0.3, 520);
    ok &= demo::WriteTone(se / "se005.ogg", 0.4, 330);
    return ok;
}

bool Run(const DemoContext& ctx) { return WriteBenchAndRain(ctx) && WritePictureOps(ctx) && WriteEffectSequence(ctx); }

// Before the archives are packed (the bmp, chara and se folders stay loose).
const DemoStepRegistrar kStep{DemoStep{"dev scenes", 30, Run}};

}  // namespace
