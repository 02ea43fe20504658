// The light-orb field with a fixed seed and clock: the scatter of all three
// sets, the movement step that comes at most once per call and only after
// 33 ms, the orbs placed anew below the bottom edge, and the drawing with
// the sway of the larger sets.

#include "sequences/OrbField.h"

#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The generator as the field sees it: the C library's formula, each value
// times the clock.
struct Values {
    uint32_t state;
    uint32_t clock;
    uint32_t Next() {
        state = state * 214013u + 2531011u;
        return ((state >> 16) & 0x7FFF) * clock;
    }
};

constexpr uint32_t kClock = 7919;  // odd, so that r & 1 varies

class OrbFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetClock(kClock);
        platform::SeedRandom(12345);
        field.Init();
    }
    void TearDown() override {
        for (int s = 5; s <= 7; ++s) DeleteImageSlot(s);
    }
    // Every drawn orb well inside the screen, so that none is placed anew.
    void Park() {
        for (int i = 0; i < 84; ++i) field.a.x[i] = field.a.y[i] = 400;
        for (int i = 0; i < 64; ++i) field.b.x[i] = field.b.y[i] = 400;
        for (int i = 0; i < 34; ++i) field.c.x[i] = field.c.y[i] = 400;
    }
    OrbField field;
};

TEST_F(OrbFieldTest, InitScattersEveryEntryInOrder) {
    Values v{12345, kClock};
    auto check = [&](const auto& set, int scale, const char* name) {
        for (int i = 0; i < set.kLength; ++i) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(i));
            ASSERT_EQ(set.x[i], int32_t(v.Next() % 800));
            ASSERT_EQ(set.y[i], int32_t(v.Next() % 600));
            ASSERT_EQ(set.dx[i], int32_t((v.Next() & 1) + 1));
            ASSERT_EQ(set.dy[i], int32_t(v.Next() % 3 + 2));
            ASSERT_EQ(set.amplitude[i], int32_t((v.Next() & 7) * scale));
            ASSERT_EQ(set.angle[i], 0);
        }
    };
    check(field.a, 8, "A");
    check(field.b, 13, "B");
    check(field.c, 25, "C");
    EXPECT_EQ(platform::RandomState(), v.state) << "five values per entry, 182 entries";
}

TEST_F(OrbFieldTest, OneStepAfter33MsAndRespawnBelowTheBottom) {
    Park();
    const OrbField before = field;
    uint32_t tick = kClock;
    platform::SetClock(kClock + 33);
    field.UpdateAndDraw(nullptr, tick, 255);
    EXPECT_EQ(tick, kClock) << "33 ms is not yet a step";
    EXPECT_EQ(std::memcmp(&field, &before, sizeof field), 0);

    // A long gap still makes a single step, of the drawn orbs only.
    platform::SetClock(kClock + 10000);
    field.UpdateAndDraw(nullptr, tick, 255);
    EXPECT_EQ(tick, kClock + 10000);
    EXPECT_EQ(field.a.x[63], 400 - before.a.dx[63]);
    EXPECT_EQ(field.a.y[63], 400 - before.a.dy[63]);
    EXPECT_EQ(field.a.angle[63], 1);
    EXPECT_EQ(field.a.x[64], 400) << "undrawn";
    EXPECT_EQ(field.a.angle[64], 0);
    EXPECT_EQ(field.b.angle[31], 1);
    EXPECT_EQ(field.b.angle[32], 0);
    EXPECT_EQ(field.c.y[31], 400 - before.c.dy[31]);
    EXPECT_EQ(field.c.y[32], 400);

    // Set A's margin is 8, set C's 32: -8 stays, -9 and -33 are placed anew,
    // A's orb first; the angle goes on counting.
    field.a.x[0] = -7;
    field.a.dx[0] = 1;
    field.c.y[5] = -30;
    field.c.dy[5] = 2;
    platform::SetClock(kClock + 10034);
    field.UpdateAndDraw(nullptr, tick, 255);
    EXPECT_EQ(field.a.x[0], -8);
    EXPECT_EQ(field.c.y[5], -32);
    Values v{platform::RandomState(), kClock + 10068};
    platform::SetClock(kClock + 10068);
    field.UpdateAndDraw(nullptr, tick, 255);
    EXPECT_EQ(field.a.x[0], int32_t(v.Next() % 800 + 200));
    EXPECT_EQ(field.a.y[0], int32_t(v.Next() % 50 + 600));
    EXPECT_EQ(field.a.dx[0], int32_t((v.Next() & 1) + 1));
    EXPECT_EQ(field.a.dy[0], int32_t((v.Next() & 1) + 1));
    EXPECT_EQ(field.a.amplitude[0], int32_t(v.Next() & 3));
    EXPECT_EQ(field.a.angle[0], 3);
    EXPECT_EQ(field.c.x[5], int32_t(v.Next() % 800 + 200));
    EXPECT_EQ(field.c.y[5], int32_t(v.Next() % 50 + 600));
    EXPECT_EQ(field.c.dx[5], int32_t((v.Next() & 1) + 1));
    EXPECT_EQ(field.c.dy[5], int32_t(v.Next() % 3 + 2));
    EXPECT_EQ(field.c.amplitude[5], int32_t((v.Next() & 7) + 8));
    EXPECT_EQ(platform::RandomState(), v.state) << "no other orb was placed anew";
    EXPECT_GE(field.c.y[5], 600);
    EXPECT_LE(field.c.y[5], 649);
}

TEST_F(OrbFieldTest, SetBRespawnsWithItsOwnRanges) {
    Park();
    field.b.y[3] = -17;  // past set B's margin of 16 after one more step
    uint32_t tick = kClock;
    Values v{platform::RandomState(), kClock + 40};
    platform::SetClock(kClock + 40);
    field.UpdateAndDraw(nullptr, tick, 255);
    EXPECT_EQ(field.b.x[3], int32_t(v.Next() % 800 + 200));
    EXPECT_EQ(field.b.y[3], int32_t(v.Next() % 50 + 600));
    EXPECT_EQ(field.b.dx[3], int32_t((v.Next() & 1) + 1));
    EXPECT_EQ(field.b.dy[3], int32_t((v.Next() & 1) + 2));
    EXPECT_EQ(field.b.amplitude[3], int32_t((v.Next() & 3) + 4));
}

std::unique_ptr<Image> Solid(int w, int h, uint32_t rgb) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 24);
    image->FillRect(0, 0, w, h, static_cast<int>(rgb));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->PixelAddress(x, y)[3] = 0xFF;
    return image;
}

uint32_t At(Image* image, int x, int y) {
    uint32_t v;
    std::memcpy(&v, image->ReadPixelAddress(x, y), 4);
    return v & 0xFFFFFF;
}

TEST_F(OrbFieldTest, DrawsEachSetWithItsSway) {
    ReplaceImageSlot(5, Solid(8, 8, 0xFF0000).release());
    ReplaceImageSlot(6, Solid(16, 16, 0x00FF00).release());
    ReplaceImageSlot(7, Solid(24, 24, 0x0000FF).release());
    auto target = Solid(800, 600, 0);
    // Every orb off the screen but three.
    for (int i = 0; i < 84; ++i) field.a.x[i] = field.a.y[i] = -100;
    for (int i = 0; i < 64; ++i) field.b.x[i] = field.b.y[i] = -100;
    for (int i = 0; i < 34; ++i) field.c.x[i] = field.c.y[i] = -100;
    field.a.x[0] = 100, field.a.y[0] = 100, field.a.amplitude[0] = 40, field.a.angle[0] = 90;
    field.b.x[0] = 200, field.b.y[0] = 200, field.b.amplitude[0] = 10, field.b.angle[0] = 90;
    field.c.x[0] = 300, field.c.y[0] = 300, field.c.amplitude[0] = 10, field.c.angle[0] = 225;
    uint32_t tick = kClock;

    field.UpdateAndDraw(target.get(), tick, 0);
    EXPECT_EQ(At(target.get(), 100, 100), 0u) << "level 0 draws nothing";

    field.UpdateAndDraw(target.get(), tick, 255);
    // Set A does not sway.
    EXPECT_EQ(At(target.get(), 100, 100), 0xFF0000u);
    EXPECT_EQ(At(target.get(), 107, 107), 0xFF0000u);
    EXPECT_EQ(At(target.get(), 108, 100), 0u);
    // B at 90 degrees: a whole amplitude to the right.
    EXPECT_EQ(At(target.get(), 209, 200), 0u);
    EXPECT_EQ(At(target.get(), 210, 200), 0x00FF00u);
    EXPECT_EQ(At(target.get(), 225, 215), 0x00FF00u);
    // C at 225 degrees: 300 - 7.07 truncated toward zero is 292.
    EXPECT_EQ(At(target.get(), 291, 300), 0u);
    EXPECT_EQ(At(target.get(), 292, 300), 0x0000FFu);
    EXPECT_EQ(At(target.get(), 315, 323), 0x0000FFu);
    EXPECT_EQ(At(target.get(), 316, 300), 0u);
}

}  // namespace
