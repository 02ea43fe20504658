// The SSE2 and AVX2 rows of the MMX column against its scalar reference:
// every source channel, destination channel and alpha (or level), and random
// row widths and offsets for the head and tail pixels.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "graphics/BlitKernels.h"

namespace {

std::vector<BlitSimdPath> SimdPaths() {
    std::vector<BlitSimdPath> paths;
    BlitSimdPath best = BestBlitSimdPath();
    if (best >= BlitSimdPath::Sse2) paths.push_back(BlitSimdPath::Sse2);
    if (best >= BlitSimdPath::Avx2) paths.push_back(BlitSimdPath::Avx2);
    return paths;
}

// Each channel sees every value 0..255 across a row of 65536 (s, d) pairs;
// the three channels are scrambled differently so that no two carry the
// same pair.
uint32_t Spread(uint32_t v) {
    return (v & 0xFF) | (((255 - v) & 0xFF) << 8) | (((v * 7 + 85) & 0xFF) << 16);
}

struct RowSet {
    std::vector<uint32_t> s, d;
};

RowSet AllPairs(uint32_t alphaOfSource, uint32_t alphaOfDest) {
    RowSet r;
    r.s.resize(65536);
    r.d.resize(65536);
    for (uint32_t i = 0; i < 65536; ++i) {
        r.s[i] = Spread(i >> 8) | alphaOfSource << 24;
        r.d[i] = Spread(i & 0xFF) | alphaOfDest << 24;
    }
    return r;
}

// Runs the reference and each SIMD row over the same input; returns the
// index of the first difference or -1.
long FirstDifference(BlitKernel kernel, const RowSet& in, const RowParams& p) {
    std::vector<uint32_t> ref = in.d;
    SelectRowKernel(KernelColumn::Mmx, kernel, BlitSimdPath::Scalar)(ref.data(), in.s.data(), int(in.s.size()), p);
    for (BlitSimdPath path : SimdPaths()) {
        std::vector<uint32_t> fast = in.d;
        SelectRowKernel(KernelColumn::Mmx, kernel, path)(fast.data(), in.s.data(), int(in.s.size()), p);
        for (size_t i = 0; i < ref.size(); ++i)
            if (ref[i] != fast[i]) {
                ADD_FAILURE() << "path " << int(path) << " pixel " << i << std::hex << " s " << in.s[i] << " d "
                              << in.d[i] << " want " << ref[i] << " got " << fast[i];
                return long(i);
            }
    }
    return -1;
}

}  // namespace

TEST(SimdKernels, AlphaEverySourceDestinationAndAlpha) {
    for (uint32_t a = 0; a < 256; ++a) {
        RowSet in = AllPairs(a, 0x5A);
        ASSERT_EQ(FirstDifference(BlitKernel::Alpha, in, RowParams{}), -1) << "alpha " << a;
    }
}

void CheckAlphaWeightedEveryAlpha(uint32_t dstWeights, uint32_t srcWeights, bool oneToOne) {
    RowParams p;
    p.dstWeights = dstWeights;
    p.srcWeights = srcWeights;
    p.oneToOne = oneToOne;
    AlphaWeightTables tables;
    BuildAlphaWeightTables(dstWeights, srcWeights, tables);
    p.tables = &tables;
    for (uint32_t a = 0; a < 256; ++a) {
        RowSet in = AllPairs(a, 0xC3);
        ASSERT_EQ(FirstDifference(BlitKernel::AlphaWeighted, in, p), -1)
            << "weights " << std::hex << dstWeights << "/" << srcWeights << " alpha " << std::dec << a
            << " oneToOne " << oneToOne;
    }
}

// The fade level 128, one to one (alpha 0 skipped) and stretched.
TEST(SimdKernels, AlphaWeightedOneToOneEverySourceDestinationAndAlpha) {
    CheckAlphaWeightedEveryAlpha(0xFFFFFF - 0x808080, 0x808080, true);
}
TEST(SimdKernels, AlphaWeightedStretchedEverySourceDestinationAndAlpha) {
    CheckAlphaWeightedEveryAlpha(0xFFFFFF - 0x808080, 0x808080, false);
}

// Factors that differ in every channel, and every level with a sample of
// alphas.
TEST(SimdKernels, AlphaWeightedPerChannelFactorsAndEveryLevel) {
    CheckAlphaWeightedEveryAlpha(0x00FF8000, 0x0033CCFF, true);
    for (uint32_t level = 1; level < 255; ++level) {
        RowParams p;
        p.dstWeights = 0xFFFFFF - level * 0x010101u;
        p.srcWeights = level * 0x010101u;
        p.oneToOne = (level & 1) != 0;
        for (uint32_t a : {0u, level, 255u}) {
            RowSet in = AllPairs(a, 0x11);
            in.s.resize(4096);
            in.d.resize(4096);
            ASSERT_EQ(FirstDifference(BlitKernel::AlphaWeighted, in, p), -1) << "level " << level << " alpha " << a;
        }
    }
}

TEST(SimdKernels, WeightedEverySourceDestinationAndLevel) {
    for (uint32_t level = 0; level < 256; ++level) {
        RowParams p;
        p.dstWeights = (255 - level) * 0x010101u;
        p.srcWeights = level * 0x010101u;
        RowSet in = AllPairs(level ^ 0x3C, 0x99);
        ASSERT_EQ(FirstDifference(BlitKernel::Weighted, in, p), -1) << "level " << level;
    }
    // Independent weights per channel, summing above 255 as well.
    std::mt19937 rng(7);
    for (int k = 0; k < 64; ++k) {
        RowParams p;
        p.dstWeights = rng() | 0xFF000000u;  // the top byte is not a weight
        p.srcWeights = rng();
        RowSet in = AllPairs(rng() & 0xFF, rng() & 0xFF);
        ASSERT_EQ(FirstDifference(BlitKernel::Weighted, in, p), -1) << "set " << k;
    }
}

TEST(SimdKernels, KeyedSkipsExactlyTheKey) {
    std::mt19937 rng(11);
    {
        for (uint32_t key : {0x0000FF00u, 0x00FF00FFu, 0u}) {
            RowSet in;
            for (int i = 0; i < 4096; ++i) {
                uint32_t r = rng();
                // Half the pixels are the key or differ from it in one bit.
                uint32_t s = (r & 1) ? key : r;
                if ((r & 6) == 2) s = key ^ (1u << ((r >> 3) & 31));
                in.s.push_back(s);
                in.d.push_back(rng());
            }
            RowParams p;
            p.key = key;
            ASSERT_EQ(FirstDifference(BlitKernel::Keyed, in, p), -1) << "key " << key;
        }
    }
}

TEST(SimdKernels, RandomWidthsAndOffsetsTouchOnlyTheRow) {
    std::mt19937 rng(5);
    const BlitKernel kernels[] = {BlitKernel::Keyed, BlitKernel::Alpha, BlitKernel::Weighted,
                                  BlitKernel::AlphaWeighted};
    for (BlitSimdPath path : SimdPaths()) {
        for (int trial = 0; trial < 3000; ++trial) {
            const int width = int(rng() % 41);
            const int dOff = int(rng() % 9), sOff = int(rng() % 9);
            std::vector<uint32_t> s(64), d(64);
            for (auto& v : s) v = rng();
            for (auto& v : d) v = rng();
            for (int i = 0; i < 64; i += 5) s[size_t(i)] = 0x0000FF00u;  // some keys
            RowParams p;
            p.dstWeights = rng() & 0xFFFFFF;
            p.srcWeights = rng() & 0xFFFFFF;
            p.oneToOne = (rng() & 1) != 0;
            const BlitKernel kernel = kernels[trial % 4];
            std::vector<uint32_t> ref = d, fast = d;
            SelectRowKernel(KernelColumn::Mmx, kernel, BlitSimdPath::Scalar)(ref.data() + dOff, s.data() + sOff,
                                                                              width, p);
            SelectRowKernel(KernelColumn::Mmx, kernel, path)(fast.data() + dOff, s.data() + sOff, width, p);
            ASSERT_EQ(ref, fast) << "path " << int(path) << " kernel " << int(kernel) << " width " << width
                                 << " offsets " << dOff << "," << sOff;
            for (int i = 0; i < 64; ++i)
                if (i < dOff || i >= dOff + width) {
                    ASSERT_EQ(fast[size_t(i)], d[size_t(i)]) << "outside the row";
                }
        }
    }
}

TEST(SimdKernels, WhollyOpaqueAndTransparentGroups) {
    // Rows made of runs of alpha 255 and alpha 0 longer than a vector, with
    // mixed pixels between, as sprites have: the group shortcuts must give
    // the formula's bytes.
    std::vector<uint32_t> s(203), d(203);
    for (size_t i = 0; i < s.size(); ++i) {
        const uint32_t a = (i / 16) % 3 == 0 ? 255 : (i / 16) % 3 == 1 ? 0 : uint32_t(i * 37) & 0xFF;
        s[i] = a << 24 | uint32_t(i * 2654435761u) >> 8;
        d[i] = uint32_t(i * 40503u) | 0x5A000000u;
    }
    RowSet in{s, d};
    ASSERT_EQ(FirstDifference(BlitKernel::Alpha, in, RowParams{}), -1);
    RowParams p;
    p.dstWeights = 0x7F7F7F;
    p.srcWeights = 0x808080;
    AlphaWeightTables tables;
    BuildAlphaWeightTables(p.dstWeights, p.srcWeights, tables);
    p.tables = &tables;
    for (bool oneToOne : {true, false}) {
        p.oneToOne = oneToOne;
        ASSERT_EQ(FirstDifference(BlitKernel::AlphaWeighted, in, p), -1) << oneToOne;
    }
}
