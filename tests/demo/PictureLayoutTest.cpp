// The words of the demo's system pictures, read from the generator's own
// placement and checked against the screens' rectangles: no word covers a
// box, a slider, a plate or another word; a word in a button stays inside
// it; each word's ink stays inside the box the check uses; and the settings
// page names every field left of its boxes and every box's value.

#include "demo/gen/DemoText.h"
#include "demo/gen/layout/PictureLayout.h"
#include "graphics/Image.h"
#include "investigation/InvestigationTables.h"
#include "platform/HostPath.h"
#include "screens/SettingsScreen.h"
#include "screens/SystemMenuScreen.h"
#include "script/SceneEngine.h"
#include "tests/support/DemoGame.h"
#include "tests/support/Playthrough.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using demo::Box;
using demo::Label;
using demo::PictureLayout;

std::string Where(const PictureLayout& l, const Label& label) {
    return l.picture + " \"" + label.text + "\" at " + std::to_string(label.box.x) + "," +
           std::to_string(label.box.y) + " " + std::to_string(label.box.w) + "x" + std::to_string(label.box.h);
}

TEST(PictureLayout, NoWordOverlapsAnotherWordABoxOrLeavesItsCell) {
    const std::vector<PictureLayout> layouts = demo::SystemPictureLayouts();
    ASSERT_FALSE(layouts.empty());
    for (const PictureLayout& l : layouts) {
        ASSERT_FALSE(l.labels.empty()) << l.picture;
        for (size_t i = 0; i < l.labels.size(); ++i) {
            const Label& a = l.labels[i];
            EXPECT_GT(a.box.w, 0) << Where(l, a);
            EXPECT_TRUE(demo::Inside(a.box, {0, 0, l.width, l.height})) << Where(l, a) << " leaves the picture";
            for (size_t j = i + 1; j < l.labels.size(); ++j)
                EXPECT_FALSE(demo::Overlap(a.box, l.labels[j].box)) << Where(l, a) << " overlaps " << Where(l, l.labels[j]);
            for (const Box& b : l.clear)
                EXPECT_FALSE(demo::Overlap(a.box, b))
                    << Where(l, a) << " covers " << b.x << "," << b.y << " " << b.w << "x" << b.h;
            for (const Box& b : l.apart)
                EXPECT_FALSE(demo::Overlap(a.box, b))
                    << Where(l, a) << " covers " << b.x << "," << b.y << " " << b.w << "x" << b.h;
            for (const Box& c : l.cells) {
                if (!demo::Overlap(a.box, c)) continue;
                EXPECT_TRUE(demo::Inside(a.box, c))
                    << Where(l, a) << " spills out of the cell " << c.x << "," << c.y << " " << c.w << "x" << c.h;
            }
        }
    }
}

// The box a label is checked by holds all the ink its text leaves.
TEST(PictureLayout, EveryWordsInkLiesInsideItsBox) {
    for (const PictureLayout& l : demo::SystemPictureLayouts())
        for (const Label& label : l.labels) {
            const Box& b = label.box;
            demo::Canvas c(b.w + 2 * label.size, 3 * label.size, 0);
            const int ox = label.size, oy = label.size;
            ASSERT_TRUE(demo::DrawText(c, ox, oy + 1, demo::Sj(label.text.c_str()), label.size, 0xFFFFFFFF));
            int inked = 0;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    if ((c.pixels[size_t(y) * c.width + x] >> 24) < 64) continue;
                    ++inked;
                    EXPECT_TRUE(x >= ox && x < ox + b.w && y >= oy && y < oy + b.h)
                        << Where(l, label) << ": ink at " << x - ox << "," << y - oy;
                }
            EXPECT_GT(inked, 0) << Where(l, label) << " draws nothing";
        }
}

// A word a player reads at 800 x 600: a font of at least 14 pixels, whose
// ink stands at least 10 rows high (the low katakana of メニュー; kanji
// reach 12 or 13). The window's old 12-pixel words inked 9 rows.
int InkRows(const Label& label) {
    demo::Canvas c(label.box.w + 2 * label.size, 3 * label.size, 0);
    demo::DrawText(c, label.size, label.size + 1, demo::Sj(label.text.c_str()), label.size, 0xFFFFFFFF);
    int top = c.height, bottom = -1;
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            if ((c.pixels[size_t(y) * c.width + x] >> 24) >= 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom - top + 1;
}

TEST(PictureLayout, EveryWordIsTallEnoughToRead) {
    constexpr int kLegibleSize = 14, kLegibleRows = 10;
    for (const PictureLayout& l : demo::SystemPictureLayouts())
        for (const Label& label : l.labels) {
            if (label.text.find_first_not_of("0123456789") == std::string::npos) continue;  // digits in a slot's number cell
            EXPECT_GE(label.size, kLegibleSize) << Where(l, label) << " is too small to read";
            EXPECT_GE(InkRows(label), kLegibleRows) << Where(l, label) << " is too small to read";
        }
}

// The generated pictures carry each word where the layout puts it: inside
// every label's box some pixel is near the label's own colour (a glyph's
// strokes draw it at full or nearly full coverage), read through the
// runtime's loader from the demo's archives.
bool Near(uint32_t pixel, uint32_t colour) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = int(pixel >> shift & 0xFF), b = int(colour >> shift & 0xFF);
        if (a - b > 0x40 || b - a > 0x40) return false;
    }
    return true;
}

TEST(PictureLayout, TheGeneratedPicturesDrawEachWordInItsBox) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    for (const PictureLayout& l : demo::SystemPictureLayouts()) {
        if (l.picture.find('(') != std::string::npos) continue;  // a layout in screen places, not a file
        Image image;
        ASSERT_TRUE(image.LoadFile(nullptr, l.picture.c_str())) << l.picture;
        ASSERT_EQ(image.Width(), l.width) << l.picture;
        for (const Label& label : l.labels) {
            int matching = 0;
            for (int y = label.box.y; y < label.box.Bottom(); ++y)
                for (int x = label.box.x; x < label.box.Right(); ++x)
                    matching += Near(image.GetPixel(x, y), label.colour);
            EXPECT_GT(matching, 0) << Where(l, label) << " is not drawn there";
        }
    }
    platform::SetGameFolder({});
}

std::string Text(const Box& b) {
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.w) + "x" + std::to_string(b.h);
}

TEST(PictureLayout, TheScreensBoxesThatMustStayApartDoNotMeet) {
    for (const PictureLayout& l : demo::SystemPictureLayouts())
        for (size_t i = 0; i < l.apart.size(); ++i)
            for (size_t j = i + 1; j < l.apart.size(); ++j)
                EXPECT_FALSE(demo::Overlap(l.apart[i], l.apart[j]))
                    << l.picture << ": " << Text(l.apart[i]) << " meets " << Text(l.apart[j]);
}

// The evening map the inquiry opens: its four destinations in the screen's
// list order, each name box from the map screen's table, and each place
// drawn at its name (touching the name's box or within a few pixels of it)
// and under no destination's name, its own included.
TEST(PictureLayout, TheTownMapDrawsEachPlaceOfTheEveningAtItsName) {
    const std::vector<demo::TownMapPlace> places = demo::TownMapPlaces();
    ASSERT_EQ(places.size(), 4u);
    const int ids[4] = {0, 2, 5, 9};  // shopping street, station square, hospital, old harbour
    constexpr int kNear = 8;
    for (size_t k = 0; k < places.size(); ++k) {
        const demo::TownMapPlace& p = places[k];
        EXPECT_EQ(p.id, ids[k]);
        EXPECT_EQ(p.name.w, investigation::MapDestinationBoxTable[p.id].Width());
        EXPECT_EQ(p.name.h, 28) << p.id;
        EXPECT_GT(p.drawing.w, 0) << p.id;
        const Box around{p.name.x - kNear, p.name.y - kNear, p.name.w + 2 * kNear, p.name.h + 2 * kNear};
        EXPECT_TRUE(demo::Overlap(p.drawing, around))
            << "place " << p.id << " drawn at " << Text(p.drawing) << ", far from its name " << Text(p.name);
        for (const demo::TownMapPlace& other : places)
            EXPECT_FALSE(demo::Overlap(p.drawing, other.name)) << "place " << p.id << " lies under the name of " << other.id;
    }
    // The map draws each place where the layout says: the hospital's white
    // block, the station's roof and the quay's stone at their drawings' centres.
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    Image map;
    ASSERT_TRUE(map.LoadFile(nullptr, "system\\map_move.bmp"));
    const struct {
        int id;
        uint32_t colour;
    } drawn[] = {{5, 0xFFF8F8F4u}, {2, 0xFF968C96u}, {9, 0xFFAAA498u}, {0, 0xFFC4B69Cu}};
    for (const auto& d : drawn) {
        const Box b = demo::TownMapDrawing(d.id);
        const int x = d.id == 5 ? b.x + 4 : d.id == 0 ? b.x + 2 : b.x + b.w / 2, y = d.id == 0 ? b.y + 4 : b.y + b.h / 2;
        EXPECT_TRUE(Near(map.GetPixel(x, y), d.colour)) << "place " << d.id << " at " << x << "," << y << ": " << std::hex
                                                       << map.GetPixel(x, y);
    }
    platform::SetGameFolder({});
}

// The screen writes the rows, the details and the description page on the
// board: every one of them lies inside the board's framed face, clear of its
// 4-pixel frame.
TEST(PictureLayout, TheInferenceBoardsHoldEveryAreaTheScreenWritesIn) {
    const Box face = demo::InferenceBoardFace();
    const Box inner{face.x + 4, face.y + 4, face.w - 8, face.h - 8};
    for (bool proofs : {false, true}) {
        const PictureLayout l = demo::InferenceBoardLayout(proofs);
        for (const Box& b : l.clear) EXPECT_TRUE(demo::Inside(b, inner)) << l.picture << ": " << Text(b) << " leaves the board";
        for (const Label& label : l.labels) EXPECT_TRUE(demo::Inside(label.box, inner)) << Where(l, label);
    }
}

const PictureLayout& Find(const std::vector<PictureLayout>& layouts, const std::string& picture) {
    for (const PictureLayout& l : layouts)
        if (l.picture == picture) return l;
    static const PictureLayout none;
    ADD_FAILURE() << picture << " has no layout";
    return none;
}

bool SameRow(const Box& a, const Box& b) { return a.y < b.Bottom() && b.y < a.Bottom(); }

TEST(PictureLayout, SettingsNameEveryFieldLeftOfItsBoxesAndEveryBoxsValue) {
    const std::vector<PictureLayout> layouts = demo::SystemPictureLayouts();
    const PictureLayout& l = Find(layouts, "system\\config_base.bmp");
    // The fields by their first control: five sliders, nine option fields.
    const int firsts[14] = {1, 2, 3, 4, 5, 6, 8, 10, 13, 15, 17, 19, 21, 23};
    for (int first : firsts) {
        const Box box = demo::BoxOf(SettingsControlRectTable[first - 1]);
        int names = 0;
        for (const Label& label : l.labels)
            if (label.field == first) {
                ++names;
                EXPECT_LE(label.box.Right(), box.x) << Where(l, label) << " is not left of control " << first;
                EXPECT_TRUE(SameRow(label.box, box)) << Where(l, label) << " is not on control " << first << "'s row";
            }
        EXPECT_EQ(names, 1) << "control " << first;
    }
    // Each option box: one value word, beside or above it and clear of its mark.
    for (int control = 6; control <= 24; ++control) {
        const Box box = demo::BoxOf(SettingsControlRectTable[control - 1]);
        int values = 0;
        for (const Label& label : l.labels) {
            if (label.names != control) continue;
            ++values;
            const bool right = SameRow(label.box, box) && label.box.x >= box.Right() && label.box.x - box.Right() <= 16;
            const bool above = label.box.Bottom() <= box.y && box.y - label.box.Bottom() <= 4 &&
                               label.box.x < box.Right() && box.x < label.box.Right();
            EXPECT_TRUE(right || above) << Where(l, label) << " does not sit by box " << control;
        }
        EXPECT_EQ(values, 1) << "box " << control;
    }
    // The words of two fields that share a row keep a clear gap between
    // them, so that no end of a slider reads as the next field's name.
    auto fieldOf = [&](const Label& label) {
        const int control = label.field ? label.field : label.names;
        int field = 0;
        for (int first : firsts)
            if (first <= control) field = first;
        return field;
    };
    for (const Label& a : l.labels)
        for (const Label& b : l.labels) {
            if (!fieldOf(a) || !fieldOf(b) || fieldOf(a) == fieldOf(b) || !SameRow(a.box, b.box)) continue;
            if (a.box.Right() <= b.box.x) {
                EXPECT_GE(b.box.x - a.box.Right(), 24) << Where(l, a) << " crowds " << Where(l, b);
            }
        }
    // The speeds and the transparency name both ends of their sliders.
    for (int slider : {3, 4, 5}) {
        const Box bar = demo::BoxOf(SettingsControlRectTable[slider - 1]);
        int left = 0, right = 0;
        for (const Label& label : l.labels) {
            if (label.names != slider || !SameRow(label.box, bar)) continue;
            left += label.box.Right() <= bar.x && bar.x - label.box.Right() <= 8;
            right += label.box.x >= bar.Right() && label.box.x - bar.Right() <= 8;
        }
        EXPECT_EQ(left, 1) << "slider " << slider;
        EXPECT_EQ(right, 1) << "slider " << slider;
    }
}

// Each screen's words appear once in the pictures that carry them: no
// button or caption of these screens is left bare and none is written a
// second time (the notebook button once in each of its looks' cells).
TEST(PictureLayout, EachScreenWritesEachOfItsWordsOnce) {
    const std::vector<PictureLayout> layouts = demo::SystemPictureLayouts();
    auto count = [&](const std::string& picture, const std::string& text, const Box* within = nullptr) {
        int n = 0;
        for (const Label& label : Find(layouts, picture).labels)
            n += label.text == text && (!within || demo::Inside(label.box, *within));
        return n;
    };
    for (int n = 0; n < 9; ++n) {
        const std::string word = demo::WindowButtonWordTable[n];
        EXPECT_EQ(count("system\\window2.bmp", word), 1) << "full-screen page: " << word;
        if (n >= 6) continue;
        EXPECT_EQ(count("system\\win_menu.bmp", word), 1) << "button bar: " << word;
        EXPECT_EQ(count("system\\map_win.bmp", word), 1) << "side menu: " << word;
    }
    for (int look = 0; look < 3; ++look) {
        const Box cell = demo::NotebookButtonCell(look);
        EXPECT_EQ(count("system\\window_p.bmp", "手帳", &cell), 1) << "notebook button, look " << look;
    }
    EXPECT_EQ(Find(layouts, "system\\window_p.bmp").labels.size(), 3u);
    EXPECT_EQ(count("system\\sys_m_moji.bmp", "システム"), 1);
    EXPECT_EQ(count("system\\map_move_p.bmp", "行き先"), 1);
    for (int id = 0; id < 10; ++id) {
        const Box band{0, 48 * id, 256, 48};
        EXPECT_EQ(count("system\\map_move_p.bmp", demo::TownMapPlaceNameTable[id], &band), 1) << "caption " << id;
    }
}

// The buttons' plates hold the screen's hit rectangles, and the highlight
// cells the plates: the word a player reads lies where the click acts.
TEST(PictureLayout, WindowButtonPlatesHoldTheirHitRectangles) {
    delete new SceneEngine(nullptr);  // the engine's constructor fills the button tables
    for (int n = 1; n <= 9; ++n) {
        const Box hit = demo::BoxOf(gFullScreenButtonHotRects[n]), cell = demo::BoxOf(gFullScreenButtonCellRects[n]);
        EXPECT_TRUE(demo::Inside(hit, demo::PageButtonPlate(n))) << "page button " << n;
        EXPECT_TRUE(demo::Inside(demo::PageButtonPlate(n), cell)) << "page button " << n;
    }
    for (int n = 1; n <= 6; ++n) {
        const Box plate = demo::WindowBarPlate(n), cell = demo::BoxOf(gWindowButtonCellRects[n]);
        const Box hit = demo::BoxOf(gWindowButtonHotRects[n]);
        // The settings button's rectangle reaches under the side menu's
        // strip (x 785); its plate stops short of it.
        EXPECT_TRUE(demo::Inside(demo::Common(hit, {0, 0, 785, 600}), plate)) << "bar button " << n;
        EXPECT_TRUE(demo::Inside(plate, cell)) << "bar button " << n;
        EXPECT_LE(plate.Right(), 785) << "bar button " << n;
    }
    // The full-screen page's columns (x 680 and every 42 pixels left, from y
    // 12, 23 glyphs of 22) lie inside its frame, clear of the frame's line.
    const Box frame = demo::PageFrame();
    const Box inner{frame.x + 1, frame.y + 1, frame.w - 2, frame.h - 2};
    for (int x = 680; x >= 8; x -= 42)
        EXPECT_TRUE(demo::Inside({x, 11, 22, 23 * 22 + 1}, inner)) << "column at " << x;
}

// The system menu's hovered item: the screen draws the mark's cell of the
// item picture at the mark's place and the name cell (155, 40k) at (690,
// 190 + 40k). What a player sees of the mark, the bounding box of its
// cell's drawn pixels, frames the name's ink (clear of its line), and the
// name's ink lies inside the item's hit rectangle, where the click acts.
// The name's box in the layout keeps to both as well.
Box Bounds(const Image& image, const Box& area, bool (*drawn)(uint32_t)) {
    int left = area.Right(), top = area.Bottom(), right = area.x, bottom = area.y;
    for (int y = area.y; y < area.Bottom(); ++y)
        for (int x = area.x; x < area.Right(); ++x)
            if (drawn(image.GetPixel(x, y))) {
                left = std::min(left, x), top = std::min(top, y);
                right = std::max(right, x + 1), bottom = std::max(bottom, y + 1);
            }
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
Box Moved(const Box& b, int dx, int dy) { return {b.x + dx, b.y + dy, b.w, b.h}; }
Box Within(const Box& b) { return {b.x + 1, b.y + 1, b.w - 2, b.h - 2}; }

TEST(PictureLayout, SystemMenuMarksFrameTheirItemsNamesInsideTheHitRectangles) {
    const PictureLayout layout = demo::SystemMenuItemsLayout();
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("item " + std::to_string(n));
        const Box hit = demo::SystemMenuItemHit(n), frame = demo::SystemMenuMarkFrame(n);
        const Label& name = layout.labels[2 * (n - 1)];
        ASSERT_TRUE(demo::Inside(name.box, {155, 40 * (n - 1), 87, 40})) << Where(layout, name);
        const Box shown = Moved(name.box, 690 - 155, 190);
        EXPECT_TRUE(demo::Inside(shown, hit)) << Text(shown) << " outside " << Text(hit);
        EXPECT_TRUE(demo::Inside(shown, Within(frame))) << Text(shown) << " outside " << Text(frame);
        EXPECT_TRUE(demo::Inside(frame, demo::SystemMenuMarkPlace(n))) << Text(frame);
    }
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    Image image;
    ASSERT_TRUE(image.LoadFile(nullptr, layout.picture.c_str()));
    SystemMenuScreen menu;
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE("item " + std::to_string(n));
        const int16_t* m = menu.markSheet[n - 1];
        const Box cell{m[0], m[1], m[2], m[3]};
        const Box mark = Moved(Bounds(image, cell, [](uint32_t p) { return (p >> 24) != 0; }),
                               menu.markX[n - 1] - cell.x, menu.markY[n - 1] - cell.y);
        const Box ink = Moved(Bounds(image, {155, 40 * (n - 1), 87, 40}, [](uint32_t p) { return Near(p, 0xFFFFFFFF); }),
                              690 - 155, 190);
        ASSERT_GT(mark.w, 2);
        ASSERT_GT(ink.w, 0);
        EXPECT_TRUE(demo::Inside(ink, Within(mark))) << "name " << Text(ink) << ", mark " << Text(mark);
        EXPECT_TRUE(demo::Inside(ink, demo::BoxOf(menu.itemRects[n - 1])))
            << "name " << Text(ink) << ", hit " << Text(demo::BoxOf(menu.itemRects[n - 1]));
    }
    platform::SetGameFolder({});
}

// The settings panel holds every button the page draws on it.
TEST(PictureLayout, SettingsPanelHoldsItsButtons) {
    const std::vector<PictureLayout> layouts = demo::SystemPictureLayouts();
    for (const Box& face : Find(layouts, "system\\config_base.bmp").faces)
        EXPECT_TRUE(demo::Inside(face, demo::SettingsPanel())) << Text(face);
}

// Contrast of a word against what lies under it, read on a frame the
// recorder wrote of the demo's play: the ink of the word (its own glyphs,
// drawn again as a mask at its place) against the brightest (for a light
// word) or darkest background pixels beside its strokes, as a ratio of
// relative luminances.
struct Frame {
    std::vector<uint8_t> bytes;
    uint32_t At(int x, int y) const {
        const size_t at = 54 + size_t(599 - y) * 2400 + size_t(x) * 3;
        return uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at];
    }
};

double Luminance(uint32_t rgb) {
    auto channel = [](uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

double Contrast(const Frame& frame, const Label& label, int dx, int dy) {
    const Box& b = label.box;
    demo::Canvas mask(b.w, b.h, 0);
    demo::DrawText(mask, 0, 1, demo::Sj(label.text.c_str()), label.size, 0xFFFFFFFF);
    std::vector<double> ink, ground;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const uint32_t a = mask.pixels[size_t(y) * b.w + x] >> 24;
            const double l = Luminance(frame.At(b.x + dx + x, b.y + dy + y));
            if (a >= 224) ink.push_back(l);
            else if (a == 0) ground.push_back(l);
        }
    if (ink.empty() || ground.empty()) return 0;
    std::sort(ink.begin(), ink.end());
    std::sort(ground.begin(), ground.end());
    const double word = ink[ink.size() / 2];
    const bool light = word > ground[ground.size() / 2];
    const double under = light ? ground[ground.size() * 9 / 10] : ground[ground.size() / 10];
    return (std::max(word, under) + 0.05) / (std::min(word, under) + 0.05);
}

// The frames the play shows first at a bottom-window wait, at a
// full-screen page's wait, and on the map with the pointer on its first
// choice, its pop-up open (the frame before the click that ends its step 2).
TEST(PictureLayout, CaptionsStandOutFromWhatLiesUnderThemOnTheScreen) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    // The play as far as the map's first wait ends (the input's head names
    // the frames of each wait).
    PlaythroughLength length = ReadPlaythroughLength();
    ASSERT_GT(length.frames, 0);
    {
        std::istringstream head(ReadText(PlaythroughInput()));
        for (std::string line; std::getline(head, line);) {
            int first = 0, last = 0;
            if (line.find("town map") != std::string::npos && std::sscanf(line.c_str(), "# %d-%d", &first, &last) == 2) {
                length.frames = std::min(length.frames, last + 20);
                break;
            }
        }
    }
    // A folder of this run's own: the suites of several builds may run at once.
    TempFolder tmp;
    const std::filesystem::path work = tmp.path();
    ASSERT_TRUE(LinkPlaythroughGame(work / "game"));
    ASSERT_EQ(RunTool(PlaythroughRecordArgs(work / "game", work / "trace", length) + " --trace " +
                      (work / "trace.txt").string() + " --dump 0"),
              0);
    int bar = -1, page = -1, map = -1;
    {
        std::istringstream lines(ReadText(work / "trace.txt"));
        int previousMapStep = -1, previousFrame = -1;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream f(line);
            std::string mode, step, style;
            int frame = 0, m = 0, st = 0, sy = 0;
            if (!(f >> frame >> mode >> m >> step >> st >> style >> sy)) continue;
            if (m == 3 && st == 3 && sy == 0 && bar < 0) bar = frame;
            if (m == 3 && st == 3 && sy == 1 && page < 0) page = frame;
            if (m == 56 && st == 3 && previousMapStep == 2 && map < 0) map = previousFrame;
            previousMapStep = m == 56 ? st : -1;
            previousFrame = frame;
        }
    }
    ASSERT_GE(bar, 0);
    ASSERT_GE(page, 0);
    ASSERT_GE(map, 0);
    const std::string dumps = std::to_string(bar) + "," + std::to_string(page) + "," + std::to_string(map);
    length.frames = std::max({bar, page, map}) + 1;
    ASSERT_EQ(RunTool(PlaythroughRecordArgs(work / "game", work / "frames", length) + " --dump " + dumps), 0);
    auto load = [&](int frame) {
        auto bytes = tooling::ReadWholeFile(work / "frames" / RecordedName("frame", frame));
        Frame f;
        if (bytes && bytes->size() >= 54u + 800 * 600 * 3) f.bytes = *bytes;
        return f;
    };
    const Frame barFrame = load(bar), pageFrame = load(page), mapFrame = load(map);
    ASSERT_FALSE(barFrame.bytes.empty());
    ASSERT_FALSE(pageFrame.bytes.empty());
    ASSERT_FALSE(mapFrame.bytes.empty());

    // As for print on a screen: 4.5 for words below 24 pixels, 3 for larger.
    auto readable = [](const Label& label) { return label.size >= 24 ? 3.0 : 4.5; };
    const std::vector<PictureLayout> layouts = demo::SystemPictureLayouts();
    const struct {
        const Frame& frame;
        const char* picture;
        int dx, dy;
    } placed[] = {
        {barFrame, "system\\win_menu.bmp", 720, 442},
        {pageFrame, "system\\window2.bmp", 0, 0},
        {mapFrame, "system\\map_move.bmp", 0, 0},
    };
    for (const auto& p : placed)
        for (const Label& label : Find(layouts, p.picture).labels)
            EXPECT_GE(Contrast(p.frame, label, p.dx, p.dy), readable(label)) << Where(Find(layouts, p.picture), label);
    // The notebook button's plain look at (728, 400).
    const PictureLayout& notebook = Find(layouts, "system\\window_p.bmp");
    const Box plain = demo::NotebookButtonCell(1);
    for (const Label& label : notebook.labels) {
        if (demo::Inside(label.box, plain)) {
            EXPECT_GE(Contrast(barFrame, label, 728 - plain.x, 400 - plain.y), readable(label)) << Where(notebook, label);
        }
    }
    // The map's pop-up: the bar at (343, 518) with its word, the first
    // destination's band, its lower half at (343, 541).
    const PictureLayout& captions = Find(layouts, "system\\map_move_p.bmp");
    const Box captionBar = demo::MapCaptionBar();
    for (const Label& label : captions.labels) {
        if (demo::Inside(label.box, captionBar)) {
            EXPECT_GE(Contrast(mapFrame, label, 343 - captionBar.x, 518 - captionBar.y), readable(label))
                << Where(captions, label);
        }
        if (label.text == demo::TownMapPlaceNameTable[0]) {
            EXPECT_GE(Contrast(mapFrame, label, 343, 541 - 24), readable(label)) << Where(captions, label);
        }
    }
    std::filesystem::remove_all(work);
    platform::SetGameFolder({});
}

}  // namespace
