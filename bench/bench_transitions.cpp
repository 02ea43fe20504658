// One frame of each transition at progress 128 over the 800 x 600 frame, by
// index, and the cost of building the shared lookup table.

#include "graphics/Image.h"
#include "graphics/RuleWipe.h"
#include "graphics/Transition.h"
#include "graphics/TransitionTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

std::unique_ptr<Image> MakePicture(uint32_t seed) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, 800, 600, 24);
    for (int y = 0; y < 600; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(image->PixelAddress(0, y));
        for (int x = 0; x < 800; ++x) row[x] = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed;
    }
    return image;
}

void BM_TransitionFrame(benchmark::State& state) {
    const int index = int(state.range(0));
    auto dst = MakePicture(1), next = MakePicture(2), current = MakePicture(3);
    auto rule = std::make_unique<Image>();
    rule->Create(nullptr, 800, 600, 24);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) rule->SetPixel(x, y, uint32_t(x * 255 / 799));
    gRuleImage = rule.get();
    EnsureTransitionTable();
    for (auto _ : state) {
        RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
        benchmark::ClobberMemory();
    }
    gRuleImage = nullptr;
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_TransitionFrame)->DenseRange(0, kTransitionCount - 1)->Unit(benchmark::kMicrosecond);

void BM_BuildTransitionTable(benchmark::State& state) {
    auto table = std::make_unique<TransitionTable>();
    for (auto _ : state) {
        BuildTransitionTable(*table);
        benchmark::DoNotOptimize(table->distance[449][599]);
    }
}
BENCHMARK(BM_BuildTransitionTable)->Unit(benchmark::kMillisecond);

}  // namespace
