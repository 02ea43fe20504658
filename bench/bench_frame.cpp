// Whole frames of the demo game at its first click wait, as the main loop
// runs them: the waiting messages (the previous frame's paint: the back
// surface into the window's contents buffer, the upload of the rows that
// changed and the present), then one frame (the scene, the message window
// and the pacing, whose sleep costs no CPU). On the real back-end with SDL's
// dummy video driver, whose software renderer draws into a window surface in
// memory, so every upload and present is real work. The figure to read is
// the CPU time per frame.
//
// BM_ClickWaitFrame is the frame as the runtime runs it. BM_ClickWaitFrame-
// EveryRowUploaded marks every row of the contents as changed before each
// paint: the cost of a paint path that uploads and presents the whole
// window every frame, for comparison.
//
// BM_SdlPresentWholeFrame is the reference: SDL alone, on a window and
// renderer of its own made as the runtime makes them, uploading a whole
// 800x600 frame to a streaming texture and presenting it; the ratios to it
// are printed at the end.
//
// Runs in a copy of the demo game folder (the runtime writes its settings
// there); needs no display.

#include "app/Entry.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "bench/DemoRuntime.h"
#include "bench/RatioReport.h"
#include "resource/SystemData.h"
#include "screens/TitleScreen.h"
#include "script/SceneEngine.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool AtClickWait() {
    return gSceneManager && gSceneEngine && gSceneManager->mode == GameMode::Message && gSceneEngine->modeStep == 3;
}

// The demo starts at its logo intro: skip-effects passes it and the title's
// animations, and once the title menu is up a click over its first item
// starts the story. The setting is put back when the story begins.
void PassTheTitle() {
    if (!gSceneManager || !gSceneEngine || !gInputState) return;
    const GameMode mode = gSceneManager->mode;
    if (mode != GameMode::TitleIntro && mode != GameMode::Title) {
        gSceneEngine->skipEffects = gSystemData.skipEffects;
        return;
    }
    gSceneEngine->skipEffects = 1;
    if (gTitleScreen && gTitleScreen->state == 2) {
        gInputState->x = 100;
        gInputState->y = 300;
        gInputState->click = 1;
    }
}

// Starts the demo once and runs it through the logo intro and the title to
// its first click wait.
bool Demo() {
    static int state = 0;  // 0 not started, 1 at the click wait, 2 failed
    if (state) return state == 1;
    state = 2;
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (bench::CopyOfDemo("/tmp", "sorvane-bench-frame-XXXXXX").empty()) return false;
    platform::SetHeadless(false);
    int exitCode = 0;
    if (!StartRuntime(nullptr, 1, exitCode)) return false;
    const auto start = std::chrono::steady_clock::now();
    while (!AtClickWait()) {
        PassTheTitle();
        if (!RunFrameStep(exitCode)) return false;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(30)) return false;
    }
    state = 1;
    return true;
}

void RunFrames(benchmark::State& state, bool everyRow) {
    if (!Demo()) {
        state.SkipWithError("the demo did not reach its first click wait");
        return;
    }
    platform::Window* window = platform::MainWindow();
    const platform::PresentCounts before = platform::GetPresentCounts(window);
    int exitCode = 0;
    for (auto _ : state) {
        if (everyRow) platform::InvalidateContents(window, 0, platform::kClientHeight);
        if (!RunFrameStep(exitCode) || !AtClickWait()) {
            state.SkipWithError("the demo left the click wait");
            return;
        }
    }
    const platform::PresentCounts after = platform::GetPresentCounts(window);
    const double frames = static_cast<double>(state.iterations());
    state.counters["presents/frame"] = static_cast<double>(after.presents - before.presents) / frames;
    state.counters["rows/frame"] = static_cast<double>(after.rowsUploaded - before.rowsUploaded) / frames;
}

void BM_ClickWaitFrame(benchmark::State& state) { RunFrames(state, false); }
void BM_ClickWaitFrameEveryRowUploaded(benchmark::State& state) { RunFrames(state, true); }

void BM_SdlPresentWholeFrame(benchmark::State& state) {
    if (!Demo()) {
        state.SkipWithError("the demo did not start");
        return;
    }
    static SDL_Window* window = SDL_CreateWindow("reference", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    static SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    static SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, 800, 600)
                 : nullptr;
    if (!texture) {
        state.SkipWithError("SDL made no renderer");
        return;
    }
    std::vector<uint32_t> pixels(800 * 600);
    uint32_t frame = 0;
    for (auto _ : state) {
        // A picture that differs from the last one, as a changed frame does.
        ++frame;
        pixels[frame % pixels.size()] = frame;
        SDL_UpdateTexture(texture, nullptr, pixels.data(), 800 * 4);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
}

// Each frame sleeps 8 ms: a fixed count keeps the run short.
BENCHMARK(BM_ClickWaitFrame)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_ClickWaitFrameEveryRowUploaded)->Unit(benchmark::kMicrosecond)->Iterations(400);
BENCHMARK(BM_SdlPresentWholeFrame)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace

SORVANE_BENCHMARK_MAIN_WITH_RATIOS({"BM_ClickWaitFrame", "BM_SdlPresentWholeFrame"},
                                   {"BM_ClickWaitFrameEveryRowUploaded", "BM_SdlPresentWholeFrame"})
