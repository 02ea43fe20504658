// The pictures and sounds of the picture sequence and the two previews: the
// sequence's full-screen pictures and its eight framed panels (each a
// panned picture, a frame, a line and two halves that open out of it), the
// previews' caption sheets, word tiles and backgrounds at the sizes their
// bands read, three pieces of music played once, the closing effect and
// three voice lines of the detective.

#include "DemoCanvas.h"
#include "DemoStep.h"
#include "DemoText.h"
#include "layout/PictureLayout.h"
#include "layout/StoryTexts.h"

#include "platform/TextCodec.h"
#include "sequences/PictureSequence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using demo::Hash;

using demo::Canvas;
using demo::Rgb;
using demo::Sj;
using demo::AddNote;
using demo::DrawVertical;

constexpr double kTwoPi = 6.283185307179586;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGold = 0xFFE8C878u;
constexpr uint32_t kPale = 0xFFC8D8F0u;
constexpr uint32_t kInk = 0xFF202838u;  // captions on the first preview's white band

// ---- Scenes: a night sky over a harbour or a street, told apart by their
// colours, the skyline and the rain.

struct Look {
    int skyTop[3], skyLow[3];  // the sky's colour at the top and at the horizon
    double horizon;            // of the height
    int lights;                // lit windows and lamps
    bool rain;
    uint32_t seed;
};

Canvas Scene(int w, int h, const Look& k) {
    Canvas c(w, h);
    const int horizon = int(h * k.horizon);
    for (int y = 0; y < h; ++y) {
        const double t = std::min(1.0, double(y) / std::max(1, horizon));
        const int r = int(k.skyTop[0] + (k.skyLow[0] - k.skyTop[0]) * t);
        const int g = int(k.skyTop[1] + (k.skyLow[1] - k.skyTop[1]) * t);
        const int b = int(k.skyTop[2] + (k.skyLow[2] - k.skyTop[2]) * t);
        c.Fill(0, y, w, 1, y < horizon ? Rgb(r, g, b) : Rgb(r / 4, g / 4, b / 3 + 8));
    }
    // The skyline: blocks of buildings, cranes and masts.
    for (int x = 0; x < w;) {
        const int bw = 30 + int(Hash(k.seed, x) * 90);
        const int bh = 40 + int(Hash(k.seed + 1, x) * h * 0.3);
        c.Fill(x, horizon - bh, bw, bh, Rgb(14, 14, 22));
        for (int j = 0; j < k.lights / 20; ++j) {
            const int lx = x + 4 + int(Hash(k.seed + 2, x * 31 + j) * (bw - 10));
            const int ly = horizon - bh + 6 + int(Hash(k.seed + 3, x * 17 + j) * (bh - 12));
            c.Fill(lx, ly, 4, 5, Hash(k.seed, j) > 0.5 ? 0xFFF0D890u : 0xFFB0C8E0u);
        }
        x += bw + 4;
    }
    // Reflections of the lights in the water or on the wet road.
    for (int j = 0; j < k.lights; ++j) {
        const int x = int(Hash(k.seed + 5, j) * w), y = horizon + 4 + int(Hash(k.seed + 6, j) * (h - horizon - 8));
        c.Fill(x, y, 2 + int(Hash(k.seed + 7, j) * 14), 2, 0xFF806848u);
    }
    if (k.rain)
        for (int j = 0; j < w * h / 900; ++j) {
            const int x = int(Hash(k.seed + 8, j) * w), y = int(Hash(k.seed + 9, j) * h);
            for (int s = 0; s < 14; ++s) c.Put(x + s / 5, y + s, 0xFF8090A8u);
        }
    return c;
}

const Look kLooks[] = {
    {{8, 10, 30}, {60, 50, 80}, 0.62, 120, true, 11},     // rain over the harbour
    {{20, 24, 48}, {140, 90, 70}, 0.58, 80, false, 23},   // dusk
    {{4, 6, 12}, {30, 36, 60}, 0.66, 200, false, 37},     // night, many lights
    {{40, 44, 52}, {120, 124, 130}, 0.55, 40, true, 41},  // fog and rain
    {{10, 20, 40}, {40, 90, 110}, 0.60, 90, false, 53},   // before dawn
    {{30, 10, 20}, {150, 60, 50}, 0.64, 60, true, 67},    // a red night
};
const Look& LookOf(int i) { return kLooks[i % 6]; }

// A caption across a picture: a dark strip and white text.
void Caption(Canvas& c, int y, const char* utf8, bool& ok) {
    for (int j = y; j < y + 56; ++j)
        for (int x = 0; x < c.width; ++x) {
            uint32_t& p = c.pixels[size_t(j) * c.width + x];
            p = 0xFF000000u | ((p >> 1) & 0x7F7F7Fu);
        }
    ok &= demo::DrawTextCentred(c, 0, y, c.width, 56, Sj(utf8), 32, kWhite);
}

// ---- The picture sequence: the case looked back on in the story's own
// pictures, in the order the story went: the office on the rainy night, the
// boy's key, the shopping street and the station, the locker's map with its
// mark on the old harbour, the harbour at night, the old harbour and its
// ship at dusk, the hospital, the shed, the crate's key, the old photograph
// of the sister and her brother, the office on the third morning and the
// ship in the mist. Each framed panel names its place and the day (a date
// of the story's calendar); each full-screen picture carries a line of the
// story.

// The part of a picture a view shows: the picture scaled so that `region`
// of the output is covered (times zoom), placed so that its point (fx, fy)
// lands on the output's point (tx, ty) as near as the picture's edges allow.
// Outside the region the output is black. Sampled bilinearly, opaque.
struct View {
    double fx, fy;  // the picture's point of interest
    double zoom;    // 1: the least scale that covers the region
};

Canvas Fit(const Canvas& src, int w, int h, const demo::Box& region, double tx, double ty, const View& v) {
    Canvas out(w, h, 0xFF000000u);
    if (src.width < 2 || src.height < 2) return out;
    const double scale = std::max(double(region.w) / src.width, double(region.h) / src.height) * v.zoom;
    // The source position of the region's top left, held inside the picture.
    double sx = v.fx - (tx - region.x) / scale, sy = v.fy - (ty - region.y) / scale;
    sx = std::clamp(sx, 0.0, src.width - region.w / scale);
    sy = std::clamp(sy, 0.0, src.height - region.h / scale);
    auto at = [&](int x, int y) { return src.pixels[size_t(std::clamp(y, 0, src.height - 1)) * src.width + std::clamp(x, 0, src.width - 1)]; };
    for (int y = region.y; y < region.y + region.h; ++y)
        for (int x = region.x; x < region.x + region.w; ++x) {
            const double px = sx + (x - region.x + 0.5) / scale - 0.5, py = sy + (y - region.y + 0.5) / scale - 0.5;
            const int x0 = int(std::floor(px)), y0 = int(std::floor(py));
            const double ax = px - x0, ay = py - y0;
            const uint32_t p00 = at(x0, y0), p10 = at(x0 + 1, y0), p01 = at(x0, y0 + 1), p11 = at(x0 + 1, y0 + 1);
            auto mix = [&](int shift) {
                auto ch = [shift](uint32_t p) { return double(p >> shift & 0xFF); };
                return int(std::lround((ch(p00) * (1 - ax) + ch(p10) * ax) * (1 - ay) + (ch(p01) * (1 - ax) + ch(p11) * ax) * ay));
            };
            out.Put(x, y, Rgb(mix(16), mix(8), mix(0)));
        }
    return out;
}

// Morning mist over a picture: every pixel drawn towards a pale grey.
void Mist(Canvas& c, double level) {
    for (uint32_t& p : c.pixels) {
        auto ch = [&](int shift, int grey) { return int((p >> shift & 0xFF) * (1 - level) + grey * level); };
        p = Rgb(ch(16, 196), ch(8, 202), ch(0, 208));
    }
}

// The story's pictures the sequence shows, read back from the game folder
// (the steps that draw them run first).
struct StoryPictures {
    Canvas office, morningOffice, key, street, station, townMap, nightHarbour, duskHarbour, hospital, shed, crate, photo;
};

StoryPictures ReadStoryPictures(const fs::path& out, bool& ok) {
    const fs::path bmp = out / "bmp", sys = out / "system";
    StoryPictures p{demo::ReadCanvas(bmp / "bg_office.bmp"),   demo::ReadCanvas(bmp / "bg_office_rain.bmp"),
                    demo::ReadCanvas(bmp / "e001.bmp"),
                    demo::ReadCanvas(bmp / "bg62_street.bmp"), demo::ReadCanvas(bmp / "bg61_station.bmp"),
                    demo::ReadCanvas(sys / "map_move.bmp"),    demo::ReadCanvas(bmp / "e002.bmp"),
                    demo::ReadCanvas(bmp / "bg05_harbour.bmp"), demo::ReadCanvas(bmp / "bg63_hospital.bmp"),
                    demo::ReadCanvas(bmp / "bg55s.bmp"),       demo::ReadCanvas(bmp / "bg55u.bmp"),
                    demo::ReadCanvas(sys / "item005.bmp")};
    for (const Canvas* c : {&p.office, &p.morningOffice, &p.key, &p.street, &p.station, &p.townMap, &p.nightHarbour, &p.duskHarbour,
                            &p.hospital, &p.shed, &p.crate, &p.photo})
        ok &= c->width > 0;
    if (!ok) std::fprintf(stderr, "the case in pictures: a story picture it shows is missing from %s\n", out.c_str());
    if (p.townMap.width > 0) {
        // The locker's map: the town map with a red ring round the old harbour.
        const demo::Box harbour = demo::TownMapDrawing(9);
        const int cx = harbour.x + harbour.w / 2, cy = harbour.y + harbour.h / 2;
        p.townMap.Disc(cx - 62, cy - 62, 124, 124, 0xFFD02818u, 0.88);
    }
    return p;
}

// What each panel shows (its words are the story's panel captions, in the
// same order): the size of its halves, the picture and where it looks.
struct Panel {
    int halfW, halfH;
    const Canvas StoryPictures::*picture;
    View view;
    bool mirrored;  // shown left to right reversed, so that the pan ends on what the word names
};
const Panel kPanels[] = {
    {128, 44, &StoryPictures::street, {400, 272, 1.6}, false},       // the shops along the street
    {138, 45, &StoryPictures::station, {400, 170, 1.0}, false},      // the station's name board
    {110, 43, &StoryPictures::nightHarbour, {480, 300, 1.0}, false}, // the lit ship at night
    {126, 45, &StoryPictures::duskHarbour, {1130, 300, 1.0}, false}, // the ship at its pier at dusk
    {120, 43, &StoryPictures::hospital, {560, 160, 1.0}, false},     // the reception
    {108, 43, &StoryPictures::shed, {230, 330, 1.0}, false},         // the crate in the shed
    {128, 43, &StoryPictures::photo, {67, 60, 1.36}, true},          // the elder of the two
    {120, 43, &StoryPictures::morningOffice, {560, 220, 1.0}, false},  // the third day's morning window
};
static_assert(std::size(kPanels) == std::size(demo::story::kPanelCaptions) &&
              std::size(kPanels) == size_t(picture_sequence::kPanelCount));

// The full-screen pictures, in the order of the story's picture captions.
struct Full {
    const Canvas StoryPictures::*picture;
    View view;
    double mist;
};
const Full kFulls[] = {
    {&StoryPictures::office, {400, 300, 1.0}, 0},        {&StoryPictures::key, {400, 300, 1.0}, 0},
    {&StoryPictures::townMap, {400, 300, 1.0}, 0},       {&StoryPictures::duskHarbour, {1160, 300, 1.0}, 0},
    {&StoryPictures::crate, {400, 300, 1.0}, 0},         {&StoryPictures::duskHarbour, {1160, 300, 1.0}, 0.55},
};
static_assert(std::size(kFulls) == std::size(demo::story::kPictureCaptions));

// The frame laid over a panned picture: clear inside, a double gold line.
Canvas PanelFrame(int w, int h) {
    Canvas c(w, h, 0);
    c.Frame(0, 0, w, h, 0xFF101010u, 6);
    c.Frame(6, 6, w - 12, h - 12, kGold, 2);
    return c;
}

Canvas PanelLine(int length) {
    Canvas c(length, 6, 0);
    for (int x = 0; x < length; ++x) {
        const double t = 1.0 - std::abs(x - (length - 1) / 2.0) / (length / 2.0);
        const uint32_t a = uint32_t(80 + 175 * t);
        for (int y = 1; y < 5; ++y) c.Put(x, y, a << 24 | (kGold & 0xFFFFFF));
    }
    return c;
}

// One half of the text that opens out of the line: the word above it, the
// date below.
Canvas PanelHalf(int w, int h, const char* utf8, bool upper, bool& ok) {
    Canvas c(w, h, 0xC0101018u);
    ok &= demo::DrawTextCentred(c, 0, upper ? 2 : 4, w, h - 6, Sj(utf8), upper ? 30 : 24, upper ? kWhite : kGold);
    return c;
}

bool PictureSequence(const fs::path& out) {
    bool ok = true;
    const fs::path bmp = out / "bmp";
    auto write = [&](const std::string& name, const Canvas& c) { ok &= demo::WriteCanvas(bmp / (name + ".bmp"), c); };
    StoryPictures story = ReadStoryPictures(out, ok);
    for (size_t i = 0; i < std::size(kFulls); ++i) {
        const Full& f = kFulls[i];
        Canvas c = Fit(story.*f.picture, 800, 600, {0, 0, 800, 600}, 400, 300, f.view);
        if (f.mist > 0) Mist(c, f.mist);
        Caption(c, 470, demo::story::kPictureCaptions[i].line, ok);
        write(demo::story::kPictureCaptions[i].picture, c);
    }
    for (int i = 0; i < picture_sequence::kPanelCount; ++i) {
        const Panel& p = kPanels[i];
        const demo::story::PanelCaption& words = demo::story::kPanelCaptions[i];
        const picture_sequence::Panel& run = picture_sequence::kPanels[i];
        const std::string stem = std::string("f002") + words.id;
        // The picture covers every window the pan shows (the frame at its
        // start and end and between), and the point of interest stands in
        // the middle of the last one, where the panel holds.
        const int left = std::min(run.panStartX, run.panEndX), top = std::min(run.panStartY, run.panEndY);
        const demo::Box region{left, top, std::abs(run.panEndX - run.panStartX) + run.frame.w,
                               std::abs(run.panEndY - run.panStartY) + run.frame.h};
        const Canvas& picture = story.*p.picture;
        Canvas source = picture;
        if (p.mirrored)
            for (int y = 0; y < source.height; ++y)
                std::reverse(source.pixels.begin() + ptrdiff_t(y) * source.width,
                             source.pixels.begin() + ptrdiff_t(y + 1) * source.width);
        const Canvas c = Fit(source, 1100, 900, region, run.panEndX + run.frame.w / 2.0, run.panEndY + run.frame.h / 2.0,
                             p.view);
        write(stem, c);
        write(stem + "_1", PanelFrame(run.frame.w, run.frame.h));
        if (words.id != 'c') write(stem + "_2", PanelLine(run.lineLength));  // panel c uses b's line
        write(stem + "_3", PanelHalf(p.halfW, p.halfH, words.word, true, ok));
        write(stem + "_4", PanelHalf(p.halfW, p.halfH, demo::story::kDays[words.day - 1].date, false, ok));
    }
    return ok;
}

// ---- The first preview

// yokoku_p01: three opening lines 170 x 62, two captions 270 x 40.
Canvas FirstOpening(bool& ok) {
    Canvas c(270, 266, 0);
    const char* lines[] = {"雨の港町", "消えた女", "小さな鍵"};
    for (int i = 0; i < 3; ++i) ok &= demo::DrawTextCentred(c, 0, 62 * i, 170, 62, Sj(lines[i]), 34, kInk);
    ok &= demo::DrawTextCentred(c, 0, 186, 270, 40, Sj(demo::story::kOffice), 28, kInk);
    ok &= demo::DrawTextCentred(c, 0, 226, 270, 40, Sj("新たな事件"), 28, kInk);
    return c;
}

// yokoku_p02: four pieces of a card and a caption.
Canvas FirstPieces(bool& ok) {
    Canvas c(366, 306, 0);
    c.Fill(0, 0, 120, 244, 0xE0283848u);
    ok &= DrawVertical(c, 60, 20, "雨と探偵", 48, kWhite);
    c.Fill(120, 0, 246, 120, 0xE0483828u);
    ok &= demo::DrawTextCentred(c, 120, 0, 246, 120, Sj("第二章"), 56, kGold);
    c.Disc(120, 120, 114, 112, 0xE0C8A050u);
    c.Disc(234, 120, 114, 112, 0xE05070A0u, 0.6);
    ok &= demo::DrawTextCentred(c, 0, 244, 304, 62, Sj("港に残された謎"), 36, kWhite);
    return c;
}

// yokoku_p03: the title card's pieces and four word rows of 60 x 64 tiles.
Canvas FirstWords(bool& ok) {
    Canvas c(496, 618, 0);
    ok &= demo::DrawTextCentred(c, 0, 0, 496, 118, Sj("港の灯"), 72, kWhite);  // the next chapter's title, as the announcement names it
    c.Fill(0, 118, 120, 244, 0xC0202838u);
    ok &= DrawVertical(c, 60, 130, "次回予告", 52, kGold);
    c.Disc(120, 118, 121, 121, 0xF0E8C878u);
    c.Disc(241, 118, 121, 121, 0xF0A0B8D8u, 0.55);
    struct Word {
        int y, first;
        const char* text;
    };
    const Word words[] = {{362, 35, "消えた依頼人"}, {426, 31, "残された手紙"}, {490, 68, "霧の向こう"}, {554, 3, "誰が嘘をついた"}};
    for (const Word& w : words) {
        const std::string text = Sj(w.text);
        int x = w.first;
        for (size_t i = 0; i < text.size(); i += 2, x += 60)
            ok &= demo::DrawTextCentred(c, x, w.y, 60, 64, text.substr(i, 2), 52, kWhite);
    }
    return c;
}

// yokoku_p04: three picture tiles, two squares and five letter tiles.
Canvas FirstTiles(bool& ok) {
    Canvas c(496, 242, 0);
    for (int i = 0; i < 3; ++i) {
        Canvas tile = Scene(124, 121, LookOf(i + 3));
        for (int y = 0; y < 121; ++y)
            for (int x = 0; x < 124; ++x) c.Put(124 * (i + 1) + x, y, tile.pixels[size_t(y) * 124 + x]);
        c.Frame(124 * (i + 1), 0, 124, 121, kGold, 2);
    }
    c.Fill(0, 0, 121, 121, 0xF0304058u);
    ok &= demo::DrawTextCentred(c, 0, 0, 121, 121, Sj("雨"), 80, kWhite);
    c.Fill(0, 121, 121, 121, 0xF0583830u);
    ok &= demo::DrawTextCentred(c, 0, 121, 121, 121, Sj("霧"), 80, kWhite);
    const std::string letters = Sj("真実の行方");
    for (int i = 0; i < 5; ++i)
        ok &= demo::DrawTextCentred(c, 129 + 60 * i, 121, 60, 64, letters.substr(size_t(2 * i), 2), 50, kGold);
    return c;
}

// yokoku_p05: two closing lines and the closing caption in two parts.
Canvas Closing(int width, int lineRows, bool& ok, const char* top, const char* bottom) {
    Canvas c(width, lineRows + 94, 0);
    if (lineRows) {
        ok &= demo::DrawTextCentred(c, 0, 0, 598, 64, Sj("真実は、いつも雨の向こうにある。"), 36, kWhite);
        ok &= demo::DrawTextCentred(c, 0, 64, 598, 64, Sj("すべての嘘が、明かされる夜。"), 36, kPale);
    }
    const int x = 0, y = lineRows;
    c.Fill(x, y, 148, 94, 0xD0101018u);
    ok &= demo::DrawTextCentred(c, x, y, 148, 94, Sj(top), 44, kGold);
    ok &= demo::DrawTextCentred(c, x + 148, y, 148, 28, Sj(bottom), 20, kWhite);
    return c;
}

// yokoku_p06: the tall caption, shared by both previews.
Canvas TallCaption(bool& ok) {
    Canvas c(200, 520, 0);
    c.Fill(20, 0, 160, 520, 0x90000000u);
    ok &= DrawVertical(c, 130, 20, "約束の船は", 44, kWhite);
    ok &= DrawVertical(c, 70, 80, "まだ港にいる", 44, kGold);
    return c;
}

// ---- The second preview

Canvas SecondOpening(bool& ok) {
    Canvas c(620, 116, 0);
    namespace story = demo::story;
    ok &= demo::DrawTextCentred(c, 0, 0, 284, 64, Sj(story::kSecondPreviewOpening[0]), 40, kWhite);
    ok &= demo::DrawTextCentred(c, 0, 64, 544, 26, Sj(story::kSecondPreviewOpening[1]), 22, kPale);
    ok &= demo::DrawTextCentred(c, 0, 90, 620, 26, Sj(story::kSecondPreviewOpening[2]), 22, kPale);
    return c;
}

Canvas Strip(int w, int h, const char* utf8, int size, uint32_t colour, bool& ok) {
    Canvas c(w, h, 0);
    ok &= demo::DrawTextCentred(c, 0, 0, w, h, Sj(utf8), size, colour);
    return c;
}

Canvas TwoRows(bool& ok) {
    Canvas c(570, 88, 0);
    ok &= demo::DrawTextCentred(c, 0, 0, 570, 44, Sj("探偵と助手が追う、"), 32, kWhite);
    ok &= demo::DrawTextCentred(c, 0, 44, 570, 44, Sj("十年前の約束。"), 32, kGold);
    return c;
}

// yokoku02_b06: a lighthouse, tall enough for a view that moves 400 rows.
Canvas Lighthouse() {
    Canvas c(800, 1000);
    for (int y = 0; y < 1000; ++y) c.Fill(0, y, 800, 1, Rgb(10 + y / 20, 14 + y / 16, 40 + y / 12));
    for (int j = 0; j < 300; ++j) c.Put(int(Hash(91, j) * 800), int(Hash(92, j) * 600), 0xFFE0E8FFu);
    for (int y = 260; y < 1000; ++y) {
        const int half = 30 + (y - 260) / 12;
        c.Fill(400 - half, y, 2 * half, 1, (y / 60) % 2 ? Rgb(220, 220, 210) : Rgb(160, 40, 40));
    }
    c.Disc(360, 200, 80, 80, 0xFFFFF0C0u);
    for (int x = 0; x < 800; ++x) {  // the beam
        const double spread = std::abs(x - 400) / 8.0;
        for (int y = int(240 - spread * 0.3); y < int(240 + spread * 0.3); ++y) {
            if (y < 0 || y >= 1000) continue;
            uint32_t& p = c.pixels[size_t(y) * 800 + x];
            p = 0xFF000000u | ((p & 0xFEFEFE) >> 1) | 0x606040u;
        }
    }
    c.Fill(0, 940, 800, 60, Rgb(20, 24, 34));
    return c;
}

// ---- Sounds

// A slow minor progression played once: seconds long, mono 22,050 Hz.
std::vector<int16_t> Piece(double seconds, double beat, int root) {
    const int rate = 22050;
    std::vector<float> mix(static_cast<size_t>(seconds * rate), 0.0f);
    static const int kChords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {-7, -4, 0}, {-2, 2, 5}};
    const int bars = int(seconds / (4 * beat));
    for (int b = 0; b < bars; ++b) {
        const int* chord = kChords[b % 4];
        for (int s = 0; s < 8; ++s)
            AddNote(mix, rate, (b * 8 + s) * beat / 2, beat * 2, 440.0 * std::pow(2.0, (root + chord[s % 3] + (s >= 4 ? 12 : 0)) / 12.0), 0.18);
        AddNote(mix, rate, b * 4 * beat, 4 * beat, 440.0 * std::pow(2.0, (root + chord[0] - 24) / 12.0), 0.25);
    }
    std::vector<int16_t> pcm(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) pcm[i] = int16_t(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 30000));
    return pcm;
}

// A spoken-sounding line of a few syllables.
std::vector<int16_t> VoiceLine(double seconds, double pitch) {
    const int rate = 22050;
    std::vector<int16_t> pcm(static_cast<size_t>(seconds * rate));
    double phase = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = double(i) / rate;
        phase += kTwoPi * (pitch + 30 * std::sin(kTwoPi * 1.2 * t)) / rate;
        const double syllable = 0.5 - 0.5 * std::cos(kTwoPi * 3.5 * t);
        const double s = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase);
        pcm[i] = int16_t(std::lround(5000 * s * syllable));
    }
    return pcm;
}

bool WriteOgg(const fs::path& path, const std::vector<int16_t>& pcm) { return demo::WriteOgg(path, pcm, 1, 22050); }

bool Run(const DemoContext& context) {
    bool ok = PictureSequence(context.out);
    const fs::path sys = context.out / "system";
    auto write = [&](const char* name, const Canvas& c) { ok &= demo::WriteCanvas(sys / name, c); };

    // Backgrounds of the bands: 1000 x 750 covers offsets up to 200 across
    // and 300 down.
    const char* const backgrounds[] = {"base01_1", "base01_2", "base02_1", "base02_2", "base03_1", "base03_2",
                                       "base04_1", "base04_2", "base05_1", "base05_2", "base07_1", "base07_2",
                                       "base08_1", "base09_1", "yokoku02_b01", "yokoku02_b02", "yokoku02_b03",
                                       "yokoku02_b04", "yokoku02_b05", "yokoku02_b10", "yokoku02_b11"};
    int n = 0;
    for (const char* name : backgrounds) write((std::string(name) + ".bmp").c_str(), Scene(1000, 750, LookOf(n++)));
    write("yokoku02_b06.bmp", Lighthouse());
    // The dark the second preview opens on.
    ok &= demo::WriteCanvas(context.out / "bmp" / "bg_black.bmp", Canvas(800, 600, 0xFF000000u));

    write("yokoku_p01.bmp", FirstOpening(ok));
    write("yokoku_p02.bmp", FirstPieces(ok));
    write("yokoku_p03.bmp", FirstWords(ok));
    write("yokoku_p04.bmp", FirstTiles(ok));
    write("yokoku_p05.bmp", Closing(598, 128, ok, "近日", "公開"));
    write("yokoku_p06.bmp", TallCaption(ok));
    write("yokoku02_p01.bmp", SecondOpening(ok));
    write("yokoku02_p02.bmp", Strip(700, 66, "十年前の約束が、港町を呼び覚ます。", 36, kWhite, ok));
    write("yokoku02_p03.bmp", TwoRows(ok));
    write("yokoku02_p04.bmp", Strip(524, 42, "霧が晴れるとき、真実が現れる。", 28, kPale, ok));
    write("yokoku02_p05.bmp", Closing(296, 0, ok, "続く", "次章"));

    const fs::path bgm = context.out / "bgm";
    ok &= WriteOgg(bgm / "bgm046b.ogg", Piece(40, 0.75, -5));
    ok &= WriteOgg(bgm / "bgm11b.ogg", Piece(48, 0.6, -9));
    ok &= WriteOgg(bgm / "bgm16.ogg", Piece(40, 0.7, -2));
    ok &= demo::WriteTone(context.out / "se" / "SE209.ogg", 1.5, 98.0);
    const fs::path voice = context.out / "voice";
    ok &= WriteOgg(voice / "msb9001.ogg", VoiceLine(2.4, 150));
    ok &= WriteOgg(voice / "msb9002a.ogg", VoiceLine(2.0, 210));
    ok &= WriteOgg(voice / "msb9003.ogg", VoiceLine(1.8, 160));
    return ok;
}

// After every step that draws the story's pictures (the galleries' step
// draws the night harbour), which the picture sequence shows.
const DemoStepRegistrar kStep({"trailers", 70, Run});

}  // namespace
