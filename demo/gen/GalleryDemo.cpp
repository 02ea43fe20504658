// The pictures and music of the three galleries, drawn and encoded by code:
// the event-picture gallery's page, parts, digits and the nine thumbnail
// sheets (the demo's event pictures "e001" and "e002" shrunk into their
// cells), the scene replay gallery's page, parts and thumbnails, the music
// room's page with the 26 track titles, its parts and the titles in their
// selected look, the large harbour picture "e002.bmp" (1,200 x 900, for
// dragging in the viewer), the sound of opening a picture or a scene, and a
// short piece for every track the music room lists that the story does not
// provide.

#include "DemoCanvas.h"
#include "DemoStep.h"
#include "DemoText.h"
#include "EventPictures.h"
#include "layout/PictureLayout.h"
#include "layout/SceneLayout.h"

#include "platform/TextCodec.h"
#include "screens/MusicRoomScreen.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Rgb;
using demo::Sj;

constexpr uint32_t kInk = 0xFF0C1220u;
constexpr uint32_t kPanel = 0xFF18243Cu;
constexpr uint32_t kLine = 0xFFB8C8E8u;
constexpr uint32_t kGold = 0xFFE8C070u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kDim = 0xFF8090A8u;

constexpr int kCellW = 180, kCellH = 135;

bool Text(Canvas& c, int x, int y, int w, int h, const char* utf8, int size, uint32_t colour = kWhite) {
    return demo::DrawTextCentred(c, x, y, w, h, Sj(utf8), size, colour);
}

// The picture shrunk (box average) into the cell (x, y, w, h) of the sheet,
// its proportions kept and the rest of the cell dark.
void Shrink(Canvas& sheet, int x, int y, int w, int h, const Canvas& picture) {
    sheet.Fill(x, y, w, h, kInk);
    const double scale = std::min(double(w) / picture.width, double(h) / picture.height);
    const int dw = int(picture.width * scale), dh = int(picture.height * scale);
    const int ox = x + (w - dw) / 2, oy = y + (h - dh) / 2;
    for (int j = 0; j < dh; ++j)
        for (int i = 0; i < dw; ++i) {
            const int x0 = int(i / scale), x1 = std::max(x0 + 1, int((i + 1) / scale));
            const int y0 = int(j / scale), y1 = std::max(y0 + 1, int((j + 1) / scale));
            uint64_t r = 0, g = 0, bl = 0, n = 0;
            for (int v = y0; v < y1 && v < picture.height; ++v)
                for (int u = x0; u < x1 && u < picture.width; ++u) {
                    const uint32_t p = picture.pixels[size_t(v) * picture.width + u];
                    r += p >> 16 & 0xFF, g += p >> 8 & 0xFF, bl += p & 0xFF, ++n;
                }
            if (n) sheet.Put(ox + i, oy + j, Rgb(int(r / n), int(g / n), int(bl / n)));
        }
    sheet.Frame(x, y, w, h, kLine, 1);
}

// The harbour at night, 1,200 x 900, in the rain that has not stopped since
// the boy came: low clouds with no moon or star, the far shore's lights,
// the water with their reflections, a pier and a moored ship, and the rain
// falling over all of it.
Canvas Harbour() {
    // The scene shows the top-left 800 x 600, its lower fifth under the
    // message window: the horizon, the town's lights, the ship and the pier
    // stand above it (the layout's features), the water fills the rest.
    constexpr int kHorizon = 330;
    Canvas c(1200, 900);
    for (int y = 0; y < 900; ++y)
        for (int x = 0; x < 1200; ++x) {
            const int t = y < kHorizon ? y * 520 / kHorizon : 520;
            // Cloud banks: soft lighter and darker rows drifting across.
            const double cloud = y < kHorizon ? std::sin(x / 130.0 + y / 23.0) * std::sin(y / 31.0 - x / 210.0) : 0;
            const int v = int(6 * cloud);
            c.Put(x, y, Rgb(14 + t / 26 + v, 16 + t / 22 + v, 24 + t / 14 + v));
        }
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 214013 + 2531011;
        return int((seed >> 16) & 0x7FFF);
    };
    const auto box = [](const char* word, int index = 0) {
        int n = 0;
        for (const demo::SceneFeature& f : demo::SceneFeaturesOf("bmp\\e002.bmp"))
            if (std::string(f.word) == word && n++ == index) return f.box;
        return demo::Box{};
    };
    // The far shore and the town's lights along it.
    const demo::Box town = box("灯り", 1);
    for (int x = 0; x < 1200; x += 6) {
        const int h = 16 + int(10 * std::sin(x / 70.0)) + next() % 8;
        c.Fill(x, kHorizon - h, 6, h, Rgb(10, 12, 20));
        if (next() % 3 == 0) c.Fill(x + 1, town.y + 4 + next() % (town.h - 8), 3, 3, Rgb(250, 210, 120));
    }
    for (int y = kHorizon; y < 900; ++y)  // water: darker rows, shimmering
        for (int x = 0; x < 1200; ++x) {
            const double wave = std::sin(x / 17.0 + y * 0.7) * std::sin(y / 9.0);
            const int v = int(18 + 10 * wave);
            c.Put(x, y, Rgb(v / 2, v, 30 + v));
        }
    for (int k = 0; k < 400; ++k)  // the rain's rings on the water
        c.Fill(next() % 1200, kHorizon + 12 + next() % (900 - kHorizon - 12), 6, 1, Rgb(40, 52, 70));
    // The ship: its hull on the water, the cabin and the mast, the lit
    // portholes along the hull and their streaks below it.
    const demo::Box ship = box("船"), portholes = box("灯り");
    c.Fill(ship.x, ship.y + 52, ship.w, ship.h - 52, Rgb(20, 22, 30));
    c.Fill(ship.x + 60, ship.y + 22, 210, 30, Rgb(26, 28, 38));
    c.Fill(ship.x + 158, ship.y, 10, 22, Rgb(30, 30, 40));
    for (int x = portholes.x; x + 8 <= portholes.Right(); x += 24) {
        c.Fill(x, portholes.y + 2, 8, 8, Rgb(250, 220, 140));
        for (int y = ship.Bottom() + 4; y < ship.Bottom() + 70; y += 6) c.Fill(x + (y / 6) % 3, y, 6, 2, Rgb(150, 130, 90));
    }
    const demo::Box pier = box("桟橋"), posts = box("杭");  // the pier and its posts
    c.Fill(pier.x, pier.y, pier.w, pier.h, Rgb(60, 44, 30));
    for (int x = posts.x + 10; x + 10 <= posts.Right(); x += 40) c.Fill(x, posts.y, 10, posts.h, Rgb(40, 30, 22));
    demo::Rain(c, 41, Rgb(84, 94, 112));
    return c;
}

// The tab-bar pieces at rows normalY and selectedY of a parts picture (the
// words come with the layout).
void Tabs(Canvas& p, int normalY, int selectedY) {
    for (int k = 0; k < 3; ++k) {
        p.Fill(128 * k + 2, normalY, 124, 20, 0xC0202C48u);
        p.Fill(128 * k + 2, selectedY, 124, 20, 0xE0485878u);
        p.Fill(128 * k + 2, selectedY + 18, 124, 2, kGold);
    }
}

void BackButton(Canvas& p, int x, int y, int w, int h) {
    p.Fill(x, y, w, h, 0xE0304060u);
    p.Frame(x, y, w, h, kGold, 1);
}

// The parts of the event-picture and replay galleries: page number cells,
// back button, tabs, tab hover frame, count label frame, cell hover frame
// and the locked cell.
bool GalleryParts(const fs::path& file, bool replay) {
    Canvas p(384, 233, 0);
    for (int k = 0; k < 9; ++k) p.Fill(34 * k + 7, 7, 20, 20, 0xF0E8C070u);
    BackButton(p, 306, 0, 60, 26);
    Tabs(p, 34, 54);
    p.Frame(0, 74, 132, 24, kGold, 2);
    p.Fill(136, 74, 40, 18, 0xC0000000u);
    p.Frame(180, 74, 184, 139, kGold, 2);
    p.Fill(0, 98, 180, 135, 0xE0202838u);
    p.Frame(0, 98, 180, 135, 0xFF404C68u, 1);
    bool ok = demo::DrawLabels(p, demo::GalleryPartsLayout(replay));
    ok &= Text(p, 0, 98, 180, 135, "？", 48, 0xFF404C68u);
    return ok && demo::WriteCanvas(file, p);
}

// A gallery's page: the heading band, the back button's face where the
// tab bar puts it, the bottom band under the tabs, and the words.
Canvas GalleryPage(int gallery, int bandHeight, bool& ok) {
    Canvas c(800, 600, kInk);
    c.Fill(0, 0, 800, bandHeight, kPanel);
    c.Fill(0, bandHeight - 2, 800, 2, kGold);
    c.Fill(0, 566, 800, 34, kPanel);
    c.Fill(0, 566, 800, 1, kGold);
    const demo::PictureLayout layout = demo::GalleryPageLayout(gallery);
    for (const demo::Box& f : layout.faces) {
        c.Fill(f.x, f.y, f.w, f.h, 0xFF304060u);
        c.Frame(f.x, f.y, f.w, f.h, kLine, 1);
    }
    ok &= demo::DrawLabels(c, layout);
    return c;
}

// A thumbnail sheet of twelve cells, each showing the row's number until
// a picture of its own is put in.
Canvas Sheet(int firstRow) {
    Canvas s(720, 405, kInk);
    for (int i = 0; i < 12; ++i) {
        const int x = kCellW * (i % 4), y = kCellH * (i / 4);
        s.Fill(x, y, kCellW, kCellH, Rgb(30 + 8 * (i % 4), 34, 56 + 6 * (i / 4)));
        s.Frame(x, y, kCellW, kCellH, kLine, 1);
        char label[16];
        std::snprintf(label, sizeof label, "e%03d", firstRow + i + 1);
        demo::DrawTextCentred(s, x, y, kCellW, kCellH, label, 24, kDim);
    }
    return s;
}

bool CgGallery(const fs::path& out, const Canvas& harbour) {
    const fs::path sys = out / "system";
    bool ok = GalleryParts(sys / "cg_p.bmp", false);
    ok &= demo::WriteCanvas(sys / "cg_base.bmp", GalleryPage(0, 64, ok));
    // The digits and the slash, 16 x 16 each.
    Canvas digits(176, 16, 0);
    for (int d = 0; d < 11; ++d) {
        const char text[2] = {d == 10 ? '/' : char('0' + d), 0};
        ok &= Text(digits, 16 * d, 0, 16, 16, text, 14, kWhite);
    }
    ok &= demo::WriteCanvas(sys / "cg_num02.bmp", digits);
    ok &= demo::WriteCanvas(out / "bmp" / "e002.bmp", harbour);
    for (int page = 0; page < 9; ++page) {
        Canvas sheet = Sheet(page * 12);
        if (page == 0) {
            Shrink(sheet, 0, 0, kCellW, kCellH, demo::KeyCloseUp(ok));
            Shrink(sheet, kCellW, 0, kCellW, kCellH, harbour);
        }
        char name[32];
        std::snprintf(name, sizeof name, "sam_%02d.bmp", page + 1);
        ok &= demo::WriteCanvas(sys / name, sheet);
    }
    return ok;
}

bool SceneReplay(const fs::path& out, const Canvas& harbour) {
    const fs::path sys = out / "system";
    bool ok = GalleryParts(sys / "scene_p.bmp", true);
    ok &= demo::WriteCanvas(sys / "scene_base.bmp", GalleryPage(1, 64, ok));
    Canvas sheet(720, 405, kInk);
    for (int i = 0; i < 12; ++i) {
        char label[16];
        std::snprintf(label, sizeof label, "Scene %d", i + 1);
        sheet.Fill(kCellW * (i % 4), kCellH * (i / 4), kCellW, kCellH, Rgb(40, 30 + 6 * i, 50));
        ok &= demo::DrawTextCentred(sheet, kCellW * (i % 4), kCellH * (i / 4), kCellW, kCellH, label, 20, kDim);
    }
    // Scene 1 is the night at the harbour.
    Shrink(sheet, 0, 0, kCellW, kCellH, harbour);
    return ok && demo::WriteCanvas(sys / "sam_scene01.bmp", sheet);
}

bool MusicRoom(const fs::path& out) {
    const fs::path sys = out / "system";
    bool ok = true;
    Canvas base = GalleryPage(2, 54, ok);
    Canvas selected(700, 403, 0);
    for (int i = 0; i < kMusicTrackCount; ++i) {
        const int c = i / 13, r = i % 13;
        selected.Fill(350 * c, 31 * r, 350, 25, 0xE0485878u);
        selected.Fill(350 * c, 31 * r + 23, 350, 2, kGold);
    }
    ok &= demo::DrawLabels(selected, demo::MusicTitlesLayout());
    ok &= demo::WriteCanvas(sys / "music_base.bmp", base);
    ok &= demo::WriteCanvas(sys / "music_p2.bmp", selected);

    Canvas p(384, 163, 0);
    Tabs(p, 0, 20);
    p.Frame(0, 40, 132, 24, kGold, 2);
    BackButton(p, 132, 40, 60, 24);
    for (int k = 0; k < 4; ++k) {
        for (int row = 0; row < 2; ++row) {
            const int x = 95 * k, y = 64 + 35 * row;
            p.Fill(x + 2, y + 2, 91, 31, row ? 0xF0506888u : 0xE0283650u);
            p.Frame(x + 2, y + 2, 91, 31, row ? kGold : kLine, 1);
        }
    }
    ok &= demo::DrawLabels(p, demo::MusicPartsLayout());
    p.Frame(0, 134, 354, 29, kGold, 2);
    ok &= demo::WriteCanvas(sys / "music_p.bmp", p);
    return ok;
}

// A short arpeggio, looped by the music room: one per track the story does
// not bring itself, each on its own root note.
bool Tracks(const fs::path& out) {
    const int rate = 22050;
    for (int i = 0; i < kMusicTrackCount; ++i) {
        const fs::path file = out / "bgm" / MusicTrackTable[i + 1];
        if (fs::exists(file)) continue;
        std::vector<int16_t> pcm(size_t(rate) * 4 * 2);
        const double root = 220.0 * std::pow(2.0, (i % 12) / 12.0);
        const double steps[4] = {1.0, 1.25, 1.5, 2.0};
        for (size_t n = 0; n < pcm.size() / 2; ++n) {
            const double t = double(n) / rate;
            const int beat = int(t * 4) % 4;
            const double local = t * 4 - std::floor(t * 4);
            const double env = std::exp(-4.0 * local) * std::min(1.0, local * 400);
            const double s = std::sin(6.283185307179586 * root * steps[beat] * t) * env * 5000;
            pcm[2 * n] = pcm[2 * n + 1] = static_cast<int16_t>(s);
        }
        if (!demo::WriteOgg(file, pcm, 2, rate)) return false;
    }
    return true;
}

bool Run(const DemoContext& context) {
    const Canvas harbour = Harbour();
    return CgGallery(context.out, harbour) && SceneReplay(context.out, harbour) && MusicRoom(context.out) &&
           demo::WriteTone(context.out / "se" / "sys_g004.ogg", 0.2, 990.0);
}

bool RunTracks(const DemoContext& context) { return Tracks(context.out); }

// The galleries' pictures come before the trailers, whose picture sequence
// shows the night harbour drawn here.
const DemoStepRegistrar kStep({"galleries", 60, Run});
// The music room's own pieces come after every step that brings music (the
// trailers' pieces included), so that a track the story brings is kept,
// and before the archives.
const DemoStepRegistrar kTracksStep({"music-room-tracks", 80, RunTracks});

}  // namespace
