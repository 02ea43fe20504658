// The moving transitions (row shifts, waves, streaks, swirls, blocks, ripple
// and drops) on coordinate-coded pictures, against the closed forms of their
// frames.

#include "graphics/Image.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionTable.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "tests/graphics/transitions/TransitionTestUtil.h"
#include "tests/support/ChannelMix.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ttest;

namespace {

struct Pictures {
    std::unique_ptr<Image> dst = MakeCoded(kDst);
    std::unique_ptr<Image> next = MakeCoded(kNext);
    std::unique_ptr<Image> current = MakeCoded(kCurrent);
    void Run(int index, int p, int flag = 0) {
        RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, p, flag);
    }
};

// Every pixel of dst against `want(c, r)`; reports the first few misses.
void ExpectFrame(Image* dst, const std::function<uint32_t(int, int)>& want, uint32_t mask = 0xFFFFFFFFu) {
    long wrong = 0;
    for (int r = 0; r < dst->Height(); ++r) {
        for (int c = 0; c < dst->Width(); ++c) {
            const uint32_t w = want(c, r);
            if ((Pixel(dst, c, r) & mask) != (w & mask) && ++wrong <= 3) {
                ADD_FAILURE() << "at (" << c << ", " << r << "): " << std::hex << Pixel(dst, c, r) << " want " << w;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Row r shifted right by off[r]: next where it lands, dst's start elsewhere.
std::function<uint32_t(int, int)> ShiftedRows(const std::vector<int64_t>& off) {
    return [off](int c, int r) {
        const int64_t s = c - off[r];
        return s >= 0 && s < 800 ? Coded(kNext, int(s), r) : Coded(kDst, c, r);
    };
}

}  // namespace

TEST(TransitionShifts, RowWavesFollowTheCosine) {
    for (int index : {22, 23}) {
        SCOPED_TRACE(index);
        Pictures f;
        f.Run(index, 128);
        std::vector<int64_t> off(600);
        for (int i = 0; i < 600; ++i) off[i] = (int64_t(Cos16(index == 22 ? i : i - 256)) * 127 * 2) >> 16;
        EXPECT_EQ(off[0], index == 22 ? 254 : -254);
        ExpectFrame(f.dst.get(), ShiftedRows(off));
    }
}

TEST(TransitionShifts, JitterRestartsTheGeneratorOnFirstUse) {
    // The first use of 2 builds the table: seed 0, 256 values, then one value
    // per row: off = value mod R - R / 2 with R = 256 - p.
    ResetTransitionTableForTesting();
    platform::SeedRandom(999);
    Pictures f;
    f.Run(2, 200);
    uint32_t state = 0;
    auto next = [&state] {
        state = state * 214013u + 2531011u;
        return int64_t((state >> 16) & 0x7FFF);
    };
    for (int i = 0; i < 256; ++i) next();
    std::vector<int64_t> off(600);
    for (int i = 0; i < 600; ++i) off[i] = next() % 56 - 28;
    ExpectFrame(f.dst.get(), ShiftedRows(off));
    // 3 draws on from wherever the generator is: R = p.
    platform::SeedRandom(77);
    state = 77;
    Pictures g;
    g.Run(3, 100);
    for (int i = 0; i < 600; ++i) off[i] = next() % 100 - 50;
    ExpectFrame(g.dst.get(), ShiftedRows(off));
}

TEST(TransitionShifts, StreaksGrowFromTheirEdges) {
    // Lengths (value x clock) mod 10 + 16, times k = (40 p >> 8) + 1 = 21.
    const uint32_t clock = 123457;
    for (int index : {26, 27, 60, 61}) {
        SCOPED_TRACE(index);
        const bool rows = index == 26 || index == 60;
        const int count = rows ? 600 : 800;
        platform::SetClock(clock);
        platform::SeedRandom(5);
        uint32_t state = 5;
        std::vector<int64_t> len(count);
        for (int i = 0; i < count; ++i) {
            state = state * 214013u + 2531011u;
            len[i] = int64_t(((state >> 16) & 0x7FFF) * clock % 10 + 16) * 21;
        }
        Pictures f;
        f.Run(index, 128);
        ExpectFrame(f.dst.get(), [&](int c, int r) {
            bool shows = false;
            if (index == 26) shows = c < len[r];
            if (index == 60) shows = c >= 800 - len[r];
            if (index == 27) shows = r < len[c];
            if (index == 61) shows = r >= 600 - len[c];
            return Coded(shows ? kNext : kDst, c, r);
        });
        // The next frame at the same progress draws new lengths.
        auto first = CopyOf(f.dst.get());
        auto fresh = MakeCoded(kDst);
        RunTransition(index, fresh.get(), f.next.get(), f.current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
        EXPECT_GT(CountDifferent(first.get(), fresh.get()), 0);
    }
}

TEST(TransitionShifts, SmearsRepeatTheLineAtTheFront) {
    Pictures f;
    f.Run(28, 128);  // n = 599 x 128 >> 8 = 299
    ExpectFrame(f.dst.get(), [](int c, int r) { return Coded(kNext, c, std::max(r, 299)); });
    f.Run(29, 64);  // n = 799 x 64 >> 8 = 199
    ExpectFrame(f.dst.get(), [](int c, int r) { return Coded(kNext, std::max(c, 199), r); });
}

TEST(TransitionShifts, WaveFadeGivesTheSamePixelsOnBothKernelColumns) {
    // 24: current's row as base at (off, i), then dst's own row 0 ... 799
    // copied onto itself at off (read before written), then next's row
    // blended over it at level p.
    const int p = 128;
    std::vector<std::unique_ptr<Image>> results;
    for (int level : {2, 4}) {
        LevelScope scope(level);
        Pictures f;
        f.Run(24, p);
        results.push_back(CopyOf(f.dst.get()));
    }
    EXPECT_EQ(CountDifferent(results[0].get(), results[1].get()), 0);
    ExpectFrame(results[0].get(), [&](int c, int r) {
        const int64_t X = (int64_t(Cos16(8 * (r % 64))) * (255 - p)) >> 16;
        auto afterBase = [&](int64_t col) {
            return col - X >= 0 && col - X < 800 ? Coded(kCurrent, int(col - X), r) : Coded(kDst, int(col), r);
        };
        const int64_t s = c - X;
        if (s < 0 || s >= 800) return afterBase(c);
        return Mix(afterBase(s), Coded(kNext, int(s), r), p);
    });
}

TEST(TransitionSwirls, SwirlSamplesTheTurnedPoint) {
    // 16 with flag 0 at p = 100: next first, then current sampled at the
    // point turned by a = (((D0 - rad) >> 16) x 2p) >> 7 and spread by
    // 256 / (256 - p).
    Pictures f;
    f.Run(16, 100, 0);
    const int64_t D0 = Dist16(300, 400), K = 200, q = 156;
    long sampled = 0;
    for (int i = 0; i < 600; i += 7) {
        for (int j = 0; j < 800; j += 9) {
            const int64_t dx = j - 400, dy = i - 300;
            const int64_t rad = Dist16(dy < 0 ? -dy : dy, dx < 0 ? -dx : dx);
            const int64_t a = (((D0 - rad) >> 16) * K) >> 7;
            const int64_t t = 512 - a % 512;
            const int64_t C = Cos16(t), Sn = Cos16(t - 128);
            const int64_t u = dx * 256 / q, v = dy * 256 / q;
            const int64_t X = 400 + ((C * u) >> 16) - ((Sn * v) >> 16);
            const int64_t Y = 300 + ((Sn * u) >> 16) + ((C * v) >> 16);
            const bool inside = X >= 0 && Y >= 0 && X < 800 && Y < 600;
            const uint32_t want = inside ? (Coded(kCurrent, int(X), int(Y)) & 0xFFFFFF) | (Coded(kNext, j, i) & 0xFF000000)
                                         : Coded(kNext, j, i);
            sampled += inside;
            ASSERT_EQ(Pixel(f.dst.get(), j, i), want) << j << ", " << i;
        }
    }
    EXPECT_GT(sampled, 0);
    // The centre samples itself: no turn spreads it.
    EXPECT_EQ(Pixel(f.dst.get(), 400, 300) & 0xFFFFFF, Coded(kCurrent, 400, 300) & 0xFFFFFF);
}

TEST(TransitionSwirls, SwirlFadeMixesWithTheCopiedPicture) {
    // 17 with flag 1 at p = 64: current first, next sampled without scaling
    // and mixed as (S x p + dst x (256 - p)) >> 8. At the centre a = (D0 >> 16) x K >> 7.
    auto dst = MakeFlat(0);
    auto next = MakeFlat(0x00C8C8C8);
    auto current = MakeFlat(0x00282828);
    RunTransition(17, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 64, 1);
    EXPECT_EQ(Pixel(dst.get(), 400, 300) & 0xFF, uint32_t((200 * 64 + 40 * 192) >> 8));
    // 18 has no first copy: next is mixed over what dst holds.
    auto held = MakeFlat(0x00F0F0F0);
    RunTransition(18, held.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 64, 0);
    EXPECT_EQ(Pixel(held.get(), 400, 300) & 0xFF, uint32_t((200 * 64 + 240 * 192) >> 8));
}

TEST(TransitionBlocks, OneBlockFliesByItsRandomShare) {
    // A 4 x 4 rectangle at (100, 100) is one block at c = r = 0: dx = dy = -2,
    // R = 2, direction (-256, -256); both random shares are random[0] = 38.
    for (int index : {19, 20}) {
        SCOPED_TRACE(index);
        Pictures f;
        const int p = 128;
        RunTransition(index, f.dst.get(), f.next.get(), f.current.get(), 100, 100, 0, 0, 4, 4, p, 0);
        const int64_t m = index == 20 ? 8 - (((256 - p) * 8) >> 8) : 8 - ((8 * p) >> 8);
        const int64_t shift = (38 * -256 * m) >> 16;
        const int bx = int(100 + shift), by = int(100 + shift);
        // The base copy went to (0, 0); the block is blended over whatever lies at its place.
        Image* base = index == 20 ? f.next.get() : f.current.get();
        Image* block = index == 20 ? f.current.get() : f.next.get();
        const int level = index == 20 ? 255 - p : p;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(Pixel(f.dst.get(), bx + c, by + r),
                          Mix(Coded(kDst, bx + c, by + r), Pixel(block, c, r), level));
        EXPECT_EQ(Pixel(f.dst.get(), 3, 3), Pixel(base, 3, 3));
        EXPECT_EQ(Pixel(f.dst.get(), 4, 0), Coded(kDst, 4, 0));
    }
    // 21: next's 4 x 2 block copied to (c + x + (u g >> 8), r + y + (v g >> 8)).
    Pictures f;
    const int p = 64;
    RunTransition(21, f.dst.get(), f.next.get(), f.current.get(), 100, 100, 0, 0, 4, 2, p, 0);
    const int64_t g = 6 - ((6 * p) >> 8), A = 2 * (256 - p);
    const int64_t R = Dist16(1, 2) >> 16;  // dx = -2, dy = -1
    const int64_t u = ((int64_t(Cos16(A - 128)) * -2 * 256) >> 16) / R, v = ((int64_t(Cos16(A)) * -1 * 256) >> 16) / R;
    const int bx = int(100 + ((u * g) >> 8)), by = int(100 + ((v * g) >> 8));
    EXPECT_EQ(Pixel(f.dst.get(), bx, by), Coded(kNext, 0, 0));
    EXPECT_EQ(Pixel(f.dst.get(), bx + 3, by + 1), Coded(kNext, 3, 1));
}

TEST(TransitionRipple, SamplesAlongTheRadius) {
    Pictures f;
    const int p = 10;
    f.Run(36, p);
    auto expect = [&](int c, int r) {
        const int64_t dx = c - 400, dy = r - 300;
        const int64_t d = (Dist16(dy < 0 ? -dy : dy, dx < 0 ? -dx : dx) >> 16) + 1;
        const int64_t wave = Cos16(8 * (d - 8 * p - 16)) >> 13;
        const int64_t amp = ((512 - std::min<int64_t>(d, 512)) * wave) / 512;
        const int64_t ox = dx * amp / d, oy = dy * amp / d;
        const uint32_t n = Pixel(f.next.get(), int(std::clamp<int64_t>(c + ox, 0, 792)),
                                 int(std::clamp<int64_t>(r + oy, 0, 592)));
        const uint32_t cur = Coded(kCurrent, c, r);
        uint32_t want = 0;
        for (int k = 0; k < 3; ++k) {
            const int64_t v = ((((n >> (8 * k)) & 0xFF) * p) >> 8) + ((((cur >> (8 * k)) & 0xFF) * (256 - p)) >> 8) + 2 * oy;
            want |= uint32_t(std::clamp<int64_t>(v, 0, 255)) << (8 * k);
        }
        EXPECT_EQ(Pixel(f.dst.get(), c, r) & 0xFFFFFF, want) << c << ", " << r;
        return ox != 0 || oy != 0;
    };
    EXPECT_FALSE(expect(400, 300));  // d = 1: no displacement at the centre
    int moved = 0;
    for (int r = 0; r < 600; r += 23)
        for (int c = 0; c < 800; c += 31) moved += expect(c, r);
    EXPECT_GT(moved, 0);
}

TEST(TransitionDrops, BandsDropBottomFirst) {
    // 78 at p = 100 on 800 x 600: N = 10, budget L = 100 x 12800 / 256 = 5000,
    // less 800 per band from the bottom. Bands 9 and 8 have dropped out of
    // the frame; band 7 has dropped 50 rows, over band 8; bands 6, 5 and 4
    // show the full line, band 3 a line 200 long.
    Pictures f;
    f.Run(78, 100);
    ExpectFrame(f.dst.get(), [](int c, int r) {
        if (r >= 498 && r < 562) return Coded(kCurrent, c, r - 50);
        if (r >= 448) return Coded(kNext, c, r);
        if (r == 384 || r == 385 || r == 320 || r == 321 || r == 256 || r == 257) return 0u;
        if ((r == 192 || r == 193) && c < 200) return 0u;
        return Coded(kDst, c, r);
    });
}

TEST(TransitionDrops, ColumnsDropRightFirst) {
    // 79 at p = 64: N = 13, L = 20 x 600 x 64 / 256 = 3000, less 600 per
    // column from the right. Column 12 (768 ...) has dropped 150 rows; 11, 10
    // and 9 show the full line; column 8 a line rising the whole height.
    Pictures f;
    f.Run(79, 64);
    ExpectFrame(f.dst.get(), [](int c, int r) {
        if (c >= 768) return r < 150 ? Coded(kNext, c, r) : Coded(kCurrent, c, r - 150);
        for (int left : {704, 640, 576, 512})
            if (c == left || c == left + 1) return 0u;
        return Coded(kDst, c, r);
    });
}
