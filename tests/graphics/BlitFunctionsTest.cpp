// The blit functions: levels, their kernels and the pixel loops of the
// negative and brightness blits.
#include <gtest/gtest.h>

#include <vector>

#include "tests/graphics/GraphicsTestUtil.h"
#include "graphics/Blit.h"

namespace {
// Copies the picture out row by row, 32 bits a pixel, so comparing two results also compares the
// alpha byte. The vector is independent of the image: taken before a call, it still holds the old
// contents afterwards.
std::vector<uint32_t> Pixels(const Image& img) {
    std::vector<uint32_t> out;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) out.push_back(img.GetPixel(x, y));
    return out;
}
}  // namespace

// The same expected values are checked under both kernel columns, so a change to the rounding in
// one of them alone fails here.
TEST(BlitFunctions, FadeLevels) {
    for (KernelColumn column : {KernelColumn::Plain, KernelColumn::Mmx}) {
        ColumnScope scope(column);
        auto white = MakeImage(4, 4, 0xFFFFFFFFu);
        auto dst = MakeImage(4, 4, 0xFFFFFFFFu);
        // 127 x 255 >> 8 + 128 x 255 >> 8 = 253, alpha 0.
        EXPECT_TRUE(BlitFade(dst.get(), 0, 0, 4, 4, white.get(), 0, 0, 0, 4, 4, 128));
        // The two products are truncated separately, 126 + 127, so white faded over white comes
        // out as 253 and not 255.
        EXPECT_EQ(dst->GetPixel(3, 3), 0x00FDFDFDu);
        // 256 copies exactly, alpha included; 65536 + 128 acts as 128.
        auto src = MakeImage(4, 4, CoordPixel);
        // Whole pixels are compared below, so this alpha of 0x80 has to arrive with the colour,
        // whereas the weighed fade at 128 leaves alpha 0.
        src->SetPixel(1, 1, 0x80123456u);
        BlitFade(dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 0, 4, 4, 256);
        EXPECT_EQ(Pixels(*dst), Pixels(*src));
        auto dst2 = MakeImage(4, 4, 0xFFFFFFFFu);
        // If the level were not cut to 16 bits, 65664 would lie above 255 and count as a copy,
        // leaving 0xFFFFFFFF. A fresh white destination is needed because dst now holds src.
        BlitFade(dst2.get(), 0, 0, 4, 4, white.get(), 0, 0, 0, 4, 4, 65536 + 128);
        EXPECT_EQ(dst2->GetPixel(0, 0), 0x00FDFDFDu);
        // The fade stretches with the destination size at any level.
        auto big = MakeImage(8, 8, 0u);
        // Level 300 takes the copying case. Going from 4 to 8, one source pixel covers two columns
        // and two rows: 7 x 4 / 8 gives 3, and 1 x 4 / 8 gives 0.
        BlitFade(big.get(), 0, 0, 8, 8, src.get(), 0, 0, 0, 4, 4, 300);
        EXPECT_EQ(big->GetPixel(7, 7), src->GetPixel(3, 3));
        EXPECT_EQ(big->GetPixel(1, 1), src->GetPixel(0, 0));
    }
}

// A level whose low 16 bits are zero is a successful call without effect: the functions return
// true and the destination keeps its pixels. The destination colour differs from both the source
// and the base, so a stray write of either would show.
TEST(BlitFunctions, LevelZeroAndItsAliasesDrawNothing) {
    auto src = MakeImage(4, 4, 0x80FFFFFFu);
    auto base = MakeImage(4, 4, 0x00000000u);
    auto dst = MakeImage(4, 4, 0x11223344u);
    const auto before = Pixels(*dst);
    for (int level : {0, 65536, 131072}) {
        EXPECT_TRUE(BlitFade(dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 0, 4, 4, level));
        EXPECT_TRUE(BlitAlphaFade(dst.get(), 0, 0, src.get(), 0, 0, 4, 4, level));
        EXPECT_TRUE(BlitAlphaFadeStretch(dst.get(), 0, 0, 4, 4, src.get(), 0, 0, 4, 4, level));
        // The cross fade must leave before it puts its first picture down; otherwise the black
        // base would replace dst even though the second picture has no weight.
        EXPECT_TRUE(dst->CrossFade(base.get(), 0, 0, src.get(), 0, 0, 4, 4, level, 0));
    }
    EXPECT_EQ(Pixels(*dst), before);
}

TEST(BlitFunctions, AlphaFadeSwitchesKernelAt255) {
    for (KernelColumn column : {KernelColumn::Plain, KernelColumn::Mmx}) {
        ColumnScope scope(column);
        auto src = MakeImage(2, 1, 0xFFC8C8C8u);
        // The half transparent second pixel makes the comparison with BlitAlpha cover a real blend
        // as well as an opaque pixel.
        src->SetPixel(1, 0, 0x80FFFFFFu);
        // Level 254 still weighs: with a' = 256, Ws = 256*254>>8 = 254 and
        // Wd = 255 - (256*(255-1)>>8) = 1, so 200*254>>8 + 100*1>>8 = 198.
        auto a = MakeImage(2, 1, 0x00646464u);
        BlitAlphaFade(a.get(), 0, 0, src.get(), 0, 0, 2, 1, 254);
        EXPECT_EQ(a->GetPixel(0, 0), 0x00C6C6C6u);
        // Level 255 is BlitAlpha exactly.
        auto b = MakeImage(2, 1, 0x00646464u);
        auto c = MakeImage(2, 1, 0x00646464u);
        // Level 255 is checked against the other function and not against fixed numbers, so the
        // two have to be changed together.
        BlitAlphaFade(b.get(), 0, 0, src.get(), 0, 0, 2, 1, 255);
        BlitAlpha(c.get(), 0, 0, src.get(), 0, 0, 2, 1);
        EXPECT_EQ(Pixels(*b), Pixels(*c));
    }
}

TEST(BlitFunctions, CrossFade) {
    for (KernelColumn column : {KernelColumn::Plain, KernelColumn::Mmx}) {
        ColumnScope scope(column);
        auto a = MakeImage(6, 6, 0xFF000000u);
        auto b = MakeImage(6, 6, CoordPixel);
        auto dst = MakeImage(10, 10, 0x00777777u);
        // Both inputs are saved because the cross fade must write to dst alone.
        const auto aBefore = Pixels(*a), bBefore = Pixels(*b);
        dst->CrossFade(a.get(), 3, 4, b.get(), 1, 1, 4, 3, 256, 0);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                // The block covers columns 3 to 6 and rows 4 to 6. It starts at (1, 1) in b, so
                // destination (3, 4) shows b's (1, 1), hence the offsets -2 and -3. At level 256
                // nothing of a is visible.
                bool in = x >= 3 && x < 7 && y >= 4 && y < 7;
                ASSERT_EQ(dst->GetPixel(x, y), in ? CoordPixel(x - 2, y - 3) : 0x00777777u) << x << "," << y;
            }
        EXPECT_EQ(Pixels(*a), aBefore);
        EXPECT_EQ(Pixels(*b), bBefore);
        // 1-255: a copied, then b weighed over it: black a, white b at 128
        // gives 255*128>>8 = 127.
        auto white = MakeImage(6, 6, 0x00FFFFFFu);
        dst->CrossFade(a.get(), 0, 0, white.get(), 0, 0, 2, 2, 128, 0);
        // The result has alpha 0 although a was copied with alpha 0xFF: the weighing step clears
        // it.
        EXPECT_EQ(dst->GetPixel(1, 1), 0x007F7F7Fu);
    }
}

TEST(BlitFunctions, CrossFadeImagesBlendsOverTheDestinationOrTheBase) {
    auto dst = MakeImage(8, 8, 0x00C8C8C8u);
    auto src = MakeImage(8, 8, 0x00000000u);
    // No base, same place: src blended over dst's own content at 128:
    // 200*127>>8 + 0 = 99.
    EXPECT_TRUE(CrossFadeImages(dst.get(), 2, 2, src.get(), nullptr, 2, 2, 3, 3, 128));
    // The source is black and adds nothing, so 99 (0x63) is what remains of the destination's 200.
    // The next check reads a pixel just outside the block, which starts at (2, 2).
    EXPECT_EQ(dst->GetPixel(3, 3), 0x00636363u);
    EXPECT_EQ(dst->GetPixel(1, 1), 0x00C8C8C8u);
    // With a base: the base is put down first.
    auto base = MakeImage(8, 8, 0x00FFFFFFu);
    CrossFadeImages(dst.get(), 0, 0, src.get(), base.get(), 0, 0, 2, 2, 128);
    // This pixel still held 200 before the call. Blending over it would have given 0x63 again, so
    // 0x7E proves that the white base went down first.
    EXPECT_EQ(dst->GetPixel(0, 0), 0x007E7E7Eu);  // 255*127>>8
}

TEST(BlitFunctions, NegativeBrightnessAndFilterStub) {
    auto src = MakeImage(3, 3, 0xAB102030u);
    auto dst = MakeImage(3, 3, 0x55555555u);
    BlitNegative(dst.get(), 0, 0, src.get(), 0, 0, 3, 3);
    // The three colour bytes are inverted, 0x10 to 0xEF for example, while alpha is set to 0 and
    // not inverted to 0x54. The source keeps its own alpha.
    EXPECT_EQ(dst->GetPixel(2, 2), 0x00EFDFCFu);
    EXPECT_EQ(src->GetPixel(2, 2), 0xAB102030u);

    auto bright = MakeImage(2, 1, 0x81FF0301u);
    auto out = MakeImage(2, 1, 0x55555555u);
    BlitBrightness(out.get(), 0, 0, bright.get(), 0, 0, 2, 1, 128);
    // Per byte (v x 128) >> 8, rounding down: 0x81 to 0x40, 0xFF to 0x7F, 3 to 1 and 1 to 0.
    EXPECT_EQ(out->GetPixel(0, 0), 0x407F0100u);  // every byte halved, alpha too
    BlitBrightness(out.get(), 0, 0, bright.get(), 0, 0, 2, 1, 256);
    EXPECT_EQ(out->GetPixel(1, 0), 0x81FF0301u);
    // Level 0 is a real result for brightness: it writes zero pixels over what was there, unlike
    // the fades, which draw nothing at level 0.
    BlitBrightness(out.get(), 0, 0, bright.get(), 0, 0, 2, 1, 0);
    EXPECT_EQ(out->GetPixel(0, 0), 0u);

    auto before = Pixels(*dst);
    // dst and src differ at this point, so even a plain copy would be noticed.
    BlitFilterStub(dst.get(), 0, 0, src.get(), 0, 0, 3, 3);
    EXPECT_EQ(Pixels(*dst), before);
}

TEST(BlitFunctions, PixelLoopsClipToBothImages) {
    auto src = MakeImage(4, 4, CoordPixel);
    auto dst = MakeImage(5, 5, 0x01010101u);
    // Starts left of and above the destination, runs beyond the source.
    BlitNegative(dst.get(), -1, -2, src.get(), 0, 0, 10, 10);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // Clipping the left and top edges has to move the source start by the same amount.
            // Destination (0, 0) therefore reads source (1, 2), and the 4 x 4 source fills just
            // columns 0 to 2 and rows 0 to 1.
            int sx = x + 1, sy = y + 2;
            uint32_t want = (sx < 4 && sy < 4) ? (~CoordPixel(sx, sy) & 0xFFFFFFu) : 0x01010101u;
            ASSERT_EQ(dst->GetPixel(x, y), want) << x << "," << y;
        }
    // A negative source start shifts the destination instead: with sx = -3, source column 0 lands
    // in column 3. Level 256 leaves the values unchanged, so the position alone is tested.
    BlitBrightness(dst.get(), 0, 0, src.get(), -3, 2, 5, 5, 256);
    EXPECT_EQ(dst->GetPixel(3, 0), CoordPixel(0, 2));
    // A width of zero and then a negative one: these calls need only return, and no pixel is
    // compared after them.
    BlitNegative(dst.get(), 0, 0, src.get(), 0, 0, 0, 3);
    BlitNegative(dst.get(), 0, 0, src.get(), 0, 0, -4, 3);
}

// Rows long enough for the eight-pixel steps with a tail, clipped at every
// edge, and the negative of a picture onto itself: in place, and shifted
// one pixel either way along the row, where each pixel reads what the one
// before it has already written when the destination lies ahead.
TEST(BlitFunctions, NegativeOfLongRowsAndOfAPictureOntoItself) {
    // Alpha is nonzero wherever x + y is above 0, so a pixel whose alpha was not cleared stands
    // out.
    auto pixel = [](int x, int y) { return uint32_t(x * 0x0B0305u + y * 0x110000u) | uint32_t(x + y) << 24; };
    auto src = MakeImage(37, 5, pixel);
    auto dst = MakeImage(37, 5, 0x01010101u);
    BlitNegative(dst.get(), 2, 1, src.get(), 3, 0, 40, 9);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x) {
            // The source has 37 - 3 = 34 columns left, which end at destination column 35, and the
            // destination has rows 1 to 4 left. A row of 34 is four steps of eight and a tail of
            // two.
            const bool inside = x >= 2 && x < 36 && y >= 1;
            const uint32_t want = inside ? (~pixel(x + 1, y - 1) & 0xFFFFFFu) : 0x01010101u;
            ASSERT_EQ(dst->GetPixel(x, y), want) << x << "," << y;
        }

    for (int shift : {0, 1, -1}) {
        SCOPED_TRACE(shift);
        auto img = MakeImage(29, 2, pixel);
        // Shift 1 puts the destination one pixel ahead of the source, shift -1 one behind. In both
        // cases 28 columns fit exactly into the width of 29.
        const int dx = shift > 0 ? 1 : 0, sx = shift < 0 ? 1 : 0;
        BlitNegative(img.get(), dx, 0, img.get(), sx, 0, 28, 2);
        for (int y = 0; y < 2; ++y) {
            // Pixel by pixel from the left, as a reader of the row sees it.
            std::vector<uint32_t> row;
            for (int x = 0; x < 29; ++x) row.push_back(pixel(x, y));
            // The model works in place on purpose. With dx = 1, pixel 1 becomes the negative of
            // pixel 0, pixel 2 the negative of that, and so on, so the row alternates between
            // pixel 0's colour and its negative. Loading eight pixels before storing them would
            // give another result.
            for (int j = 0; j < 28; ++j) row[size_t(dx + j)] = ~row[size_t(sx + j)] & 0xFFFFFFu;
            for (int x = 0; x < 29; ++x) ASSERT_EQ(img->GetPixel(x, y), row[size_t(x)]) << x << "," << y;
        }
    }
}

TEST(BlitFunctions, NullImagesDrawNothing) {
    auto img = MakeImage(4, 4, 0x00123456u);
    const auto before = Pixels(*img);
    Image* none = nullptr;
    EXPECT_TRUE(Blit(img.get(), 0, 0, none, 0, 0, 4, 4));
    EXPECT_TRUE(Blit(none, 0, 0, img.get(), 0, 0, 4, 4));
    EXPECT_TRUE(BlitStretch(img.get(), 0, 0, 8, 8, none, 0, 0, 4, 4));
    EXPECT_TRUE(img->CopyTo(none, 0, 0, 0, 0, 4, 4));
    EXPECT_TRUE(BlitAlpha(img.get(), 0, 0, none, 0, 0, 4, 4));
    EXPECT_TRUE(BlitFade(img.get(), 0, 0, 4, 4, none, 0, 0, 0, 4, 4, 128));
    EXPECT_TRUE(BlitAlphaFade(none, 0, 0, img.get(), 0, 0, 4, 4, 128));
    EXPECT_TRUE(BlitAlphaFadeStretch(img.get(), 0, 0, 4, 4, none, 0, 0, 4, 4, 128));
    EXPECT_TRUE(img->CrossFade(none, 0, 0, img.get(), 0, 0, 4, 4, 128, 0));
    EXPECT_TRUE(img->CrossFade(img.get(), 0, 0, none, 0, 0, 4, 4, 300, 0));
    // The base is valid here and the source is not; the call must still leave the picture as it
    // was.
    EXPECT_TRUE(CrossFadeImages(img.get(), 0, 0, none, img.get(), 0, 0, 4, 4, 128));
    EXPECT_TRUE(CrossFadeImages(none, 0, 0, img.get(), nullptr, 0, 0, 4, 4, 128));
    EXPECT_TRUE(BlitNegative(img.get(), 0, 0, none, 0, 0, 4, 4));
    EXPECT_TRUE(BlitBrightness(none, 0, 0, img.get(), 0, 0, 4, 4, 128));
    // These two members report 0 for a missing image, where the functions above return true.
    EXPECT_EQ(img->BlitKeyed(none, 0, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(img->BlitAlphaWeighted(none, 0, 0, 0, 0, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(Pixels(*img), before);
}

TEST(BlitFunctions, HugeRectanglesDrawNothing) {
    auto src = MakeImage(4, 4, CoordPixel);
    auto dst = MakeImage(4, 4, 0x00ABCDEFu);
    const auto before = Pixels(*dst);
    // 2147483000 + 2000 exceeds the largest 32-bit int by 1353. A right edge computed in 32 bits
    // could wrap to a negative number and pass a comparison with the image width.
    EXPECT_TRUE(Blit(dst.get(), 0, 0, src.get(), 2147483000, 0, 2000, 4));
    EXPECT_TRUE(Blit(dst.get(), -2147483647, 0, src.get(), 0, 0, 4, 4));
    EXPECT_TRUE(BlitStretch(dst.get(), 2147483000, 0, 2000, 4, src.get(), 0, 0, 4, 4));
    EXPECT_TRUE(BlitStretch(dst.get(), 0, 0, -5, 4, src.get(), 0, 0, 4, 4));
    EXPECT_EQ(Pixels(*dst), before);
}

// A clipped blit writes inside its clip exactly what the whole blit writes
// there and nothing outside it, on both columns and every SIMD path, for
// clips that cut the blit at odd columns (where the row kernels split their
// runs), lie inside it, outside it or reach past the destination.
TEST(BlitFunctions, ClippedBlitsDrawTheWholeBlitsPixelsInsideTheClipAlone) {
    // The alpha term steps by 37 per column and 11 per row, modulo 256, so neighbouring pixels get
    // different weights.
    const auto source = [](int x, int y) { return uint32_t((x * 37 + y * 11) % 256) << 24 | CoordPixel(x, y); };
    // Row and column are stored in red and green, so a backdrop pixel moved from its place is
    // recognised.
    const auto backdrop = [](int x, int y) {
        return 0x40000000u | uint32_t(y & 0xFF) << 16 | uint32_t(x & 0xFF) << 8 | 0x5Au;
    };
    // The blits below cover columns 9 to 53 and rows 5 to 31; right and bottom of a clip are
    // exclusive. The fifth clip keeps just the last four columns, the sixth misses the blit, and
    // the last has no width.
    const Rect32 clips[] = {{0, 0, 64, 40}, {7, 3, 29, 31}, {21, 10, 22, 11}, {-5, -5, 13, 100},
                            {50, 0, 90, 40}, {60, 0, 64, 40}, {30, 20, 30, 30}};
    for (KernelColumn column : {KernelColumn::Plain, KernelColumn::Mmx}) {
        for (BlitSimdPath path : {BlitSimdPath::Scalar, BlitSimdPath::Sse2, BlitSimdPath::Avx2}) {
            // Paths above the best one reported are skipped, which relies on the enumerators
            // rising from Scalar to Avx2.
            if (path > BestBlitSimdPath()) continue;
            ColumnScope scope(column);
            SimdScope simd(path);
            auto src = MakeImage(50, 30, source);
            // 255 takes the plain alpha kernel, 100 and 1 the weighed one.
            for (int level : {255, 100, 1}) {
                for (const Rect32& clip : clips) {
                    SCOPED_TRACE(testing::Message() << "level " << level << " clip " << clip.left << "," << clip.top
                                                    << "," << clip.right << "," << clip.bottom);
                    auto whole = MakeImage(64, 40, backdrop);
                    auto clipped = MakeImage(64, 40, backdrop);
                    BlitAlphaFade(whole.get(), 9, 5, src.get(), 3, 2, 45, 27, level);
                    BlitAlphaFadeClipped(clipped.get(), 9, 5, src.get(), 3, 2, 45, 27, level, &clip);
                    auto opaqueWhole = MakeImage(64, 40, backdrop);
                    auto opaqueClipped = MakeImage(64, 40, backdrop);
                    Blit(opaqueWhole.get(), 9, 5, src.get(), 3, 2, 45, 27);
                    BlitClipped(opaqueClipped.get(), 9, 5, src.get(), 3, 2, 45, 27, &clip);
                    for (int y = 0; y < 40; ++y)
                        for (int x = 0; x < 64; ++x) {
                            const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                            // Inside the clip the unclipped blit is the reference; outside it the
                            // pixel must still be the backdrop, so a write past the clip fails
                            // even if its colour is right.
                            ASSERT_EQ(clipped->GetPixel(x, y), inside ? whole->GetPixel(x, y) : backdrop(x, y))
                                << x << "," << y;
                            ASSERT_EQ(opaqueClipped->GetPixel(x, y),
                                      inside ? opaqueWhole->GetPixel(x, y) : backdrop(x, y))
                                << x << "," << y;
                        }
                }
            }
        }
    }
    // A null clip is the whole blit; a source rectangle reaching outside its
    // image draws nothing as a whole, so nothing inside any clip either.
    auto src = MakeImage(50, 30, source);
    auto whole = MakeImage(64, 40, backdrop);
    auto clipped = MakeImage(64, 40, backdrop);
    BlitAlphaFade(whole.get(), 9, 5, src.get(), 3, 2, 45, 27, 180);
    BlitAlphaFadeClipped(clipped.get(), 9, 5, src.get(), 3, 2, 45, 27, 180, nullptr);
    EXPECT_EQ(Pixels(*clipped), Pixels(*whole));
    // This clip lies wholly within the area the blit would cover, so an untouched picture cannot
    // be put down to the clip.
    const Rect32 inside{10, 6, 20, 12};
    auto untouched = MakeImage(64, 40, backdrop);
    const auto before = Pixels(*untouched);
    // 3 + 48 is one column past the 50 of the source. The calls after it start one column too
    // early, run one row too far (2 + 29 against 30), and use a level that counts as 0. Trimming
    // the rectangle, as the negative and brightness blits do, would draw inside the clip.
    BlitAlphaFadeClipped(untouched.get(), 9, 5, src.get(), 3, 2, 48, 27, 255, &inside);
    BlitAlphaFadeClipped(untouched.get(), 9, 5, src.get(), -1, 2, 45, 27, 100, &inside);
    BlitClipped(untouched.get(), 9, 5, src.get(), 3, 2, 45, 29, &inside);
    BlitAlphaFadeClipped(untouched.get(), 9, 5, src.get(), 3, 2, 45, 27, 65536, &inside);
    EXPECT_EQ(Pixels(*untouched), before);
}
