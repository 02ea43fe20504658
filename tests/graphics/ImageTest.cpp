/*
 * Checks how pictures are created, filled, addressed and keyed, and how the global window slots
 * are set up and torn down. Pixels go in through SetPixel, FillRect or a blit and come back
 * through GetPixel, so expected values can be exact 32-bit numbers. The processor level and the
 * slots are global state shared with other tests in the same process. The level loop therefore
 * puts back the level it found, and the slot test creates the window slots before using them and
 * destroys them at the end.
 */
#include <gtest/gtest.h>

#include "tests/graphics/GraphicsTestUtil.h"
#include "graphics/Blit.h"
#include "graphics/ImageSlots.h"

TEST(Image, CreateSizesAndEmptyImages) {
    Image empty;
    // A zero width counts as success, yet the height of 10 is dropped too: an empty picture is 0 x
    // 0 with no pixels.
    EXPECT_TRUE(empty.Create(nullptr, 0, 10, 24));
    EXPECT_EQ(empty.Width(), 0);
    EXPECT_EQ(empty.Height(), 0);
    EXPECT_EQ(empty.Pixels(), nullptr);
    EXPECT_FALSE(empty.FillRect(0, 0, 10, 10, 0));

    Image wrapped;
    // Only the low 16 bits of the width count, so 65556 becomes 20.
    EXPECT_TRUE(wrapped.Create(nullptr, 65536 + 20, 10, 24));
    EXPECT_EQ(wrapped.Width(), 20);
    EXPECT_EQ(wrapped.Height(), 10);
    // A depth of 24 still stores four bytes per pixel: 20 x 4 = 80.
    EXPECT_EQ(wrapped.Pitch(), 80);
    EXPECT_EQ(wrapped.ColourKey(), 0x0000FF00u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wrapped.Pixels()) % 8, 0u);
    EXPECT_EQ(wrapped.State(), 1);
    EXPECT_EQ(wrapped.SourceBitDepth(), 0);
}

TEST(Image, CreateAgainAtTheSameSizeClearsEveryPixel) {
    // A small picture, the screen and two large ones: the pixels written
    // before are all cleared, as in a new picture.
    struct Size {
        int width, height;
    } sizes[] = {{20, 10}, {800, 600}, {1024, 512}, {1024, 520}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        Image image;
        ASSERT_TRUE(image.Create(nullptr, size.width, size.height, 24));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(image.Pixels()) % 8, 0u);
        // The + 1 keeps pixel (0, 0) from being 0, which the count of nonzero pixels below could
        // not tell from a cleared one.
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) image.SetPixel(x, y, uint32_t(y * 4096 + x + 1));
        EXPECT_EQ(image.GetPixel(size.width - 1, size.height - 1),
                  uint32_t((size.height - 1) * 4096 + size.width));
        ASSERT_TRUE(image.Create(nullptr, size.width, size.height, 24));
        int nonzero = 0;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) nonzero += image.GetPixel(x, y) != 0;
        EXPECT_EQ(nonzero, 0);
    }
}

TEST(Image, CreateRefusesSizesBeyondThePictureLimits) {
    // Script operands can ask for up to 65535 x 65535; such a size is refused
    // instead of allocating 16 GiB, and the image is left without pixels.
    struct Case {
        // Two limits are probed on both sides. 16385 x 1 fails on its side length alone, while
        // 8192 x 4097 has short enough sides but exceeds 8192 x 4096 = 33554432 pixels.
        int width, height;
        bool allocated;
    } cases[] = {{16384, 2, true}, {16385, 1, false}, {1, 16385, false},
                 {8192, 4096, true}, {8192, 4097, false}, {65535, 65535, false}};
    for (const Case& c : cases) {
        Image image;
        image.Create(nullptr, c.width, c.height, 24);
        EXPECT_EQ(image.Pixels() != nullptr, c.allocated) << c.width << "x" << c.height;
        EXPECT_EQ(image.Width(), c.allocated ? c.width : 0);
    }
}

TEST(Image, PixelAddressBounds) {
    auto img = MakeImage(7, 5);
    EXPECT_EQ(img->PixelAddress(-1, 0), nullptr);
    EXPECT_EQ(img->PixelAddress(7, 0), nullptr);
    EXPECT_EQ(img->PixelAddress(0, 5), nullptr);
    EXPECT_EQ(img->PixelAddress(0, -1), nullptr);
    // Rows follow each other without padding: 7 x 4 = 28 bytes each, so the last pixel starts at
    // byte 136 of 140.
    EXPECT_EQ(img->PixelAddress(6, 4), img->Pixels() + 4 * 28 + 6 * 4);
}

TEST(Image, FillRectWritesExactlyTheClippedRectangle) {
    struct Case {
        int x, y, w, h;
    } cases[] = {{2, 3, 4, 2}, {-3, -2, 5, 4}, {8, 6, 10, 10}, {0, 0, 0, 5}, {5, 5, -2, 3}, {20, 0, 3, 3}};
    for (const Case& c : cases) {
        auto img = MakeImage(10, 8, 0x01020304u);
        img->FillRect(c.x, c.y, c.w, c.h, 0x00FF0000);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x) {
                // Right and bottom edges are exclusive. {-3, -2, 5, 4} leaves columns 0-1 and rows
                // 0-1; a width of -2 makes the test false everywhere, so nothing may change.
                bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                EXPECT_EQ(img->GetPixel(x, y), inside ? 0x00FF0000u : 0x01020304u)
                    << "case " << c.x << "," << c.y << " pixel " << x << "," << y;
            }
    }
    // -1 takes the fill colour, 0 unless set.
    auto img = MakeImage(4, 4, 0xFFFFFFFFu);
    // The picture starts as 0xFFFFFFFF, so writing -1 literally would leave it unchanged and fail
    // the check.
    img->FillRect(0, 0, 800, 600, -1);
    EXPECT_EQ(img->GetPixel(3, 3), 0u);
}

TEST(Image, KeyedBlitComparesTheWholePixel) {
    for (KernelColumn column : {KernelColumn::Plain, KernelColumn::Mmx}) {
        ColumnScope scope(column);
        auto src = MakeImage(3, 1);
        src->SetPixel(0, 0, 0xFF00FF00u);  // green with alpha: drawn
        src->SetPixel(1, 0, 0x0000FF00u);  // the key: skipped
        src->SetPixel(2, 0, 0x00123456u);
        auto dst = MakeImage(3, 1, 0x00777777u);
        dst->BlitKeyed(src.get(), 0, 0, nullptr, nullptr, nullptr);
        EXPECT_EQ(dst->GetPixel(0, 0), 0xFF00FF00u);
        EXPECT_EQ(dst->GetPixel(1, 0), 0x00777777u);
        EXPECT_EQ(dst->GetPixel(2, 0), 0x00123456u);
    }
}

TEST(Image, ProcessorLevelPicksTheColumn) {
    for (int level : {1, 2, 3, 4}) {
        int saved = CpuFeatureLevel();
        SetCpuFeatureLevel(level);
        Image img;
        // EXPECT rather than ASSERT lets a failing level still reach the line that restores the
        // saved one.
        EXPECT_EQ(img.Column(), level <= 2 ? KernelColumn::Plain : KernelColumn::Mmx) << level;
        SetCpuFeatureLevel(saved);
    }
    // This build runs on x86-64 or another processor: either way the probe
    // gives a level between 1 and 4, and every x86-64 processor has MMX.
    SetCpuFeatureLevel(0);
    int probed = CpuFeatureLevel();
    EXPECT_GE(probed, 1);
    EXPECT_LE(probed, 4);
#if defined(__x86_64__)
    EXPECT_GE(probed, 3);
#endif
}

TEST(ImageSlots, WindowOrderCreatesAndDeletesSceneAndBackSurface) {
    CreateWindowImageSlots();
    ASSERT_NE(gImageSlots[0], nullptr);
    ASSERT_NE(gImageSlots[64], nullptr);
    for (int i = 1; i < 64; ++i) EXPECT_EQ(gImageSlots[i], nullptr);
    EXPECT_TRUE(gImageSlots[64]->TestFlags(kSurfaceBackBuffer));
    EXPECT_FALSE(gImageSlots[0]->TestFlags(kSurfaceBackBuffer));
    Image* back = gImageSlots[64];
    EXPECT_EQ(back->Width(), 800);
    EXPECT_EQ(back->Height(), 600);
    EXPECT_EQ(back->GetPixel(799, 599), 0u);
    back->SetPixel(10, 20, 0x00ABCDEFu);
    TakeBackSurfaceSnapshot();
    ASSERT_NE(gScreenSnapshot, nullptr);
    EXPECT_EQ(gScreenSnapshot->GetPixel(10, 20), 0x00ABCDEFu);
    delete gScreenSnapshot;
    gScreenSnapshot = nullptr;
    // release() hands the picture to the slot, so the teardown must also clear slots filled after
    // the window was created.
    gImageSlots[5] = MakeImage(2, 2).release();
    DestroyWindowImageSlots();
    for (int i = 0; i <= 64; ++i) EXPECT_EQ(gImageSlots[i], nullptr);
}
