// The paint message's composition of the back surface into the window, for
// every quake mode, against pixels worked out by hand from the copy rules.

#include "app/LifecycleSteps.h"
#include "app/MainWindow.h"
#include "graphics/Image.h"
#include "graphics/transitions/Transition.h"
#include "platform/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kStale = 0x00ABCDEF;  // the window's previous contents

// Back surface pixel (x, y): y in the bits above 12, x below. Never kStale.
uint32_t Gradient(int x, int y) { return (static_cast<uint32_t>(y) << 12) | static_cast<uint32_t>(x); }

intptr_t NoopProc(platform::Window*, uint32_t, uintptr_t, intptr_t) { return 0; }

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::ResetWindowSystemForTests();
        platform::WindowDesc desc;
        desc.proc = NoopProc;
        window_ = platform::CreateMainWindow(desc);
        ASSERT_NE(window_, nullptr);
        back_.assign(800 * 600, 0);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) back_[y * 800 + x] = Gradient(x, y);
    }
    void TearDown() override { platform::ResetWindowSystemForTests(); }

    // Runs one paint of the update rectangle over stale contents.
    void Paint(Rect32 update, QuakeView quake) {
        uint32_t* c = platform::WindowContents(window_);
        std::fill(c, c + 800 * 600, kStale);
        platform::InvalidateRect(window_, &update);
        Rect32 got = platform::BeginPaint(window_);
        ASSERT_EQ(got.left, update.left);
        ASSERT_EQ(got.bottom, update.bottom);
        ComposePaint(window_, got, BackSurfaceView{back_.data(), 800, 600, 800}, quake);
        platform::EndPaint(window_);
    }
    uint32_t At(int x, int y) { return platform::WindowContents(window_)[y * 800 + x]; }

    static QuakeView Quake(uint8_t mode, int16_t d, const int32_t* phase = nullptr) {
        QuakeView q;
        q.active = true;
        q.mode = mode;
        q.phase = phase;
        q.offset = [d](int) { return d; };
        return q;
    }

    platform::Window* window_ = nullptr;
    std::vector<uint32_t> back_;
};

const Rect32 kFull{0, 0, 800, 600};

TEST_F(PaintTest, WithoutAQuakeTheUpdateRectangleIsCopied) {
    Paint(kFull, QuakeView{});
    EXPECT_EQ(At(0, 0), Gradient(0, 0));
    EXPECT_EQ(At(799, 599), Gradient(799, 599));
    EXPECT_EQ(At(400, 300), Gradient(400, 300));

    // A partial rectangle: only it changes.
    Paint({100, 50, 300, 200}, QuakeView{});
    EXPECT_EQ(At(100, 50), Gradient(100, 50));
    EXPECT_EQ(At(299, 199), Gradient(299, 199));
    EXPECT_EQ(At(99, 50), kStale);
    EXPECT_EQ(At(300, 50), kStale);
    EXPECT_EQ(At(100, 200), kStale);
    EXPECT_EQ(At(0, 0), kStale);
}

TEST_F(PaintTest, HorizontalShakeLeavesTheUncoveredStripStale) {
    Paint(kFull, Quake(0, 5));
    for (int x = 0; x < 5; ++x) EXPECT_EQ(At(x, 10), kStale) << x;
    EXPECT_EQ(At(5, 10), Gradient(0, 10));
    EXPECT_EQ(At(799, 599), Gradient(794, 599));

    Paint(kFull, Quake(0, -7));
    EXPECT_EQ(At(0, 3), Gradient(7, 3));
    EXPECT_EQ(At(792, 3), Gradient(799, 3));
    EXPECT_EQ(At(793, 3), kStale);
    EXPECT_EQ(At(799, 599), kStale);
}

TEST_F(PaintTest, VerticalShake) {
    Paint(kFull, Quake(1, 4));
    EXPECT_EQ(At(10, 3), kStale);
    EXPECT_EQ(At(10, 4), Gradient(10, 0));
    EXPECT_EQ(At(10, 599), Gradient(10, 595));
    Paint(kFull, Quake(1, -4));
    EXPECT_EQ(At(10, 0), Gradient(10, 4));
    EXPECT_EQ(At(10, 595), Gradient(10, 599));
    EXPECT_EQ(At(10, 596), kStale);
}

TEST_F(PaintTest, DiagonalShakesFollowModeAndDirection) {
    struct Row {
        uint8_t mode;
        int32_t phase;
        int dx, dy;  // 99: nothing is copied
    };
    const int d = 3;
    const Row rows[] = {
        {2, 1, d, d}, {2, 2, -d, d}, {3, 1, d, d}, {3, 2, -d, d},   {2, 0, 99, 99},
        {4, 1, -d, d}, {4, 2, d, d}, {5, 1, -d, d}, {5, 2, d, d}, {5, 3, 99, 99},
    };
    for (const Row& r : rows) {
        Paint(kFull, Quake(r.mode, d, &r.phase));
        if (r.dx == 99) {
            EXPECT_EQ(At(400, 300), kStale) << int(r.mode) << "/" << r.phase;
            EXPECT_EQ(At(0, 0), kStale);
            continue;
        }
        EXPECT_EQ(At(400, 300), Gradient(400 - r.dx, 300 - r.dy)) << int(r.mode) << "/" << r.phase;
        // The top strip of d rows is stale, and the column strip on the side
        // the picture moved away from.
        EXPECT_EQ(At(400, 2), kStale);
        EXPECT_EQ(At(400, 3), Gradient(400 - r.dx, 0));
        int staleX = r.dx > 0 ? 0 : 799;
        EXPECT_EQ(At(staleX, 300), kStale) << int(r.mode) << "/" << r.phase;
    }
}

TEST_F(PaintTest, DiagonalDirectionIsReadAfterTheOffset) {
    // The offset of a new period flips the direction before the copy.
    int32_t phase = 1;
    QuakeView q;
    q.active = true;
    q.mode = 2;
    q.phase = &phase;
    q.offset = [&phase](int) {
        phase = 2;
        return int16_t{6};
    };
    Paint(kFull, q);
    EXPECT_EQ(At(400, 300), Gradient(406, 294));
}

TEST_F(PaintTest, HorizontalRasterWaveShiftsEachRowByItsOwnOffset) {
    QuakeView q;
    q.active = true;
    q.mode = 6;
    int calls = 0;
    q.offset = [&calls](int line) {
        ++calls;
        return static_cast<int16_t>(line < 300 ? 4 : -4);
    };
    Paint(kFull, q);
    EXPECT_EQ(calls, 600);
    EXPECT_EQ(At(3, 0), kStale);
    EXPECT_EQ(At(4, 0), Gradient(0, 0));
    EXPECT_EQ(At(799, 299), Gradient(795, 299));
    EXPECT_EQ(At(0, 300), Gradient(4, 300));
    EXPECT_EQ(At(795, 599), Gradient(799, 599));
    EXPECT_EQ(At(796, 599), kStale);

    // Only part invalidated: every row's offset is still taken, and the
    // copies are clipped to the rectangle.
    calls = 0;
    Paint({200, 280, 400, 320}, q);
    EXPECT_EQ(calls, 600);
    EXPECT_EQ(At(203, 290), kStale);
    EXPECT_EQ(At(204, 290), Gradient(200, 290));
    EXPECT_EQ(At(200, 310), Gradient(204, 310));
    EXPECT_EQ(At(399, 310), Gradient(403, 310));
    EXPECT_EQ(At(200, 279), kStale);
    EXPECT_EQ(At(400, 310), kStale);
}

TEST_F(PaintTest, VerticalRasterWaveReadsEachRowFromItsOffsetRow) {
    QuakeView q;
    q.active = true;
    q.mode = 7;
    q.offset = [](int line) { return static_cast<int16_t>(line % 2 == 0 ? 2 : -3); };
    Paint(kFull, q);
    EXPECT_EQ(At(7, 0), Gradient(7, 2));
    EXPECT_EQ(At(7, 1), kStale);  // row -2 does not exist
    EXPECT_EQ(At(7, 3), Gradient(7, 0));
    EXPECT_EQ(At(7, 596), Gradient(7, 598));
    EXPECT_EQ(At(7, 598), kStale);  // row 600 does not exist
    EXPECT_EQ(At(7, 599), Gradient(7, 596));
}

TEST_F(PaintTest, PartialRectangleWithAShakeUsesTheUpdateOriginAndExtent) {
    // Destination origin (left + d, top), extent right x bottom, clipped to
    // the update rectangle.
    Paint({100, 50, 300, 200}, Quake(0, 20));
    EXPECT_EQ(At(100, 50), kStale);
    EXPECT_EQ(At(119, 50), kStale);
    EXPECT_EQ(At(120, 50), Gradient(100, 50));
    EXPECT_EQ(At(299, 199), Gradient(279, 199));
    EXPECT_EQ(At(300, 100), kStale);

    Paint({100, 50, 300, 200}, Quake(0, -20));
    EXPECT_EQ(At(100, 50), Gradient(120, 50));
    EXPECT_EQ(At(299, 199), Gradient(319, 199));
    EXPECT_EQ(At(99, 100), kStale);
}

TEST_F(PaintTest, RotationPaintsPlainlyAndUnknownModesPaintNothing) {
    Paint(kFull, Quake(10, 9));
    EXPECT_EQ(At(0, 0), Gradient(0, 0));
    EXPECT_EQ(At(799, 599), Gradient(799, 599));
    for (uint8_t mode : {8, 9, 11, 255}) {
        Paint(kFull, Quake(mode, 9));
        EXPECT_EQ(At(400, 300), kStale) << int(mode);
    }
}

TEST_F(PaintTest, NoBackSurfaceLeavesTheContents) {
    uint32_t* c = platform::WindowContents(window_);
    std::fill(c, c + 800 * 600, kStale);
    platform::InvalidateRect(window_, nullptr);
    Rect32 r = platform::BeginPaint(window_);
    ComposePaint(window_, r, BackSurfaceView{}, QuakeView{});
    platform::EndPaint(window_);
    EXPECT_EQ(At(0, 0), kStale);
}

// A back surface with its write record: a row the surface did not write
// since the last paint that copied it whole is not compared again; of a row
// written since, only the columns the surface's writes since then cover.
TEST_F(PaintTest, RowsNotWrittenSinceTheLastWholePaintAreNotComparedAgain) {
    Image back;
    back.Create(nullptr, 800, 600, 32);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) back.SetPixel(x, y, Gradient(x, y));
    const BackSurfaceView view{reinterpret_cast<const uint32_t*>(back.ReadPixels()), 800, 600, 800,
                               back.GetSurface()};
    auto paint = [&](Rect32 update, QuakeView quake) {
        platform::InvalidateRect(window_, &update);
        ComposePaint(window_, platform::BeginPaint(window_), view, quake);
        platform::EndPaint(window_);
    };
    auto read = [&](int x, int y) { return platform::ReadWindowContents(window_)[y * 800 + x]; };
    // A pixel of the contents changed behind the window's back: only a row
    // that is compared again gets the back surface's pixel back.
    auto spoil = [&](int x, int y) { const_cast<uint32_t*>(platform::ReadWindowContents(window_))[y * 800 + x] = kStale; };
    auto sameAsBack = [&] {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (read(x, y) != back.GetPixel(x, y)) return false;
        return true;
    };

    paint(kFull, QuakeView{});
    EXPECT_TRUE(sameAsBack());
    spoil(7, 100);
    spoil(7, 200);
    spoil(700, 200);
    back.SetPixel(5, 200, 0x111111);
    back.SetPixel(9, 260, 0x333333);
    paint(kFull, QuakeView{});
    EXPECT_EQ(read(7, 100), kStale);  // not written, not compared
    // Columns 5-9 of rows 200-260 were written: compared and copied there.
    EXPECT_EQ(read(7, 200), Gradient(7, 200));
    EXPECT_EQ(read(5, 200), 0x111111u);
    EXPECT_EQ(read(9, 260), 0x333333u);
    EXPECT_EQ(read(700, 200), kStale);

    // A paint of part of a row does not make the row known: the next whole
    // paint compares it and shows what the first left out.
    back.FillRect(600, 300, 10, 2, 0x222222);
    paint({0, 0, 400, 600}, QuakeView{});
    EXPECT_EQ(read(600, 300), Gradient(600, 300));
    paint(kFull, QuakeView{});
    EXPECT_EQ(read(600, 300), 0x222222u);
    EXPECT_EQ(read(609, 301), 0x222222u);

    // Contents handed out for writing are compared again in every row.
    platform::WindowContents(window_)[50 * 800 + 3] = kStale;
    paint(kFull, QuakeView{});
    EXPECT_EQ(read(3, 50), Gradient(3, 50));
    EXPECT_EQ(read(7, 100), Gradient(7, 100));

    // So is every row after a shaken paint, which shows the rows moved.
    paint(kFull, Quake(0, 5));
    EXPECT_EQ(read(5, 10), Gradient(0, 10));
    paint(kFull, QuakeView{});
    EXPECT_TRUE(sameAsBack());
}

// The frames of a transition write the back surface many times between two
// paints, through raw rows, blits and pixels; each paint shows the frame.
TEST_F(PaintTest, EveryFrameOfATransitionReachesTheWindow) {
    auto picture = [](uint32_t seed) {
        auto image = std::make_unique<Image>();
        image->Create(nullptr, 800, 600, 32);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) image->SetPixel(x, y, Gradient(x, y) ^ seed);
        return image;
    };
    auto back = picture(0), next = picture(0x5A5A5A), current = picture(0x0F0F0F);
    const BackSurfaceView view{reinterpret_cast<const uint32_t*>(back->ReadPixels()), 800, 600, 800,
                               back->GetSurface()};
    const uint32_t* shown = platform::ReadWindowContents(window_);
    for (int index : {4, 21, 39, 74}) {
        for (int p : {40, 100, 160, 220}) {
            SCOPED_TRACE("index " + std::to_string(index) + " progress " + std::to_string(p));
            RunTransition(index, back.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, p, 0);
            back->SetPixel(p, p, 0x123456);
            platform::InvalidateRect(window_, &kFull);
            ComposePaint(window_, platform::BeginPaint(window_), view, QuakeView{});
            platform::EndPaint(window_);
            int differing = 0;
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x) differing += shown[y * 800 + x] != back->GetPixel(x, y);
            EXPECT_EQ(differing, 0);
        }
    }
}

}  // namespace
