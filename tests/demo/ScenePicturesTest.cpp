// The demo's scene pictures show what the story says of them, read from the
// generated game through the runtime's loader: the rainy night's office is
// lamp-lit with the visitor's things on its desk and has a night of its own
// over the harbour map; both keys have the locker key's shape; the
// eyecatch titles stand on clear glass; the rainy night has no moon and the
// rain falls where its sound plays; the mist lies where it is spoken of;
// the notice board carries the sailing times; the harbour and lights rolls
// are pictures whose credits column stays dark; the notebook's map is the
// town map with the story's places and pins on it; the cinema's films fill
// the window with pictures that move.

#include "demo/gen/DemoText.h"
#include "demo/gen/layout/PictureLayout.h"
#include "graphics/Image.h"
#include "investigation/InvestigationTables.h"
#include "platform/Clock.h"
#include "platform/HostPath.h"
#include "platform/Movie.h"
#include "script/InstructionTables.h"
#include "tests/support/DemoGame.h"
#include "tools/lib/FileIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using demo::Box;

double Luminance(uint32_t rgb) {
    auto channel = [](uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

double MeanLuminance(const Image& image, const Box& b) {
    double sum = 0;
    for (int y = b.y; y < b.Bottom(); ++y)
        for (int x = b.x; x < b.Right(); ++x) sum += Luminance(image.GetPixel(x, y));
    return sum / (double(b.w) * b.h);
}

// The largest difference of the two colours' channels.
int Distance(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        most = std::max(most, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return most;
}

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFF; }

// Whether the picture shows the text, in some size from 11 to 16 pixels,
// somewhere inside the box: a place where every pixel the text inks is
// near one colour and every pixel it leaves clear round its strokes
// stands well apart from it.
bool ShowsText(const Image& image, const Box& box, const char* text) {
    for (int size = 11; size <= 16; ++size) {
        demo::Canvas glyphs(4 * size, 2 * size, 0);
        if (!demo::DrawText(glyphs, 2, 2, text, size, 0xFFFFFFFFu)) return false;
        std::vector<std::pair<int, int>> ink, clear;
        for (int y = 0; y < glyphs.height; ++y)
            for (int x = 0; x < glyphs.width; ++x) {
                const uint32_t a = glyphs.pixels[size_t(y) * glyphs.width + x] >> 24;
                if (a >= 200) ink.push_back({x, y});
                else if (a == 0) clear.push_back({x, y});
            }
        if (ink.empty()) return false;
        for (int oy = box.y; oy + glyphs.height <= box.Bottom(); ++oy)
            for (int ox = box.x; ox + glyphs.width <= box.Right(); ++ox) {
                const uint32_t colour = image.GetPixel(ox + ink[0].first, oy + ink[0].second);
                bool inked = true;
                for (size_t k = 1; k < ink.size() && inked; ++k)
                    inked = Distance(image.GetPixel(ox + ink[k].first, oy + ink[k].second), colour) < 40;
                if (!inked) continue;
                int apart = 0, near = 0;
                for (const auto& [x, y] : clear) {
                    // Only the clear pixels next to a stroke tell the shape.
                    bool beside = false;
                    for (int d = 0; d < 4 && !beside; ++d) {
                        const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                        beside = nx >= 0 && ny >= 0 && nx < glyphs.width && ny < glyphs.height &&
                                 (glyphs.pixels[size_t(ny) * glyphs.width + nx] >> 24) >= 200;
                    }
                    if (!beside) continue;
                    ++near;
                    apart += Distance(image.GetPixel(ox + x, oy + y), colour) > 60;
                }
                if (near > 0 && apart * 10 >= near * 9) return true;
            }
    }
    return false;
}

class ScenePictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    }
    void TearDown() override { platform::SetGameFolder({}); }
    // The picture as the game loads it (an empty picture when it is not there).
    static void Load(Image& image, const char* picture) { EXPECT_TRUE(image.LoadFile(nullptr, picture)) << picture; }
};

// At night the window's glass is darker than the wall beside it, and the
// lamp lights the wall near it more than by the window; by day (the rainy
// third morning, the clear last one) the sky is brighter than the wall.
// The first line's things lie in a row on the desk's top (y 400 to 470,
// clear of the bottom window) while the rain lasts: three of them stand out
// from the wood below them.
TEST_F(ScenePictures, TheNightOfficeIsLampLitWithTheVisitorsThingsOnTheDesk) {
    Image night, day, morning;
    Load(night, "bmp\\bg_office.bmp");
    Load(day, "bmp\\bg_office_rain.bmp");
    Load(morning, "bmp\\bg_office_morning.bmp");
    const Box pane{472, 62, 122, 142}, wallByWindow{400, 60, 56, 300}, wallByLamp{100, 200, 100, 100};
    EXPECT_LT(MeanLuminance(night, pane), MeanLuminance(night, wallByWindow));
    EXPECT_GT(MeanLuminance(night, wallByLamp), MeanLuminance(night, wallByWindow));
    EXPECT_GT(MeanLuminance(day, pane), MeanLuminance(day, wallByWindow));
    EXPECT_GT(MeanLuminance(morning, pane), MeanLuminance(morning, wallByWindow));

    // A thing: columns of the desk's top where some pixel between y 406
    // and 464 differs from the wood below, at least 20 wide, apart from the
    // next by 8 or more columns of bare wood.
    auto things = [](const Image& office) {
        int count = 0, first = -1, last = -100;
        auto end = [&] {
            if (first >= 0 && last - first + 1 >= 20) ++count;
        };
        for (int x = 460; x < 740; ++x) {
            bool standsOut = false;
            for (int y = 406; y < 464 && !standsOut; ++y)
                standsOut = Distance(office.GetPixel(x, y), office.GetPixel(x, 466)) > 30;
            if (!standsOut) continue;
            if (x - last > 8) {
                end();
                first = x;
            }
            last = x;
        }
        end();
        return count;
    };
    EXPECT_EQ(things(night), 3);
    EXPECT_EQ(things(day), 3);
    EXPECT_EQ(things(morning), 0);

    // The night after the harbour is a picture of its own, not the office.
    Image map;
    Load(map, "bmp\\e044.bmp");
    int same = 0;
    for (int y = 0; y < 600; y += 4)
        for (int x = 0; x < 800; x += 4) same += Rgb(map.GetPixel(x, y)) == Rgb(night.GetPixel(x, y));
    EXPECT_LT(same, 150 * 200 / 10);
}

// The key on the palm, the key in the crate and the key sliding across the
// desk are one shape at three sizes: the bow's hole shows what lies under
// the key (the shaft starts past the ring; the sprite's hole is clear), and
// a row across the bit below the shaft meets four teeth. In the close-up
// every pixel of the key lies in the key's hot spot.
TEST_F(ScenePictures, BothKeysHaveTheLockerKeysShape) {
    const struct {
        const char* picture;
        int cx, cy;
        double scale;
        uint32_t metal;
        int underX, underY;  // a pixel of what lies under the key
    } keys[] = {
        {"bmp\\e001.bmp", 170, 300, 1.0, 0xC8A03C, 120, 370},
        {"bmp\\bg55u.bmp", 328, 300, 0.55, 0xD2B45A, 290, 340},
        {"bmp\\key_sp.bmp", 15, 15, 0.3, 0xD0A040, 0, 0},  // the key sliding across the desk
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.picture);
        Image image;
        Load(image, k.picture);
        const uint32_t under = image.GetPixel(k.underX, k.underY);
        // The hole (radius 22 at scale 1): its centre and points 2/3 of
        // the way to its rim show what lies under the key.
        const int r = int(22 * k.scale * 2 / 3);
        for (const auto& d : {std::pair{0, 0}, {r, 0}, {-r, 0}, {0, r}, {0, -r}})
            EXPECT_LT(Distance(image.GetPixel(k.cx + d.first, k.cy + d.second), under), 40)
                << "the hole at " << d.first << "," << d.second;
        // The teeth hang 12 to 26 rows (at scale 1) below the shaft's foot
        // at cy + 8: a row 5 below it crosses all four.
        const int row = k.cy + int(std::lround(8 * k.scale)) + int(std::lround(5 * k.scale)) + 1;
        int teeth = 0;
        bool inTooth = false;
        for (int x = k.cx + int(140 * k.scale); x < k.cx + int(220 * k.scale); ++x) {
            const bool metal = Rgb(image.GetPixel(x, row)) == k.metal;
            if (metal && !inTooth) ++teeth;
            inTooth = metal;
        }
        EXPECT_EQ(teeth, 4);
    }
    Image close;
    Load(close, "bmp\\bg55u.bmp");
    const Box spot{300, 255, 160, 90};
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (Rgb(close.GetPixel(x, y)) == 0xD2B45A) {
                ASSERT_TRUE(demo::Inside({x, y, 1, 1}, spot)) << "key metal outside its spot at " << x << "," << y;
            }
}

// Wherever the key is drawn, its number can be read: stamped on the shaft
// of the large key, on the tag hung below the bow of the smaller ones (the
// crate's, the desk's sprite, the night over the map); the lockers'
// pop-up in the notebook shows the door with that number too.
TEST_F(ScenePictures, EveryKeyShowsItsNumber) {
    const struct {
        const char* picture;
        Box around;  // the key with its tag
    } keys[] = {
        {"bmp\\e001.bmp", {120, 250, 320, 100}},
        {"bmp\\bg55u.bmp", {296, 270, 160, 90}},
        {"bmp\\key_sp.bmp", {0, 0, 96, 48}},
        {"bmp\\e044.bmp", {220, 400, 130, 100}},
        {"system\\note_pin01.bmp", {0, 0, 300, 151}},
    };
    for (const auto& k : keys) {
        Image image;
        Load(image, k.picture);
        EXPECT_TRUE(ShowsText(image, k.around, "14")) << k.picture << " shows no readable 14";
    }
    // A picture without the number does not pass for one.
    Image shops;
    Load(shops, "system\\note_area01.bmp");
    EXPECT_FALSE(ShowsText(shops, {0, 0, 300, 151}, "14"));
}

// The full-screen page opens over the key's picture and writes its columns
// from the right edge leftwards to x 470: there the picture is its dark
// ground alone, so no stroke of the key or the palm runs through the text.
TEST_F(ScenePictures, ThePagesColumnsOverTheKeyStayOnTheDark) {
    Image key;
    Load(key, "bmp\\e001.bmp");
    const Box columns{470, 4, 262, 592};
    int lit = 0;
    for (int y = columns.y; y < columns.Bottom(); ++y)
        for (int x = columns.x; x < columns.Right(); ++x) lit += Luminance(key.GetPixel(x, y) & 0xFFFFFF) > 0.03;
    EXPECT_EQ(lit, 0);
}

// Each place and pin of the notebook's map opens a picture of its own: no
// two pop-ups share most of their pixels (the shops' row of fronts is not
// everyone's picture).
TEST_F(ScenePictures, EveryMapPopUpIsAPictureOfItsOwn) {
    const char* const popups[] = {"system\\note_area01.bmp", "system\\note_area03.bmp", "system\\note_area06.bmp",
                                  "system\\note_area10.bmp", "system\\note_pin01.bmp", "system\\note_pin04.bmp"};
    std::vector<Image> images(std::size(popups));
    for (size_t i = 0; i < std::size(popups); ++i) {
        Load(images[i], popups[i]);
        ASSERT_EQ(images[i].Width(), 300) << popups[i];
        ASSERT_GE(images[i].Height(), 151) << popups[i];
    }
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j) {
            int same = 0;
            for (int y = 4; y < 147; ++y)
                for (int x = 4; x < 296; ++x) same += Distance(images[i].GetPixel(x, y), images[j].GetPixel(x, y)) < 24;
            EXPECT_LT(same, 292 * 143 / 2) << popups[i] << " and " << popups[j] << " are mostly the same picture";
        }
}

// The eyecatch shows its title over the card's window half: the title
// (360 x 110) and the subtitle where the two designs assemble them, and the
// window's dark frame runs nowhere under them though the card has one.
TEST_F(ScenePictures, TheEyecatchTitlesStandOnGlassClearOfTheWindowFrame) {
    constexpr uint32_t kFrame = 0x1E1A18;
    const struct {
        const char* card;
        Box half, title, subtitle;
    } designs[] = {
        {"system\\eye_base.bmp", {400, 0, 400, 600}, {430, 250, 360, 110}, {580, 226, 200, 24}},
        {"system\\eye_base02.bmp", {0, 0, 400, 600}, {20, 245, 360, 110}, {36, 356, 198, 22}},
    };
    for (const auto& d : designs) {
        SCOPED_TRACE(d.card);
        Image card;
        Load(card, d.card);
        int frame = 0;
        for (int y = d.half.y; y < d.half.Bottom(); ++y)
            for (int x = d.half.x; x < d.half.Right(); ++x) {
                if (Rgb(card.GetPixel(x, y)) != kFrame) continue;
                ++frame;
                EXPECT_FALSE(demo::Inside({x, y, 1, 1}, d.title) || demo::Inside({x, y, 1, 1}, d.subtitle))
                    << "the window's frame under the title at " << x << "," << y;
            }
        EXPECT_GT(frame, 4000) << "the card has no window frame";
    }
}

// Pixels that stand brighter than both neighbours on their row by more
// than 12: the thin streaks of rain.
int Streaks(const Image& image, const Box& b) {
    int n = 0;
    for (int y = b.y; y < b.Bottom(); ++y)
        for (int x = b.x + 1; x + 1 < b.Right(); ++x) {
            const double l = Luminance(image.GetPixel(x, y));
            auto darker = [&](int dx) { return Luminance(image.GetPixel(x + dx, y)) + 0.012 < l; };
            n += darker(-1) && darker(1);
        }
    return n;
}

// The night the boy comes is rainy from the office to the harbour: the
// harbour's sky (its top 250 rows) holds no moon and no star, only rain,
// and the shopping street where the rain's sound plays is wet with it.
TEST_F(ScenePictures, TheRainyNightHasNoMoonAndRainFallsWhereItsSoundPlays) {
    Image harbour, shops;
    Load(harbour, "bmp\\e002.bmp");
    Load(shops, "bmp\\bg12_shops.bmp");
    double brightest = 0;
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < harbour.Width(); ++x) brightest = std::max(brightest, Luminance(harbour.GetPixel(x, y)));
    EXPECT_LT(brightest, 0.15);
    EXPECT_GT(Streaks(harbour, {0, 0, 800, 250}), 1000);
    EXPECT_GT(Streaks(shops, {0, 0, 800, 160}), 1000);
}

// The mist comes up over the water in the view the pan ends on (the
// harbour's right half): that water is paler than the water on the left,
// where no mist has come.
TEST_F(ScenePictures, TheMistLiesOverTheWaterWhereThePanEnds) {
    Image pan;
    Load(pan, "bmp\\bg05_harbour.bmp");
    EXPECT_GT(MeanLuminance(pan, {1100, 520, 500, 80}), 1.5 * MeanLuminance(pan, {0, 520, 500, 80}));
    EXPECT_GT(MeanLuminance(pan, {1100, 250, 500, 80}), 1.5 * MeanLuminance(pan, {0, 250, 500, 80}));
}

// The shed's notice board (its hot spot, 150 x 110 at 600, 250) carries a
// sheet of writing: dark strokes on pale paper inside its frame.
TEST_F(ScenePictures, TheNoticeBoardCarriesTheSailingTimes) {
    Image shed;
    Load(shed, "bmp\\bg55s.bmp");
    int ink = 0;
    for (int y = 258; y < 354; ++y)
        for (int x = 608; x < 742; ++x) ink += Luminance(shed.GetPixel(x, y)) < 0.1;
    EXPECT_GT(ink, 300);
}

// The harbour roll's credits rise up x 290-510 and the lights roll's up
// x 450-670 (their rows of the staff roll table): each background is a
// picture (its rows are not each one colour, as a gradient's are) and stays
// dark enough under the credits that the role colour reads at 4.5 : 1.
TEST_F(ScenePictures, TheHarbourAndLightsRollsArePicturesUnderADarkCreditsColumn) {
    const struct {
        const char* picture;
        Box credits;
        uint32_t roleColour;
    } rolls[] = {
        {"system\\staff_base01.bmp", {290, 0, 220, 600}, 0xA8C0E0},
        {"system\\staff_base02.bmp", {450, 0, 220, 600}, 0xE0B8D8},
    };
    for (const auto& r : rolls) {
        SCOPED_TRACE(r.picture);
        Image base;
        Load(base, r.picture);
        int drawnRows = 0;
        for (int y = 0; y < 600; ++y) {
            bool plain = true;
            for (int x = 1; x < 800 && plain; ++x) plain = Rgb(base.GetPixel(x, y)) == Rgb(base.GetPixel(0, y));
            drawnRows += !plain;
        }
        EXPECT_GT(drawnRows, 300);
        double brightest = 0;
        for (int y = r.credits.y; y < r.credits.Bottom(); ++y)
            for (int x = r.credits.x; x < r.credits.Right(); ++x)
                brightest = std::max(brightest, Luminance(base.GetPixel(x, y)));
        EXPECT_GE((Luminance(r.roleColour) + 0.05) / (brightest + 0.05), 4.5);
    }
}

// In every credits picture (the four staff rolls' and the epilogue's white
// roll's) the voice block's rows, a part and its actor each, stand as a
// table: the block is the one of a role and four rows, and its rows' words
// start at one column. A row of ink is one whose alpha shows; the blocks
// lie hundreds of rows apart, their rows some tens.
TEST_F(ScenePictures, TheVoiceCreditsRowsStartAtOneColumn) {
    for (const char* picture : {"system\\s_r_font01.bmp", "system\\staff01.bmp", "system\\staff02.bmp",
                                "system\\s_r_font03.bmp"}) {
        SCOPED_TRACE(picture);
        Image credits;
        Load(credits, picture);
        struct Band {
            int top, left;
        };
        std::vector<std::vector<Band>> blocks;
        int lastInk = -1000;
        bool inBand = false;
        for (int y = 0; y < credits.Height(); ++y) {
            int left = -1;
            for (int x = 0; x < credits.Width() && left < 0; ++x)
                if ((credits.GetPixel(x, y) >> 24) > 60) left = x;
            if (left < 0) {
                inBand = false;
                continue;
            }
            if (!inBand) {
                if (y - lastInk > 100) blocks.emplace_back();
                blocks.back().push_back({y, left});
            }
            blocks.back().back().left = std::min(blocks.back().back().left, left);
            inBand = true;
            lastInk = y;
        }
        int voiceBlocks = 0;
        for (const std::vector<Band>& block : blocks) {
            if (block.size() != 5) continue;
            ++voiceBlocks;
            for (size_t row = 2; row < block.size(); ++row)
                EXPECT_NEAR(block[row].left, block[1].left, 3) << "the voice row at y " << block[row].top;
        }
        EXPECT_EQ(voiceBlocks, 1);
    }
}

// The cinema's two films, as the movie mode shows them (whole, at the top
// left): each fills the window, lasts some seconds, and shows pictures, not
// a colour: a frame holds light and dark, and the picture moves from one
// moment to the next in the window's middle, where the ship, the leader's
// hand and the credits pass.
TEST_F(ScenePictures, TheCinemasFilmsFillTheWindowWithMovingPictures) {
    for (const char* film : {"opening.mpg", "staffroll.mpg"}) {
        SCOPED_TRACE(film);
        platform::SetClock(1000);
        platform::Movie movie(DemoGameFolder() / film);
        ASSERT_TRUE(movie.IsOpen());
        ASSERT_EQ(movie.Width(), 800);
        ASSERT_EQ(movie.Height(), 600);
        EXPECT_GE(movie.LengthMs(), 5000u);
        movie.Play(0, nullptr);
        std::vector<std::vector<uint32_t>> frames;
        for (uint32_t at = 500; at + 250 < movie.LengthMs(); at += 1000) {
            platform::SetClock(1000 + at);
            const uint32_t* frame = movie.Update();
            ASSERT_NE(frame, nullptr) << at << " ms";
            frames.emplace_back(frame, frame + 800 * 600);
        }
        ASSERT_GE(frames.size(), 5u);
        int moved = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            double darkest = 1, lightest = 0;
            for (size_t p = 0; p < frames[i].size(); p += 97) {
                darkest = std::min(darkest, Luminance(frames[i][p]));
                lightest = std::max(lightest, Luminance(frames[i][p]));
            }
            EXPECT_GT(lightest - darkest, 0.25) << "frame " << i << " is one colour";
            if (i == 0) continue;
            int changed = 0;
            for (int y = 150; y < 450; y += 3)
                for (int x = 200; x < 600; x += 3)
                    changed += Distance(frames[i][size_t(y) * 800 + x], frames[i - 1][size_t(y) * 800 + x]) > 40;
            moved += changed > 300;
        }
        EXPECT_GE(moved, int(frames.size()) - 2) << "the picture stands still";
        movie.Stop();
    }
}

// The notebook's map repeats the town map 7 pixels right and 5 down, where
// its names stand against the town map's: the evening's four places and
// the sea lie on the notebook's page as on the town map. The story marks
// the station square (the street and the station are backgrounds of place
// 2, whose name box lies in the town map's 駅前 box) and puts the locker
// pin (pin 0) at the station and the florist's (pin 3) on the shopping
// street; the pins' and names' places are the notebook screen's.
TEST_F(ScenePictures, TheNotebookMapIsTheTownMapWithThePlacesAndPinsOnIt) {
    Image page, town;
    Load(page, "system\\note_base03.bmp");
    Load(town, "system\\map_move.bmp");
    const int dx = demo::kNotebookMapShiftX, dy = demo::kNotebookMapShiftY;
    auto shifted = [&](const Box& b) { return Box{b.x + dx, b.y + dy, b.w, b.h}; };
    const Box sea{740, 150, 30, 30};  // the town map's sea, left of its frame
    for (const Box& b : {demo::TownMapDrawing(0), demo::TownMapDrawing(2), demo::TownMapDrawing(5),
                         demo::TownMapDrawing(9), sea}) {
        int differing = 0;
        for (int y = b.y; y < b.Bottom(); ++y)
            for (int x = b.x; x < b.Right(); ++x) differing += page.GetPixel(x + dx, y + dy) != town.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << "the town map's " << b.x << "," << b.y;
    }

    // The notebook's name boxes of the shops, the station, the hospital and
    // the old harbour (areas 0, 2, 5, 9) lie in the town map's boxes of
    // the same places.
    const struct {
        int area;
        Box name;
    } names[] = {{0, {189, 247, 90, 17}}, {2, {244, 313, 67, 17}}, {5, {566, 313, 43, 17}}, {9, {680, 288, 91, 17}}};
    for (const auto& n : names)
        EXPECT_TRUE(demo::Inside(n.name, shifted(demo::BoxOf(investigation::MapDestinationBoxTable[n.area])))) << n.area;
    const Box lockerPin{250, 312, 16, 15}, floristPin{230, 228, 16, 15};  // pins 0 and 3
    const Box station = shifted(demo::TownMapDrawing(2));
    EXPECT_LE(station.y - lockerPin.Bottom(), 20) << "the locker pin stands off the station";
    EXPECT_TRUE(demo::Overlap(lockerPin, {station.x, lockerPin.y, station.w, station.Bottom() - lockerPin.y}));
    EXPECT_TRUE(demo::Overlap(floristPin, shifted(demo::TownMapDrawing(0))));

    // What the scripts mark: every street or station background is place 2,
    // the florist is pin 3 and the locker pin 0.
    const std::filesystem::path scripts = std::filesystem::path(SORVANE_SOURCE_DIR) / "demo" / "scripts";
    std::string all;
    for (const char* name : {"story02.txt", "story03.txt", "12a_0406_0220.txt"}) {
        auto bytes = tooling::ReadWholeFile(scripts / name);
        ASSERT_TRUE(bytes) << name;
        all.append(bytes->begin(), bytes->end());
    }
    int backgrounds = 0;
    for (size_t at = all.find("LoadBackground "); at != std::string::npos; at = all.find("LoadBackground ", at + 1)) {
        const size_t open = all.find('"', at), close = all.find('"', open + 1), line = all.find('\n', at);
        if (open == std::string::npos || close == std::string::npos || close > line) continue;
        const std::string name = all.substr(open + 1, close - open - 1);
        const bool place = name.ends_with("_street.bmp") || name.ends_with("_station.bmp");
        if (!place) continue;
        ++backgrounds;
        EXPECT_EQ(PlaceBackgroundRow(name.c_str()), 2) << name;
    }
    EXPECT_GE(backgrounds, 3);
    EXPECT_NE(all.find("SetMapPin 3, 1"), std::string::npos);
    EXPECT_NE(all.find("SetMapPin 0, 1"), std::string::npos);
}

}  // namespace
