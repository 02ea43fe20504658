// What proving a save costs, on the demo game: the runtime runs headless on
// a copy of the generated demo game, and each case first loads one of the
// demo's saves (the restore fuzz target's seeds demo-*, made at the waits of
// the playthrough), so that the running game shows that scene. Then:
//
//   BM_SaveAlone/N      the save as before: the record built and written;
//   BM_SaveProved/N     the same with its proof and companion (the restore
//                       built in a world of its own, the pictures compared,
//                       what differs compressed and written beside it);
//   BM_SaveFrame/N      the frame that saves on the save screen: as
//                       BM_SaveProved, with the proof's pictures read ahead
//                       on the loader thread by the frame of the player's
//                       yes (PrefetchProofPictures; finished before the
//                       frame is timed, as the display frame between gives
//                       it time to); its counter ratio_record_alone is its
//                       CPU time over that of BM_SaveAlone's work (the
//                       floor: the record built and written), measured in
//                       the same process;
//   BM_LoadSaved/N      the proved save read back (record and companion) and
//                       resumed, as the load screen does.
//
// The proof's cost is BM_SaveProved less BM_SaveAlone (the goal: at most
// 30 ms); a load's goal is at most 40 ms (median). The counter
// companion_bytes is the size of the save's companion, 0 when it needs none.
// Run one seed a process (--benchmark_filter='/N$') for the companion's size
// of a save made in a game that loaded only that save: a game that loaded
// the page-wait save before keeps some of its window's state, which the
// record does not hold, and its next saves then need a companion.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Entry.h"
#include "bench/BenchRatio.h"
#include "bench/DemoRuntime.h"
#include "bench/RatioReport.h"
#include "frame/SceneManager.h"
#include "graphics/PicturePrefetch.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "script/SceneEngine.h"
#include "script/save/SaveRecord.h"
#include "script/save/SceneCompanion.h"

namespace {

namespace fs = std::filesystem;

const char* const kSeeds[] = {
    "demo-message-notebook-pulse", "demo-choice-menu", "demo-page-wait",      "demo-letterbox",
    "demo-character-motion-icon-appearing", "demo-sprite-baked-then-live", "demo-baked-sprite",
    "demo-pan-raster-wave", "demo-pan-colour-fade", "demo-map", "demo-search", "demo-inference-choice",
};
constexpr int kSeedCount = static_cast<int>(std::size(kSeeds));

fs::path gSaveFolder;

// Starts the runtime on a copy of the demo game in memory, once, with a
// save folder of its own.
bool Runtime() {
    const fs::path root = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path& folder = bench::DemoRuntimeFolder(root, "sorvane-bench-proof-XXXXXX");
    if (folder.empty()) return false;
    gSaveFolder = folder / "save";
    std::error_code ec;
    fs::create_directories(gSaveFolder, ec);
    return true;
}

// The running game at the seed's scene; false when it cannot be loaded.
bool Enter(benchmark::State& state, int seed) {
    if (!Runtime()) {
        state.SkipWithError("the runtime did not start on the demo game");
        return false;
    }
    std::string error;
    const fs::path file = fs::path(SORVANE_SEED_DIR) / kSeeds[seed];
    if (!ReadSaveFile(file, error) || !ResumeSavedGame(platform::MainWindow(), &error)) {
        state.SkipWithError((std::string(kSeeds[seed]) + ": " + error).c_str());
        return false;
    }
    gSceneManager->returnMode = gSceneManager->mode;
    state.SetLabel(kSeeds[seed]);
    return true;
}

fs::path Slot() { return gSaveFolder / "savefile00.sav"; }

void SaveAlone() {
    BuildSaveImage();
    benchmark::DoNotOptimize(WriteSaveFile(Slot()));
}

void BM_SaveAlone(benchmark::State& state) {
    if (!Enter(state, static_cast<int>(state.range(0)))) return;
    for (auto _ : state) SaveAlone();
}
BENCHMARK(BM_SaveAlone)->DenseRange(0, kSeedCount - 1)->Unit(benchmark::kMillisecond);

void BM_SaveProved(benchmark::State& state) {
    if (!Enter(state, static_cast<int>(state.range(0)))) return;
    size_t bytes = 0;
    for (auto _ : state) {
        BuildSaveImage();
        bytes = ProveSaveImage();
        benchmark::DoNotOptimize(WriteSaveFile(Slot()));
    }
    state.counters["companion_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveProved)->DenseRange(0, kSeedCount - 1)->Unit(benchmark::kMillisecond);

void BM_SaveFrame(benchmark::State& state) {
    if (!Enter(state, static_cast<int>(state.range(0)))) return;
    const double floor = benchratio::ReferenceSeconds(SaveAlone, 5);
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PrefetchProofPictures();
        WaitForPrefetchedPictures();
        state.ResumeTiming();
        BuildSaveImage();
        bytes = ProveSaveImage();
        DropPrefetchedPictures();
        benchmark::DoNotOptimize(WriteSaveFile(Slot()));
    }
    state.counters["companion_bytes"] = static_cast<double>(bytes);
    benchratio::ReportRatio(state, "ratio_record_alone", floor);
}
BENCHMARK(BM_SaveFrame)->DenseRange(0, kSeedCount - 1)->Unit(benchmark::kMillisecond);

void BM_LoadSaved(benchmark::State& state) {
    if (!Enter(state, static_cast<int>(state.range(0)))) return;
    BuildSaveImage();
    state.counters["companion_bytes"] = static_cast<double>(ProveSaveImage());
    if (!WriteSaveFile(Slot())) {
        state.SkipWithError("the save cannot be written");
        return;
    }
    for (auto _ : state) {
        std::string error;
        if (!ReadSaveFile(Slot(), error) || !ResumeSavedGame(platform::MainWindow(), &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_LoadSaved)->DenseRange(0, kSeedCount - 1)->Unit(benchmark::kMillisecond);

}  // namespace

SORVANE_BENCHMARK_MAIN_WITH_RATIOS();
