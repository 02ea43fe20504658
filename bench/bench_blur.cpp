// The three box blurs over the whole screen (800 x 600) at levels from 1 to
// 255. A blur keeps a running sum of its samples along each line, so its
// time per frame does not grow with the level; the ratio lines compare each
// level to the opaque copy of the same block (BM_CopyFullScreen), the floor
// of what a pass over these pixels costs, so the figures of one blur stay
// close to each other from level 1 to level 255.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/RatioReport.h"
#include "graphics/BlendOps.h"
#include "graphics/Image.h"

namespace {

constexpr int kW = 800, kH = 600;

std::unique_ptr<Image> MakePicture(uint32_t seed) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, kW, kH, 24);
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image->PixelAddress(0, y));
        for (int x = 0; x < kW; ++x) row[x] = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed;
    }
    return image;
}

struct Pictures {
    std::unique_ptr<Image> src = MakePicture(0x5A5A5A5Au);
    std::unique_ptr<Image> dst = MakePicture(0x12345678u);
    BlendOps ops;
};

Pictures& Shared() {
    static Pictures pictures;
    return pictures;
}

using BlurRoutine = bool (BlendOps::*)(Image*, int, int, Image*, int, int, int, int, int);

void RunBlur(benchmark::State& state, BlurRoutine routine) {
    Pictures& p = Shared();
    const int level = int(state.range(0));
    for (auto _ : state) {
        (p.ops.*routine)(p.dst.get(), 0, 0, p.src.get(), 0, 0, kW, kH, level);
        benchmark::ClobberMemory();
    }
}

void BM_BlurHorizontal(benchmark::State& state) { RunBlur(state, &BlendOps::BlurHorizontal); }
void BM_BlurVertical(benchmark::State& state) { RunBlur(state, &BlendOps::BlurVertical); }
void BM_BlurVerticalSymmetric(benchmark::State& state) { RunBlur(state, &BlendOps::BlurVerticalSymmetric); }

void BM_CopyFullScreen(benchmark::State& state) {
    Pictures& p = Shared();
    for (auto _ : state) {
        p.ops.Copy(p.dst.get(), 0, 0, p.src.get(), 0, 0, kW, kH);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_BlurHorizontal)->Arg(1)->Arg(16)->Arg(255)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlurVertical)->Arg(1)->Arg(16)->Arg(255)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlurVerticalSymmetric)->Arg(1)->Arg(16)->Arg(255)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyFullScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

SORVANE_BENCHMARK_MAIN_WITH_RATIOS({"BM_BlurHorizontal/1", "BM_CopyFullScreen"},
                                   {"BM_BlurHorizontal/16", "BM_CopyFullScreen"},
                                   {"BM_BlurHorizontal/255", "BM_CopyFullScreen"},
                                   {"BM_BlurVertical/1", "BM_CopyFullScreen"},
                                   {"BM_BlurVertical/16", "BM_CopyFullScreen"},
                                   {"BM_BlurVertical/255", "BM_CopyFullScreen"},
                                   {"BM_BlurVerticalSymmetric/1", "BM_CopyFullScreen"},
                                   {"BM_BlurVerticalSymmetric/16", "BM_CopyFullScreen"},
                                   {"BM_BlurVerticalSymmetric/255", "BM_CopyFullScreen"})
