// The notebook's pictures and pages: the five tab bases, the tab strip's and
// page buttons' highlights, the list numbers and marks, the persons' names,
// readings, photos, jobs and relations, the proofs' names, attributes and
// item pictures, the diary's calendar and entry titles, the map's names,
// pins and pop-ups, the correlation chart's faces, labels and arrowheads,
// and the text pages of the persons, proofs and diary days the story
// records (raw Shift-JIS in the script folder), plus the shopping street
// background, a place of the map.

#include "layout/NotebookPalette.h"
#include "DemoCanvas.h"
#include "DemoStep.h"
#include "DemoText.h"
#include "EventPictures.h"
#include "layout/CalendarLayout.h"
#include "layout/PictureLayout.h"
#include "layout/StoryFacts.h"

#include "platform/TextCodec.h"
#include "tools/lib/FileIo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using demo::Canvas;
using demo::Rgb;
using demo::Sj;

using demo::palette::kPaper;
constexpr uint32_t kPaperDark = 0xFFC8BCA4u;
using demo::palette::kInk;
using demo::palette::kSoftInk;
constexpr uint32_t kRule = 0xFFB8A890u;
using demo::palette::kRed;
constexpr uint32_t kBlue = 0xFF284C90u;
constexpr uint32_t kHighlight = 0x90FFE070u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

bool Text(Canvas& c, int x, int y, const char* utf8, int size, uint32_t colour = kInk) {
    return demo::DrawText(c, x, y, Sj(utf8), size, colour);
}
bool Centred(Canvas& c, int x, int y, int w, int h, const char* utf8, int size, uint32_t colour = kInk) {
    return demo::DrawTextCentred(c, x, y, w, h, Sj(utf8), size, colour);
}

struct Writer {
    fs::path system;
    bool ok = true;
    void Put(const std::string& name, const Canvas& c) { ok &= demo::WriteCanvas(system / name, c); }
};

// ---- The story's records (what the scripts set)

// The persons' photos: the colour of each person's figure (0: no photo yet).
// Their names and readings are the story's facts.
struct Photo {
    int id;
    uint32_t colour;
};
const Photo kPhotos[] = {{2, 0xFF4A5A78u}, {6, 0xFF8A5A6Au}, {10, 0xFF5A7A5Au}, {11, 0}};

// The proofs' item pictures (their words are the word layouts').
struct Proof {
    int id;
    const char* name;
    uint32_t colour;
    int picture;  // item picture number (the item picture table's entry)
};
const Proof kProofs[] = {
    {11, "片方の手袋", 0xFF7A4A3Au, 3},
    {21, "宛名のない封筒", 0xFFD8D0B8u, 4},
    {23, "古い写真", 0xFF9A8A6Au, 5},
    {29, "小さな鍵", 0xFFC0A040u, 7},
};

// Map areas: the widths of the name boxes, and the demo's names.
constexpr int kAreaWidths[19] = {90, 43, 67, 104, 55, 43, 91, 43, 79, 91, 43, 42, 51, 43, 68, 43, 70, 67, 42};
constexpr int kAreaLeft[19] = {189, 218, 244, 428, 570, 566, 536, 742, 698, 680, 259, 194, 558, 683, 214, 286, 324, 450, 171};
constexpr int kAreaTop[19] = {247, 299, 313, 249, 266, 313, 335, 311, 268, 288, 266, 141, 240, 386, 333, 211, 352, 311, 326};

// ---- Frame pictures

// The paper page of a tab, with the tab strip on the left (the shown tab
// joined to the page) and the close button; the words where the layout puts
// them.
Canvas Base(int tab, Writer& w) {
    Canvas c(800, 600, 0);
    c.Fill(40, 20, 755, 572, kPaper);
    c.Frame(40, 20, 755, 572, kRule, 2);
    for (int i = 0; i < 5; ++i) {
        const int y = 62 + 100 * i;
        c.Fill(5, y, 35, 85, i == tab ? kPaper : kPaperDark);
        c.Frame(5, y, 30, 85, kRule, 1);
    }
    // Close button.
    c.Fill(724, 26, 72, 28, kPaperDark);
    c.Frame(724, 26, 72, 28, kRule, 1);
    if (tab <= 2) {
        // The list column and the detail side.
        c.Fill(412, 96, 1, 480, kRule);
        // Faint rules, opaque (the rule colour over the paper) so the game
        // does not show through them.
        for (int r = 0; r <= 20; ++r) c.Fill(56, 105 + 21 * r, (tab == 0 ? 340 : 290), 1, 0xFFD9CFBAu);
    }
    if (tab == 1 || tab == 2) {
        const int lefts[4] = {116, 173, 252, 310};
        for (int b = 0; b < 4; ++b) {
            c.Disc(lefts[b], 535, 37, 37, kPaperDark);
            c.Disc(lefts[b], 535, 37, 37, kRule, 0.9);
        }
    }
    if (tab == 0) {
        c.Frame(437, 103, 139, 172, kRule, 2);
        c.Fill(432, 290, 355, 1, kRule);
    } else if (tab == 1) {
        c.Frame(437, 103, 111, 140, kRule, 2);
        c.Fill(432, 248, 355, 1, kRule);
    } else if (tab == 2) {
        c.Fill(432, 290, 355, 1, kRule);
    } else if (tab == 3) {
        // The town as the town map draws it (the notebook's names and pins
        // stand 7 pixels right of and 5 below the town map's names): its
        // left part with the shopping street, the station square and the
        // railway, the hospital in the middle, the old harbour and the
        // lighthouse on the sea's shore on the right.
        bool drawn = true;
        const Canvas town = demo::TownMapPicture(drawn);
        w.ok &= drawn;
        const demo::Box map = demo::NotebookMapBox();
        for (int y = map.y; y < map.Bottom(); ++y)
            for (int x = map.x; x < map.Right(); ++x)
                c.Put(x, y, town.pixels[size_t(y - demo::kNotebookMapShiftY) * town.width + size_t(x - demo::kNotebookMapShiftX)]);
        // Deeper water round the sea's name, so that its white reads.
        for (const demo::Label& label : demo::NotebookBaseLayout(tab).labels) {
            if (label.text != "海") continue;
            for (int y = label.box.y - 8; y < label.box.Bottom() + 8; ++y)
                for (int x = label.box.x - 8; x < label.box.Right() + 8; ++x) {
                    const uint32_t p = c.pixels[size_t(y) * c.width + x];
                    if ((p & 0xFF) > (p >> 16 & 0xFF) + 40)
                        c.Put(x, y, Rgb(int((p >> 16 & 0xFF) * 0.7), int((p >> 8 & 0xFF) * 0.7), int((p & 0xFF) * 0.75)));
                }
        }
        c.Frame(map.x, map.y, map.w, map.h, kRule, 2);
        c.Fill(154, 83, 69, 24, kPaperDark);
        c.Fill(226, 83, 69, 24, kPaperDark);
    }
    w.ok &= demo::DrawLabels(c, demo::NotebookBaseLayout(tab));
    return c;
}

// Highlights of the tab strip, the close button and the page buttons.
Canvas Parts() {
    Canvas c(298, 113, 0);
    for (int i = 0; i < 5; ++i) c.Frame(30 * i, 0, 30, 85, 0xFFE0A020u, 2);
    c.Fill(0, 85, 72, 28, kHighlight);
    for (int b = 1; b <= 4; ++b) c.Disc(113 + 37 * b, 0, 37, 37, 0xFFE0A020u, 0.8);
    return c;
}

// List numbers (one column of 20 per page), the new mark and the selection
// mark. The lists draw a row's mark 10 pixels right of its number's 35-pixel
// cell, so each number is centred 20 pixels into its cell, inside the mark.
Canvas Numbers(Writer& w) {
    Canvas c(350, 420, 0);
    for (int col = 0; col < 10; ++col)
        for (int r = 0; r < 20; ++r) {
            char n[16];
            std::snprintf(n, sizeof n, "%d", 20 * col + r + 1);
            w.ok &= demo::DrawTextCentred(c, 35 * col + 10, 20 * r, 20, 20, n, 14, kSoftInk);
        }
    c.Fill(35, 400, 25, 14, kRed);
    w.ok &= demo::DrawTextCentred(c, 35, 400, 25, 14, "NEW", 10, kWhite);
    demo::RowMark(c, 0, 400, kRed);
    return c;
}

// ---- Persons

bool PersonPictures(Writer& w) {
    const int rows = 45;
    Canvas list(264, 20 * rows, 0), selected(264, 20 * rows, 0), large(264, 20 * rows, 0), readings(324, 13 * rows, 0);
    // The names in their three looks (a person not met yet in row 0), from
    // the word layouts; the readings beside them.
    w.ok &= demo::DrawLabels(list, demo::WordLayoutOf("system\\note_name01.bmp"));
    w.ok &= demo::DrawLabels(large, demo::WordLayoutOf("system\\note_name03.bmp"));
    w.ok &= demo::DrawLabels(selected, demo::WordLayoutOf("system\\note_name04.bmp"));
    demo::RowMark(list, 132, 0, kRed);  // the selection mark
    for (const demo::story::Person& p : demo::story::kPersons)
        for (int v = 0; v < 2; ++v)
            if (p.cardNames[v]) w.ok &= Text(readings, 162 * v + 16, 13 * p.id, p.readings[v], 12, kSoftInk);
    w.Put("note_name01.bmp", list);
    w.Put("note_name02.bmp", readings);
    w.Put("note_name03.bmp", large);
    w.Put("note_name04.bmp", selected);

    Canvas none(135, 168, Rgb(200, 196, 186));
    w.ok &= Centred(none, 0, 0, 135, 168, "写真なし", 16, kSoftInk);
    w.Put("note_photo00.bmp", none);
    for (const Photo& p : kPhotos) {
        if (!p.colour) continue;
        Canvas photo(135, 168, Rgb(210, 214, 220));
        photo.Disc(37, 28, 60, 64, p.colour);               // the head
        photo.Disc(17, 96, 100, 120, p.colour);             // the shoulders
        photo.Frame(0, 0, 135, 168, 0xFFFFFFFFu, 4);
        char name[32];
        std::snprintf(name, sizeof name, "note_photo%02d.bmp", p.id);
        w.Put(name, photo);
    }
    Canvas jobs(165, 20 * 5, 0), relations(162, 20 * 4, 0);
    w.ok &= demo::DrawLabels(jobs, demo::WordLayoutOf("system\\job.bmp"));
    w.ok &= demo::DrawLabels(relations, demo::WordLayoutOf("system\\relation.bmp"));
    w.Put("job.bmp", jobs);
    w.Put("relation.bmp", relations);
    return w.ok;
}

// ---- Proofs

// The thing itself on a proof's picture (107 x 136, its name below row
// 112): the glove, the envelope, the photograph or the key.
void DrawItem(Canvas& c, int id, uint32_t colour) {
    const uint32_t dark = 0xFF4A3A2Au;
    switch (id) {
        case 11:  // a glove: the cuff, the palm, four fingers and the thumb
            c.Fill(30, 84, 46, 18, dark);
            c.Fill(28, 46, 50, 40, colour);
            for (int k = 0; k < 4; ++k) c.Fill(29 + 13 * k, 18 + (k == 0 || k == 3 ? 8 : 0), 10, 30, colour);
            c.Disc(68, 50, 22, 30, colour);
            break;
        case 21:  // an envelope: the paper, its flap's edges, no address
            c.Fill(12, 34, 83, 56, colour);
            c.Frame(12, 34, 83, 56, 0xFF8A7E68u, 1);
            for (int x = 0; x < 42; ++x) {
                c.Put(12 + x, 34 + x * 28 / 42, 0xFF8A7E68u);
                c.Put(94 - x, 34 + x * 28 / 42, 0xFF8A7E68u);
            }
            break;
        case 23:  // a photograph: a white border round two figures, the elder taller
            c.Fill(14, 20, 79, 86, 0xFFF4F0E6u);
            c.Fill(20, 26, 67, 74, colour);
            c.Disc(30, 40, 18, 18, 0xFF4A4038u);
            c.Fill(28, 58, 22, 40, 0xFF4A4038u);
            c.Disc(58, 54, 14, 14, 0xFF4A4038u);
            c.Fill(56, 68, 18, 30, 0xFF4A4038u);
            break;
        case 29:  // a key: its ring, the shaft and the teeth, gold
            c.Disc(14, 30, 40, 40, colour, 0.5);
            c.Fill(50, 46, 44, 8, colour);
            c.Fill(78, 54, 6, 14, colour);
            c.Fill(88, 54, 6, 10, colour);
            break;
        default:
            c.Disc(14, 24, 79, 88, colour);
            break;
    }
}

bool ProofPictures(Writer& w) {
    Canvas names(750, 400, 0), selected(750, 400, 0);  // three columns of twenty ids
    Canvas attrs[3] = {Canvas(159, 100, 0), Canvas(159, 100, 0), Canvas(159, 100, 0)};
    w.ok &= demo::DrawLabels(names, demo::WordLayoutOf("system\\proof_name01.bmp"));
    w.ok &= demo::DrawLabels(selected, demo::WordLayoutOf("system\\proof_name02.bmp"));
    static const char* const kAttrPictures[3] = {"system\\proof_name03.bmp", "system\\proof_name04.bmp",
                                                 "system\\proof_name05.bmp"};
    for (int a = 0; a < 3; ++a) w.ok &= demo::DrawLabels(attrs[a], demo::WordLayoutOf(kAttrPictures[a]));
    for (const Proof& p : kProofs) {
        Canvas item(107, 136, Rgb(226, 222, 210));
        DrawItem(item, p.id, p.colour);
        item.Frame(0, 0, 107, 136, kRule, 2);
        w.ok &= Centred(item, 0, 112, 107, 22, p.name, 12, kSoftInk);
        char file[32];
        std::snprintf(file, sizeof file, "item0%02d.bmp", p.picture);
        w.Put(file, item);
    }
    w.Put("proof_name01.bmp", names);
    w.Put("proof_name02.bmp", selected);
    w.Put("proof_name03.bmp", attrs[0]);
    w.Put("proof_name04.bmp", attrs[1]);
    w.Put("proof_name05.bmp", attrs[2]);
    Canvas unknown(107, 136, Rgb(226, 222, 210));
    unknown.Frame(0, 0, 107, 136, kRule, 2);
    w.ok &= Centred(unknown, 0, 0, 107, 136, "？", 40, kSoftInk);
    w.Put("item000.bmp", unknown);
    return w.ok;
}

// ---- Diary

bool DiaryPictures(Writer& w) {
    // Two months side by side at x 216 and 432 (the cells the tab cuts), a
    // real calendar of each, then the two marks below.
    Canvas c(648, 160, 0);
    for (int m = 0; m < 2; ++m) c.Frame(216 * (m + 1), 0, 216, 140, kRule, 1);
    w.ok &= demo::DrawLabels(c, demo::CalendarLayout());
    c.Fill(0, 140, 30, 19, 0x70F0C040u);   // the current day
    c.Frame(30, 140, 32, 20, kRed, 2);     // the selected day
    w.Put("note_p02.bmp", c);

    Canvas cells(270, 20 * 53, 0), selected(270, 20 * 53, 0);
    w.ok &= demo::DrawLabels(cells, demo::WordLayoutOf("system\\diary_p01.bmp"));
    w.ok &= demo::DrawLabels(selected, demo::WordLayoutOf("system\\diary_p02.bmp"));
    w.Put("diary_p01.bmp", cells);
    w.Put("diary_p02.bmp", selected);
    return w.ok;
}

// ---- Map

// The map's pop-up pictures, 300 x 151 each.

// The shopping street at dusk: shop fronts under coloured awnings, their
// windows lit, the wet road below.
void PopupShops(Canvas& c, bool&) {
    for (int y = 0; y < 151; ++y) c.Fill(0, y, 300, 1, Rgb(44 + y / 6, 40 + y / 8, 70 + y / 5));
    for (int k = 0; k < 5; ++k) {
        const int x = 8 + 58 * k;
        c.Fill(x, 40 + 6 * (k % 2), 52, 70, Rgb(80 + 8 * k, 62, 60));
        c.Fill(x, 34 + 6 * (k % 2), 52, 10, Rgb(170 - 14 * k, 60 + 18 * k, 60));  // the awning
        c.Fill(x + 8, 70, 36, 28, Rgb(236, 196, 112));                          // the lit window
    }
    c.Fill(0, 112, 300, 39, Rgb(46, 48, 58));
    for (int k = 0; k < 5; ++k) c.Fill(16 + 58 * k, 118, 28, 2, Rgb(150, 126, 86));  // the light on the road
}

// The unmanned station: its small building under a flat roof, the name
// board, the platform and the rails.
void PopupStation(Canvas& c, bool& ok) {
    for (int y = 0; y < 151; ++y) c.Fill(0, y, 300, 1, Rgb(70 + y / 5, 80 + y / 6, 100 + y / 5));
    c.Fill(60, 30, 180, 10, Rgb(50, 50, 58));  // the roof
    c.Fill(76, 40, 148, 62, Rgb(170, 160, 140));
    c.Fill(136, 66, 28, 36, Rgb(70, 60, 50));  // the door
    c.Fill(100, 44, 100, 18, Rgb(235, 235, 230));
    c.Frame(100, 44, 100, 18, Rgb(30, 60, 140), 2);
    ok &= demo::DrawTextCentred(c, 100, 45, 100, 16, Sj("霧ヶ浜"), 13, Rgb(30, 50, 110));
    c.Fill(0, 102, 300, 12, Rgb(130, 128, 120));  // the platform
    for (int y = 122; y < 151; y += 14) c.Fill(0, y, 300, 3, Rgb(160, 160, 170));
}

// The hospital: a white block with rows of windows and the red cross.
void PopupHospital(Canvas& c, bool&) {
    for (int y = 0; y < 151; ++y) c.Fill(0, y, 300, 1, Rgb(110 + y / 4, 130 + y / 5, 160 + y / 6));
    c.Fill(50, 26, 200, 96, Rgb(236, 236, 232));
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 7; ++k) c.Fill(62 + 26 * k, 58 + 20 * r, 14, 10, Rgb(120, 150, 180));
    c.Fill(138, 30, 24, 8, Rgb(210, 30, 40));  // the cross
    c.Fill(146, 22 + 0, 8, 24, Rgb(210, 30, 40));
    c.Fill(132, 100, 36, 22, Rgb(90, 110, 130));  // the entrance
    c.Fill(0, 122, 300, 29, Rgb(96, 100, 96));
}

// The old harbour: the grey sea under a misty sky, the stone quay with its
// shed, and the old ship moored at the pier's end.
void PopupHarbour(Canvas& c, bool&) {
    for (int y = 0; y < 151; ++y) c.Fill(0, y, 300, 1, y < 80 ? Rgb(150 + y / 3, 150 + y / 3, 160 + y / 4) : Rgb(60, 80, 100 - (y - 80) / 4));
    c.Fill(0, 96, 140, 55, Rgb(130, 124, 112));  // the quay
    c.Fill(20, 56, 84, 40, Rgb(120, 90, 60));    // the shed
    c.Fill(14, 50, 96, 8, Rgb(80, 60, 44));
    c.Fill(140, 100, 90, 6, Rgb(110, 90, 70));   // the pier
    c.Fill(190, 70, 90, 24, Rgb(60, 50, 46));    // the ship's hull
    c.Fill(212, 54, 40, 16, Rgb(200, 196, 184)); // its cabin
    c.Fill(230, 24, 3, 30, Rgb(60, 50, 46));     // its mast
    c.Disc(238, 58, 6, 6, Rgb(250, 220, 130));   // the light still on
}

// The station's coin lockers: four rows of doors, number 14 lit and open.
void PopupLockers(Canvas& c, bool& ok) {
    c.Fill(0, 0, 300, 151, Rgb(96, 100, 108));
    c.Fill(0, 132, 300, 19, Rgb(70, 70, 74));
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 6; ++k) {
            const int x = 30 + 40 * k, y = 12 + 30 * r, n = 6 * r + k + 1;
            c.Fill(x, y, 38, 28, n == 14 ? Rgb(250, 226, 150) : Rgb(206, 210, 216));
            c.Frame(x, y, 38, 28, Rgb(90, 94, 102), 1);
            c.Fill(x + 30, y + 11, 4, 6, Rgb(90, 94, 102));  // the lock
            char number[4];
            std::snprintf(number, sizeof number, "%d", n);
            ok &= demo::DrawTextCentred(c, x + 2, y + 2, 26, 14, number, 12, n == 14 ? Rgb(170, 30, 30) : Rgb(60, 64, 72));
        }
}

// The florist's front: buckets of flowers of many colours under its awning.
void PopupFlorist(Canvas& c, bool&) {
    for (int y = 0; y < 151; ++y) c.Fill(0, y, 300, 1, Rgb(60 + y / 6, 52 + y / 8, 66 + y / 6));
    c.Fill(20, 20, 260, 16, Rgb(60, 130, 80));  // the awning
    c.Fill(30, 36, 240, 70, Rgb(236, 220, 180));  // the lit shop
    static const uint32_t kFlowers[] = {0xFFE04050u, 0xFFF0D040u, 0xFFF8F0F0u, 0xFF9050C0u, 0xFFF08030u, 0xFFE070A0u};
    for (int k = 0; k < 6; ++k) {
        const int x = 34 + 40 * k;
        for (int f = 0; f < 5; ++f) c.Disc(x + 4 + (f * 7) % 26, 82 + (f * 5) % 12, 10, 10, kFlowers[k]);
        c.Fill(x + 4, 100, 28, 22, Rgb(90, 90, 100));  // the bucket
    }
    c.Fill(0, 122, 300, 29, Rgb(50, 50, 58));
}

bool MapPictures(Writer& w) {
    // The layer buttons' hover and "on" cells and the caption bar.
    Canvas parts(256, 46, 0);
    parts.Frame(0, 0, 69, 24, 0xFFE0A020u, 2);
    parts.Fill(69, 0, 69, 24, kBlue);
    w.ok &= Centred(parts, 69, 0, 69, 24, "ピン", 14, kWhite);
    parts.Fill(138, 0, 69, 24, kBlue);
    w.ok &= Centred(parts, 138, 0, 69, 24, "場所", 14, kWhite);
    parts.Fill(0, 24, 256, 22, 0xC0284C90u);
    w.Put("note_p03.bmp", parts);

    // Area names in their boxes (variant v: name at 2w(v-1), highlighted at
    // w(2v-1)); every area has a first variant. The story's places are the
    // town map's: the shopping street (area 0) and the station square
    // (area 2, its station and the street in front of it).
    Canvas names(220, 17 * 19, 0);
    auto name = [&](int area, int v, const char* utf8) {
        const int wd = kAreaWidths[area];
        for (int lit = 0; lit < 2; ++lit) {
            const int x = lit ? wd * (2 * v - 1) : 2 * wd * (v - 1);
            names.Fill(x, 17 * area, wd, 17, lit ? 0xE0F0C040u : 0xD0FFFFFFu);
            names.Frame(x, 17 * area, wd, 17, kBlue, 1);
            w.ok &= Centred(names, x, 17 * area, wd, 17, utf8, 12, kBlue);
        }
    };
    for (int i = 0; i < 19; ++i) {
        char label[24];
        std::snprintf(label, sizeof label, "地点%d", i + 1);
        const char* place = label;
        for (const demo::story::Place& p : demo::story::kPlaces)
            if (p.notebookArea == i) place = p.notebook;
        name(i, 1, place);
    }
    // The pins, plain and highlighted (their cells lie past area 0's first name).
    names.Fill(180, 0, 40, 17, 0);
    names.Disc(180, 0, 16, 15, kRed);
    names.Disc(196, 0, 16, 15, 0xFFFF6040u);
    w.Put("note_map_p.bmp", names);

    // Pop-up pictures (300 x 151, one variant each) and caption bands (256 x
    // 48): each place and pin shows what it is, framed in white.
    auto popup = [&](const std::string& picture, const std::string& caption, void (*draw)(Canvas&, bool&)) {
        Canvas p(300, 151, Rgb(40, 44, 60));
        draw(p, w.ok);
        p.Frame(0, 0, 300, 151, kWhite, 2);
        Canvas cap(256, 48, 0);
        cap.Fill(0, 0, 256, 48, 0xE0F4EEE6u);
        w.ok &= demo::DrawLabels(cap, demo::WordLayoutOf(("system\\" + caption).c_str()));
        w.Put(picture, p);
        w.Put(caption, cap);
    };
    popup("note_area01.bmp", "note_map_m01.bmp", PopupShops);
    popup("note_area03.bmp", "note_map_m03.bmp", PopupStation);
    popup("note_area06.bmp", "note_map_m06.bmp", PopupHospital);
    popup("note_area10.bmp", "note_map_m10.bmp", PopupHarbour);
    popup("note_pin01.bmp", "note_pin_m01.bmp", PopupLockers);
    popup("note_pin04.bmp", "note_pin_m04.bmp", PopupFlorist);
    return w.ok;
}

// ---- Correlation chart

bool ChartPictures(Writer& w) {
    // Arrowheads: up, down, left, right in black at x 0 and red at x 8.
    Canvas arrows(16, 32, 0);
    for (int col = 0; col < 2; ++col) {
        const uint32_t c = col ? 0xFFD40000u : 0xFF000000u;
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
                if (std::abs(j - 3) <= i / 2) {
                    arrows.Put(8 * col + j, i, c);            // up: the tip on top
                    arrows.Put(8 * col + j, 8 + 7 - i, c);    // down
                    arrows.Put(8 * col + i, 16 + j, c);       // left
                    arrows.Put(8 * col + 7 - i, 24 + j, c);   // right
                }
            }
    }
    w.Put("correl_yaji.bmp", arrows);

    static const uint32_t kFaceColours[] = {0xFF4A5A78u, 0xFF5A7A5Au, 0xFF9A7A8Au, 0xFF8A7A4Au};
    // A face: the name in ink on the card's top rows, the figure below it,
    // clear of the bottom rows where the chart lays the person's label.
    Canvas faces(290, 65, 0);
    for (int f = 0; f < 4; ++f) {
        const int x = 58 * f;
        faces.Fill(x, 0, 58, 65, Rgb(236, 232, 222));
        faces.Disc(x + 17, 15, 24, 24, kFaceColours[f]);
        faces.Fill(x + 12, 37, 34, 14, kFaceColours[f]);
        faces.Frame(x, 0, 58, 65, kInk, 1);
    }
    w.ok &= demo::DrawLabels(faces, demo::WordLayoutOf("system\\correl_p01.bmp"));
    w.Put("correl_p01.bmp", faces);

    Canvas labels(58, 14 * 4, 0);
    for (int b = 0; b < 4; ++b) labels.Fill(0, 14 * b, 58, 14, 0xE0FFFFFFu);
    w.ok &= demo::DrawLabels(labels, demo::WordLayoutOf("system\\correl_p02.bmp"));
    w.Put("correl_p02.bmp", labels);

    Canvas links(156, 602, 0);
    w.ok &= demo::DrawLabels(links, demo::WordLayoutOf("system\\correl_p03.bmp"));
    w.Put("correl_p03.bmp", links);
    return w.ok;
}

// ---- Text pages: raw Shift-JIS, CR LF line ends, in the script folder.
// The notebook breaks a page's line after 19 characters whatever follows, so
// each line is written to end where no stop, comma or closing bracket would
// start the next one.

bool WritePage(const fs::path& script, const char* name, const std::vector<const char*>& lines) {
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) bytes += "\r\n";
        bytes += Sj(lines[i]);
    }
    return tooling::WriteWholeFile(script / name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

bool TextPages(const fs::path& script) {
    fs::create_directories(script);
    bool ok = true;
    ok &= WritePage(script, "c02_01.tx", {"駅裏の雑居ビルに事務所を構える探偵。", "「雨の日には依頼人が来る」が口癖。"});
    const std::string assistant = std::string(demo::story::kOffice) + "の助手。";
    ok &= WritePage(script, "c06_01.tx", {assistant.c_str(), "記録と聞き込みを受け持つ。細かいことによく気がつく。"});
    ok &= WritePage(script, "c10_01.tx", {"雨の夜に事務所を訪ねてきた少年。", "行方の知れない姉を探してほしいという。"});
    ok &= WritePage(script, "c10_02.tx",
                    {"佐伯湊。中学二年生。", "姉が三日前から家に帰っていない。", "小さな鍵を握りしめていた。"});
    ok &= WritePage(script, "c11_01.tx", {"依頼人の少年の姉。", "三日前から家に帰っていない。行方は分からない。"});
    ok &= WritePage(script, "i11_01.tx", {"事務所の机に残されていた片方の手袋。", "雨に濡れている。持ち主は昨夜の来客か。"});
    ok &= WritePage(script, "i21_01.tx", {"宛名のない封筒。中身は空だった。", "封は丁寧に切られている。"});
    ok &= WritePage(script, "i23_01.tx", {"色あせた写真。幼い姉弟が写っている。", "裏に住所が書き込まれていた。"});
    ok &= WritePage(script, "i29_01.tx", {"少年が持っていた小さな鍵。", "番号が刻印されている。駅のロッカーのものらしい。"});
    // The cinema's proofs, each with its page.
    for (const demo::CinemaProof& p : demo::kCinemaProofs) {
        char page[16];
        std::snprintf(page, sizeof page, "i%02d_01.tx", p.id);
        ok &= WritePage(script, page, {p.note});
    }
    ok &= WritePage(script, "d08_01.tx", {"雨の夜、少年が事務所を訪ねてきた。", "姉を探してほしいという依頼を受ける。", "手がかりは小さな鍵がひとつ。"});
    ok &= WritePage(script, "d09_01.tx", {"十四番のロッカーには港の地図があった。", "夕方、印のついた古い港を三人で訪ねる。", "少年の姉が話していた船が残っていた。"});
    ok &= WritePage(script, "d10_01.tx", {"三日目の朝も雨はやまなかった。", "港の地図をもう一度見直す。", "霧が晴れる前に、あの船を見に行く。"});
    return ok;
}

// The shopping street in the rain, a place of the map (its name is in the
// place table): the lit shop fronts under their awnings, the wet road that
// mirrors their windows in broken streaks, and the rain falling over all.
bool Shops(const fs::path& bmp) {
    Canvas c(800, 600);
    for (int y = 0; y < 600; ++y) c.Fill(0, y, 800, 1, Rgb(30 + y / 34, 30 + y / 40, 44 + y / 26));
    for (int k = 0; k < 7; ++k) {
        const int x = 20 + 112 * k;
        c.Fill(x, 180 + 13 * (k % 3), 96, 260, Rgb(70 + 9 * k, 58, 62));
        c.Fill(x + 10, 330, 76, 70, Rgb(230, 190, 110));  // lit shop windows
        c.Fill(x, 170 + 13 * (k % 3), 96, 18, Rgb(160 - 10 * k, 60 + 12 * k, 60));  // awnings
        // Water running off the awning's edge.
        for (int d = 0; d < 96; d += 9) c.Fill(x + d + 3, 188 + 13 * (k % 3), 1, 6 + (d * 7) % 11, Rgb(150, 160, 180));
    }
    c.Fill(0, 440, 800, 160, Rgb(40, 42, 52));
    for (int k = 0; k < 7; ++k) {  // the windows' light on the wet road
        const int x = 30 + 112 * k;
        for (int y = 446; y < 600; y += 5) {
            const int w = 56 - (y - 446) / 6 + (y / 5 % 3) * 4;
            if (w > 4) c.Fill(x + (y / 5 % 2) * 3, y, w, 2, Rgb(150 - (y - 446) / 3, 124 - (y - 446) / 3, 84 - (y - 446) / 5));
        }
    }
    for (int x = 0; x < 800; x += 40) c.Fill(x, 520, 20, 4, Rgb(110, 110, 120));
    demo::Rain(c, 31);
    return demo::WriteCanvas(bmp / "bg12_shops.bmp", c);
}

bool Run(const DemoContext& context) {
    Writer w{context.out / "system"};
    for (int t = 0; t < 5; ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "note_base%02d.bmp", t);
        w.Put(name, Base(t, w));
    }
    w.Put("note_p.bmp", Parts());
    w.Put("note_no.bmp", Numbers(w));
    bool ok = PersonPictures(w) && ProofPictures(w) && DiaryPictures(w) && MapPictures(w) && ChartPictures(w);
    ok &= TextPages(context.out / "script");
    ok &= Shops(context.out / "bmp");
    return ok && w.ok;
}

const DemoStepRegistrar kStep({"notebook", 46, Run});

}  // namespace
