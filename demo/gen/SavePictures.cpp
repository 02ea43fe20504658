// The save and load screens' pictures of the system folder, drawn by code:
// the two full-screen bases (a dark veil with the header, the six page tabs
// and the back button), the two parts sheets (slot frames, tab and back
// highlights, the yes/no panel with its highlighted and pressed buttons, in
// the cells the screens cut), the slot numbers, the date digits, the event
// cards, the act and day rows; and the two interface sounds. (The event
// background "e044.bmp" of the story's last office scene, whose saves show
// its card instead of a thumbnail, is drawn with the office.)

#include "DemoStep.h"
#include "DemoCanvas.h"
#include "DemoText.h"
#include "layout/PictureLayout.h"

#include "platform/TextCodec.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Rgb;
using demo::Sj;
using demo::WithAlpha;

constexpr uint32_t kInk = 0xFFF0F4FF;
constexpr uint32_t kGold = 0xFFE8C070;


// The full-screen page, opaque so the game does not show through: the
// heading, the six page tabs and the back button, their words where the
// layout puts them.
Canvas Base(bool load) {
    Canvas c(800, 600, WithAlpha(0x0A1020, 255));
    c.Fill(15, 60, 246, 1, WithAlpha(0xE8C070, 255));
    const demo::PictureLayout layout = demo::SaveBaseLayout(load);
    for (const demo::Box& f : layout.faces) c.Fill(f.x, f.y, f.w, f.h, WithAlpha(0x304060, 255));
    demo::DrawLabels(c, layout);
    return c;
}

// A slot frame at y: the well of the slot's picture (saying the slot is
// empty, covered whole once the slot holds a save) and a paper strip under
// the saved message line, which the screen writes in black.
void SlotFrame(Canvas& c, int y, uint32_t fill, uint32_t line, int thickness) {
    c.Fill(0, y, 376, 93, fill);
    c.Frame(0, y, 376, 93, line, thickness);
    const demo::Box well = demo::SlotPictureWell(), strip = demo::SlotMessageStrip();
    c.Fill(well.x, y + well.y, well.w, well.h, WithAlpha(0x0A1020, 255));
    c.Frame(well.x - 1, y + well.y - 1, well.w + 2, well.h + 2, WithAlpha(0x8090B0, 255), 1);
    c.Fill(strip.x, y + strip.y, strip.w, strip.h, WithAlpha(0xE8E4D8, 235));
}

// The parts sheet: 376 x 93 frames (hovered, normal), the seven button
// highlights at y 186, the dialog panel at 0, 220 and its buttons at y 410
// (highlighted) and 454 (pressed).
Canvas Parts(bool load) {
    Canvas c(640, 498, 0);
    SlotFrame(c, 0, WithAlpha(0x3050A0, 150), kGold, 3);
    SlotFrame(c, 93, WithAlpha(0x203050, 120), WithAlpha(0x8090B0, 255), 2);
    for (int k = 0; k < 6; ++k) {
        c.Frame(34 * k + 5, 191, 24, 24, kGold, 2);
        char n[2] = {char('1' + k), 0};
        demo::DrawTextCentred(c, 34 * k + 7, 193, 20, 20, n, 14, kGold);
    }
    // The back button's highlight: its face lies 8, 7 into the cell.
    c.Fill(212, 193, 47, 15, WithAlpha(0xE8C070, 255));
    demo::DrawTextCentred(c, 212, 193, 47, 15, Sj("戻る"), 12, 0xFF101828);
    // The panel, 370 x 190, its buttons where the screen's yes and no
    // rectangles fall over the panel at rest.
    c.Fill(0, 220, 370, 190, WithAlpha(0x182438, 235));
    c.Frame(0, 220, 370, 190, kGold, 3);
    const demo::PictureLayout layout = demo::SavePartsLayout(load);
    for (const demo::Box& f : layout.faces) c.Frame(f.x, f.y, f.w, f.h, WithAlpha(0x8090B0, 255), 2);
    demo::DrawLabels(c, layout);
    for (int b = 0; b < 2; ++b) {
        // The highlight and the pressed cells, 106 x 44, drawn at x - 8, y - 6.
        c.Fill(106 * b + 4, 414, 98, 36, WithAlpha(0xE8C070, 120));
        c.Frame(106 * b + 4, 414, 98, 36, kGold, 2);
        c.Fill(106 * b + 4, 458, 98, 36, WithAlpha(0xFFFFFF, 160));
    }
    return c;
}

// Slot numbers: cell n (18 x 74) shows n + 1 in two digits at its top.
Canvas Numbers() {
    Canvas c(1080, 74, 0);
    demo::DrawLabels(c, demo::SlotNumbersLayout());
    return c;
}

// Date digits 0 to 9, the date separator and the time separator, 11 x 15.
Canvas Digits() {
    Canvas c(132, 15, 0);
    const char* glyphs = "0123456789/:";
    for (int k = 0; k < 12; ++k) {
        char g[2] = {glyphs[k], 0};
        demo::DrawTextCentred(c, 11 * k, 0, 11, 15, g, 14, kInk);
    }
    return c;
}

// The 32 event cards, 99 x 74, five to a row.
Canvas Cards() {
    static const char* const kCodes[32] = {
        "e006", "e018", "e019", "e020", "e027", "e028", "e035", "e036", "e044", "e045", "e047",
        "e051", "e052", "e053", "e056", "e057", "e058", "e063", "e064", "e065", "e066", "e069",
        "e070", "e071", "e072", "e077", "e078", "e079", "e080", "e081", "e082", "e083",
    };
    Canvas c(495, 518, 0xFF000000);
    for (int k = 0; k < 32; ++k) {
        const int x = 99 * (k % 5), y = 74 * (k / 5);
        c.Fill(x, y, 99, 74, Rgb(40 + 5 * k, 30, 70 - k));
        c.Frame(x, y, 99, 74, kGold, 2);
        demo::DrawTextCentred(c, x, y + 8, 99, 30, Sj("思い出"), 18, kInk);
        demo::DrawTextCentred(c, x, y + 40, 99, 24, kCodes[k], 14, kGold);
    }
    return c;
}

// Rows of 82 x 15: row a is act a; row 0, before any act card sets an act,
// is the first act too.
Canvas Rows(const char* first, const char* format, int count) {
    Canvas c(82, 15 * count, 0);
    for (int r = 0; r < count; ++r) {
        char text[32];
        if (first && r == 0) std::snprintf(text, sizeof text, "%s", first);
        else std::snprintf(text, sizeof text, format, first ? r : r + 1);
        demo::DrawText(c, 2, 15 * r, text, 13, kInk);
    }
    return c;
}

bool Run(const DemoContext& context) {
    const fs::path sys = context.out / "system";
    bool ok = demo::WriteCanvas(sys / "save_base.bmp", Base(false));
    ok &= demo::WriteCanvas(sys / "load_base.bmp", Base(true));
    ok &= demo::WriteCanvas(sys / "save_parts.bmp", Parts(false));
    ok &= demo::WriteCanvas(sys / "load_parts.bmp", Parts(true));
    ok &= demo::WriteCanvas(sys / "FilleNo.bmp", Numbers());
    ok &= demo::WriteCanvas(sys / "number.bmp", Digits());
    ok &= demo::WriteCanvas(sys / "ssam.bmp", Cards());
    ok &= demo::WriteCanvas(sys / "curtain.bmp", Rows("ACT 1", "ACT %d", 8));
    ok &= demo::WriteCanvas(sys / "s_day.bmp", Rows(nullptr, "DAY %d", 14));
    ok &= demo::WriteTone(context.out / "se" / "sys_a002.ogg", 0.06, 660.0);
    ok &= demo::WriteTone(context.out / "se" / "sys_f003.ogg", 0.05, 990.0);
    return ok;
}

const DemoStepRegistrar kStep({"save-pictures", 50, Run});

}  // namespace
