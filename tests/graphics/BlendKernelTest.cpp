// The SSE2 and AVX2 rows of the blend operations against their scalar
// references: every source channel, destination channel and alpha (and a
// spread of levels), then random row widths and offsets for the head and
// tail pixels, and the operations themselves on each path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "graphics/BlendKernels.h"
#include "graphics/BlendOps.h"
#include "graphics/BlurKernels.h"
#include "graphics/Image.h"
#include "graphics/RowWorkers.h"

namespace {

std::vector<BlitSimdPath> SimdPaths() {
    std::vector<BlitSimdPath> paths;
    const BlitSimdPath best = BestBlitSimdPath();
    if (best >= BlitSimdPath::Sse2) paths.push_back(BlitSimdPath::Sse2);
    if (best >= BlitSimdPath::Avx2) paths.push_back(BlitSimdPath::Avx2);
    return paths;
}

// A 32-bit picture of random pixels, each passed through shape(x, y, pixel).
template <typename Shape>
std::unique_ptr<Image> RandomPicture(uint32_t seed, int w, int h, Shape shape) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 32);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = shape(x, y, uint32_t(rng()));
            std::memcpy(image->PixelAddress(x, y), &v, 4);
        }
    return image;
}

// Each channel sees every value across a row of 65536 (s, d) pairs, the
// three channels scrambled differently (and 0 among them, which AlphaOver
// treats apart).
uint32_t Spread(uint32_t v) { return (v & 0xFF) | (((255 - v) & 0xFF) << 8) | (((v * 7 + 85) & 0xFF) << 16); }

struct Rows {
    std::vector<uint32_t> s, d;
};

Rows AllPairs(uint32_t sourceAlpha, uint32_t destAlpha) {
    Rows r;
    r.s.resize(65536);
    r.d.resize(65536);
    for (uint32_t i = 0; i < 65536; ++i) {
        r.s[i] = Spread(i >> 8) | sourceAlpha << 24;
        r.d[i] = Spread(i & 0xFF) | destAlpha << 24;
    }
    return r;
}

// The first pixel where a SIMD path differs from the reference, or -1.
long FirstDifference(BlendRow kind, const Rows& in, uint32_t level, size_t offset = 0, size_t count = 65536) {
    std::vector<uint32_t> ref = in.d;
    auto bytes = [](std::vector<uint32_t>& v, size_t at) { return reinterpret_cast<uint8_t*>(v.data() + at); };
    const uint8_t* src = reinterpret_cast<const uint8_t*>(in.s.data() + offset);
    SelectBlendRow(kind, BlitSimdPath::Scalar)(bytes(ref, offset), src, int(count), level);
    for (BlitSimdPath path : SimdPaths()) {
        std::vector<uint32_t> fast = in.d;
        SelectBlendRow(kind, path)(bytes(fast, offset), src, int(count), level);
        for (size_t i = 0; i < ref.size(); ++i) {
            if (ref[i] != fast[i]) {
                ADD_FAILURE() << "path " << int(path) << " pixel " << i << std::hex << " s " << in.s[i] << " d "
                              << in.d[i] << " want " << ref[i] << " got " << fast[i];
                return long(i);
            }
        }
    }
    return -1;
}

}  // namespace

TEST(BlendKernels, ReferencesFollowTheFormulas) {
    // One pixel each, worked out by hand: s = (40, 200, 255), a = 128.
    auto run = [](BlendRow kind, uint32_t d, uint32_t s, uint32_t level) {
        SelectBlendRow(kind, BlitSimdPath::Scalar)(reinterpret_cast<uint8_t*>(&d), reinterpret_cast<const uint8_t*>(&s),
                                                   1, level);
        return d;
    };
    const uint32_t s = 0x80FFC828u;
    // (d (256 - a) + s a) >> 8: (100 128 + 40 128) >> 8 = 70, (50 + 200) / 2 = 125, (10 + 255) / 2 = 132.
    EXPECT_EQ(run(BlendRow::AlphaOver, 0x000A3264u, s, 0), 0xFF847D46u);
    // A zero colour byte in dst: the source whole.
    EXPECT_EQ(run(BlendRow::AlphaOver, 0x000A0064u, s, 0), s);
    // t = (s a) >> 8 = 20, 100, 127; (t L) >> 8 at L = 512: 40, 200, 254; added and limited.
    EXPECT_EQ(run(BlendRow::AddAlpha, 0x7F0A3264u, s, 512), 0x00FFFA8Cu);
    // 255 - (((255 - d)(255 - s)) >> 8): d 100 s 40 -> 255 - (155 215 >> 8) = 125.
    EXPECT_EQ(run(BlendRow::ScreenMasked, 0x11000064u, s, 0) & 0xFFu, 125u);
    EXPECT_EQ(run(BlendRow::ScreenMasked, 0x11000064u, s, 0) >> 24, 0u);
    // Alpha 0 leaves dst alone.
    EXPECT_EQ(run(BlendRow::AddAlpha, 0x12345678u, 0x00FFFFFFu, 255), 0x12345678u);
    // ((((s d) >> 8) L) >> 8) + ((d (255 - L)) >> 8), alpha kept: d 100 s 40 L 128 -> 7 + 49 = 56.
    EXPECT_EQ(run(BlendRow::Multiply, 0x77000064u, s, 128) & 0xFF0000FFu, 0x77000038u);
}

TEST(BlendKernels, AlphaOverEverySourceDestinationAndAlpha) {
    for (uint32_t a = 0; a < 256; ++a) {
        ASSERT_EQ(FirstDifference(BlendRow::AlphaOver, AllPairs(a, 0x5A), 0), -1) << "alpha " << a;
    }
}

TEST(BlendKernels, AlphaOverIgnoresTheDestinationAlpha) {
    // Whether dst takes the source whole depends on its three colour bytes
    // only: over a destination alpha of 0 (which looks like a zero colour
    // byte to a test of all four bytes), 255 and values between, rows of
    // opaque sources (the groups of eight with a path of their own), clear
    // ones and partly covering ones must equal the reference.
    for (uint32_t destAlpha : {0x00u, 0x01u, 0x80u, 0xFEu, 0xFFu}) {
        for (uint32_t a : {255u, 254u, 128u, 1u, 0u}) {
            ASSERT_EQ(FirstDifference(BlendRow::AlphaOver, AllPairs(a, destAlpha), 0), -1)
                << "alpha " << a << " destination alpha " << destAlpha;
        }
    }
}

TEST(BlendKernels, AddAlphaEverySourceDestinationAlphaAndLevel) {
    // 255 and 256 have paths of their own, 1-254 another, larger levels a third.
    for (uint32_t level : {1u, 2u, 64u, 127u, 128u, 254u, 255u, 256u, 257u, 300u, 1000u, 4096u, 65535u}) {
        const bool every = level == 128u || level == 254u || level == 255u || level == 256u || level == 257u;
        for (uint32_t a = 0; a < 256; a += every ? 1 : 5) {
            ASSERT_EQ(FirstDifference(BlendRow::AddAlpha, AllPairs(a, 0xA5), level), -1)
                << "alpha " << a << " level " << level;
        }
    }
}

TEST(BlendKernels, ScreenMaskedEverySourceDestinationAndAlpha) {
    for (uint32_t a = 0; a < 256; ++a) {
        ASSERT_EQ(FirstDifference(BlendRow::ScreenMasked, AllPairs(a, 0x3C), 0), -1) << "alpha " << a;
    }
}

TEST(BlendKernels, MultiplyEverySourceDestinationAndLevel) {
    for (uint32_t level = 1; level < 256; ++level) {
        ASSERT_EQ(FirstDifference(BlendRow::Multiply, AllPairs(level, 0xC3), level), -1) << "level " << level;
    }
}

TEST(BlendKernels, RandomWidthsAndOffsets) {
    std::mt19937 rng(7);
    Rows in;
    in.s.resize(4096);
    in.d.resize(4096);
    for (size_t i = 0; i < in.s.size(); ++i) {
        in.s[i] = rng();
        // Runs of wholly transparent and wholly opaque sources.
        if ((i / 16) % 3 == 1) in.s[i] &= 0x00FFFFFFu;
        if ((i / 16) % 3 == 2) in.s[i] |= 0xFF000000u;
        in.d[i] = rng();
    }
    for (int trial = 0; trial < 300; ++trial) {
        const size_t offset = rng() % 64, count = rng() % 200;
        for (BlendRow kind : {BlendRow::AlphaOver, BlendRow::AddAlpha, BlendRow::ScreenMasked, BlendRow::Multiply}) {
            const uint32_t level = kind == BlendRow::Multiply ? 1 + rng() % 255 : rng() % 70000 & 0xFFFF;
            ASSERT_EQ(FirstDifference(kind, in, level, offset, count), -1)
                << "kind " << int(kind) << " offset " << offset << " count " << count;
        }
    }
}

TEST(BlendKernels, AddAlphaSkipsOnlyWhollyClearGroups) {
    // AddAlpha skips sixteen (then eight) clear sources at once: rows of
    // every width up to 40 that are clear but for one lit pixel, at each
    // place in the row (first, last, either half of a group of sixteen, the
    // groups of eight and the tail after them), must still blend that pixel.
    // The clear pixels carry colour, so a group blended by mistake shows.
    for (uint32_t level : {128u, 255u, 256u, 300u}) {
        for (size_t width = 1; width <= 40; ++width) {
            for (size_t lit = 0; lit < width; ++lit) {
                Rows in;
                in.s.assign(48, 0x00C08040u);
                in.d.assign(48, 0x5A203040u);
                in.s[lit] = 0xC000FFFFu - uint32_t(lit);
                ASSERT_EQ(FirstDifference(BlendRow::AddAlpha, in, level, 0, width), -1)
                    << "level " << level << " width " << width << " lit " << lit;
            }
        }
    }
}

TEST(BlendKernels, GatherRowTakesTheNamedColumns) {
    // Each source pixel codes its column; every output must be the pixel of
    // its column. Groups of eight whose columns lie within eight pixels of
    // the first are moved together, others (wider steps, falling columns,
    // a load that would pass the row's end) one at a time.
    struct Case {
        const char* name;
        int64_t width;
        std::vector<uint32_t> columns;
    };
    auto stepped = [](size_t count, uint32_t start, uint32_t num, uint32_t den) {
        std::vector<uint32_t> c(count);
        for (size_t i = 0; i < count; ++i) c[i] = start + uint32_t(i * num / den);
        return c;
    };
    std::vector<Case> cases = {
        {"twice as wide", 400, stepped(800, 0, 1, 2)},
        {"as wide, to the last column", 400, stepped(400, 0, 1, 1)},
        {"a little narrower", 400, stepped(300, 0, 4, 3)},
        {"half as wide", 400, stepped(200, 0, 2, 1)},
        {"five times, ending one short of the end", 37, stepped(181, 0, 1, 5)},
        {"last eight columns of a row of nine", 9, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"one column repeated", 3, std::vector<uint32_t>(21, 2)},
        {"falling", 64, stepped(64, 0, 1, 1)},
        {"within eight, out of order", 64, {9, 3, 5, 4, 10, 3, 8, 7, 9, 9, 1}},
    };
    std::reverse(cases[7].columns.begin(), cases[7].columns.end());
    for (const Case& c : cases) {
        std::vector<uint32_t> row(size_t(c.width));
        for (size_t x = 0; x < row.size(); ++x) row[x] = 0xA5000000u | uint32_t(x) * 0x010203u;
        std::vector<uint32_t> want(c.columns.size());
        for (size_t i = 0; i < want.size(); ++i) want[i] = 0xA5000000u | c.columns[i] * 0x010203u;
        for (BlitSimdPath path : {BlitSimdPath::Scalar, BlitSimdPath::Sse2, BlitSimdPath::Avx2}) {
            if (path > BestBlitSimdPath()) continue;
            // The row in a buffer that ends with it, so a load past its end
            // shows under the address sanitizer.
            std::unique_ptr<uint32_t[]> exact(new uint32_t[row.size()]);
            std::copy(row.begin(), row.end(), exact.get());
            std::vector<uint32_t> got(c.columns.size(), 0);
            SelectGatherRow(path)(got.data(), exact.get(), c.width, c.columns.data(), got.size());
            EXPECT_EQ(got, want) << c.name << " path " << int(path);
        }
    }
}

TEST(BlendKernels, OperationsGiveTheSameBytesOnEveryPath) {
    // Whole operations, clipping and stretching included, on each path.
    auto picture = [](uint32_t seed, int w, int h) {
        return RandomPicture(seed, w, h, [](int x, int, uint32_t v) { return (x / 8) % 3 == 0 ? v & 0x00FFFFFFu : v; });
    };
    auto run = [&](BlitSimdPath path) {
        SetBlitSimdPath(path);
        auto dst = picture(1, 300, 200), src = picture(2, 120, 90);
        BlendOps ops;
        ops.AlphaOver(dst.get(), -7, 5, src.get(), 3, 2, 117, 80, 255);
        ops.AddAlpha(dst.get(), 250, 150, src.get(), 0, 0, 120, 90, 300);
        ops.AddAlphaStretched(dst.get(), 11, 13, 251, 97, src.get(), 5, 4, 100, 70, 128);
        ops.ScreenMasked(dst.get(), 40, 30, src.get(), 0, 0, 120, 90, 200);
        ops.Multiply(dst.get(), 100, -10, src.get(), 1, 1, 110, 85, 77);
        // A picture onto itself, shifted right and down.
        ops.AddAlpha(src.get(), 3, 2, src.get(), 0, 0, 100, 80, 255);
        ops.AlphaOver(dst.get(), 5, 1, dst.get(), 0, 0, 200, 150, 255);
        std::vector<uint32_t> out(size_t(300) * 200 + size_t(120) * 90);
        std::memcpy(out.data(), dst->PixelAddress(0, 0), size_t(300) * 200 * 4);
        std::memcpy(out.data() + size_t(300) * 200, src->PixelAddress(0, 0), size_t(120) * 90 * 4);
        return out;
    };
    const BlitSimdPath saved = CurrentBlitSimdPath();
    const std::vector<uint32_t> ref = run(BlitSimdPath::Scalar);
    for (BlitSimdPath path : SimdPaths()) EXPECT_TRUE(run(path) == ref) << "path " << int(path);
    // The rows cut into bands of uneven sizes give the same bytes as well.
    rowworkers::ForceBandsForTesting(7);
    for (BlitSimdPath path : SimdPaths()) EXPECT_TRUE(run(path) == ref) << "path " << int(path) << " in bands";
    rowworkers::ForceBandsForTesting(0);
    SetBlitSimdPath(saved);
}

TEST(BlendKernels, AddAlphaStretchedReadsTheSourcePixelsTheStretchSteppingNames) {
    // The source pixel of each destination pixel is found with AddStretched
    // (the pixel-by-pixel stretched loop) on a source whose colour codes its
    // column and row; AddAlphaStretched must then give the formula of that
    // pixel: t = (s a) >> 8, t = (t L) >> 8, d = min(255, d + t), alpha 0,
    // source alpha 0 skipped.
    std::mt19937 rng(21);
    auto src = std::make_unique<Image>();
    src->Create(nullptr, 400, 300, 32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            uint32_t v = rng();
            if ((x / 16 + y / 8) % 4 == 0) v &= 0x00FFFFFFu;  // clear runs
            if ((x / 16 + y / 8) % 4 == 1) v |= 0xFF000000u;  // opaque runs
            if (y % 29 == 3) v &= 0x00FFFFFFu;               // wholly clear rows
            std::memcpy(src->PixelAddress(x, y), &v, 4);
        }
    auto coded = std::make_unique<Image>();
    coded->Create(nullptr, 400, 300, 32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const uint32_t v = uint32_t(x + 1) | uint32_t(y + 1) << 12;
            std::memcpy(coded->PixelAddress(x, y), &v, 4);
        }
    struct Case {
        int dx, dy, dstW, dstH, sx, sy, srcW, srcH, level;
    } cases[] = {
        {0, 0, 800, 600, 0, 0, 400, 300, 255},    // twice the size over the screen
        {-13, -7, 251, 97, 5, 4, 100, 70, 128},   // the destination starting off the screen
        {11, 13, 97, 251, -6, -3, 100, 70, 300},  // the source block starting outside the source
        {3, 2, 160, 120, 330, 250, 100, 80, 256}, // and reaching past its right and bottom
        {5, 9, 37, 23, 0, 0, 400, 300, 200},      // squeezed
        {7, 5, 333, 250, 10, 20, 120, 100, 300},  // enlarged by uneven steps, a level above 256
        {0, 0, 400, 300, 50, 40, 100, 100, 77},   // four and three times
        {0, 0, 7, 5, 20, 30, 3, 2, 255},          // fewer columns than a group of eight
        {1, 3, 29, 31, 389, 290, 11, 10, 256},    // to the source's last column and row
        {4, 6, 250, 77, 17, 9, 101, 33, 1},       // steps that are not whole, the smallest level
        {9, 2, 90, 60, 0, 0, 100, 70, 65535},     // slightly narrowed, the largest level
        {0, 0, 801, 601, 0, 0, 267, 200, 254},    // past the screen's right and bottom
    };
    const BlitSimdPath saved = CurrentBlitSimdPath();
    for (const Case& c : cases) {
        auto base = std::make_unique<Image>();
        base->Create(nullptr, 800, 600, 32);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                const uint32_t v = rng() | 0x01000000u;
                std::memcpy(base->PixelAddress(x, y), &v, 4);
            }
        auto where = std::make_unique<Image>();
        where->Create(nullptr, 800, 600, 32);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) where->SetPixel(x, y, 0x01000000u);
        BlendOps ops;
        ops.AddStretched(where.get(), c.dx, c.dy, c.dstW, c.dstH, coded.get(), c.sx, c.sy, c.srcW, c.srcH, 1);
        std::vector<uint32_t> expected(size_t(800) * 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) {
                uint32_t d = base->GetPixel(x, y);
                const uint32_t at = where->GetPixel(x, y);
                if ((at >> 24) == 0) {
                    const uint32_t s = src->GetPixel(int(at & 0xFFF) - 1, int((at >> 12) & 0xFFF) - 1);
                    const uint32_t a = s >> 24;
                    if (a != 0) {
                        uint32_t r = 0;
                        for (int k = 0; k < 24; k += 8) {
                            const uint32_t t = ((((s >> k) & 0xFF) * a >> 8) * uint32_t(c.level)) >> 8;
                            r |= std::min<uint32_t>(255, ((d >> k) & 0xFF) + t) << k;
                        }
                        d = r;
                    }
                }
                expected[size_t(y) * 800 + size_t(x)] = d;
            }
        // Each path, serially and in seven bands (they start on rows that
        // read the same source row as the row before them).
        for (int run = 0; run < 6; ++run) {
            const BlitSimdPath path = static_cast<BlitSimdPath>(run % 3);
            const int bands = run < 3 ? 0 : 7;
            if (path > BestBlitSimdPath()) continue;
            SetBlitSimdPath(path);
            rowworkers::ForceBandsForTesting(bands);
            auto dst = std::make_unique<Image>();
            dst->Create(nullptr, 800, 600, 32);
            std::memcpy(dst->PixelAddress(0, 0), base->PixelAddress(0, 0), size_t(800) * 600 * 4);
            ops.AddAlphaStretched(dst.get(), c.dx, c.dy, c.dstW, c.dstH, src.get(), c.sx, c.sy, c.srcW, c.srcH,
                                  c.level);
            rowworkers::ForceBandsForTesting(0);
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 800; ++x)
                    ASSERT_EQ(dst->GetPixel(x, y), expected[size_t(y) * 800 + size_t(x)])
                        << "case " << c.dx << "," << c.dy << " " << c.dstW << "x" << c.dstH << " path " << int(path)
                        << " bands " << bands << " at " << x << "," << y;
        }
    }
    SetBlitSimdPath(saved);
}

TEST(BlurKernels, QuotientIsTheIntegerQuotientForEverySumAndWeight) {
    // Every window sum a blur can reach (at most 255 per sample) over every
    // weight it uses (1-255 plain, 2-510 symmetric).
    for (uint32_t weight = 1; weight <= 510; ++weight)
        for (uint32_t x = 0; x <= 255 * weight; ++x)
            if (BlurQuotient(x, weight) != x / weight) {
                ADD_FAILURE() << "x " << x << " weight " << weight << " gives " << BlurQuotient(x, weight);
                return;
            }
}

TEST(BlurKernels, BlursGiveTheSameBytesOnEveryPath) {
    using Routine = bool (BlendOps::*)(Image*, int, int, Image*, int, int, int, int, int);
    const Routine blurs[] = {&BlendOps::BlurHorizontal, &BlendOps::BlurVertical, &BlendOps::BlurVerticalSymmetric};
    auto picture = [](uint32_t seed, int w, int h) {
        return RandomPicture(seed, w, h, [](int x, int y, uint32_t v) {
            if ((x + y) % 5 == 0) v |= 0x00FFFFFFu;  // runs of the largest sums
            if ((x * 3 + y) % 7 == 0) v &= 0xFF000000u;
            return v;
        });
    };
    // A wide and a tall picture, so that the largest windows (509 samples)
    // still leave pixels whose window lies wholly inside along either axis;
    // widths that leave every tail of the groups of four and eight.
    const struct {
        int w, h;
    } sizes[] = {{533, 13}, {37, 531}};
    const struct {
        int dx, dy, sx, sy, dw, dh;
        bool same;
    } blocks[] = {{0, 0, 0, 0, 0, 0, false},     {3, 2, 5, 1, -11, -4, false},  {-9, -3, 0, 0, 0, 0, false},
                  {0, 0, -6, -5, 0, 0, false},   {2, 1, 0, 0, 15, 15, false},   {1, 2, 2, 1, -3, -3, true}};
    const BlitSimdPath saved = CurrentBlitSimdPath();
    for (const auto& size : sizes)
        for (int k = 0; k < 3; ++k)
            for (size_t bi = 0; bi < std::size(blocks); ++bi) {
                const auto& b = blocks[bi];
                for (int level = 1; level <= 255; level += bi == 0 ? 1 : 17) {
                    auto run = [&](BlitSimdPath path) {
                        SetBlitSimdPath(path);
                        auto src = picture(7, size.w, size.h), dst = picture(8, size.w, size.h);
                        Image* target = b.same ? src.get() : dst.get();
                        BlendOps ops;
                        (ops.*blurs[k])(target, b.dx, b.dy, src.get(), b.sx, b.sy, size.w + b.dw, size.h + b.dh,
                                        level);
                        std::vector<uint32_t> out(size_t(size.w) * size.h * 2);
                        for (int y = 0; y < size.h; ++y)
                            for (int x = 0; x < size.w; ++x) {
                                out[size_t(y) * size.w + x] = dst->GetPixel(x, y);
                                out[size_t(size.w) * size.h + size_t(y) * size.w + x] = src->GetPixel(x, y);
                            }
                        return out;
                    };
                    const std::vector<uint32_t> ref = run(BlitSimdPath::Scalar);
                    for (BlitSimdPath path : SimdPaths())
                        ASSERT_TRUE(run(path) == ref) << "blur " << k << " size " << size.w << "x" << size.h
                                                      << " block " << bi << " level " << level << " path "
                                                      << int(path);
                }
            }
    SetBlitSimdPath(saved);
}
