// The mask wipes over a horizontal ramp and constant masks, the gradient
// wipes' soft edges, and the mask file names.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/Transition.h"
#include "tests/graphics/transitions/TransitionTestUtil.h"

#include <gtest/gtest.h>

#include <string>

using namespace ttest;

namespace {

// Colour bytes current + (((next - current) x m) >> 8) per channel.
uint32_t Mixed(uint32_t current, uint32_t next, int m) {
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        const int c = int((current >> (8 * k)) & 0xFF), n = int((next >> (8 * k)) & 0xFF);
        out |= uint32_t((c + (((n - c) * m) >> 8)) & 0xFF) << (8 * k);
    }
    return out;
}

const uint32_t kCurrentColour = 0x0010C020u;
const uint32_t kNextColour = 0x00F02090u;

// The mask-wipe weight of rule value k at progress p: the front is at
// k = 257 - P, the band complete from k = 320 - P.
int RuleWeight(int k, int p) {
    const int P = 320 * p / 256, v = 256 - k;
    return P <= v ? 0 : (P >= v + 64 ? 255 : 4 * (P - v));
}

struct WipeImages {
    std::unique_ptr<Image> dst = MakeFlat(0x7F000000u, 256, 8);
    std::unique_ptr<Image> next = MakeFlat(kNextColour, 256, 8);
    std::unique_ptr<Image> current = MakeFlat(kCurrentColour, 256, 8);
    std::unique_ptr<Image> ramp = MakeImage(256, 8, [](int x, int) { return uint32_t(x) | 0x00FFFF00u; });
};

}  // namespace

TEST(RuleWipe, HorizontalRampMovesTheFrontWithProgress) {
    WipeImages im;
    gRuleImage = im.ramp.get();
    for (int p : {0, 1, 64, 128, 200, 254, 255, 256, 300}) {
        SCOPED_TRACE(p);
        RunTransition(45, im.dst.get(), im.next.get(), im.current.get(), 0, 0, 0, 0, 256, 8, p, 0);
        const int P = 320 * p / 256;
        for (int k = 0; k < 256; ++k) {
            const uint32_t got = Pixel(im.dst.get(), k, 5);
            ASSERT_EQ(got & 0xFFFFFF, Mixed(kCurrentColour, kNextColour, RuleWeight(k, p))) << k;
            ASSERT_EQ(got >> 24, 0x7Fu);  // alpha is not written
            // Left of the front, current; from it on, moving toward next.
            EXPECT_EQ((got & 0xFFFFFF) == kCurrentColour, k < 257 - P) << k;
        }
    }
    // At p = 128 (P = 160): k >= 160 complete, k <= 96 unchanged, 128 half.
    EXPECT_EQ(RuleWeight(160, 128), 255);
    EXPECT_EQ(RuleWeight(96, 128), 0);
    EXPECT_EQ(RuleWeight(128, 128), 128);
    // At p = 255 (P = 318): k = 0 and 1 still short of complete.
    EXPECT_EQ(RuleWeight(0, 255), 248);
    EXPECT_EQ(RuleWeight(1, 255), 252);
    gRuleImage = nullptr;
}

TEST(RuleWipe, ConstantMaskMovesEveryPixelTogether) {
    WipeImages im;
    for (int k : {0, 128, 255}) {
        auto mask = MakeFlat(uint32_t(k), 256, 8);
        gRuleImage = mask.get();
        RunTransition(69, im.dst.get(), im.next.get(), im.current.get(), 0, 0, 0, 0, 256, 8, 128, 0);
        EXPECT_EQ(Pixel(im.dst.get(), 0, 0) & 0xFFFFFF, Mixed(kCurrentColour, kNextColour, RuleWeight(k, 128)));
        EXPECT_EQ(Pixel(im.dst.get(), 255, 7), Pixel(im.dst.get(), 0, 0));
    }
    gRuleImage = nullptr;
}

TEST(RuleWipe, SoftWipeAddsTheProgressSquare) {
    // m = ((k x p) >> 8) + ((p x p) >> 8); above 255 the whole next pixel.
    struct Case {
        int k, p, m;
    };
    for (const Case& c : {Case{255, 128, 191}, Case{0, 128, 64}, Case{100, 200, 234}, Case{3, 255, 257},
                          Case{2, 255, 255}, Case{0, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.k) + " at " + std::to_string(c.p));
        WipeImages im;
        auto mask = MakeFlat(uint32_t(c.k), 256, 8);
        gRuleImage = mask.get();
        RunTransition(32, im.dst.get(), im.next.get(), im.current.get(), 0, 0, 0, 0, 256, 8, c.p, 0);
        const uint32_t got = Pixel(im.dst.get(), 17, 3);
        if (c.m > 255) {
            EXPECT_EQ(got, kNextColour);
        } else if (c.m <= 0) {
            EXPECT_EQ(got, 0x7F000000u);
        } else {
            EXPECT_EQ(got, 0x7F000000u | Mixed(kCurrentColour, kNextColour, c.m));
        }
    }
    gRuleImage = nullptr;
}

TEST(RuleWipe, MissingEmptyOrSmallRuleImageDrawsNothing) {
    WipeImages im;
    auto empty = std::make_unique<Image>();
    auto narrow = MakeFlat(255, 255, 8);
    auto shortMask = MakeFlat(255, 256, 7);
    for (Image* rule : {static_cast<Image*>(nullptr), empty.get(), narrow.get(), shortMask.get()}) {
        gRuleImage = rule;
        for (int index : {32, 40, 59, 69, 70}) {
            RunTransition(index, im.dst.get(), im.next.get(), im.current.get(), 0, 0, 0, 0, 256, 8, 200, 0);
            EXPECT_EQ(Pixel(im.dst.get(), 0, 0), 0x7F000000u);
            EXPECT_EQ(Pixel(im.dst.get(), 255, 7), 0x7F000000u);
        }
    }
    // A rectangle reaching past the pictures needs the rule only where they are.
    gRuleImage = im.ramp.get();
    RunTransition(40, im.dst.get(), im.next.get(), im.current.get(), 0, 0, 0, 0, 1000, 1000, 256, 0);
    EXPECT_EQ(Pixel(im.dst.get(), 255, 7) & 0xFFFFFF, Mixed(kCurrentColour, kNextColour, 255));
    gRuleImage = nullptr;
}

TEST(GradientWipe, SoftEdgeColumnsAndRows) {
    // dst 200 everywhere, next 100: a column at level L becomes
    // (200 x (255 - L) >> 8) + (100 x L >> 8).
    auto blend = [](int L) { return uint32_t((200 * (255 - L) >> 8) + (100 * L >> 8)); };
    auto next = MakeFlat(0x00646464);
    auto current = MakeFlat(0);
    struct Case {
        int index, p;
        bool columns;
        std::function<int(int)> level;  // level of column / row v, -1 untouched
    };
    const Case cases[] = {
        // 62 at p = 64: n = 264, columns 9 ... 264 at levels 255 ... 0.
        {62, 64, true, [](int c) { return c >= 9 && c < 264 ? 264 - c : -1; }},
        // 63: columns 1312 - 776 + i = 536 + i at level i.
        {63, 64, true, [](int c) { return c > 536 && c < 792 ? c - 536 : -1; }},
        // 64: rows n - i with n = 856 x 64 >> 8 = 214.
        {64, 64, false, [](int r) { return r < 214 ? 214 - r : -1; }},
        // 65: rows 1112 - 726 + i = 386 + i.
        {65, 64, false, [](int r) { return r > 386 && r < 600 ? r - 386 : -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        auto dst = MakeFlat(0x00C8C8C8);
        RunTransition(c.index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, c.p, 0);
        const int count = c.columns ? 800 : 600;
        for (int v = 0; v < count; ++v) {
            const int L = c.level(v);
            const uint32_t got = c.columns ? Pixel(dst.get(), v, 300) : Pixel(dst.get(), 400, v);
            ASSERT_EQ(got & 0xFF, L <= 0 ? 200u : blend(L)) << v;
        }
    }
    // 66 at p = 64: s = 132, columns 268 + i and 532 - i at level i; column
    // 400 gets level 132 twice.
    auto dst = MakeFlat(0x00C8C8C8);
    RunTransition(66, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 64, 0);
    EXPECT_EQ(Pixel(dst.get(), 267, 10) & 0xFF, 200u);
    EXPECT_EQ(Pixel(dst.get(), 300, 10) & 0xFF, blend(32));
    EXPECT_EQ(Pixel(dst.get(), 500, 10) & 0xFF, blend(32));
    const uint32_t once = blend(132);
    EXPECT_EQ(Pixel(dst.get(), 400, 10) & 0xFF, (once * 123 >> 8) + (100 * 132 >> 8));
    // 67 at 255: next whole.
    RunTransition(67, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 255, 0);
    EXPECT_EQ(CountDifferent(dst.get(), next.get()), 0);
}

TEST(RuleWipe, MaskFilesOfTransitionsAndSprites) {
    EXPECT_STREQ(RuleMaskFileForTransition(40), "bmp\\mask01.bmp");
    EXPECT_STREQ(RuleMaskFileForTransition(45), "bmp\\mask06.bmp");
    EXPECT_STREQ(RuleMaskFileForTransition(59), "bmp\\mask20.bmp");
    EXPECT_STREQ(RuleMaskFileForTransition(69), "bmp\\mask30.bmp");
    EXPECT_STREQ(RuleMaskFileForTransition(70), "bmp\\mask31.bmp");
    for (int type : {-1, 0, 32, 39, 60, 68, 71, 255}) EXPECT_EQ(RuleMaskFileForTransition(type), nullptr) << type;
    EXPECT_STREQ(RuleMaskFileForSprite(1), "bmp\\mask01.bmp");
    EXPECT_STREQ(RuleMaskFileForSprite(20), "bmp\\mask20.bmp");
    EXPECT_STREQ(RuleMaskFileForSprite(21), "bmp\\mask30.bmp");
    EXPECT_STREQ(RuleMaskFileForSprite(28), "bmp\\mask37.bmp");
    for (int n : {0, 29, -5}) EXPECT_EQ(RuleMaskFileForSprite(n), nullptr) << n;
}

TEST(GradientWipe, ColumnEdgesMatchOneWeightedBlitPerColumn) {
    // The column wipes blend next's 1 x 600 column c over dst's at level L,
    // in the order of the edge: the frame equals those blits made one by one.
    for (int level : {2, 4}) {
        LevelScope scope(level);
        for (int index : {62, 63, 66}) {
            for (int p : {1, 64, 128, 200, 254}) {
                SCOPED_TRACE(std::to_string(index) + " at " + std::to_string(p) + " level " + std::to_string(level));
                auto dst = MakeCoded(kDst);
                auto ref = MakeCoded(kDst);
                auto next = MakeCoded(kNext);
                auto current = MakeCoded(kCurrent);
                RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, p, 0);
                auto column = [&](int64_t c, int L) {
                    if (c >= 0 && c < 800 && L > 0) BlitFade(ref.get(), int(c), 0, 1, 600, next.get(), 0, int(c), 0, 1, 600, L);
                };
                if (index == 62) {
                    const int64_t n = (1056 * p) >> 8;
                    for (int i = 0; i < 256; ++i) column(n - i, i);
                } else if (index == 63) {
                    const int64_t m = ((1056 * p) >> 8) + 512;
                    for (int i = 0; i < 256; ++i) column(1312 - m + i, i);
                } else {
                    const int64_t s = (1056 * p) >> 9;
                    for (int64_t i = 0; i <= std::min<int64_t>(s, 255); ++i) {
                        column(400 - s + i, int(i));
                        column(400 + s - i, int(i));
                    }
                }
                EXPECT_EQ(CountDifferent(dst.get(), ref.get()), 0);
            }
        }
    }
    // A next picture shorter than the frame gives no column at all, as a
    // blit whose source reaches outside its picture draws nothing.
    auto dst = MakeCoded(kDst);
    auto start = CopyOf(dst.get());
    auto shortNext = MakeCoded(kNext, 800, 599);
    auto current = MakeCoded(kCurrent);
    RunTransition(62, dst.get(), shortNext.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
    EXPECT_EQ(CountDifferent(dst.get(), start.get()), 0);
}
