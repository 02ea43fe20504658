// The logo intro's and the title screen's pictures of the system folder,
// drawn by code: three logos and the title background (800 x 600), the
// panel with its shadow, the pieces the panel is put together from, the
// five menu items as plain buttons, highlighted buttons and labels (one
// row of 44 pixels per item), and the eight accent pictures, stacked at the
// rows the title cuts them at.

#include "DemoStep.h"
#include "DemoCanvas.h"
#include "DemoText.h"
#include "layout/PictureLayout.h"
#include "layout/StoryFacts.h"

#include "platform/TextCodec.h"
#include "screens/TitleScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Rgb;
using demo::Sj;
using demo::WithAlpha;

constexpr uint32_t kNight = 0xFF101828;
constexpr uint32_t kGold = 0xFFE8C070;
constexpr uint32_t kPale = 0xFFF0F4FF;

// A colour with its own alpha (0xRRGGBB and 0..255).

// A logo: a dark screen with a ring, a name and a line under it, the name's
// row at nameY. The intro crossfades one logo into the next, so logos that
// follow each other put their names on rows of their own: the two names
// never lie over each other halfway through.
bool Logo(const fs::path& file, uint32_t ground, uint32_t ring, const char* name, const char* line, int nameY) {
    Canvas c(800, 600, ground);
    c.Disc(340, 150, 120, 120, ring, 0.7);
    bool ok = demo::DrawTextCentred(c, 0, nameY, 800, 48, Sj(name), 40, kPale);
    ok &= demo::DrawTextCentred(c, 0, nameY + 60, 800, 24, Sj(line), 18, ring);
    return ok && demo::WriteCanvas(file, c);
}

// The title background: a night sky over a small harbour town: low hills,
// a row of low houses with lit windows along the shore, a lighthouse on its
// point to the right, and the sea in front, where the windows' lights lie
// in short streaks.
Canvas Background() {
    Canvas c(800, 600);
    for (int y = 0; y < 600; ++y) c.Fill(0, y, 800, 1, Rgb(16 + y / 12, 24 + y / 10, 48 + y / 6));
    uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 214013 + 2531011;
        return int((seed >> 16) & 0x7FFF);
    };
    for (int i = 0; i < 90; ++i) c.Put(next() % 800, next() % 300, kPale);  // stars
    constexpr int kShore = 520;
    for (int x = 0; x < 800; ++x) {  // the hills behind the town
        const int h = 70 + int(24 * std::sin(x / 130.0) + 10 * std::sin(x / 47.0));
        c.Fill(x, kShore - h, 1, h, Rgb(14, 20, 36));
    }
    const uint32_t sea = Rgb(12, 20, 40);
    c.Fill(0, kShore, 800, 600 - kShore, sea);
    for (int y = kShore + 3; y < 600; y += 5)  // the swell
        for (int x = (y * 7) % 23; x < 800; x += 23) c.Fill(x, y, 9, 1, Rgb(22, 34, 60));
    for (int x = 0; x < 680;) {  // the houses, each with its roof
        const int w = 30 + next() % 36, h = 24 + next() % 44, top = kShore - h;
        c.Fill(x, top, w, h, Rgb(10, 12, 22));
        for (int r = 0; r < 8; ++r) c.Fill(x - 2 + r, top - 8 + r, w + 4 - 2 * r, 1, Rgb(8, 9, 16));
        for (int wy = top + 7; wy + 8 < kShore; wy += 15)
            for (int wx = x + 5; wx + 5 < x + w; wx += 12) {
                if (next() % 3 != 0) continue;
                c.Fill(wx, wy, 6, 7, Rgb(230, 190, 110));
                for (int ry = kShore + 4 + (wx % 3); ry < 590; ry += 6) c.Fill(wx + (ry / 6) % 2, ry, 4, 1, Rgb(110, 92, 60));
            }
        x += w + 4 + next() % 10;
    }
    // The lighthouse on its point, with its lamp, right of the panel and
    // its shadow (which end at x 752), so the whole tower shows.
    c.Fill(690, kShore - 14, 110, 14, Rgb(10, 12, 22));
    c.Fill(772, kShore - 120, 14, 106, Rgb(196, 192, 184));
    c.Disc(768, kShore - 142, 22, 22, Rgb(255, 236, 170));
    c.Fill(766, kShore - 150, 26, 10, Rgb(150, 40, 40));
    return c;
}

// The panel (x 0..288) with the story's name, and its shadow (x 289..577),
// 600 high.
bool Panel(const fs::path& file) {
    Canvas c(578, 600, 0);
    c.Fill(0, 0, 289, 600, WithAlpha(0x182040, 200));
    c.Frame(6, 6, 277, 588, kGold, 2);
    c.Fill(40, 250, 209, 2, kGold);
    bool ok = demo::DrawTextCentred(c, 0, 180, 289, 60, Sj("十四番の鍵"), 44, kGold);
    ok &= demo::DrawTextCentred(c, 0, 262, 289, 24, Sj(demo::story::kOffice), 18, kPale);
    c.Fill(289, 0, 289, 600, WithAlpha(0x000000, 110));
    return ok && demo::WriteCanvas(file, c);
}

// The pieces of the opening animation: the bar (0, 0) 289 x 40, the upright
// bar (0, 40) 37 x 600, the square (37, 40) 210 x 210, the short bar
// (37, 250) 130 x 28 and the two strips (247, 40) and (312, 40), 65 x 600.
Canvas Pieces() {
    Canvas c(377, 640, 0);
    c.Fill(0, 14, 289, 12, kGold);
    c.Fill(12, 40, 13, 600, kGold);
    c.Disc(37, 40, 210, 210, WithAlpha(0xE8C070, 220), 0.8);
    c.Disc(77, 80, 130, 130, WithAlpha(0xF0F4FF, 160), 0.9);
    c.Fill(37, 262, 130, 4, kPale);
    for (int x = 247; x < 377; ++x) {
        const int alpha = 40 + (x < 312 ? x - 247 : 377 - x) * 2;
        c.Fill(x, 40, 1, 600, WithAlpha(0x8090C0, alpha));
    }
    return c;
}

// One row of 44 pixels per item: plain (72 wide), highlighted (124) and the
// label the confirmation zoom swells (226); the words where the layout puts
// them.
bool Buttons(const fs::path& sys) {
    Canvas plain(72, 220, 0), lit(124, 220, 0), label(226, 220, 0);
    for (int i = 0; i < 5; ++i) {
        const int y = i * 44;
        plain.Fill(0, y + 40, 72, 2, kGold);
        lit.Fill(0, y + 4, 124, 36, WithAlpha(0xE8C070, 90));
        lit.Fill(0, y + 40, 124, 2, kGold);
    }
    bool ok = demo::DrawLabels(plain, demo::TitleButtonsLayout(0));
    ok &= demo::DrawLabels(lit, demo::TitleButtonsLayout(1));
    ok &= demo::DrawLabels(label, demo::TitleButtonsLayout(2));
    return ok && demo::WriteCanvas(sys / "title_p.bmp", plain) && demo::WriteCanvas(sys / "title_p01.bmp", lit) &&
           demo::WriteCanvas(sys / "title_p00.bmp", label);
}

// The eight accent pictures at x 0 of their rows, each the size of the box
// the title shows it in: a soft band with a faint phrase where the layout
// finds room clear of the panel and the menu, else a few distant lights.
bool Accents(const fs::path& sys) {
    Canvas c(489, 555, 0);
    const demo::PictureLayout layout = demo::TitleAccentLayout();
    bool ok = true;
    for (int k = 0; k < TitleScreen::kAccentCount; ++k) {
        const TitleScreen::Box& box = TitleScreen::kAccentBoxTable[k];
        const int y0 = TitleScreen::kAccentSourceYTable[k];
        bool phrase = false;
        for (const demo::Label& label : layout.labels) {
            if (label.names != k) continue;
            phrase = true;
            // The band under the phrase, then the phrase, moved from the
            // screen into the accent's row of the sheet.
            const int bx = label.box.x - box.x, by = label.box.y - box.y;
            const int bandTop = std::max(0, by - 4), bandH = std::min(box.h, by + label.box.h + 4) - bandTop;
            const int bandLeft = std::max(0, bx - 24), bandW = std::min(box.w, bx + label.box.w + 24) - bandLeft;
            for (int y = 0; y < bandH; ++y) {
                const double t = std::sin(3.14159265 * (y + 0.5) / bandH);
                c.Fill(bandLeft, y0 + bandTop + y, bandW, 1, WithAlpha(0x304070, int(70 * t)));
            }
            ok &= demo::DrawText(c, bx, y0 + by + 1, Sj(label.text.c_str()), label.size, label.colour);
        }
        if (!phrase) {
            // Lights only where neither the panel nor an item lies over them.
            uint32_t seed = 17u + uint32_t(k);
            for (int i = 0; i < 40; ++i) {
                seed = seed * 214013 + 2531011;
                const int x = int(seed >> 16) % box.w, y = int(seed >> 8 & 0xFF) % box.h;
                const demo::Box light{box.x + x - 3, box.y + y - 3, 7, 7};
                bool covered = false;
                for (const demo::Box& b : layout.clear) covered |= demo::Overlap(light, b);
                if (!covered) c.Disc(x - 3, y0 + y - 3, 7, 7, WithAlpha(0xF0D890, 150));
            }
        }
    }
    return ok && demo::WriteCanvas(sys / "title_p02.bmp", c);
}

bool Run(const DemoContext& context) {
    const fs::path sys = context.out / "system";
    bool ok = Logo(sys / "logo01.bmp", kNight, kGold, "TIDEWATER SOFT", "a small studio by the harbour", 300);
    ok &= Logo(sys / "logo02.bmp", 0xFF000000, 0xFF80A0E0, "Sorvane", "runtime", 420);
    ok &= Logo(sys / "logo04.bmp", 0xFF081018, 0xFFA0C8A0, "十四番の鍵", "an original demo story", 300);
    ok &= demo::WriteCanvas(sys / "title_bg.bmp", Background());
    ok &= Panel(sys / "title_p04.bmp");
    ok &= demo::WriteCanvas(sys / "title_p03.bmp", Pieces());
    ok &= Buttons(sys);
    ok &= Accents(sys);
    return ok;
}

const DemoStepRegistrar kStep({"title-pictures", 10, Run});

}  // namespace
