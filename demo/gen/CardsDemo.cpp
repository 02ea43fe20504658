// The pictures and the sound of the cards between the demo's scenes: the day
// card, the eyecatch in both designs, the act card with its bands, noise and
// looping drone, the announcement card and the game-over picture.

#include "DemoCanvas.h"
#include "DemoStep.h"
#include "DemoText.h"
#include "layout/CalendarLayout.h"
#include "layout/PictureLayout.h"

#include "platform/TextCodec.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using demo::Hash;

using demo::Canvas;
using demo::Rgb;
using demo::Sj;
using demo::DrawVertical;

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGold = 0xFFE8C878u;

// ---- Day card

Canvas DayBase() {
    Canvas c(800, 600);
    for (int y = 0; y < 600; ++y) c.Fill(0, y, 800, 1, Rgb(14 + y / 40, 18 + y / 30, 34 + y / 20));
    c.Frame(12, 12, 776, 576, 0xFF3A4868u, 1);
    return c;
}

// The line (760 x 6, brightest in the middle) and the label (210 x 40 at y 6).
Canvas DayParts(bool& ok) {
    Canvas c(760, 46, 0);
    for (int x = 0; x < 760; ++x) {
        const double t = 1.0 - std::abs(x - 379.5) / 380.0;
        const uint32_t a = uint32_t(60 + 195 * t);
        for (int y = 0; y < 6; ++y) c.Put(x, y, a << 24 | (kGold & 0xFFFFFF));
    }
    ok &= demo::DrawLabels(c, demo::WordLayoutOf("system\\day_p.bmp"));  // the label
    return c;
}

// Day n: the day in large type above the line (rows 0-79) and its date
// below it (rows 80-123), the date the diary's calendar gives it.
Canvas DayPicture(int n, bool& ok) {
    Canvas c(760, 124, 0);
    const std::string picture = "system\\daydisp_0" + std::to_string(n) + ".bmp";
    ok &= demo::DrawLabels(c, demo::WordLayoutOf(picture.c_str()));
    return c;
}

// ---- Eyecatch

// The rows the eyecatch's title and subtitle cross on the window's half
// (the title stands at y 250 or 245, 110 rows high; the subtitles end at
// y 226 and 356): the window's frame keeps out of them.
constexpr int kEyeTitleTop = 214, kEyeTitleBottom = 392;

// The card: a rainy window on one half, a plain dark field on the other.
// The window is one wide pane across the title's rows, with its frame's
// cross above and below them.
Canvas EyeBase(bool windowOnLeft) {
    Canvas c(800, 600, Rgb(16, 16, 22));
    const int x0 = windowOnLeft ? 0 : 400;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 400; ++x) {
            const int g = 40 + y / 12 + int(20 * Hash(x / 3, y / 40));
            c.Put(x0 + x, y, Rgb(g / 2, g * 2 / 3, g));
        }
    for (int k = 0; k < 160; ++k) {  // raindrops running down the glass
        const int x = x0 + int(Hash(k, 1) * 396), y = int(Hash(k, 2) * 560);
        c.Fill(x, y, 2, 10 + int(Hash(k, 3) * 30), Rgb(150, 170, 200));
    }
    const uint32_t frame = Rgb(30, 26, 24);
    c.Fill(x0 + 196, 0, 8, kEyeTitleTop - 8, frame);  // the window's frame
    c.Fill(x0 + 196, kEyeTitleBottom + 8, 8, 600 - kEyeTitleBottom - 8, frame);
    c.Fill(x0, kEyeTitleTop - 8, 400, 8, frame);
    c.Fill(x0, kEyeTitleBottom, 400, 8, frame);
    return c;
}

// The title in the first 110 rows (360 wide), the subtitle strip at y 110.
Canvas EyeTitle(int design, bool& ok) {
    const int subtitleW = design == 0 ? 200 : 198, subtitleH = design == 0 ? 24 : 22;
    Canvas c(360, 110 + subtitleH, 0);
    c.Fill(0, 110, subtitleW, subtitleH, 0xC0202838u);
    ok &= demo::DrawLabels(c, demo::WordLayoutOf(design == 0 ? "system\\eye_t.bmp" : "system\\eye_t02.bmp"));
    return c;
}

// ---- Act card

Canvas CurtainBase() {
    Canvas c(800, 600);
    for (int x = 0; x < 800; ++x) {
        const double fold = 0.65 + 0.35 * std::cos(x / 800.0 * 2 * 3.14159265 * 9);
        for (int y = 0; y < 600; ++y) {
            const double shade = fold * (0.7 + 0.3 * y / 600.0);
            c.Put(x, y, Rgb(int(150 * shade), int(20 * shade), int(28 * shade)));
        }
    }
    return c;
}

// The two bands, 800 x 80 each: a film strip with its sprocket holes, the
// lower band darker; they scroll and wrap round.
Canvas FilmBands() {
    Canvas c(800, 160, 0);
    for (int b = 0; b < 2; ++b) {
        const int y0 = b * 80;
        c.Fill(0, y0, 800, 80, b == 0 ? 0xF0101010u : 0xF0080808u);
        for (int x = 8; x < 800; x += 40) {
            c.Fill(x, y0 + 8, 22, 14, 0x40FFFFFFu);
            c.Fill(x, y0 + 58, 22, 14, 0x40FFFFFFu);
        }
        c.Fill(0, y0 + 30, 800, 2, 0x80C8A050u);
        c.Fill(0, y0 + 48, 800, 2, 0x80C8A050u);
    }
    return c;
}

// Eighteen cells of film grain on a 400 x 300 grid, 3 across and 6 down;
// of each the top-left 400 x 220 is shown: faint specks and a scratch.
Canvas Noise() {
    Canvas c(1200, 1800, 0);
    for (int cell = 0; cell < 18; ++cell) {
        const int cx = (cell % 3) * 400, cy = (cell / 3) * 300;
        for (int y = 0; y < 220; ++y)
            for (int x = 0; x < 400; ++x) {
                const double h = Hash(uint32_t(cell * 1000 + x), uint32_t(y));
                if (h > 0.985) c.Put(cx + x, cy + y, 0x90FFFFFFu);
                else if (h < 0.004) c.Put(cx + x, cy + y, 0x90000000u);
            }
        const int sx = int(Hash(cell, 7) * 390);
        for (int y = 0; y < 220; ++y) c.Put(cx + sx + (y / 50) % 2, cy + y, 0x60E0E0E0u);
    }
    return c;
}

// The act's title, 230 x 440: the act number read downwards and its name.
Canvas ActTitle(int act, bool& ok) {
    static const char* const kActs[] = {"第一幕", "第二幕"};
    static const char* const kNames[] = {"雨の依頼人", "霧の桟橋"};
    Canvas c(230, 440, 0);
    ok &= DrawVertical(c, 160, 20, kActs[act - 1], 96, kWhite);
    ok &= DrawVertical(c, 50, 60, kNames[act - 1], 36, kGold);
    return c;
}

// ---- Announcement card

// The first base closes the chapter just played, the second names the one
// the previews announce; each fades in and out on white.
Canvas AnnouncementBase(int n, bool& ok) {
    Canvas c(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double d = std::hypot(x - 400.0, y - 300.0) / 500.0;
            c.Put(x, y, n == 1 ? Rgb(int(230 - 90 * d), int(220 - 80 * d), int(200 - 60 * d))
                               : Rgb(int(200 - 70 * d), int(210 - 70 * d), int(230 - 60 * d)));
        }
    // The second's words lie below the rays and below the lines the text
    // picture fades in over.
    ok &= demo::DrawLabels(c, demo::WordLayoutOf(n == 1 ? "system\\ann_base.bmp" : "system\\ann_base02.bmp"));
    return c;
}

// Laid over the second base: rays of light from the top, half clear.
Canvas AnnouncementRays() {
    Canvas c(800, 600, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double a = std::atan2(x - 400.0, y + 200.0);
            const double ray = 0.5 + 0.5 * std::cos(a * 24);
            c.Put(x, y, uint32_t(ray * 110 * (1.0 - y / 700.0)) << 24 | 0xFFF8E0u);
        }
    return c;
}

// What follows the card: the case in pictures, the two previews of the next
// chapter and the detective's last morning.
Canvas AnnouncementText(bool& ok) {
    Canvas c(510, 484, 0);
    ok &= demo::DrawLabels(c, demo::WordLayoutOf("system\\ann_moji.bmp"));
    return c;
}

// ---- Game over

Canvas GameOverBase() {
    Canvas c(800, 600);
    for (int y = 0; y < 600; ++y) c.Fill(0, y, 800, 1, Rgb(40 + y / 20, 6, 10));
    for (int k = 0; k < 300; ++k) c.Fill(int(Hash(k, 4) * 800), int(Hash(k, 5) * 600), 1, 14, Rgb(90, 40, 50));
    return c;
}

bool Run(const DemoContext& context) {
    const fs::path sys = context.out / "system";
    auto write = [&](const char* name, const Canvas& c) { return demo::WriteCanvas(sys / name, c); };
    bool ok = write("daydisp_base.bmp", DayBase());
    ok &= write("day_p.bmp", DayParts(ok));
    for (int n = 1; n <= 7; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "daydisp_%02d.bmp", n);
        ok &= write(name, DayPicture(n, ok));
    }
    ok &= write("eye_base.bmp", EyeBase(false));
    ok &= write("eye_base02.bmp", EyeBase(true));
    ok &= write("eye_t.bmp", EyeTitle(0, ok));
    ok &= write("eye_t02.bmp", EyeTitle(1, ok));
    ok &= write("maku_base.bmp", CurtainBase());
    ok &= write("maku_w.bmp", FilmBands());
    ok &= write("noise.bmp", Noise());
    ok &= write("maku_t_01.bmp", ActTitle(1, ok));
    ok &= write("maku_t_02.bmp", ActTitle(2, ok));
    ok &= write("ann_base.bmp", AnnouncementBase(1, ok));
    ok &= write("ann_base02.bmp", AnnouncementBase(2, ok));
    ok &= write("ann_base03.bmp", AnnouncementRays());
    ok &= write("ann_moji.bmp", AnnouncementText(ok));
    ok &= write("g_o_base.bmp", GameOverBase());
    Canvas label(72, 26, 0);
    ok &= demo::DrawTextCentred(label, 0, 0, 72, 26, Sj("終幕"), 22, kWhite);
    ok &= write("g_o_font.bmp", label);
    // The act card's drone, looped while the card runs.
    ok &= demo::WriteTone(context.out / "se" / "se054.ogg", 2.0, 110.0);
    return ok;
}

const DemoStepRegistrar kStep({"cards", 47, Run});

}  // namespace
