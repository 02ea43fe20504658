// One frame of each transition at progress 128 over the 800 x 600 frame, by
// index; the common kinds as the game runs them, with the write record read
// between frames; pixel-by-pixel writes, which stamp the record each time;
// and the cost of building the shared lookup table.
//
// The reference is a copy of the whole frame (BM_FrameCopy: a memcpy of the
// 800 x 600 pixels between two pictures), also timed at start: every frame
// benchmark reports x_copy, its wall time per frame over the copy's, and
// cpu_x_copy, the CPU time of all the process's threads per frame over the
// copy's (the frames share their rows out over the row workers, so the
// caller's own CPU time would tell neither). The frame benchmarks time the
// wall clock; BM_TransitionFrameSerial runs the frames in one band on the
// caller, for the ratio to the shared run beside it. `shared`: the share
// of a kind's steps that went to the row workers (a kind may share more
// than one step a frame).

#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "script/SceneEngine.h"
#include "tools/lib/EngineWorld.h"
#include "graphics/RowWorkers.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionTable.h"

#include "bench/RatioReport.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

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

double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void CopyFrame(Image* to, const Image* from) {
    std::memcpy(to->Pixels(), from->Pixels(), size_t(to->Pitch()) * size_t(to->Height()));
}

// The CPU time of one frame copy: the least of 15 runs of 20 copies each.
double FrameCopySeconds() {
    static const double seconds = [] {
        auto a = MakePicture(1), b = MakePicture(2);
        std::vector<double> runs;
        for (int i = 0; i < 15; ++i) {
            const double t0 = ThreadSeconds();
            for (int k = 0; k < 20; ++k) {
                CopyFrame(b.get(), a.get());
                benchmark::ClobberMemory();
            }
            runs.push_back((ThreadSeconds() - t0) / 20);
        }
        return *std::min_element(runs.begin(), runs.end());
    }();
    return seconds;
}

double ProcessSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The wall and process CPU time of a benchmark's loop, from construction to
// ReportCopyRatio.
struct LoopClock {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = ProcessSeconds();
};

// x_copy and cpu_x_copy: the wall and CPU time per iteration over the frame
// copy's.
void ReportCopyRatio(benchmark::State& state, const LoopClock& start) {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start.wall).count();
    const double cpu = ProcessSeconds() - start.cpu;
    const double frames = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["x_copy"] = wall / frames / FrameCopySeconds();
    state.counters["cpu_x_copy"] = cpu / frames / FrameCopySeconds();
}

void BM_FrameCopy(benchmark::State& state) {
    auto a = MakePicture(1), b = MakePicture(2);
    const LoopClock clock;
    for (auto _ : state) {
        CopyFrame(b.get(), a.get());
        benchmark::ClobberMemory();
    }
    ReportCopyRatio(state, clock);
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A rule picture that ramps from 0 at the left edge to 255 at the right, made
// the rule of the rule wipes; the transition table is built too.
std::unique_ptr<Image> UseRampRule() {
    auto rule = std::make_unique<Image>();
    rule->Create(nullptr, 800, 600, 24);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) rule->SetPixel(x, y, uint32_t(x * 255 / 799));
    gRuleImage = rule.get();
    EnsureTransitionTable();
    return rule;
}

void TransitionFrames(benchmark::State& state, int bands) {
    const int index = int(state.range(0));
    auto dst = MakePicture(1), next = MakePicture(2), current = MakePicture(3);
    auto rule = UseRampRule();
    rowworkers::ForceBandsForTesting(bands);
    const uint64_t sharedBefore = rowworkers::SharedStepCount();
    const LoopClock clock;
    for (auto _ : state) {
        RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
        benchmark::ClobberMemory();
    }
    ReportCopyRatio(state, clock);
    if (bands == 0)
        state.counters["shared"] = benchmark::Counter(double(rowworkers::SharedStepCount() - sharedBefore),
                                                      benchmark::Counter::kAvgIterations);
    rowworkers::ForceBandsForTesting(0);
    gRuleImage = nullptr;
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}

void BM_TransitionFrame(benchmark::State& state) { TransitionFrames(state, 0); }
BENCHMARK(BM_TransitionFrame)->DenseRange(0, kTransitionCount - 1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The kinds that share their rows out, each in one band on the caller: the
// ratio lines give each one's wall time as it runs over this (at most 1.1:
// the row workers never make a kind slower than one band on the caller). A
// kind's figures are steadiest in a process of its own, with repetitions
// (and steadier still in BM_TransitionFrameVsSerial's turns):
//   for k in 16 17 18 19 20 21 36 40 68 71 72 73; do bench_transitions
//   --benchmark_filter="BM_TransitionFrame(Serial)?/$k/" --benchmark_repetitions=3
//   --benchmark_enable_random_interleaving=true | grep "wall time"; done
void BM_TransitionFrameSerial(benchmark::State& state) { TransitionFrames(state, 1); }
BENCHMARK(BM_TransitionFrameSerial)
    ->Arg(16)->Arg(17)->Arg(18)->Arg(19)->Arg(20)->Arg(21)->Arg(36)->Arg(40)->Arg(68)->Arg(71)->Arg(72)->Arg(73)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// Each kind that shares its rows, in turns of kTurn frames as it runs (its
// rows shared or not, as its policy says) and kTurn frames in one band on
// the caller, the first frame of each turn untimed (it finds the caches as
// the other turn left them). ratio_to_serial: the wall time of its frames
// over the one-band frames'; shared: the share of its frames whose steps
// went to the row workers. The turns see the same machine, moment by
// moment, which two benchmarks run one after the other do not: this ratio
// holds where the machine's other work makes theirs swing.
void BM_TransitionFrameVsSerial(benchmark::State& state) {
    constexpr int kTurn = 16;
    const int index = int(state.range(0));
    auto dst = MakePicture(1), next = MakePicture(2), current = MakePicture(3);
    auto rule = UseRampRule();
    double timed[2] = {0, 0};
    const uint64_t sharedBefore = rowworkers::SharedStepCount();
    for (auto _ : state) {
        for (int way = 0; way < 2; ++way) {
            rowworkers::ForceBandsForTesting(way);  // 0: as the kind runs, 1: one band
            for (int frame = 0; frame < kTurn; ++frame) {
                const auto start = std::chrono::steady_clock::now();
                RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, 128, 0);
                benchmark::ClobberMemory();
                if (frame > 0) timed[way] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        }
    }
    rowworkers::ForceBandsForTesting(0);
    gRuleImage = nullptr;
    state.counters["ratio_to_serial"] = timed[1] > 0 ? timed[0] / timed[1] : 0;
    state.counters["shared"] = double(rowworkers::SharedStepCount() - sharedBefore) /
                               double(std::max<benchmark::IterationCount>(state.iterations(), 1) * kTurn);
}
BENCHMARK(BM_TransitionFrameVsSerial)
    ->Arg(16)->Arg(17)->Arg(18)->Arg(19)->Arg(20)->Arg(21)->Arg(36)->Arg(40)->Arg(68)->Arg(71)->Arg(72)->Arg(73)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The common kinds frame after frame, the paint reading the write record in
// between (so each frame's first write takes a new stamp): 0 crossfade, 4
// interlace blend (raw rows), 5 blinds, 21 block spiral (a blit per block,
// tens of thousands a frame), 24 wave fade, 40 rule wipe, 74 diagonal wedges
// (a blit per row).
void BM_TransitionFrameShown(benchmark::State& state) {
    const int index = int(state.range(0));
    auto dst = MakePicture(1), next = MakePicture(2), current = MakePicture(3), rule = MakePicture(4);
    gRuleImage = rule.get();
    EnsureTransitionTable();
    int progress = 0;
    const LoopClock clock;
    for (auto _ : state) {
        progress = progress % 254 + 1;
        RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, progress, 0);
        benchmark::DoNotOptimize(Surface::WriteClock());
        benchmark::ClobberMemory();
    }
    ReportCopyRatio(state, clock);
    gRuleImage = nullptr;
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_TransitionFrameShown)->Arg(0)->Arg(4)->Arg(5)->Arg(21)->Arg(24)->Arg(40)->Arg(74)
    ->Unit(benchmark::kMicrosecond)->UseRealTime();

// Every pixel of the frame written on its own, through SetPixel (0) or a
// writable PixelAddress (1), with one read of the record per frame.
void BM_PixelByPixelWrites(benchmark::State& state) {
    auto image = MakePicture(5);
    const bool raw = state.range(0) == 1;
    uint32_t value = 0;
    for (auto _ : state) {
        ++value;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if (raw)
                    image->PixelAddress(x, y)[0] = uint8_t(value + uint32_t(x));
                else
                    image->SetPixel(x, y, value + uint32_t(x));
            }
        }
        benchmark::DoNotOptimize(Surface::WriteClock());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_PixelByPixelWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Screen effect `kind` started on the engine's pictures (a coloured scene,
// the message window's base; the engine made once), the clock at `now`.
void StartScreenEffect(uint8_t kind, uint32_t now) {
    static const bool world = [] {
        platform::SetHeadless(true);
        CreateEngineWorld();
        return true;
    }();
    (void)world;
    auto scene = MakePicture(6);
    std::memcpy(gImageSlots[kSceneSlot]->PixelAddress(0, 0), scene->PixelAddress(0, 0), size_t(800) * 600 * 4);
    platform::SetClock(now);
    gSceneEngine->modeStep = 0;
    gSceneEngine->RunScreenEffect(kind, 1000000);
}

// The effect's next frame, the clock moved on 16 ms; a kind that finished
// at once starts again.
void NextScreenEffectFrame(uint8_t kind, uint32_t& now) {
    now += 16;
    platform::SetClock(now);
    gSceneEngine->RunScreenEffect(kind, 1000000);
    if (gSceneEngine->modeStep != 1) {
        gSceneEngine->modeStep = 0;
        gSceneEngine->RunScreenEffect(kind, 1000000);
    }
}

void EndScreenEffect(uint8_t kind) {
    gSceneEngine->modeStep = 2;
    gSceneEngine->RunScreenEffect(kind, 1000000);
}

// One frame of each screen effect (kind 0-15) in its drawing step.
void BM_ScreenEffectFrame(benchmark::State& state) {
    const uint8_t kind = uint8_t(state.range(0));
    uint32_t now = 1000;
    StartScreenEffect(kind, now);
    const LoopClock clock;
    for (auto _ : state) {
        NextScreenEffectFrame(kind, now);
        benchmark::ClobberMemory();
    }
    ReportCopyRatio(state, clock);
    EndScreenEffect(kind);
}
BENCHMARK(BM_ScreenEffectFrame)->DenseRange(0, 15)->Unit(benchmark::kMicrosecond)->UseRealTime();

// pixman's OVER of a full-screen a8r8g8b8 picture onto an x8r8g8b8 one of
// the same size: the reference a frame is measured against.
struct PixmanOver {
    std::unique_ptr<Image> src = MakePicture(7), dst = MakePicture(8);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, 800, 600,
                                                 reinterpret_cast<uint32_t*>(src->PixelAddress(0, 0)), 800 * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_x8r8g8b8, 800, 600,
                                                 reinterpret_cast<uint32_t*>(dst->PixelAddress(0, 0)), 800 * 4);
    ~PixmanOver() {
        pixman_image_unref(s);
        pixman_image_unref(d);
    }
    void Run() { pixman_image_composite32(PIXMAN_OP_OVER, s, nullptr, d, 0, 0, 0, 0, 0, 0, 800, 600); }
};

// The frames of each kind at progress 16, 64, 128, 192 and 240 (kinds that
// draw by the progress cost the most at one end or the other), each frame
// followed by one pixman OVER of the full screen, in turns, so that both see
// the machine as it is at that moment. ratio_to_over: the costliest
// progress's frame over the blend, by the process's CPU time (the row
// workers' included; pin to one core, taskset -c 5, for one core's figures:
// a core shared with another program stretches the wall time of a long
// frame more than that of a short blend). The goal: at most 4.
void BM_TransitionFrameVsPixmanOver(benchmark::State& state) {
    constexpr int kProgress[] = {16, 64, 128, 192, 240};
    const int index = int(state.range(0));
    auto dst = MakePicture(1), next = MakePicture(2), current = MakePicture(3);
    auto rule = UseRampRule();
    PixmanOver over;
    double frames[5] = {}, blends[5] = {};
    for (auto _ : state) {
        for (int k = 0; k < 5; ++k) {
            const double t0 = ProcessSeconds();
            RunTransition(index, dst.get(), next.get(), current.get(), 0, 0, 0, 0, 800, 600, kProgress[k], 0);
            benchmark::ClobberMemory();
            const double t1 = ProcessSeconds();
            over.Run();
            benchmark::ClobberMemory();
            frames[k] += t1 - t0;
            blends[k] += ProcessSeconds() - t1;
        }
    }
    gRuleImage = nullptr;
    double worst = 0;
    for (int k = 0; k < 5; ++k) worst = std::max(worst, blends[k] > 0 ? frames[k] / blends[k] : 0);
    state.counters["ratio_to_over"] = worst;
}
BENCHMARK(BM_TransitionFrameVsPixmanOver)
    ->DenseRange(0, kTransitionCount - 1)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime();

// Each screen effect's frame (as BM_ScreenEffectFrame) and one pixman OVER
// of the full screen in turns; ratio_to_over as above.
void BM_ScreenEffectVsPixmanOver(benchmark::State& state) {
    const uint8_t kind = uint8_t(state.range(0));
    uint32_t now = 1000;
    StartScreenEffect(kind, now);
    PixmanOver over;
    double frames = 0, blends = 0;
    for (auto _ : state) {
        const double t0 = ProcessSeconds();
        NextScreenEffectFrame(kind, now);
        benchmark::ClobberMemory();
        const double t1 = ProcessSeconds();
        over.Run();
        benchmark::ClobberMemory();
        frames += t1 - t0;
        blends += ProcessSeconds() - t1;
    }
    state.counters["ratio_to_over"] = blends > 0 ? frames / blends : 0;
    EndScreenEffect(kind);
}
BENCHMARK(BM_ScreenEffectVsPixmanOver)->DenseRange(0, 15)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_BuildTransitionTable(benchmark::State& state) {
    auto table = std::make_unique<TransitionTable>();
    for (auto _ : state) {
        BuildTransitionTable(*table);
        benchmark::DoNotOptimize(table->distance[449][599]);
    }
}
BENCHMARK(BM_BuildTransitionTable)->Unit(benchmark::kMillisecond);

}  // namespace

#define SORVANE_SHARED_KIND(k) {"BM_TransitionFrame/" #k, "BM_TransitionFrameSerial/" #k}
SORVANE_BENCHMARK_MAIN_WITH_RATIOS(SORVANE_SHARED_KIND(16), SORVANE_SHARED_KIND(17), SORVANE_SHARED_KIND(18),
                                   SORVANE_SHARED_KIND(19), SORVANE_SHARED_KIND(20), SORVANE_SHARED_KIND(21),
                                   SORVANE_SHARED_KIND(36), SORVANE_SHARED_KIND(40), SORVANE_SHARED_KIND(68),
                                   SORVANE_SHARED_KIND(71), SORVANE_SHARED_KIND(72), SORVANE_SHARED_KIND(73))
