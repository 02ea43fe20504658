// The frames of the demo game that load the most pictures, each against the
// same pictures decoded alone: the logo intro's first frame (three logos and
// the title's background), the notebook's opening (its base, its parts and
// the persons tab's pictures) and the act card's first frame (the base, the
// bands, the 1200 x 1800 noise picture and the act's title). A frame is the
// recorder's frame (the frame step and the paint), run on the headless
// back-end over the generated demo game; its reference reads each of its
// pictures through Image::LoadFile into a new image, as the frame's slots
// do. Between iterations the frame's pictures and mode objects are given
// back (not timed), as the play gives them back when the screen ends, so
// each iteration loads into memory that earlier pictures used. The ratio
// lines say how much the frame costs beyond the decoding of its pictures.
//
// A benchmark stops with an error when its frame loads another number of
// pictures than its reference lists (the demo changed): the list is then
// written again from what the frame loads.

#include "app/Entry.h"
#include "bench/RatioReport.h"
#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "investigation/notebook/NotebookScene.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"
#include "sound/SoundPlayers.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Starts the runtime headless on a copy of the demo game, once.
bool Runtime() {
    static int state = 0;  // 0 not started, 1 running, 2 failed
    if (state) return state == 1;
    state = 2;
    char folder[] = "/tmp/sorvane-bench-loads-XXXXXX";
    if (!::mkdtemp(folder)) return false;
    std::error_code ec;
    fs::copy(SORVANE_DEMO_DIR, folder, fs::copy_options::recursive, ec);
    if (ec || ::chdir(folder) != 0) return false;
    platform::SetHeadless(true);
    platform::SetClock(0);
    int exitCode = 0;
    if (!StartRuntime(nullptr, 1, exitCode) || !gSceneManager || !gSceneEngine) return false;
    state = 1;
    return true;
}

struct Scene {
    // Puts the game where the next frame is the scene's loading frame.
    void (*enter)();
    // Gives back what the frame made, as leaving the scene does.
    void (*leave)();
    std::vector<std::string> pictures;
};

// No mode object belongs to the script mode: setting it and deleting the
// others ends the scene's object.
void DeleteModeObjects() {
    gSceneManager->mode = GameMode::RunScript;
    gSceneManager->DeleteOtherModeObjects();
}

const Scene kLogoIntro{[] { gSceneManager->mode = GameMode::TitleIntro; },
                       [] {
                           DeleteModeObjects();
                           screen::FreeSlots(1, 6);
                       },
                       {"system\\logo01.bmp", "system\\logo02.bmp", "system\\logo04.bmp", "system\\title_bg.bmp"}};

const Scene kNotebook{[] {
                          gSceneEngine->notebookTab = 0;
                          gSceneManager->mode = GameMode::Notebook;
                      },
                      [] {
                          DeleteModeObjects();
                          screen::FreeSlots(20, 59);
                      },
                      {"system\\note_base00.bmp", "system\\note_no.bmp", "system\\note_name01.bmp",
                       "system\\note_name02.bmp", "system\\note_name03.bmp", "system\\job.bmp",
                       "system\\relation.bmp", "system\\note_name04.bmp", "system\\note_p.bmp"}};

const Scene kActCard{[] {
                         gSceneEngine->actNumber = 2;
                         gSceneEngine->modeStep = 0;
                         gSceneManager->mode = GameMode::ActCard;
                     },
                     [] {
                         screen::FreeSlots(1, 4);
                         StopAndDeleteSe(2);
                         DeleteModeObjects();
                     },
                     {"system\\maku_base.bmp", "system\\maku_w.bmp", "system\\noise.bmp", "system\\maku_t_02.bmp"}};

// The slots that hold another loaded picture than in `before`.
int NewlyLoaded(const std::vector<Image*>& before) {
    int n = 0;
    for (int i = 0; i < kImageSlotCount; ++i)
        if (gImageSlots[i] && gImageSlots[i] != before[size_t(i)] && gImageSlots[i]->State() == 3) ++n;
    return n;
}

void RunFrame(benchmark::State& state, const Scene& scene) {
    if (!Runtime()) {
        state.SkipWithError("the runtime did not start on the demo game");
        return;
    }
    int exitCode = 0;
    std::vector<Image*> before(kImageSlotCount);
    for (auto _ : state) {
        state.PauseTiming();
        scene.leave();
        scene.enter();
        before.assign(gImageSlots, gImageSlots + kImageSlotCount);
        state.ResumeTiming();
        if (!RunFrameStep(exitCode)) {
            state.SkipWithError("the runtime ended");
            return;
        }
        platform::UpdateWindow(platform::MainWindow());
        state.PauseTiming();
        const int loaded = NewlyLoaded(before);
        platform::AdvanceClock(50);
        state.ResumeTiming();
        if (loaded != int(scene.pictures.size())) {
            state.SkipWithError(("the frame loaded " + std::to_string(loaded) + " pictures, the reference lists " +
                                 std::to_string(scene.pictures.size()))
                                    .c_str());
            return;
        }
    }
    scene.leave();
}

void RunPicturesAlone(benchmark::State& state, const Scene& scene) {
    if (!Runtime()) {
        state.SkipWithError("the runtime did not start on the demo game");
        return;
    }
    std::vector<std::unique_ptr<Image>> images;
    for (auto _ : state) {
        for (const std::string& path : scene.pictures) {
            auto image = std::make_unique<Image>();
            if (!image->LoadFile(nullptr, path.c_str())) {
                state.SkipWithError(("cannot load " + path).c_str());
                return;
            }
            images.push_back(std::move(image));
        }
        state.PauseTiming();
        images.clear();
        state.ResumeTiming();
    }
}

void BM_LogoIntroFirstFrame(benchmark::State& state) { RunFrame(state, kLogoIntro); }
void BM_LogoIntroPicturesAlone(benchmark::State& state) { RunPicturesAlone(state, kLogoIntro); }
void BM_NotebookOpening(benchmark::State& state) { RunFrame(state, kNotebook); }
void BM_NotebookPicturesAlone(benchmark::State& state) { RunPicturesAlone(state, kNotebook); }
void BM_ActCardFirstFrame(benchmark::State& state) { RunFrame(state, kActCard); }
void BM_ActCardPicturesAlone(benchmark::State& state) { RunPicturesAlone(state, kActCard); }

BENCHMARK(BM_LogoIntroFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogoIntroPicturesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotebookOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotebookPicturesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActCardFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActCardPicturesAlone)->Unit(benchmark::kMillisecond);

}  // namespace

SORVANE_BENCHMARK_MAIN_WITH_RATIOS({"BM_LogoIntroFirstFrame", "BM_LogoIntroPicturesAlone"},
                                   {"BM_NotebookOpening", "BM_NotebookPicturesAlone"},
                                   {"BM_ActCardFirstFrame", "BM_ActCardPicturesAlone"})
