// The frames of the demo game that load the most, each beside its floor,
// the work that cannot leave its frame, as the ratio of their CPU times on
// the main thread:
//
// - the logo intro's first frame (three logos and the title's background),
//   the notebook's opening (its base, its parts and the persons tab's
//   pictures), the act card's first frame (the base, the bands, the
//   1200 x 1800 noise picture and the act's title) and the third staff
//   roll's first frame (its background and its credits, 220 x 4520, and its
//   music started), each against the same pictures decoded alone. The frame
//   that switches to each of them reads their pictures ahead on the loader
//   thread (app/ReadAhead.h), which has finished before the frame is timed,
//   as in a play it has long before the next frame: the frame takes them
//   and only moves them into place, so its ratio lies far below 1;
// - the first frame of the opening film, against the film alone: opened,
//   started and its first picture decoded. The decoding libraries were
//   opened when the runtime started, on a thread of their own;
// - a piece of music started as a frame starts it (a load that brings music
//   back, a staff roll), against the same file opened alone: its first
//   blocks are decoded by the feeder thread, not by the frame.
//
// A frame is the recorder's frame (the frame step and the paint), run on the
// headless back-end over the generated demo game. Between iterations the
// frame's pictures and mode objects are given back (not timed), as the play
// gives them back when the screen ends, so each iteration loads into memory
// that earlier pictures used; the references read each of their pictures
// through Image::LoadFile into a new image, as the frame's slots do.
//
// A benchmark stops with an error when its frame loads another number of
// pictures than its reference lists (the demo changed): the list is then
// written again from what the frame loads.

#include "app/Entry.h"
#include "app/ReadAhead.h"
#include "bench/DemoRuntime.h"
#include "bench/RatioReport.h"
#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/PicturePrefetch.h"
#include "investigation/notebook/NotebookScene.h"
#include "platform/Clock.h"
#include "platform/HostPath.h"
#include "platform/Movie.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"
#include "sound/MoviePlayer.h"
#include "sound/SoundDevice.h"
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
bool Runtime() { return !bench::DemoRuntimeFolder("/tmp", "sorvane-bench-loads-XXXXXX").empty(); }

// The runtime, or the benchmark stopped with an error.
bool Started(benchmark::State& state) {
    if (Runtime()) return true;
    state.SkipWithError("the runtime did not start on the demo game");
    return false;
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

const Scene kStaffRoll{[] { gSceneManager->mode = GameMode::StaffRollC; },
                       [] {
                           DeleteModeObjects();
                           screen::FreeSlots(0, 4);
                           screen::StopNamedMusic();
                       },
                       {"system\\staff_base01.bmp", "system\\staff01.bmp"}};

// The slots that hold another loaded picture than in `before`.
int NewlyLoaded(const std::vector<Image*>& before) {
    int n = 0;
    for (int i = 0; i < kImageSlotCount; ++i)
        if (gImageSlots[i] && gImageSlots[i] != before[size_t(i)] && gImageSlots[i]->State() == 3) ++n;
    return n;
}

void RunFrame(benchmark::State& state, const Scene& scene) {
    if (!Started(state)) return;
    int exitCode = 0;
    std::vector<Image*> before(kImageSlotCount);
    for (auto _ : state) {
        state.PauseTiming();
        scene.leave();
        scene.enter();
        // What the frame that switched to the scene reads ahead, finished.
        ReadAheadForMode(gSceneManager->mode);
        WaitForPrefetchedPictures();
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
    if (!Started(state)) return;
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

// The opening film's first frame: the movie player made, the film opened,
// started and its first picture shown.
void BM_FirstMovieFrame(benchmark::State& state) {
    if (!Started(state)) return;
    int exitCode = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DeleteModeObjects();
        gSceneManager->mode = GameMode::OpeningMovie;
        state.ResumeTiming();
        if (!RunFrameStep(exitCode)) {
            state.SkipWithError("the runtime ended");
            return;
        }
        platform::UpdateWindow(platform::MainWindow());
        state.PauseTiming();
        const bool playing = gOpeningMoviePlayer && gOpeningMoviePlayer->movieWindow &&
                             gOpeningMoviePlayer->movieWindow->IsOpen();
        DeleteModeObjects();
        platform::AdvanceClock(50);
        state.ResumeTiming();
        if (!playing) {
            state.SkipWithError("the frame opened no film");
            return;
        }
    }
}

void BM_MovieAlone(benchmark::State& state) {
    if (!Started(state)) return;
    const auto host = platform::FindHostFile(platform::VirtualCurrentDirectory() + "\\" + kOpeningMovieFile);
    if (!host) {
        state.SkipWithError("the demo game has no opening film");
        return;
    }
    for (auto _ : state) {
        platform::Movie movie(*host);
        movie.Play(0, gSoundDevice.directSound);
        if (!movie.IsOpen() || !movie.Update()) {
            state.SkipWithError("the film did not open");
            return;
        }
        state.PauseTiming();
        movie.Stop();
        state.ResumeTiming();
    }
}

constexpr const char* kMusic = "staffroll1.ogg";

// A piece of music started as the frames start one: the last one stopped,
// the new one opened, its volume set and started.
void BM_MusicStarted(benchmark::State& state) {
    if (!Started(state)) return;
    for (auto _ : state) {
        screen::StartMusic(kMusic, false);
        state.PauseTiming();
        const bool playing = gBgmPlayer && !gBgmPlayer->IsStopped();
        screen::StopMusic();
        state.ResumeTiming();
        if (!playing) {
            state.SkipWithError("the music did not start");
            return;
        }
    }
}

void BM_MusicOpenedAlone(benchmark::State& state) {
    if (!Started(state)) return;
    for (auto _ : state) {
        auto player = std::make_unique<BgmPlayer>();
        if (!player->Open(kMusic)) {
            state.SkipWithError("the music did not open");
            return;
        }
        state.PauseTiming();
        player.reset();
        state.ResumeTiming();
    }
}

void BM_LogoIntroFirstFrame(benchmark::State& state) { RunFrame(state, kLogoIntro); }
void BM_LogoIntroPicturesAlone(benchmark::State& state) { RunPicturesAlone(state, kLogoIntro); }
void BM_NotebookOpening(benchmark::State& state) { RunFrame(state, kNotebook); }
void BM_NotebookPicturesAlone(benchmark::State& state) { RunPicturesAlone(state, kNotebook); }
void BM_ActCardFirstFrame(benchmark::State& state) { RunFrame(state, kActCard); }
void BM_ActCardPicturesAlone(benchmark::State& state) { RunPicturesAlone(state, kActCard); }
void BM_StaffRollFirstFrame(benchmark::State& state) { RunFrame(state, kStaffRoll); }
void BM_StaffRollPicturesAlone(benchmark::State& state) { RunPicturesAlone(state, kStaffRoll); }

BENCHMARK(BM_LogoIntroFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogoIntroPicturesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotebookOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotebookPicturesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActCardFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActCardPicturesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaffRollFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaffRollPicturesAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstMovieFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MovieAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicStarted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicOpenedAlone)->Unit(benchmark::kMillisecond);

}  // namespace

SORVANE_BENCHMARK_MAIN_WITH_RATIOS({"BM_LogoIntroFirstFrame", "BM_LogoIntroPicturesAlone"},
                                   {"BM_NotebookOpening", "BM_NotebookPicturesAlone"},
                                   {"BM_ActCardFirstFrame", "BM_ActCardPicturesAlone"},
                                   {"BM_StaffRollFirstFrame", "BM_StaffRollPicturesAlone"},
                                   {"BM_FirstMovieFrame", "BM_MovieAlone"},
                                   {"BM_MusicStarted", "BM_MusicOpenedAlone"})
