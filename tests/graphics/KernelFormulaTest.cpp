// The pixel formulas of the five kernels in both columns, one pixel at a
// time, with the expected bytes worked out by hand from the formulas.
#include <gtest/gtest.h>

#include "tests/graphics/GraphicsTestUtil.h"
#include "graphics/Blit.h"

namespace {

enum class K { Alpha, Weighted, AlphaWeighted, AlphaWeightedStretched, Opaque };

struct Case {
    const char* what;
    K kernel;
    uint32_t s, d;
    uint32_t dstWeights, srcWeights;
    uint32_t plain, mmx;
};

const Case kCases[] = {
    // Alpha 128: 255 over 0 gives 127 in both columns.
    {"alpha 128 light", K::Alpha, 0x80FFFFFF, 0x00000000, 0, 0, 0x007F7F7F, 0x007F7F7F},
    // 0 over 255: plain weighs d by 127 -> 126, MMX by 128 -> 127.
    {"alpha 128 dark", K::Alpha, 0x80000000, 0x00FFFFFF, 0, 0, 0x007E7E7E, 0x007F7F7F},
    // Alpha 255: plain writes s with alpha 0, MMX copies all four bytes.
    {"alpha 255", K::Alpha, 0xFF102030, 0x00FFFFFF, 0, 0, 0x00102030, 0xFF102030},
    // Alpha 0: plain rewrites d with alpha 0, MMX leaves it.
    {"alpha 0", K::Alpha, 0x00102030, 0xAA405060, 0, 0, 0x00405060, 0xAA405060},
    // Alpha 64 with mixed channels: R 200*64>>8 + 32*191>>8 = 50 + 23 (plain),
    // 50 + 32*192>>8 = 50 + 24 (MMX); G 25 + 47 / 25 + 48; B 12 + 95 / 12 + 96.
    {"alpha 64", K::Alpha, 0x40C86432, 0x00204080, 0, 0, 0x0049486B, 0x004A496C},
    // Weights 127/128 over two white pixels: 126 + 127 = 253.
    {"weighted white", K::Weighted, 0xFFFFFFFF, 0xFFFFFFFF, 0x7F7F7F, 0x808080, 0x00FDFDFD, 0x00FDFDFD},
    // 200*255>>8 + 100*255>>8 = 199 + 99, limited to 255.
    {"weighted saturates", K::Weighted, 0x00640000, 0x00C80000, 0xFFFFFF, 0xFFFFFF, 0x00FF0000, 0x00FF0000},
    // Per-channel weights: R d*0 + 34*255>>8 = 33; G 119*128>>8 + 51*128>>8 = 59 + 25;
    // B 136*255>>8 + 0 = 135.
    {"weighted per channel", K::Weighted, 0x11223344, 0x55667788, 0x000080FF, 0x00FF8000, 0x00215487, 0x00215487},
    // Level 128 (dst 127, src 128), a = 255 counts as 256: Ws 128, Wd 127.
    {"alpha fade a255", K::AlphaWeighted, 0xFFFFFFFF, 0x00000000, 0x7F7F7F, 0x808080, 0x007F7F7F, 0x007F7F7F},
    // a = 0: plain Ws 0, Wd 255 -> 200*255>>8 = 199; MMX one to one leaves d.
    {"alpha fade a0", K::AlphaWeighted, 0x00FFFFFF, 0x33C8C8C8, 0x7F7F7F, 0x808080, 0x00C7C7C7, 0x33C8C8C8},
    // Stretched, MMX applies the formula to a = 0 as well.
    {"alpha fade a0 stretched", K::AlphaWeightedStretched, 0x00FFFFFF, 0x33C8C8C8, 0x7F7F7F, 0x808080, 0x00C7C7C7,
     0x00C7C7C7},
    // a = 100: Ws 100*128>>8 = 50, Wd 255 - 50 = 205; 200*50>>8 + 50*205>>8 = 39 + 40.
    {"alpha fade a100", K::AlphaWeighted, 0x64C8C8C8, 0x00323232, 0x7F7F7F, 0x808080, 0x004F4F4F, 0x004F4F4F},
    {"opaque", K::Opaque, 0x12345678, 0x9ABCDEF0, 0, 0, 0x12345678, 0x12345678},
};

uint32_t RunCase(const Case& c) {
    auto src = MakeImage(1, 1, c.s);
    auto dst = MakeImage(2, 1, c.d);
    const ImageSize two{2, 1};
    switch (c.kernel) {
        case K::Alpha: dst->BlitAlpha(src.get(), 0, 0, nullptr, nullptr, nullptr); break;
        case K::Weighted: dst->BlitWeighted(src.get(), 0, 0, c.dstWeights, c.srcWeights, nullptr, nullptr, nullptr); break;
        case K::AlphaWeighted:
            dst->BlitAlphaWeighted(src.get(), 0, 0, c.dstWeights, c.srcWeights, nullptr, nullptr, nullptr);
            break;
        case K::AlphaWeightedStretched:
            dst->BlitAlphaWeighted(src.get(), 0, 0, c.dstWeights, c.srcWeights, nullptr, &two, nullptr);
            EXPECT_EQ(dst->GetPixel(1, 0), dst->GetPixel(0, 0));
            break;
        case K::Opaque: dst->BlitOpaque(src.get(), 0, 0, nullptr, nullptr, nullptr); break;
    }
    if (c.kernel != K::AlphaWeightedStretched) {
        EXPECT_EQ(dst->GetPixel(1, 0), c.d) << "neighbour touched";
    }
    return dst->GetPixel(0, 0);
}

}  // namespace

TEST(KernelFormulas, EachKernelInBothColumnsAndEveryPath) {
    for (BlitSimdPath path : {BlitSimdPath::Scalar, BlitSimdPath::Sse2, BlitSimdPath::Avx2}) {
        SimdScope simd(path);
        for (KernelColumn column : {KernelColumn::Plain, KernelColumn::Mmx}) {
            ColumnScope scope(column);
            for (const Case& c : kCases) {
                uint32_t want = column == KernelColumn::Plain ? c.plain : c.mmx;
                EXPECT_EQ(RunCase(c), want) << c.what << (column == KernelColumn::Plain ? " plain" : " mmx") << " path "
                                        << int(path);
            }
        }
    }
}
