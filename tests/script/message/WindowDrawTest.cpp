// The window drawing formulas on worked values, the click-wait icon's
// cadence on the settable clock and the plates on the back surface.

#include "tests/support/MessageFixture.h"

#include "graphics/Image.h"
#include "script/message/ClickWaitIcon.h"
#include "graphics/Trig.h"
#include "script/message/MessageRules.h"

#include <algorithm>
#include <cstdlib>

namespace {

TEST(WindowFormulas, OpacityAndCells) {
    EXPECT_EQ(WindowOpacity(0), 255);
    EXPECT_EQ(WindowOpacity(40), 153);
    EXPECT_EQ(WindowOpacity(100), 0);
    // Speaker 12: column (11 / 10) = 1, row 11 mod 10 = 1.
    EXPECT_EQ(NamePlateCell(12).x, 128);
    EXPECT_EQ(NamePlateCell(12).y, 26);
    EXPECT_EQ(NamePlateCell(1).x, 0);
    EXPECT_EQ(NamePlateCell(1).y, 0);
    // Day 15: (14 / 10) x 144 = 144, (14 mod 10) x 28 = 112.
    EXPECT_EQ(DayCell(15).x, 144);
    EXPECT_EQ(DayCell(15).y, 112);
    EXPECT_EQ(AreaCell(23).x, 380);
    EXPECT_EQ(AreaCell(23).y, 48);
    EXPECT_EQ(ProgressLevel(100, 200), 127);
    EXPECT_EQ(ProgressLevel(0xFFFFFFFFu, 200), 255);
    EXPECT_EQ(ProgressLevel(0, 0), 255);  // a duration of 0 finishes at once
}

class RecordingIconDrawer : public ClickIconDrawer {
public:
    void AddPart(int part, int level, bool stretched) override { draws.push_back({part, level, stretched}); }
    struct D {
        int part, level;
        bool stretched;
    };
    std::vector<D> draws;
};

// The fields a click-wait mark keeps, zeroed, and the state that points at them.
struct IconFields {
    struct Fields {
        uint32_t time = 0, frame = 0;
        int16_t levels[kClickIconParts] = {};
        uint8_t fading = 0;
    } fields;
    ClickIconState state{&fields.time, &fields.frame, fields.levels, &fields.fading};
    IconFields() = default;
    // A copy of other fields, with a state of its own that points at them.
    explicit IconFields(const Fields& from) : fields(from) {}
    IconFields(const IconFields&) = delete;
    IconFields& operator=(const IconFields&) = delete;
};

TEST(ClickWaitIcon, PartsAppearEvery80MsAndFadeOverASecond) {
    IconFields icon;
    auto& [time, frame, levels, fading] = icon.fields;
    ClickIconState& s = icon.state;
    uint32_t now = 5000;
    RestartClickIcon(s, now);

    // Frames every 10 ms: nothing until more than 80 ms have passed.
    RecordingIconDrawer d;
    for (int i = 0; i < 8; ++i) {
        now += 10;
        StepClickWaitIcon(s, now, d);
    }
    EXPECT_TRUE(d.draws.empty());
    now += 1;  // 81 ms
    StepClickWaitIcon(s, now, d);
    ASSERT_EQ(d.draws.size(), 1u);
    EXPECT_EQ(d.draws[0].part, 0);
    EXPECT_EQ(d.draws[0].level, 508);  // each part starts at 508
    EXPECT_TRUE(d.draws[0].stretched);
    d.draws.clear();
    StepClickWaitIcon(s, now, d);
    StepClickWaitIcon(s, now, d);
    EXPECT_EQ(d.draws[1].level, 508 - 128);
    d.draws.clear();
    StepClickWaitIcon(s, now, d);
    StepClickWaitIcon(s, now, d);
    EXPECT_EQ(d.draws[1].level, 254);  // settled: 192 + 64 capped at 254
    EXPECT_FALSE(d.draws[1].stretched);

    // One more part per 81 ms until all eight show; then the fade starts.
    int frames = 0;
    while (!fading && frames < 1000) {
        now += 81;
        d.draws.clear();
        StepClickWaitIcon(s, now, d);
        ++frames;
    }
    EXPECT_EQ(frame, 8u);
    EXPECT_EQ(frames, 7 + 3);  // parts 2-8 appear; the last settles on its fourth draw
    uint32_t fadeStart = now;
    d.draws.clear();
    now = fadeStart + 500;
    StepClickWaitIcon(s, now, d);
    ASSERT_EQ(d.draws.size(), 8u);
    EXPECT_EQ(d.draws[0].level, 255 - 127);
    d.draws.clear();
    now = fadeStart + 1000;
    StepClickWaitIcon(s, now, d);
    EXPECT_TRUE(d.draws.empty());
    EXPECT_EQ(fading, 0);
    EXPECT_EQ(frame, 0u);
    EXPECT_EQ(time, now);
}

// Over two whole cycles at frames 7 ms apart: after each step, the steps at
// every later time within its quiet time add exactly the parts that rest at
// 254, as the step right after it does, and the step at the end of the quiet
// time is the one where the next part appears. Quiet steps are the waits
// before each of the eight parts (81 ms after the last one or the restart)
// once the parts shown have settled; never a rising part or the fade.
TEST(ClickWaitIcon, QuietWhileThePartsRestUntilTheNextIsDue) {
    IconFields icon;
    auto& [time, frame, levels, fading] = icon.fields;
    ClickIconState& s = icon.state;
    uint32_t now = 7000;
    RestartClickIcon(s, now);
    int quietSteps = 0, fadeSteps = 0;
    for (int step = 0; step < 2 * 1800 / 7; ++step) {
        now += 7;
        RecordingIconDrawer d;
        StepClickWaitIcon(s, now, d);
        const uint32_t quiet = ClickIconQuietMs(s, now);
        if (fading) {
            ++fadeSteps;
            EXPECT_EQ(quiet, 0u) << now;
        }
        bool rising = false;
        for (uint32_t i = 0; i < frame; ++i) rising = rising || levels[i] != 254;
        if (rising) {
            EXPECT_EQ(quiet, 0u) << now;
        }
        if (quiet == 0) continue;
        ++quietSteps;
        EXPECT_EQ(quiet, 81 - (now - time)) << now;
        for (uint32_t later : {1u, quiet / 2, quiet - 1}) {
            IconFields copy(icon.fields);
            RecordingIconDrawer next;
            StepClickWaitIcon(copy.state, now + later, next);
            ASSERT_EQ(next.draws.size(), frame) << now << "+" << later;
            for (const auto& draw : next.draws) {
                EXPECT_EQ(draw.level, 254);
                EXPECT_FALSE(draw.stretched);
            }
            EXPECT_EQ(copy.fields.frame, frame);
        }
        IconFields copy(icon.fields);
        RecordingIconDrawer due;
        StepClickWaitIcon(copy.state, now + quiet, due);
        EXPECT_EQ(copy.fields.frame, frame + 1) << now;
    }
    EXPECT_GT(quietSteps, 2 * 8 * 4);  // about 6 of each 12 frames before a part
    EXPECT_GT(fadeSteps, 200);

    // A level a damaged save left (never one a step makes) is not at rest.
    RestartClickIcon(s, now);
    frame = 2;
    levels[0] = 254;
    levels[1] = 300;
    EXPECT_EQ(ClickIconQuietMs(s, now), 0u);
    levels[1] = 254;
    EXPECT_EQ(ClickIconQuietMs(s, now + 30), 51u);
    EXPECT_EQ(ClickIconQuietMs(s, now + 80), 1u);
    EXPECT_EQ(ClickIconQuietMs(s, now + 81), 0u);
    frame = kClickIconParts + 1;
    EXPECT_EQ(ClickIconQuietMs(s, now), 0u);
}

TEST(NotebookPulse, LastsFourHundredMsAndPeaksAt254) {
    BuildTrigTables();
    EXPECT_EQ(NotebookPulseLevel(0), 0);
    EXPECT_EQ(NotebookPulseLevel(200), 254);
    EXPECT_EQ(NotebookPulseLevel(100), int(254 * LookupSin(45)));
    EXPECT_GE(NotebookPulseLevel(399), 0);
    EXPECT_EQ(NotebookPulseLevel(400), -1);
    EXPECT_EQ(NotebookPulseLevel(0xFFFFFFF0u), -1);  // no wrap for a very old start
}

// The click-wait icon sheet of the two icon tests: part p is a 20 x 20
// square at (5 + 4p, 5 + 4p) of its 60 x 60 cell in kPartColours[p] at
// alpha 128, the rest of the sheet alpha 0; the engine is left in the
// bottom window's click wait.
constexpr uint32_t kPartColours[8] = {0xF00000, 0x00F000, 0x0000F0, 0xF0F000,
                                      0x00F0F0, 0xF000F0, 0x808080, 0xF08040};

void ShowClickWaitWithPartSquares(SceneManager& manager, SceneEngine& engine) {
    delete gClickWaitIconImage;
    gClickWaitIconImage = new Image();
    gClickWaitIconImage->Create(nullptr, 480, 60, 32);
    for (int p = 0; p < 8; ++p) {
        gClickWaitIconImage->FillRect(p * 60 + 5 + 4 * p, 5 + 4 * p, 20, 20, kPartColours[p]);
        for (int y = 5 + 4 * p; y < 25 + 4 * p; ++y)
            for (int x = p * 60 + 5 + 4 * p; x < p * 60 + 25 + 4 * p; ++x)
                gClickWaitIconImage->PixelAddress(x, y)[3] = 128;
    }
    manager.mode = GameMode::Message;
    engine.messageWindowShown = 1;
    engine.modeStep = 3;
    engine.autoMode = 0;
}

using WindowDraw = MessageFixture;

uint32_t PixelAt(Image* img, int x, int y) { return *reinterpret_cast<const uint32_t*>(img->ReadPixelAddress(x, y)); }

bool Near(uint32_t a, uint32_t b) {
    for (int s = 0; s < 24; s += 8) {
        if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 2) return false;
    }
    return true;
}

// A picture whose cells of w x h have the colour (column x 40, row x 20, 200)
// at full alpha.
Image* CellSheet(int cols, int rows, int w, int h) {
    Image* img = new Image();
    img->Create(nullptr, cols * w, rows * h, 32);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) img->FillRect(c * w, r * h, w, h, (c * 40) << 16 | (r * 20) << 8 | 200);
    for (int y = 0; y < rows * h; ++y)
        for (int x = 0; x < cols * w; ++x) img->PixelAddress(x, y)[3] = 255;
    return img;
}

TEST_F(WindowDraw, NamePlateAndDayCellsLandAtTheirPlaces) {
    delete gSpeakerNameCellsImage;
    gSpeakerNameCellsImage = CellSheet(5, 10, 128, 26);
    delete gDayCellsImage;
    gDayCellsImage = CellSheet(4, 10, 144, 28);
    manager->mode = GameMode::Message;
    engine->messageWindowShown = 1;
    engine->speakerIndex = 12;
    engine->backgroundShown = 1;
    engine->day = 15;
    engine->DrawMessageWindow();
    Image* back = gImageSlots[kBackSurfaceSlot];
    EXPECT_TRUE(Near(PixelAt(back, 20, 448), (1 * 40) << 16 | (1 * 20) << 8 | 200));
    EXPECT_TRUE(Near(PixelAt(back, 36 + 143, 10 + 27), (1 * 40) << 16 | (4 * 20) << 8 | 200));

    // Day 0 hides the plates even with the plates flag set.
    Image* scene = gImageSlots[kSceneSlot];
    scene->FillRect(0, 0, 800, 600, 0x102030);
    engine->day = 0;
    engine->DrawMessageWindow();
    EXPECT_EQ(PixelAt(back, 40, 12) & 0xFFFFFF, 0x102030u);
}

// The area and day plate in the top left corner, every part where it goes:
// the base at (0, 0), the frame over it at (0, 0), the mark at (10, 42), the
// area name cell at (10, 44) and the day cell at (36, 10). Each part's
// pixels tell the part and the place in it they came from, all opaque, so
// that at the full window opacity each pixel of the corner is exactly the
// topmost part's pixel there.
TEST_F(WindowDraw, TheAreaAndDayPlatesPutEachPartAtItsPlace) {
    struct Part {
        Image** image;
        int x, y, w, h;
        uint32_t tag;  // blue byte; red and green carry the column and row in the part
        bool border;   // only a 3-pixel border is opaque, the rest lets what is below show
    };
    // In drawing order; the two cell sheets are drawn from separately.
    Part parts[] = {
        {&gAreaPlateBaseImage, 0, 0, 232, 72, 0x10, false},
        {&gAreaPlateFrameImage, 0, 0, 232, 72, 0x20, true},
        {&gAreaPlateMarkImage, 10, 42, 12, 20, 0x30, false},
    };
    auto encode = [](int x, int y, uint32_t tag) { return uint32_t(x & 0xFF) << 16 | uint32_t(y * 3 & 0xFF) << 8 | tag; };
    for (Part& p : parts) {
        delete *p.image;
        *p.image = new Image();
        (*p.image)->Create(nullptr, p.w, p.h, 32);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                const bool opaque = !p.border || x < 3 || y < 3 || x >= p.w - 3 || y >= p.h - 3;
                (*p.image)->FillRect(x, y, 1, 1, encode(x, y, p.tag));
                (*p.image)->PixelAddress(x, y)[3] = opaque ? 255 : 0;
            }
    }
    // Cell sheets: each cell its own colour by column and row, and its
    // first column and row marked brighter, so an edge a pixel off shows.
    auto sheet = [](int cols, int rows, int w, int h, uint32_t tag) {
        Image* img = new Image();
        img->Create(nullptr, cols * w, rows * h, 32);
        for (int y = 0; y < rows * h; ++y)
            for (int x = 0; x < cols * w; ++x) {
                const uint32_t edge = x % w == 0 || y % h == 0 ? 0x80 : 0;
                img->FillRect(x, y, 1, 1, uint32_t(x / w * 16 + edge) << 16 | uint32_t(y / h * 16) << 8 | tag);
                img->PixelAddress(x, y)[3] = 255;
            }
        return img;
    };
    delete gAreaCellsImage;
    gAreaCellsImage = sheet(3, 10, 190, 16, 0x40);
    delete gDayCellsImage;
    gDayCellsImage = sheet(2, 10, 144, 28, 0x50);
    gSystemData.windowTransparency = 0;  // full opacity
    manager->mode = GameMode::Message;
    engine->messageWindowShown = 1;
    engine->speakerIndex = 0;
    engine->backgroundShown = 1;
    engine->windowStyle = 0;
    engine->areaIndex = 23;  // cell (23 / 10, 23 mod 10) = column 2, row 3: source (380, 48)
    engine->day = 15;        // cell (14 / 10, 14 mod 10) = column 1, row 4: source (144, 112)
    Image* scene = gImageSlots[kSceneSlot];
    scene->FillRect(0, 0, 800, 600, 0x0A0B0C);
    engine->DrawMessageWindow();

    Image* back = gImageSlots[kBackSurfaceSlot];
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 260; ++x) {
            uint32_t want = 0x0A0B0C;
            for (const Part& p : parts) {
                const int u = x - p.x, v = y - p.y;
                if (u < 0 || v < 0 || u >= p.w || v >= p.h) continue;
                if (!p.border || u < 3 || v < 3 || u >= p.w - 3 || v >= p.h - 3) want = encode(u, v, p.tag);
            }
            if (x >= 10 && x < 200 && y >= 44 && y < 60)
                want = uint32_t(2 * 16 + (x == 10 || y == 44 ? 0x80 : 0)) << 16 | 3 * 16 << 8 | 0x40;
            if (x >= 36 && x < 180 && y >= 10 && y < 38)
                want = uint32_t(1 * 16 + (x == 36 || y == 10 ? 0x80 : 0)) << 16 | 4 * 16 << 8 | 0x50;
            ASSERT_EQ(back->GetPixel(x, y) & 0xFFFFFF, want) << x << "," << y;
        }
    }
}

// At a click wait the pass takes the body from the last frame's picture: it
// must be the picture a fresh composition gives, and every change of an
// input must show at once.
TEST_F(WindowDraw, TheBodyKeptFromTheLastFrameIsTheOneComposedAfresh) {
    delete gTextLayerImage;
    gTextLayerImage = new Image();
    gTextLayerImage->Create(nullptr, 800, 120, 32);
    delete gSpeakerNameCellsImage;
    gSpeakerNameCellsImage = CellSheet(5, 10, 128, 26);
    manager->mode = GameMode::Message;
    engine->messageWindowShown = 1;
    engine->speakerIndex = 12;
    Image* back = gImageSlots[kBackSurfaceSlot];
    Image* scene = gImageSlots[kSceneSlot];
    scene->FillRect(0, 0, 800, 600, 0x102030);
    auto picture = [&] {
        std::vector<uint32_t> v;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) v.push_back(back->GetPixel(x, y));
        return v;
    };
    engine->DrawMessageWindow();
    const std::vector<uint32_t> first = picture();
    // What the frame drew after the body (the click-wait icon) goes again,
    // on the frame that keeps the body and on the ones that copy it back.
    for (int frame = 0; frame < 3; ++frame) {
        back->FillRect(600, 500, 100, 100, 0xFFFFFF);
        engine->DrawMessageWindow();
        EXPECT_EQ(picture(), first) << frame;
    }

    // A glyph written into the text layer through its pixels.
    uint8_t* glyph = gTextLayerImage->PixelAddress(100, 20);
    glyph[0] = glyph[1] = glyph[2] = glyph[3] = 255;
    engine->DrawMessageWindow();
    EXPECT_TRUE(Near(back->GetPixel(100, 500), 0xFFFFFF));
    // The scene written.
    scene->FillRect(0, 100, 800, 1, 0x405060);
    engine->DrawMessageWindow();
    EXPECT_EQ(back->GetPixel(10, 100) & 0xFFFFFF, 0x405060u);
    // A field the body reads: no speaker, no name plate.
    EXPECT_NE(back->GetPixel(20, 448) & 0xFFFFFF, 0x102030u);
    engine->speakerIndex = 0;
    engine->DrawMessageWindow();
    EXPECT_EQ(back->GetPixel(20, 448) & 0xFFFFFF, 0x102030u);
}

// The bottom window's click-wait icon over the kept body: part p of the
// icon sheet is a 20 x 20 square at (5 + 4p, 5 + 4p) of its cell in its own
// colour at alpha 128, the rest of the sheet alpha 0. Once a part has
// settled (level 254) a pass adds the same parts again and must leave the
// back surface unwritten; when another part appears, the parts already
// there are added once over the body, not over last frame's picture.
TEST_F(WindowDraw, AClickWaitPassRedrawsTheIconOnlyWhenItsPartsChange) {
    ShowClickWaitWithPartSquares(*manager, *engine);
    const uint32_t* colours = kPartColours;
    Image* back = gImageSlots[kBackSurfaceSlot];
    Image* scene = gImageSlots[kSceneSlot];
    const uint32_t body = 0x102030;
    scene->FillRect(0, 0, 800, 600, body);
    // Each channel of the body plus the part's at level 254, as the additive
    // blend adds it: ((c x 128) >> 8) x 254 >> 8, saturated.
    auto added = [](uint32_t under, uint32_t colour) {
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            uint32_t c = (colour >> shift) & 0xFF;
            uint32_t t = ((c * 128) >> 8) * 254 >> 8;
            out |= std::min<uint32_t>(((under >> shift) & 0xFF) + t, 255) << shift;
        }
        return out;
    };
    // The icon's area (658, 540): part p's square from (663 + 4p, 545 + 4p).
    auto expectIcon = [&](int parts) {
        for (int y = 540; y < 600; ++y) {
            for (int x = 658; x < 718; ++x) {
                uint32_t want = body;
                for (int p = 0; p < parts; ++p) {
                    const int x0 = 663 + 4 * p, y0 = 545 + 4 * p;
                    if (x >= x0 && x < x0 + 20 && y >= y0 && y < y0 + 20) want = added(want, colours[p]);
                }
                ASSERT_EQ(back->GetPixel(x, y) & 0xFFFFFF, want) << parts << " parts at " << x << "," << y;
            }
        }
    };
    engine->RestartClickWaitIcon();
    for (int parts = 1; parts <= 3; ++parts) {
        Advance(81);
        // The new part starts bright and settles at 254 within five passes,
        // each of which draws, so the next pass may draw again.
        for (int pass = 0; pass < 5; ++pass) {
            engine->DrawMessageWindow();
            EXPECT_EQ(engine->IdleMsAfterWindowPass(), 0u) << parts << " " << pass;
        }
        expectIcon(parts);
        // A pass that draws nothing is quiet until the next part is due.
        for (int pass = 0; pass < 3; ++pass) {
            const uint64_t before = Surface::WriteClock();
            engine->DrawMessageWindow();
            EXPECT_LE(back->GetSurface()->LastWrite(), before) << parts;
            EXPECT_EQ(engine->IdleMsAfterWindowPass(), 81u - 10u * pass) << parts << " " << pass;
            Advance(10);
        }
        expectIcon(parts);
    }
    // The icon's area written from outside: the next pass draws it again.
    back->FillRect(650, 530, 100, 70, 0xFFFFFF);
    engine->DrawMessageWindow();
    EXPECT_EQ(engine->IdleMsAfterWindowPass(), 0u);
    expectIcon(3);
    engine->DrawMessageWindow();
    EXPECT_GT(engine->IdleMsAfterWindowPass(), 0u);
    // A window button under the pointer: the passes draw its hover.
    engine->windowButtonHover = 1;
    engine->DrawMessageWindow();
    EXPECT_EQ(engine->IdleMsAfterWindowPass(), 0u);
}

// The icon's fade adds all eight parts at one level that falls over a
// second, and a cycle later the same level comes again: it must give the
// pixels the blend gives, whether the area is drawn or put back from an
// earlier cycle, and over a body that changed since, that body's pixels.
TEST_F(WindowDraw, TheIconsFadeGivesTheBlendsPixelsAtALevelSeenBefore) {
    ShowClickWaitWithPartSquares(*manager, *engine);
    const uint32_t* colours = kPartColours;
    Image* back = gImageSlots[kBackSurfaceSlot];
    Image* scene = gImageSlots[kSceneSlot];
    // Part p's square at (663 + 4p, 545 + 4p) added at the level: each
    // channel plus ((c x 128) >> 8) x level >> 8, saturated.
    auto expectIcon = [&](uint32_t body, int level) {
        for (int y = 540; y < 600; ++y) {
            for (int x = 658; x < 718; ++x) {
                uint32_t want = body;
                for (int p = 0; p < 8; ++p) {
                    const int x0 = 663 + 4 * p, y0 = 545 + 4 * p;
                    if (x < x0 || x >= x0 + 20 || y < y0 || y >= y0 + 20) continue;
                    uint32_t out = 0;
                    for (int shift = 0; shift < 24; shift += 8) {
                        const uint32_t t = ((((colours[p] >> shift) & 0xFF) * 128) >> 8) * uint32_t(level) >> 8;
                        out |= std::min<uint32_t>(((want >> shift) & 0xFF) + t, 255) << shift;
                    }
                    want = out;
                }
                ASSERT_EQ(back->GetPixel(x, y) & 0xFFFFFF, want) << "level " << level << " at " << x << "," << y;
            }
        }
    };
    // One cycle: the eight parts appear and settle, then the fade runs.
    auto toTheFade = [&] {
        for (int part = 0; part < 8; ++part) {
            Advance(81);
            for (int pass = 0; pass < 5; ++pass) engine->DrawMessageWindow();
        }
    };
    auto fadeAt = [&](uint32_t elapsed) {
        Advance(elapsed);
        engine->DrawMessageWindow();
    };
    // 300 ms into the fade: 255 - 300 x 255 / 1000 = 179; then 500 ms: 128.
    const uint32_t bodies[2] = {0x102030, 0x605040};
    scene->FillRect(0, 0, 800, 600, bodies[0]);
    engine->RestartClickWaitIcon();
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        const uint32_t body = bodies[cycle == 2 ? 1 : 0];
        if (cycle == 2) scene->FillRect(0, 0, 800, 600, body);
        toTheFade();
        fadeAt(300);
        expectIcon(body, 179);
        // In the fade, the next frame is due one display refresh later (the
        // headless display's 60 Hz): its picture follows the clock alone.
        EXPECT_EQ(engine->IdleMsAfterWindowPass(), 16u);
        fadeAt(200);
        expectIcon(body, 128);
        EXPECT_EQ(engine->IdleMsAfterWindowPass(), 16u);
        fadeAt(600);  // over: the next cycle starts with no part
        engine->DrawMessageWindow();
    }
}

}  // namespace

namespace {

TEST_F(WindowDraw, FullScreenWindowCrossfades) {
    // Show: 400 ms, then the window is on and the script runs on.
    engine->windowStyle = 1;
    manager->mode = GameMode::ShowMessageWindow;
    engine->ShowMessageWindow();
    EXPECT_EQ(engine->modeStep, 1);
    ASSERT_NE(gWindowCopyImage, nullptr);
    ASSERT_NE(gImageSlots[1], nullptr);
    Advance(200);
    engine->ShowMessageWindow();
    EXPECT_EQ(engine->fadeLevel, 127);
    EXPECT_EQ(engine->modeStep, 1);
    Advance(200);
    engine->ShowMessageWindow();
    EXPECT_EQ(engine->modeStep, 2);
    engine->ShowMessageWindow();
    EXPECT_EQ(engine->messageWindowShown, 1);
    EXPECT_EQ(gImageSlots[1], nullptr);
    EXPECT_EQ(manager->mode, GameMode::RunScript);

    // Hide with a duration of 0: finishes at once instead of dividing by zero.
    engine->effectDuration = 0;
    manager->mode = GameMode::HideMessageWindow;
    engine->HideMessageWindow();
    EXPECT_EQ(engine->messageWindowShown, 0);
    engine->HideMessageWindow();
    EXPECT_EQ(engine->fadeLevel, 255);
    EXPECT_EQ(engine->modeStep, 2);
    engine->HideMessageWindow();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(gImageSlots[1], nullptr);
}

}  // namespace
