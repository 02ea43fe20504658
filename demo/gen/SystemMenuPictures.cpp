// The pictures and sounds of the exit menu, the system menu, the settings
// screen and its voice volume page, drawn by code at the cells and places
// those screens cut them at, and the sample voice of every entry of the
// voice page.

#include "DemoStep.h"
#include "DemoCanvas.h"
#include "DemoText.h"
#include "layout/PictureLayout.h"

#include "platform/TextCodec.h"
#include "screens/SettingsScreen.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;

constexpr uint32_t kPanel = 0xFF182440;  // opaque: nothing shows through the panels
constexpr uint32_t kLine = 0xFFB8C8E8;
constexpr uint32_t kGold = 0xFFE8C070;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGlow = 0xFF806030;

bool Write(const fs::path& sys, const char* name, const Canvas& c) { return demo::WriteCanvas(sys / name, c); }

// The exit panels' sheet: two confirmation panels on the left, the menu
// panel on the right, highlights and glows below it; the words where the
// layout puts them.
bool ExitSheet(const fs::path& sys, bool replay) {
    Canvas s(784, 380, 0);
    s.Fill(370, 0, 370, 190, kPanel);
    s.Frame(370, 0, 370, 190, kLine);
    for (int k = 0; k < 2; ++k) {
        s.Fill(0, 190 * k, 370, 190, kPanel);
        s.Frame(0, 190 * k, 370, 190, kLine);
        s.Frame(82, 190 * k + 106, 104, 44, kLine, 1);
        s.Frame(212, 190 * k + 106, 104, 44, kLine, 1);
    }
    bool ok = demo::DrawLabels(s, demo::ExitSheetLayout(replay));
    // Highlights (frames) and glows (filled) of the items and the answers.
    s.Frame(370, 190, 234, 46, kGold);
    s.Frame(370, 236, 234, 46, kGold);
    s.Fill(370, 282, 234, 46, kGlow);
    s.Fill(370, 328, 234, 46, kGlow);
    s.Frame(708, 190, 76, 34, kGold);
    s.Fill(708, 224, 76, 34, kGlow);
    s.Frame(604, 190, 104, 44, kGold);
    s.Frame(604, 234, 104, 44, kGold);
    s.Fill(604, 278, 104, 44, kGlow);
    s.Fill(604, 322, 104, 44, kGlow);
    return ok && Write(sys, replay ? "EXIT_P01.bmp" : "EXIT_P.bmp", s);
}

// The system menu: a veil over the game with an opaque column under the
// items (nothing of the game shows under their words), the strip at the
// left, and the item picture: names at (155, 40k), what each does at
// (0, 40k) (the hover line), marks in their cells at (242, ...), the
// underline in the row at (0, 294), under the names alone.
bool SystemMenu(const fs::path& sys) {
    bool ok = true;
    Canvas base(800, 600, 0xA0000000);
    base.Fill(410, 176, 390, 266, 0xFF101828);
    ok &= Write(sys, "sys_m_base.bmp", base);
    Canvas strip(140, 600, 0);
    strip.Fill(0, 0, 134, 600, 0xE0101828);
    const demo::Box bar = demo::SystemMenuStripBar();
    strip.Fill(bar.x, bar.y, bar.w, bar.h, kGold);
    ok &= demo::DrawLabels(strip, demo::SystemMenuStripLayout());
    ok &= Write(sys, "sys_m_moji.bmp", strip);
    Canvas items(390, 297, 0);
    for (int k = 0; k < 6; ++k) {
        items.Fill(0, 40 * k + 4, 155, 32, 0x80304870);
        // The mark's frame, where the screen draws the mark's cell, round
        // the item's name; the rest of the cell stays clear.
        const demo::Box cell = demo::SystemMenuMarkCell(k + 1), place = demo::SystemMenuMarkPlace(k + 1);
        const demo::Box frame = demo::SystemMenuMarkFrame(k + 1);
        items.Frame(cell.x + frame.x - place.x, cell.y + frame.y - place.y, frame.w, frame.h, kGold, 1);
    }
    ok &= demo::DrawLabels(items, demo::SystemMenuItemsLayout());
    // The underline's row (0, 294) lands at x 410 of the screen: it is
    // drawn under the names' hit rectangles only, which are what takes a
    // click, and clear across the rest of the column.
    int left = 800, right = 0;
    for (int n = 1; n <= 6; ++n) {
        const demo::Box hit = demo::SystemMenuItemHit(n);
        left = std::min(left, hit.x);
        right = std::max(right, hit.Right());
    }
    items.Fill(left - 410 - 4, 294, right - left + 8, 3, kLine);
    ok &= Write(sys, "sys_m_p02.bmp", items);
    return ok;
}

// The settings page: the frames, tracks and boxes of its controls at the
// screen's rectangles, and its words where the layout puts them.
bool SettingsPictures(const fs::path& sys) {
    bool ok = true;
    // Opaque: opened over the game, nothing of the game shows through.
    Canvas base(800, 600, 0xFF0C1424);
    const demo::Box panel = demo::SettingsPanel();
    base.Fill(panel.x, panel.y, panel.w, panel.h, 0xFF182440);
    base.Frame(panel.x, panel.y, panel.w, panel.h, 0xFF30405C, 1);
    const demo::PictureLayout layout = demo::SettingsBaseLayout();
    for (int c = 1; c <= 5; ++c) {
        const Rect32& r = SettingsControlRectTable[c - 1];
        base.Fill(r.left, r.top, r.right - r.left, r.bottom - r.top, 0xFF101828);
        base.Frame(r.left - 1, r.top - 1, r.right - r.left + 2, r.bottom - r.top + 2, kLine, 1);
    }
    for (int c = 6; c <= 24; ++c) {
        const Rect32& r = SettingsControlRectTable[c - 1];
        base.Fill(r.left, r.top, 10, 10, 0xFF101828);
        base.Frame(r.left, r.top, 10, 10, kLine, 1);
    }
    for (const demo::Box& f : layout.faces) base.Frame(f.x, f.y, f.w, f.h, kLine, 1);
    ok &= demo::DrawLabels(base, layout);
    ok &= Write(sys, "config_base.bmp", base);

    Canvas parts(366, 137, 0);
    ok &= demo::DrawLabels(parts, demo::SettingsPartsLayout());
    parts.Fill(180, 16, 124, 32, kGlow);
    parts.Frame(0, 50, 88, 38, kGold);
    parts.Fill(88, 50, 88, 38, kGlow);
    parts.Frame(0, 88, 88, 38, kGold);
    parts.Fill(88, 88, 88, 38, kGlow);
    parts.Frame(180, 50, 142, 32, kGold);
    parts.Fill(180, 82, 142, 32, kGlow);
    parts.Fill(180, 114, 22, 10, 0x00000000);
    parts.Fill(184, 118, 6, 6, kGold);  // the selection mark fills the box, drawn 2 px above and left of it
    parts.Fill(304, 16, 10, 10, 0x80E8C070);
    parts.Fill(0, 126, 147, 11, 0xFF4060A0);
    parts.Fill(147, 126, 147, 11, 0xFF80A0E0);
    ok &= Write(sys, "config_p.bmp", parts);
    return ok;
}

// The voice page: its base holds the heading, a line on how rows appear,
// the header buttons' words and the row of the other voices, which is
// always shown; each speaker's row (name, slider track) comes with its
// plate once the story has introduced the speaker.
bool VoicePage(const fs::path& sys) {
    bool ok = true;
    Canvas base(800, 600, 0);
    base.Fill(0, 0, 800, 600, 0xFF101828);  // opaque: the settings page does not show through
    base.Fill(12, 54, 776, 1, kLine);
    const demo::PictureLayout layout = demo::VoiceBaseLayout();
    for (const demo::Box& f : layout.faces) base.Frame(f.x, f.y, f.w, f.h, kLine, 1);
    const Rect32 other = VoiceSliderRect(28);
    base.Frame(other.left - 1, other.top - 1, 149, 13, kLine, 1);
    ok &= demo::DrawLabels(base, layout);
    ok &= Write(sys, "chara_v_base.bmp", base);

    Canvas parts(331, 132, 0);
    parts.Fill(0, 58, 147, 11, 0xFF4060A0);
    parts.Fill(0, 69, 147, 11, 0xFF80A0E0);
    parts.Frame(0, 112, 90, 20, kLine, 1);
    parts.Fill(0, 38, 90, 20, 0xC0304870);
    ok &= demo::DrawLabels(parts, demo::VoicePartsLayout());
    parts.Frame(147, 38, 92, 40, kGold);
    parts.Fill(239, 38, 92, 40, kGlow);
    parts.Frame(147, 78, 92, 40, kGold);
    parts.Fill(239, 78, 92, 40, kGlow);
    parts.Fill(0, 80, 122, 32, kGlow);
    ok &= Write(sys, "chara_v_parts.bmp", parts);

    // Name plates: row e - 1 per entry, one column per met value: the
    // name, a rule under it and the frame of the slider's track.
    Canvas plates(2 * kVoicePlateWidth, 27 * kVoicePlateHeight, 0);
    const Rect32 plate = VoicePlateArea(1), slider = VoiceSliderRect(1);
    for (int e = 1; e <= 27; ++e)
        for (int m = 0; m < 2; ++m) {
            const int x = kVoicePlateWidth * m, y = kVoicePlateHeight * (e - 1);
            plates.Fill(x + 4, y + 2, kVoicePlateWidth - 8, kVoicePlateHeight - 4, 0x60304870);
            plates.Fill(x + 8, y + 31, 200, 1, m ? kGold : kLine);
            plates.Frame(x + slider.left - plate.left - 1, y + slider.top - plate.top - 1, 149, 13, kLine, 1);
        }
    ok &= demo::DrawLabels(plates, demo::VoicePlatesLayout());
    ok &= Write(sys, "voice_p.bmp", plates);
    return ok;
}

bool Run(const DemoContext& context) {
    const fs::path sys = context.out / "system";
    bool ok = true;
    ok &= ExitSheet(sys, false);
    ok &= ExitSheet(sys, true);
    ok &= SystemMenu(sys);
    ok &= SettingsPictures(sys);
    ok &= VoicePage(sys);
    // The panel-button and the slider sounds are the save screen's
    // (SavePictures.cpp), the first sample voice, the detective's, is the
    // trailers' voice line (TrailerDemo.cpp).
    ok &= demo::WriteTone(context.out / "se" / "sys_e002.ogg", 0.2, 300.0);
    for (int e = 1; e < 28; ++e) ok &= demo::WriteTone(context.out / "voice" / SampleVoiceTable[e], 0.6, 200.0 + 12 * e);
    ok &= demo::WriteTone(context.out / "voice" / SampleVoiceFallback, 0.6, 180.0);
    return ok;
}

const DemoStepRegistrar kStep({"system-menu-pictures", 10, Run});

}  // namespace
