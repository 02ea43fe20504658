// The surfaces' write record, seen through CopyScreen, which copies only the
// rows that it shows may differ since the last copy from the same source:
// whatever writes a picture, a copy afterwards must give exactly the source.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/Transition.h"
#include "graphics/WarpMap.h"

namespace {

std::unique_ptr<Image> Picture(int w, int h, uint32_t seed) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->SetPixel(x, y, 0x80000000u | ((uint32_t(x) * 7 + uint32_t(y) * 13 + seed) & 0xFFFFFF));
    return image;
}

int RowsDiffering(Image* a, Image* b) {
    int rows = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (a->GetPixel(x, y) != b->GetPixel(x, y)) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

BlendOps ops;

// Each writer changes a few rows of the 800 x 600 picture it is given.
struct Writer {
    const char* name;
    std::function<void(Image*)> write;
};

std::vector<Writer> Writers(Image* sprite) {
    return {
        {"fill", [](Image* p) { p->FillRect(10, 100, 50, 3, 0x123456); }},
        {"set pixel", [](Image* p) { p->SetPixel(799, 599, 0x654321); }},
        {"raw pointer", [](Image* p) { p->PixelAddress(5, 333)[1] ^= 0xFF; }},
        {"opaque blit", [=](Image* p) { Blit(p, 300, 200, sprite, 0, 0, 40, 30); }},
        {"stretched fade", [=](Image* p) { BlitFade(p, 0, 590, 800, 10, sprite, 0, 0, 0, 40, 30, 100); }},
        {"alpha blend", [=](Image* p) { BlitAlpha(p, 700, 10, sprite, 0, 0, 40, 30); }},
        {"negative", [=](Image* p) { BlitNegative(p, 0, 0, sprite, 0, 0, 40, 30); }},
        {"additive", [=](Image* p) { ops.AddAlpha(p, 100, 450, sprite, 0, 0, 40, 30, 300); }},
        {"additive stretched",
         [=](Image* p) { ops.AddAlphaStretched(p, 100, 50, 80, 60, sprite, 0, 0, 40, 30, 300); }},
        {"blur", [=](Image* p) { ops.BlurVertical(p, 200, 250, sprite, 0, 0, 40, 30, 3); }},
        {"quad map",
         [=](Image* p) {
             const ImagePoint q[4] = {{400, 400}, {460, 410}, {390, 470}, {470, 480}};
             p->MapRectToQuadOpaque(sprite, nullptr, q, nullptr);
         }},
        {"warp",
         [=](Image* p) {
             WarpMap map;
             map.Resize(40, 30);
             p->WarpCopy(sprite, &map, 600, 520, nullptr, nullptr);
         }},
        {"transition",
         [=](Image* p) {
             auto next = Picture(800, 600, 7);
             RunTransition(4, p, next.get(), p, 0, 0, 0, 0, 800, 600, 128, 0);
         }},
        {"transition by rows",
         [=](Image* p) {
             auto next = Picture(800, 600, 7);
             RunTransition(74, p, next.get(), p, 0, 0, 0, 0, 800, 600, 128, 0);
         }},
        {"made anew",
         [](Image* p) {
             static int made = 0;
             p->Create(nullptr, 800, 600, 32);
             p->SetPixel(0, 599, uint32_t(++made));
         }},
    };
}

TEST(WriteRecord, EveryWayOfWritingAPictureIsSeenByTheNextCopy) {
    auto sprite = Picture(40, 30, 99);
    const std::vector<Writer> writers = Writers(sprite.get());
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        auto src = Picture(800, 600, 1);
        auto dst = Picture(800, 600, 2);
        CopyScreen(dst.get(), src.get());
        ASSERT_EQ(RowsDiffering(dst.get(), src.get()), 0);
        // The source written: its changed rows reach the copy.
        w.write(src.get());
        CopyScreen(dst.get(), src.get());
        EXPECT_EQ(RowsDiffering(dst.get(), src.get()), 0);
        // The copy written: the next copy puts the source's rows back.
        src = Picture(800, 600, 1);
        CopyScreen(dst.get(), src.get());
        w.write(dst.get());
        EXPECT_GT(RowsDiffering(dst.get(), src.get()), 0);
        CopyScreen(dst.get(), src.get());
        EXPECT_EQ(RowsDiffering(dst.get(), src.get()), 0);
    }
}

TEST(WriteRecord, ATransitionCountsOnlyItsDestinationAsWritten) {
    // The pictures a transition only reads keep their record, so that a copy
    // of them afterwards is not redone in full.
    auto dst = Picture(800, 600, 1), next = Picture(800, 600, 2), current = Picture(800, 600, 3);
    auto rule = Picture(800, 600, 4);
    gRuleImage = rule.get();
    for (int index = 0; index < kTransitionCount; ++index) {
        SCOPED_TRACE(index);
        const uint64_t since = Surface::WriteClock();
        RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
        EXPECT_GT(dst->GetSurface()->LastWrite(), since);
        for (const Image* source : {next.get(), current.get(), rule.get()})
            EXPECT_LE(source->GetSurface()->LastWrite(), since);
    }
    gRuleImage = nullptr;
}

TEST(WriteRecord, ABlendCountsItsSourceAsWrittenOnlyWhenItClearsTheSourcesAlpha) {
    BlendOps blend;
    auto dst = Picture(64, 64, 1), src = Picture(64, 64, 2);
    struct Case {
        const char* name;
        std::function<void()> run;
        bool writesSource;
    };
    const Case cases[] = {
        {"add by alpha", [&] { blend.AddAlpha(dst.get(), 0, 0, src.get(), 0, 0, 32, 32, 200); }, false},
        {"multiply", [&] { blend.Multiply(dst.get(), 0, 0, src.get(), 0, 0, 32, 32, 200); }, false},
        {"stretched add by alpha",
         [&] { blend.AddAlphaStretched(dst.get(), 0, 0, 64, 64, src.get(), 0, 0, 16, 16, 200); }, false},
        {"add (clears the source's alpha)", [&] { blend.Add(dst.get(), 0, 0, src.get(), 0, 0, 32, 32, 200); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t since = Surface::WriteClock();
        c.run();
        EXPECT_GT(dst->GetSurface()->LastWrite(), since);
        EXPECT_EQ(src->GetSurface()->LastWrite() > since, c.writesSource);
    }
}

TEST(WriteRecord, ACopyRedoesOnlyTheRowsWrittenSinceTheLastCopyFromTheSameSource) {
    auto src = Picture(800, 600, 1);
    auto other = Picture(800, 600, 5);
    auto dst = Picture(800, 600, 2);
    CopyScreen(dst.get(), src.get());
    // A pixel changed behind the record's back (through the surface itself,
    // which graphics code marks by hand) is not looked at again: the copy
    // skipped the row, which shows that unwritten rows are left alone.
    dst->GetSurface()->Row(40)[3] ^= 1;
    dst->FillRect(0, 41, 1, 1, 0);
    CopyScreen(dst.get(), src.get());
    EXPECT_NE(dst->GetPixel(3, 40), src->GetPixel(3, 40));
    EXPECT_EQ(dst->GetPixel(0, 41), src->GetPixel(0, 41));
    // A copy from another source, and one back, copy every row.
    CopyScreen(dst.get(), other.get());
    EXPECT_EQ(RowsDiffering(dst.get(), other.get()), 0);
    CopyScreen(dst.get(), src.get());
    EXPECT_EQ(RowsDiffering(dst.get(), src.get()), 0);
    // A source smaller than the screen copies nothing, as the blit does.
    auto small = Picture(800, 599, 3);
    CopyScreen(dst.get(), small.get());
    EXPECT_EQ(RowsDiffering(dst.get(), src.get()), 0);
}

TEST(WriteRecord, TheDamageRecordHoldsTheAreaEachWriterWrote) {
    auto sprite = Picture(40, 30, 99);
    struct Case {
        const char* name;
        std::function<void(Image*)> write;
        Rect32 area;
    };
    const Case cases[] = {
        {"fill", [](Image* p) { p->FillRect(10, 100, 50, 3, 0x123456); }, {10, 100, 60, 103}},
        {"set pixel", [](Image* p) { p->SetPixel(799, 599, 1); }, {799, 599, 800, 600}},
        {"opaque blit cut by the edge", [&](Image* p) { Blit(p, 780, -10, sprite.get(), 0, 0, 40, 30); },
         {780, 0, 800, 20}},
        {"alpha blend", [&](Image* p) { BlitAlpha(p, 700, 10, sprite.get(), 0, 0, 40, 30); }, {700, 10, 740, 40}},
        {"additive", [&](Image* p) { ops.AddAlpha(p, 658, 540, sprite.get(), 0, 0, 40, 30, 300); },
         {658, 540, 698, 570}},
        {"additive stretched",
         [&](Image* p) { ops.AddAlphaStretched(p, 100, 50, 80, 60, sprite.get(), 0, 0, 40, 30, 300); },
         {100, 50, 180, 110}},
        {"two writes", [&](Image* p) { p->SetPixel(3, 4, 1), p->SetPixel(30, 40, 1); }, {3, 4, 31, 41}},
        {"nothing", [](Image*) {}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Picture(800, 600, 1);
        const uint64_t since = Surface::WriteClock();
        c.write(p.get());
        Rect32 area{-1, -1, -1, -1};
        ASSERT_TRUE(p->GetSurface()->WrittenSince(since, area));
        EXPECT_EQ(area.left, c.area.left);
        EXPECT_EQ(area.top, c.area.top);
        EXPECT_EQ(area.right, c.area.right);
        EXPECT_EQ(area.bottom, c.area.bottom);
    }
    // A record that no longer reaches back that far says so.
    auto p = Picture(800, 600, 1);
    const uint64_t since = Surface::WriteClock();
    for (int i = 0; i < 40; ++i) {
        p->SetPixel(i, 0, 1);
        Surface::WriteClock();
    }
    Rect32 area;
    EXPECT_FALSE(p->GetSurface()->WrittenSince(since, area));
    // A surface made anew in another size is new as a whole: the record
    // does not reach back past it.
    auto q = Picture(800, 600, 1);
    const uint64_t before = Surface::WriteClock();
    q->Create(nullptr, 900, 700, 32);
    EXPECT_FALSE(q->GetSurface()->WrittenSince(before, area));
}

TEST(WriteRecord, ACopyRedoesOnlyTheAreaWrittenSinceTheLastCopyFromTheSameSource) {
    auto src = Picture(800, 600, 1);
    auto dst = Picture(800, 600, 2);
    CopyScreen(dst.get(), src.get());
    // A mark's square drawn on the copy, and a pixel of the same rows changed
    // behind the record's back: the copy puts the square back and leaves the
    // unrecorded pixel, which shows that only the written area was copied.
    auto mark = Picture(60, 60, 50);
    BlitAlpha(dst.get(), 658, 540, mark.get(), 0, 0, 60, 60);
    dst->GetSurface()->Row(560)[100] ^= 1;
    EXPECT_GT(RowsDiffering(dst.get(), src.get()), 0);
    CopyScreen(dst.get(), src.get());
    for (int y = 540; y < 600; ++y)
        for (int x = 658; x < 718; ++x) ASSERT_EQ(dst->GetPixel(x, y), src->GetPixel(x, y)) << x << "," << y;
    EXPECT_EQ(dst->GetPixel(100, 560), src->GetPixel(100, 560) ^ 1);
    // Written on both sides in different places: both areas come back.
    dst->GetSurface()->Row(560)[100] ^= 1;
    src->FillRect(0, 0, 5, 5, 0x111111);
    dst->FillRect(790, 590, 10, 10, 0x222222);
    CopyScreen(dst.get(), src.get());
    EXPECT_EQ(RowsDiffering(dst.get(), src.get()), 0);
    // Once the record no longer reaches back to the last copy, the rows
    // written are copied whole.
    dst->GetSurface()->Row(560)[100] ^= 1;
    for (int i = 0; i < 40; ++i) {
        dst->SetPixel(700, 560, uint32_t(i));
        Surface::WriteClock();
    }
    CopyScreen(dst.get(), src.get());
    EXPECT_EQ(RowsDiffering(dst.get(), src.get()), 0);
}

// A source of one colour is copied as a fill of the same area: after a mark
// drawn on the copy, only the mark's area gets the colour again (a pixel
// changed behind the record's back keeps its value); a source filled anew
// with another colour reaches every pixel.
TEST(WriteRecord, ACopyFromAPictureOfOneColourFillsOnlyTheAreaWrittenSince) {
    auto src = std::make_unique<Image>();
    src->Create(nullptr, 800, 600, 32);
    src->FillRect(0, 0, 800, 600, 0x00336699);
    auto dst = Picture(800, 600, 2);
    CopyScreen(dst.get(), src.get());
    EXPECT_EQ(RowsDiffering(dst.get(), src.get()), 0);
    auto mark = Picture(60, 60, 50);
    BlitAlpha(dst.get(), 658, 540, mark.get(), 0, 0, 60, 60);
    dst->GetSurface()->Row(300)[100] ^= 1;
    CopyScreen(dst.get(), src.get());
    for (int y = 540; y < 600; ++y)
        for (int x = 658; x < 718; ++x) ASSERT_EQ(dst->GetPixel(x, y), 0x00336699u) << x << "," << y;
    EXPECT_EQ(dst->GetPixel(100, 300), 0x00336699u ^ 1);
    dst->GetSurface()->Row(300)[100] ^= 1;
    src->FillRect(0, 0, 800, 600, 0x00445566);
    CopyScreen(dst.get(), src.get());
    EXPECT_EQ(dst->GetPixel(0, 0), 0x00445566u);
    EXPECT_EQ(dst->GetPixel(799, 599), 0x00445566u);
    EXPECT_EQ(RowsDiffering(dst.get(), src.get()), 0);
}

TEST(WriteRecord, AFillOfTheColourAWholePictureHoldsIsSkippedOnlyUntilAnythingElseWrites) {
    auto sprite = Picture(40, 30, 99);
    constexpr uint32_t kColour = 0x00336699;
    auto filled = [](Image* p) {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (p->GetPixel(x, y) != kColour) return false;
        return true;
    };
    // Filling again with the colour it holds writes nothing.
    auto p = Picture(800, 600, 1);
    p->FillRect(0, 0, 800, 600, int(kColour));
    uint64_t since = Surface::WriteClock();
    p->FillRect(0, 0, 800, 600, int(kColour));
    EXPECT_LE(p->GetSurface()->LastWrite(), since);
    // A new picture is black, so a black fill of it writes nothing either.
    Image fresh;
    fresh.Create(nullptr, 800, 600, 32);
    since = Surface::WriteClock();
    fresh.FillRect(0, 0, 800, 600, 0);
    EXPECT_LE(fresh.GetSurface()->LastWrite(), since);
    // After any other write the fill writes again, and every pixel gets the
    // colour.
    for (const Writer& w : Writers(sprite.get())) {
        SCOPED_TRACE(w.name);
        p = Picture(800, 600, 1);
        p->FillRect(0, 0, 800, 600, int(kColour));
        w.write(p.get());
        ASSERT_FALSE(filled(p.get()));
        p->FillRect(0, 0, 800, 600, int(kColour));
        EXPECT_TRUE(filled(p.get()));
    }
    // A fill of part of the picture, or of another colour, is no whole fill
    // of the colour it holds.
    p->FillRect(0, 0, 800, 1, 0x010203);
    p->FillRect(0, 0, 800, 600, int(kColour));
    EXPECT_TRUE(filled(p.get()));
    p->FillRect(0, 0, 800, 600, 0x010203);
    EXPECT_EQ(p->GetPixel(400, 300), 0x010203u);
}

// A whole fill with the colour the picture last held whole, and a remake at
// the same size (which clears to 0), rewrite only what was written since;
// whatever wrote, every pixel comes back, and rows nothing wrote keep their
// stamps.
TEST(WriteRecord, ARefillOrClearAfterOtherWritesGivesEveryPixelItsValueAgain) {
    auto sprite = Picture(40, 30, 99);
    auto holds = [](Image* p, uint32_t value) {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (p->GetPixel(x, y) != value) return false;
        return true;
    };
    struct Refill {
        const char* name;
        uint32_t value;
        std::function<void(Image*)> start, again;
    };
    const Refill refills[] = {
        {"fill", 0x00336699u, [](Image* p) { p->FillRect(0, 0, 800, 600, 0x336699); },
         [](Image* p) { p->FillRect(0, 0, 800, 600, 0x336699); }},
        {"fill colour", 0xFF00FF00u,
         [](Image* p) {
             p->SetFillColour(0xFF00FF00u);
             p->FillRect(0, 0, 800, 600, -1);
         },
         [](Image* p) { p->FillRect(0, 0, 800, 600, -1); }},
        {"remake", 0u, [](Image* p) { p->Create(nullptr, 800, 600, 32); },
         [](Image* p) { p->Create(nullptr, 800, 600, 32); }},
        {"black fill after a remake", 0u, [](Image* p) { p->Create(nullptr, 800, 600, 32); },
         [](Image* p) { p->FillRect(0, 0, 800, 600, 0); }},
    };
    for (const Refill& r : refills) {
        for (const Writer& w : Writers(sprite.get())) {
            SCOPED_TRACE(std::string(r.name) + " after " + w.name);
            auto p = Picture(800, 600, 1);
            r.start(p.get());
            ASSERT_TRUE(holds(p.get(), r.value));
            w.write(p.get());
            // Twice: the second writes after a part of the picture was
            // refilled, which must not count as the picture's value.
            w.write(p.get());
            r.again(p.get());
            EXPECT_TRUE(holds(p.get(), r.value));
        }
    }
    // Two writes apart: both areas are refilled; the rows above them are not
    // written by the refill.
    auto p = Picture(800, 600, 1);
    p->FillRect(0, 0, 800, 600, 0x336699);
    Blit(p.get(), 300, 10, sprite.get(), 0, 0, 40, 30);
    p->SetPixel(799, 599, 0x654321);
    const uint64_t since = Surface::WriteClock();
    p->FillRect(0, 0, 800, 600, 0x336699);
    EXPECT_TRUE(holds(p.get(), 0x336699));
    EXPECT_LE(p->GetSurface()->RowStamp(0), since);
    EXPECT_GT(p->GetSurface()->RowStamp(10), since);
    EXPECT_GT(p->GetSurface()->RowStamp(599), since);
    // A fill of another colour, then the first colour again: everything.
    p->FillRect(0, 0, 800, 600, 0x010203);
    p->FillRect(0, 0, 800, 600, 0x336699);
    EXPECT_TRUE(holds(p.get(), 0x336699));
}

TEST(WriteRecord, AScreenCopyRemadeInAReusedPictureIsTheCopyANewPictureWouldHold) {
    auto src = Picture(800, 600, 1);
    auto other = Picture(800, 600, 5);
    auto small = Picture(300, 200, 3);
    auto plain = Picture(800, 600, 6);
    plain->FillRect(0, 0, 800, 600, 0x11223344);
    auto white = Picture(800, 600, 7);
    white->SetFillColour(0xFFFFFFFF);
    white->FillRect(0, 0, 800, 600, -1);
    // The picture to reuse has other settings and other pixels.
    Image* picture = Picture(800, 600, 2).release();
    picture->SetColourKey(0x123456);
    picture->SetFillColour(0xABCDEF);
    picture->sourceBitDepth = 8;
    picture->state = 3;
    Image* const reused = picture;
    struct Step {
        const char* name;
        Image* source;
        std::function<void()> before;
    };
    const Step steps[] = {
        {"a copy", src.get(), [] {}},
        {"the same source again", src.get(), [] {}},
        {"after the source changed", src.get(), [&] { src->FillRect(0, 300, 800, 2, 0x0000FF); }},
        {"after the picture changed", src.get(), [&] { picture->SetPixel(10, 10, 0x777777); }},
        {"another source", other.get(), [] {}},
        {"a source of one colour", plain.get(), [] {}},
        {"the same after the picture changed", plain.get(), [&] { picture->SetPixel(3, 500, 0x777777); }},
        {"the source of another colour", plain.get(), [&] { plain->FillRect(0, 0, 800, 600, 0x00445566); }},
        {"the source changed in part", plain.get(), [&] { plain->FillRect(0, 0, 800, 1, 0x00010203); }},
        {"a source of all ones", white.get(), [] {}},
        {"a source smaller than the screen", small.get(), [] {}},
        {"no source", nullptr, [] {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        RemakeScreenCopy(picture, step.source);
        ASSERT_EQ(picture, reused);
        std::unique_ptr<Image> expected(NewScreenCopy(step.source));
        // A source that covers the screen is compared with itself, any
        // other with the new copy (black where the source does not reach).
        Image* reference = step.source && step.source->Width() >= 800 ? step.source : expected.get();
        EXPECT_EQ(RowsDiffering(picture, reference), 0);
        EXPECT_EQ(picture->ColourKey(), expected->ColourKey());
        EXPECT_EQ(picture->FillColour(), expected->FillColour());
        EXPECT_EQ(picture->sourceBitDepth, expected->sourceBitDepth);
        EXPECT_EQ(picture->State(), expected->State());
    }
    // A picture that is not of the screen's size is replaced.
    Image* odd = Picture(100, 100, 4).release();
    RemakeScreenCopy(odd, src.get());
    EXPECT_EQ(odd->Width(), 800);
    EXPECT_EQ(RowsDiffering(odd, src.get()), 0);
    delete odd;
    delete picture;
}

}  // namespace
