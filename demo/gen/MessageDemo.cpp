// The demo's story scripts and the voices and sounds they use: assembles
// demo/scripts/story*.txt into script/story*.s, draws the office (the rainy
// night, the rainy day, the clear morning and the night over the harbour
// map) and writes
// short tones as the voice and effect files.

#include "DemoStep.h"
#include "DemoCanvas.h"
#include "DemoText.h"
#include "EventPictures.h"

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"
#include "tools/lib/ScriptAssembler.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using demo::WriteTone;


using demo::Canvas;
using demo::Rgb;

// A colour scaled towards black (k < 1) or lighter (k > 1).
uint32_t Scaled(uint32_t rgb, double k) {
    return Rgb(int((rgb >> 16 & 0xFF) * k), int((rgb >> 8 & 0xFF) * k), int((rgb & 0xFF) * k));
}

// The light the office is drawn in.
enum class Light { RainyNight, RainyDay, ClearMorning };

// The office's wall, window and desk. At night a desk lamp on the left
// lights the wall warmly, brightest around the lamp, and the window behind
// is darker than any of the wall: black-blue glass with faint rain running
// down it. On a rainy day grey daylight comes through the streaming window
// and the lamp is out; on the morning the mist clears (the epilogue) the
// window shows a pale, clear sky and daylight fills the room. The desk's
// top runs from y 400 to 470, above the bottom window.
void OfficeRoom(Canvas& c, Light light) {
    constexpr int kLampX = 150, kLampY = 360;
    const bool night = light == Light::RainyNight;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            if (night) {
                const double d2 = (std::pow(x - kLampX, 2) + std::pow((y - kLampY) * 1.4, 2)) / (260.0 * 260.0);
                const double glow = 1.0 / (1.0 + d2);
                c.Put(x, y, Rgb(int(44 + 96 * glow), int(36 + 70 * glow), int(30 + 40 * glow)));
            } else if (light == Light::RainyDay) {
                const int shade = 84 + (y * 30) / 600 - std::abs(x - 600) / 22;
                c.Put(x, y, Rgb(shade, shade - 6, shade - 14));
            } else {
                const int shade = 150 + (y * 40) / 600 - std::abs(x - 600) / 14;
                c.Put(x, y, Rgb(shade, shade - 10, shade - 24));
            }
        }
    // The window, with a cross frame.
    for (int y = 60; y < 360; ++y)
        for (int x = 470; x < 730; ++x) {
            uint32_t colour;
            const bool streak = ((x + y / 3) % 23 == 0) && ((y * 7 + x) % 11 < 7);
            if (night) {
                const int sky = 14 + (y - 60) / 30;
                colour = streak ? Rgb(40, 46, 58) : Rgb(sky, sky + 4, sky + 14);
            } else if (light == Light::RainyDay) {
                const int sky = 110 + (y - 60) / 6;
                colour = streak ? Rgb(208, 216, 224) : Rgb(sky - 30, sky - 10, sky);
            } else {
                // Blue at the top, paling to a warm white low over the roofs.
                const int t = (y - 60) * 255 / 299;
                colour = Rgb(150 + t * 90 / 255, 196 + t * 40 / 255, 236 - t * 16 / 255);
            }
            c.Put(x, y, colour);
        }
    const uint32_t wood = night ? Rgb(40, 28, 18) : Rgb(70, 50, 32);
    c.Fill(462, 52, 276, 8, wood);
    c.Fill(462, 360, 276, 8, wood);
    c.Fill(462, 206, 276, 4, wood);
    c.Fill(462, 52, 8, 316, wood);
    c.Fill(730, 52, 8, 316, wood);
    c.Fill(596, 52, 4, 316, wood);
    // The desk: its top, lit from the lamp at night, and its front.
    for (int y = 400; y < 600; ++y)
        for (int x = 60; x < 740; ++x) {
            uint32_t colour;
            if (y < 470) {
                const double lit = night ? 0.55 + 0.6 / (1.0 + std::pow((x - kLampX) / 240.0, 2))
                                         : light == Light::RainyDay ? 0.8 : 1.0;
                colour = Scaled(Rgb(118, 84, 54), lit);
            } else {
                colour = y < 476 ? Rgb(70, 48, 30) : night ? Rgb(42, 28, 18) : Rgb(74, 50, 32);
            }
            c.Put(x, y, colour);
        }
    if (light != Light::ClearMorning) {
        // The lamp: its foot on the desk, the stem and a green shade, with
        // the bulb's light below it when it is lit.
        c.Fill(kLampX - 30, 440, 60, 10, Rgb(40, 50, 40));
        c.Fill(kLampX - 3, 370, 6, 72, Rgb(60, 64, 56));
        for (int y = 330; y < 372; ++y) {
            const int half = 18 + (y - 330) * 26 / 42;
            c.Fill(kLampX - half, y, 2 * half, 1, night ? Rgb(40, 96, 60) : Rgb(34, 70, 46));
        }
        c.Fill(kLampX - 40, 372, 80, 4, night ? Rgb(255, 236, 170) : Rgb(60, 64, 56));
    }
}

// What last night's visitor left on the desk, in a row right of the lamp and
// clear of the key's path along the desk (x below 450, y 380 to 428): a
// rain-wet glove, an envelope with no address, an old photograph.
void VisitorsThings(Canvas& c) {
    // The glove, grey wool: a palm and four fingers and a thumb, darker
    // where it is wet.
    const uint32_t glove = Rgb(146, 136, 126), wet = Rgb(108, 100, 94);
    c.Fill(478, 426, 44, 30, glove);
    for (int f = 0; f < 4; ++f) c.Fill(480 + 11 * f, 410 + (f == 0 || f == 3 ? 6 : 0), 8, 18, glove);
    c.Fill(520, 432, 14, 8, glove);
    c.Fill(486, 440, 26, 10, wet);
    // The envelope: pale paper, its flap's two edges meeting in the middle.
    const int ex = 560, ey = 418, ew = 76, eh = 44;
    c.Fill(ex, ey, ew, eh, Rgb(226, 218, 196));
    c.Frame(ex, ey, ew, eh, Rgb(150, 140, 120), 1);
    for (int i = 0; i < ew / 2; ++i) {
        c.Put(ex + i, ey + i * eh / ew, Rgb(150, 140, 120));
        c.Put(ex + ew - 1 - i, ey + i * eh / ew, Rgb(150, 140, 120));
    }
    // The photograph: a white border round a faded print of two children.
    const int px = 660, py = 414, pw = 60, ph = 48;
    c.Fill(px, py, pw, ph, Rgb(236, 232, 222));
    c.Fill(px + 5, py + 5, pw - 10, ph - 14, Rgb(168, 140, 104));
    c.Disc(px + 14, py + 10, 10, 10, Rgb(64, 46, 32));
    c.Fill(px + 13, py + 19, 12, 16, Rgb(64, 46, 32));
    c.Disc(px + 32, py + 14, 8, 8, Rgb(64, 46, 32));
    c.Fill(px + 32, py + 21, 9, 14, Rgb(64, 46, 32));
}

// The office in its light: the visitor's things stay on the desk while the
// rain lasts, and the desk is cleared on the morning the mist clears.
Canvas Office(Light light) {
    Canvas c(800, 600);
    OfficeRoom(c, light);
    if (light != Light::ClearMorning) VisitorsThings(c);
    return c;
}

// The night after the harbour ("e044.bmp"): seen from above the desk under
// the lamp, the harbour map from the locker spread open with its red mark
// on the old harbour, three cups round it and the key beside it; the room
// around is dark.
Canvas NightWithTheMap(bool& ok) {
    Canvas c(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const double d = std::hypot(x - 400.0, (y - 260.0) * 1.3) / 420.0;
            const double lit = std::max(0.18, 1.0 - d * d);
            c.Put(x, y, Scaled(Rgb(130, 92, 58), lit));
        }
    // The map: paper, the land on the left, the sea on the right, the
    // coast between, the harbour's pier and the red ring round it.
    const int mx = 200, my = 90, mw = 400, mh = 300;
    c.Fill(mx + 6, my + 6, mw, mh, Rgb(30, 22, 14));  // its shadow
    for (int y = my; y < my + mh; ++y) {
        const int coast = mx + 250 + int(20 * std::sin((y - my) / 30.0));
        c.Fill(mx, y, coast - mx, 1, Rgb(226, 214, 180));
        c.Fill(coast, y, mx + mw - coast, 1, Rgb(150, 178, 196));
    }
    for (int k = 1; k < 4; ++k) c.Fill(mx + 100 * k, my, 1, mh, Rgb(180, 168, 140));  // the folds
    c.Fill(mx, my + mh / 2, mw, 1, Rgb(180, 168, 140));
    for (int k = 0; k < 9; ++k) c.Fill(mx + 30 + (k % 3) * 60, my + 40 + (k / 3) * 70, 40, 24, Rgb(196, 180, 150));
    c.Fill(mx + 262, my + 190, 60, 8, Rgb(110, 90, 70));  // the old harbour's pier
    c.Disc(mx + 250, my + 164, 84, 60, Rgb(200, 30, 30), 0.85);
    c.Frame(mx, my, mw, mh, Rgb(160, 146, 116), 1);
    ok &= demo::DrawText(c, mx + 12, my + 10, demo::Sj("霧ヶ浜"), 18, Rgb(90, 70, 50));
    // The cups, each with a ring of tea, and the key at the map's edge.
    for (const int cx : {120, 680, 640}) {
        const int cy = cx == 640 ? 420 : 200 + (cx > 400 ? 40 : 0);
        c.Disc(cx - 28, cy - 28, 56, 56, Rgb(220, 216, 206));
        c.Disc(cx - 20, cy - 20, 40, 40, Rgb(120, 70, 40));
    }
    ok &= demo::DrawKey(c, 250, 430, 0.5, Rgb(200, 160, 60));
    return c;
}

bool Run(const DemoContext& c) {
    bool drawn = true;
    if (!demo::WriteCanvas(c.out / "bmp" / "bg_office.bmp", Office(Light::RainyNight))) return false;
    if (!demo::WriteCanvas(c.out / "bmp" / "bg_office_rain.bmp", Office(Light::RainyDay))) return false;
    if (!demo::WriteCanvas(c.out / "bmp" / "bg_office_morning.bmp", Office(Light::ClearMorning))) return false;
    if (!demo::WriteCanvas(c.out / "bmp" / "e044.bmp", NightWithTheMap(drawn)) || !drawn) return false;
    fs::path scripts = c.source / "scripts";
    fs::create_directories(c.out / "script");
    for (const auto& entry : fs::directory_iterator(scripts)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("story", 0) != 0 || entry.path().extension() != ".txt") continue;
        auto text = tooling::ReadWholeFile(entry.path());
        if (!text) return false;
        auto result = tooling::AssembleScript(std::string(text->begin(), text->end()));
        if (!result.ok) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), result.error.c_str());
            return false;
        }
        fs::path out = c.out / "script" / entry.path().filename().replace_extension(".s");
        // Script files store every byte complemented.
        for (uint8_t& b : result.bytes) b = static_cast<uint8_t>(~b);
        if (!tooling::WriteWholeFile(out, result.bytes)) return false;
    }
    return WriteTone(c.out / "voice" / "msb_0001.ogg", 1.2, 220.0) &&
           WriteTone(c.out / "voice" / "nrm_0001.ogg", 1.0, 330.0) &&
           WriteTone(c.out / "se" / "knock.ogg", 0.3, 180.0) && WriteTone(c.out / "se" / "sys_010.ogg", 0.08, 880.0);
}

const DemoStepRegistrar kStep({"message-story", 40, Run});

}  // namespace
