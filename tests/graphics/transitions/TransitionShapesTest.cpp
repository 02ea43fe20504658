// Crossfades, growing shapes, blinds, pixelation and dither against the
// closed forms of their frames.

#include "graphics/Image.h"
#include "graphics/transitions/Transition.h"
#include "tests/graphics/transitions/TransitionTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace ttest;

namespace {

// Runs one frame on 800 x 600 coordinate-coded pictures and checks every
// pixel: `showsNext(c, r)` true means next's pixel at (c, r), false the
// picture `otherTag` (dst's start or current) at (c, r). Only the bytes of
// `mask` are compared.
void ExpectRegions(int index, int p, uint32_t otherTag, const std::function<bool(int, int)>& showsNext,
                   uint32_t mask = 0xFFFFFFFFu) {
    auto dst = MakeCoded(kDst);
    auto next = MakeCoded(kNext);
    auto current = MakeCoded(kCurrent);
    RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, p, 0);
    long wrong = 0;
    for (int r = 0; r < 600; ++r) {
        for (int c = 0; c < 800; ++c) {
            uint32_t want = Coded(showsNext(c, r) ? kNext : otherTag, c, r);
            if ((Pixel(dst.get(), c, r) & mask) != (want & mask) && ++wrong <= 3) {
                ADD_FAILURE() << "index " << index << " p " << p << " at (" << c << ", " << r << "): " << std::hex
                              << Pixel(dst.get(), c, r) << " want " << want;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "index " << index << " p " << p;
}

bool In(int v, int lo, int hi) { return v >= lo && v < hi; }

}  // namespace

TEST(TransitionCrossfade, EvenMixAtHalfAndOnlyTheRectangle) {
    // An 800 x 450 band at y = 75: current blended toward next with weights
    // 127 and 128; the rows outside the band are not touched.
    auto dst = MakeFlat(0x11111111);
    auto next = MakeFlat(0x00644010);    // red 100, green 64, blue 16
    auto current = MakeFlat(0x00C880F0); // red 200, green 128, blue 240
    EXPECT_EQ(RunTransition(0, dst.get(), next.get(), current.get(), 0, 75, 0, 75, 800, 450, 128, 0), 0);
    const uint32_t mixed = uint32_t((200 * 127 >> 8) + (100 * 128 >> 8)) << 16 |
                           uint32_t((128 * 127 >> 8) + (64 * 128 >> 8)) << 8 | uint32_t((240 * 127 >> 8) + (16 * 128 >> 8));
    EXPECT_EQ(Pixel(dst.get(), 0, 75), mixed);
    EXPECT_EQ(Pixel(dst.get(), 799, 524), mixed);
    EXPECT_EQ(Pixel(dst.get(), 0, 74), 0x11111111u);
    EXPECT_EQ(Pixel(dst.get(), 400, 525), 0x11111111u);
    EXPECT_EQ(RunTransition(0, dst.get(), next.get(), current.get(), 0, 75, 0, 75, 800, 450, 256, 0), 1);
    EXPECT_EQ(Pixel(dst.get(), 10, 100), 0x00644010u);
}

TEST(TransitionCrossfade, InterlacedRowsAlternateWithThePhase) {
    auto dst = MakeFlat(0x00C8C8C8);  // 200
    auto next = MakeFlat(0x00646464); // 100
    auto current = MakeFlat(0x00C8C8C8);
    // 4: dst + T[next] - T[dst] with T[v] = v * 128 >> 8: 200 + 50 - 100.
    RunTransition(4, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
    EXPECT_EQ(Pixel(dst.get(), 5, 0) & 0xFF, 150u);
    EXPECT_EQ(Pixel(dst.get(), 5, 1) & 0xFF, 200u);
    EXPECT_EQ(Pixel(dst.get(), 5, 598) & 0xFF, 150u);
    EXPECT_EQ(next->interlacePhase, 1);
    RunTransition(4, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
    EXPECT_EQ(Pixel(dst.get(), 5, 0) & 0xFF, 150u);
    EXPECT_EQ(Pixel(dst.get(), 5, 1) & 0xFF, 150u);
    EXPECT_EQ(next->interlacePhase, 0);
    // 37: N[255 - next] + C[current] = (155 * 128 >> 8) + (200 * 128 >> 8).
    RunTransition(37, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
    EXPECT_EQ(Pixel(dst.get(), 7, 0) & 0xFF, 77u + 100u);
    EXPECT_EQ(Pixel(dst.get(), 7, 1) & 0xFF, 150u);
    EXPECT_EQ(next->interlacePhase, 1);
    // Every call flips the phase, also at the ends where nothing is blended.
    RunTransition(4, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 0, 0);
    EXPECT_EQ(next->interlacePhase, 0);
    RunTransition(37, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 256, 0);
    EXPECT_EQ(next->interlacePhase, 1);
}

TEST(TransitionCrossfade, TableCrossfadeOverDstWithSourceOffset) {
    // 68 without current blends next's (sx + i, sy + j) over dst itself.
    auto dst = MakeFlat(0x00C8C8C8, 100, 100);
    auto next = MakeImage(100, 100, [](int x, int y) { return x == 30 && y == 40 ? 0x00646464u : 0u; });
    RunTransition(68, dst.get(), next.get(), nullptr, 10, 20, 30, 40, 50, 50, 64, 0);
    // (100 * 64 >> 8) + (200 * 192 >> 8) = 25 + 150
    EXPECT_EQ(Pixel(dst.get(), 10, 20) & 0xFF, 175u);
    EXPECT_EQ(Pixel(dst.get(), 11, 20) & 0xFF, 150u);
    EXPECT_EQ(Pixel(dst.get(), 9, 20) & 0xFF, 200u);
    EXPECT_EQ(Pixel(dst.get(), 60, 70) & 0xFF, 200u);
}

TEST(TransitionCrossfade, FadeThroughGreyHalves) {
    auto dst = MakeFlat(0);
    auto next = MakeFlat(0x00903010);     // grey (144 + 48 + 16) / 3 = 69
    auto current = MakeFlat(0x00F0F0F0);  // 240
    RunTransition(73, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 64, 0);
    // r = 128: current + ((69 - 240) * 128 >> 8) = 240 - 86
    EXPECT_EQ(Pixel(dst.get(), 3, 3), 0x009A9A9Au);
    RunTransition(73, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 192, 0);
    // grey + ((next - grey) * 128 >> 8): red 69 + 37, green 69 - 11, blue 69 - 27
    EXPECT_EQ(Pixel(dst.get(), 3, 3), uint32_t(106 << 16 | 58 << 8 | 42));
}

TEST(TransitionShapes, IrisChordsAtHalf) {
    // D = 700 at p = 128: row i has the chord sqrt(D^2 - 4 (i - 300)^2) from
    // 400 - chord / 2; rows above the frame land on row 0 with narrower ones.
    auto chordSpan = [](int i, int* left, int* right) {
        const long f = i - 300;
        const long chord = long(std::sqrt(double(700L * 700 - 4 * f * f)));
        *left = int(400 - (chord >> 1));
        *right = *left + int(chord);
    };
    ExpectRegions(1, 128, kDst, [&](int c, int r) {
        int left, right;
        chordSpan(r, &left, &right);
        return In(c, left, right);
    });
    int left, right;
    chordSpan(300, &left, &right);
    EXPECT_EQ(left, 50);
    EXPECT_EQ(right, 750);
}

TEST(TransitionShapes, SplitsAndBoxes) {
    // p = 128: a = 200, b = 150.
    ExpectRegions(9, 128, kDst, [](int c, int) { return In(c, 200, 600); });
    ExpectRegions(10, 128, kDst, [](int c, int) { return c < 200 || c >= 600; });
    ExpectRegions(11, 128, kDst, [](int, int r) { return In(r, 150, 450); });
    ExpectRegions(12, 128, kDst, [](int, int r) { return r < 150 || r >= 450; });
    ExpectRegions(13, 128, kDst, [](int c, int r) { return In(c, 200, 600) && In(r, 150, 450); });
    ExpectRegions(14, 64, kDst, [](int c, int r) { return c < 200 && r < 150; });
    // Beyond 255 the same formulas, cut to the frame.
    ExpectRegions(9, 300, kDst, [](int, int) { return true; });
}

TEST(TransitionShapes, DiagonalWedgesFollowTheirRows) {
    // G = 400 at p = 128 on 800 x 600.
    ExpectRegions(74, 128, kDst, [](int c, int i) {
        const int D = 800 * i / 600;
        const int right = std::min(800, std::max(D, D - i + 400));
        const int left = std::min(D, std::max(0, D - i - 400 + 600));
        return In(c, left, right);
    });
    ExpectRegions(75, 128, kDst, [](int c, int i) {
        const int D = 800 - 800 * i / 600;
        const int left = std::min(D, std::max(0, D + i - 400));
        const int right = std::min(800, std::max(D, D + i + 400 - 600));
        return In(c, left, right);
    });
}

TEST(TransitionShapes, QuadrantWedgesUseBothDiagonals) {
    // 76 at p = 128: four 400 x 300 quadrants, G = 200; the main diagonal's
    // wedges top-left and bottom-right, the other's in the other two.
    auto wedge = [](int c, int i, bool anti) {
        int left, right;
        if (!anti) {
            const int D = 400 * i / 300;
            right = std::min(400, std::max(D, D - i + 200));
            left = std::min(D, std::max(0, D - i - 200 + 300));
        } else {
            const int D = 400 - 400 * i / 300;
            left = std::min(D, std::max(0, D + i - 200));
            right = std::min(400, std::max(D, D + i + 200 - 300));
        }
        return In(c, left, right);
    };
    ExpectRegions(76, 128, kDst, [&](int c, int r) { return wedge(c % 400, r % 300, (c / 400) != (r / 300)); });
    ExpectRegions(77, 128, kDst, [&](int c, int r) { return wedge(c % 400, r % 300, (c / 400) == (r / 300)); });
}

TEST(TransitionShapes, ZoomAndWedgeSqueezeNext) {
    auto dst = MakeCoded(kDst);
    auto next = MakeCoded(kNext);
    auto current = MakeCoded(kCurrent);
    // 33 at 128: next's whole frame halved into (200, 150, 400, 300).
    RunTransition(33, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
    EXPECT_EQ(Pixel(dst.get(), 200, 150), Coded(kNext, 0, 0));
    EXPECT_EQ(Pixel(dst.get(), 399, 299), Coded(kNext, 398, 298));
    EXPECT_EQ(Pixel(dst.get(), 599, 449), Coded(kNext, 798, 598));
    EXPECT_EQ(Pixel(dst.get(), 199, 150), Coded(kDst, 199, 150));
    EXPECT_EQ(Pixel(dst.get(), 600, 300), Coded(kDst, 600, 300));
    // 34 at 64: the box (300, 225, 200, 150) blended at level 64.
    auto faded = MakeFlat(0x00C8C8C8);
    auto grey = MakeFlat(0x00646464);
    RunTransition(34, faded.get(), grey.get(), current.get(), 0, 0, 0, 0, 800, 600, 64, 0);
    EXPECT_EQ(Pixel(faded.get(), 300, 225), uint32_t((200 * 191 >> 8) + (100 * 64 >> 8)) * 0x010101u);
    EXPECT_EQ(Pixel(faded.get(), 499, 374), Pixel(faded.get(), 300, 225));
    EXPECT_EQ(Pixel(faded.get(), 299, 225), 0x00C8C8C8u);
    EXPECT_EQ(Pixel(faded.get(), 500, 374), 0x00C8C8C8u);
    // 71 at 128: K = 500; row k is next's row squeezed to 1000 - 2k pixels
    // (at most 800) from max(0, k - 100).
    auto wedge = MakeCoded(kDst);
    RunTransition(71, wedge.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
    EXPECT_EQ(Pixel(wedge.get(), 0, 0), Coded(kNext, 0, 0));
    EXPECT_EQ(Pixel(wedge.get(), 799, 0), Coded(kNext, 799, 0));
    EXPECT_EQ(Pixel(wedge.get(), 200, 300), Coded(kNext, 0, 300));
    EXPECT_EQ(Pixel(wedge.get(), 201, 300), Coded(kNext, 2, 300));
    EXPECT_EQ(Pixel(wedge.get(), 199, 300), Coded(kDst, 199, 300));
    EXPECT_EQ(Pixel(wedge.get(), 600, 300), Coded(kDst, 600, 300));
    EXPECT_EQ(Pixel(wedge.get(), 400, 500), Coded(kDst, 400, 500));
    // 72 counts its rows from the bottom edge.
    auto up = MakeCoded(kDst);
    RunTransition(72, up.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
    EXPECT_EQ(Pixel(up.get(), 799, 599), Coded(kNext, 799, 599));
    EXPECT_EQ(Pixel(up.get(), 200, 299), Coded(kNext, 0, 299));
    EXPECT_EQ(Pixel(up.get(), 201, 299), Coded(kNext, 2, 299));
    EXPECT_EQ(Pixel(up.get(), 199, 299), Coded(kDst, 199, 299));
    EXPECT_EQ(Pixel(up.get(), 400, 99), Coded(kDst, 400, 99));
    // 35 at 128: next whole, then current squeezed to 396 x 297 around the
    // centre, at (202, 152).
    auto out = MakeCoded(kDst);
    RunTransition(35, out.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
    EXPECT_EQ(Pixel(out.get(), 202, 152), Coded(kCurrent, 0, 0));
    EXPECT_EQ(Pixel(out.get(), 201, 152), Coded(kNext, 201, 152));
    EXPECT_EQ(Pixel(out.get(), 202, 151), Coded(kNext, 202, 151));
    EXPECT_EQ(Pixel(out.get(), 597, 448), Coded(kCurrent, (395 * 800 - 1) / 396, (296 * 600 - 1) / 297));
    EXPECT_EQ(Pixel(out.get(), 598, 449), Coded(kNext, 598, 449));
}

TEST(TransitionBlinds, StripsOpenInTurn) {
    const int n = 60 * 100 / 256;  // 23 at p = 100
    auto open = [&](int offset, int k) { return offset < std::min(n - k, 20); };
    ExpectRegions(5, 100, kCurrent, [&](int c, int) { return open(c % 20, c / 20); });
    ExpectRegions(6, 100, kCurrent, [&](int c, int) { return open(c % 20, 39 - c / 20); });
    ExpectRegions(7, 100, kCurrent, [&](int, int r) { return open(r % 20, r / 20); });
    ExpectRegions(8, 100, kCurrent, [&](int, int r) { return open(r % 20, 29 - r / 20); });
    ExpectRegions(30, 100, kDst, [&](int c, int) {
        const int strip = c - c % 20;
        return open(c % 20, strip >= 400 ? (strip - 400) / 20 : (400 - strip) / 20);
    });
    const int m = 40 * 100 / 256;  // 15
    ExpectRegions(31, 100, kDst, [&](int c, int) {
        const int strip = c - c % 20;
        const bool fromLeft = c % 20 < std::min(m - strip / 20, 20);
        const bool fromRight = c % 20 < std::min(m - (800 - strip) / 20, 20);
        return fromLeft || fromRight;
    });
    // At p = 255 every strip of 5 is open; at 4 none.
    ExpectRegions(5, 255, kCurrent, [](int, int) { return true; });
    ExpectRegions(5, 4, kCurrent, [](int, int) { return false; });
}

TEST(TransitionPixelate, BlocksTakeTheirCornerPixel) {
    auto dst = MakeCoded(kDst);
    auto next = MakeCoded(kNext);
    auto current = MakeCoded(kCurrent);
    // 15 at 255: 32-pixel blocks, 25 across, the last row 24 high.
    RunTransition(15, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 255, 0);
    EXPECT_EQ(Pixel(dst.get(), 31, 31), Coded(kNext, 0, 0));
    EXPECT_EQ(Pixel(dst.get(), 32, 31), Coded(kNext, 32, 0));
    EXPECT_EQ(Pixel(dst.get(), 799, 599), Coded(kNext, 768, 576));
    // 38 at 0: 33-pixel blocks.
    RunTransition(38, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 0, 0);
    EXPECT_EQ(Pixel(dst.get(), 32, 32), Coded(kNext, 0, 0));
    EXPECT_EQ(Pixel(dst.get(), 33, 66), Coded(kNext, 33, 66));
    EXPECT_EQ(Pixel(dst.get(), 799, 599), Coded(kNext, 792, 594));
}

TEST(TransitionPixelate, DitherRevealsCellPixelsInOrder) {
    // p = 31: pattern 0x2080, bits 13 and 7: (0, 2) and (2, 0) of each cell.
    // Only the colour bytes are copied.
    ExpectRegions(
        39, 31, kDst, [](int c, int r) { return (c % 4 == 0 && r % 4 == 2) || (c % 4 == 2 && r % 4 == 0); },
        0xFFFFFF);
    // Level L shows bit 15 - 4 (c mod 4) - (r mod 4) of its pattern; 224 shows all.
    const uint16_t patterns[8] = {0x2080, 0xA0A0, 0xA1A4, 0xA5A5, 0xADA7, 0xAFAF, 0xEFBF, 0xFFFF};
    for (int p : {100, 224}) {
        const int L = std::min(p / 32, 7);
        ExpectRegions(
            39, p, kDst, [&](int c, int r) { return (patterns[L] >> (15 - 4 * (c % 4) - r % 4)) & 1; }, 0xFFFFFF);
    }
}
