// The three box blurs over the whole screen (800 x 600) at levels from 1 to
// 255. A blur keeps a running sum of its samples along each line, so its
// time per frame does not grow with the level; the ratio lines compare each
// level to the opaque copy of the same block (BM_CopyFullScreen), the floor
// of what a pass over these pixels costs, so the figures of one blur stay
// close to each other from level 1 to level 255. BM_BlurVsCopy runs each
// blur and the copy in turns, the figure that holds from run to run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/BenchRatio.h"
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

// Each blur and the copy in turns, one of each an iteration, so that both
// see the machine as it is at that moment (pin to one core, as in taskset
// -c 5): ratio_to_copy, the blur's CPU time over the copy's. Arguments: the
// blur (0 along the rows, 1 down the columns, 2 the symmetric one) and the
// level.
void BM_BlurVsCopy(benchmark::State& state) {
    Pictures& p = Shared();
    const BlurRoutine routines[] = {&BlendOps::BlurHorizontal, &BlendOps::BlurVertical,
                                    &BlendOps::BlurVerticalSymmetric};
    const BlurRoutine routine = routines[state.range(0)];
    const int level = int(state.range(1));
    double timed[2] = {0, 0};
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        (p.ops.*routine)(p.dst.get(), 0, 0, p.src.get(), 0, 0, kW, kH, level);
        benchmark::ClobberMemory();
        const double t1 = benchratio::ThreadSeconds();
        p.ops.Copy(p.dst.get(), 0, 0, p.src.get(), 0, 0, kW, kH);
        benchmark::ClobberMemory();
        timed[0] += t1 - t0;
        timed[1] += benchratio::ThreadSeconds() - t1;
    }
    state.counters["ratio_to_copy"] = timed[1] > 0 ? timed[0] / timed[1] : 0;
}
BENCHMARK(BM_BlurVsCopy)
    ->ArgsProduct({{0, 1, 2}, {1, 16, 255}})
    ->Unit(benchmark::kMicrosecond);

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
