// Movies through the movie mode's reader: the input is the movie file of the
// game folder, which the movie mode object opens through FFmpeg and plays on
// the headless window and mixer, frame after frame of 40 ms with the sound
// pulled from the mixer in between, until it ends or for at most 4 s of
// movie time (the sound's one-second ring wraps three times over; later
// seconds of a few kilobytes only repeat what the first ones ran, at the
// cost of most of a run). Whatever the bytes, the movie is refused or plays
// and ends, and the frames it shows stay inside the window. A movie larger
// than the window is only opened: a few kilobytes can hold hundreds of
// pictures all due at once, and pictures of 4096 x 4096 would take each
// run's time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/HostPath.h"
#include "platform/Movie.h"
#include "platform/Platform.h"
#include "platform/Window.h"
#include "sound/MoviePlayer.h"
#include "sound/SoundDevice.h"
#include "tests/fuzz/FuzzFolder.h"

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Inputs beyond this are left out: a movie's work grows with its bytes, and
// a few kilobytes reach every kind of packet.
constexpr size_t kMaxInput = 64 * 1024;
constexpr int kMaxFrames = 100;

intptr_t NoopProc(platform::Window*, uint32_t, uintptr_t, intptr_t) { return 0; }

// The game folder with the window and sound device the movie plays on.
struct Game {
    fuzzing::TempGameFolder folder{"movie"};
    platform::Window* window = nullptr;
    Game() {
        // FFmpeg's notes on the damaged files (a few lines each) would be
        // written for nearly every input.
        av_log_set_level(AV_LOG_QUIET);
        platform::SetHeadless(true);
        platform::SetGameFolder(folder.path);
        platform::WindowDesc desc;
        desc.proc = NoopProc;
        window = platform::CreateMainWindow(desc);
        if (!window) std::abort();
        gSceneManager = new SceneManager(window, nullptr);
        gInputState = new InputState();
        if (!InitSound(window)) std::abort();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    static Game game;
    {
        std::ofstream out(game.folder.path / "movie.mpg", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();
    }
    platform::SetClock(100000);
    gSceneManager->mode = GameMode::OpeningMovie;
    static std::vector<int16_t> mixed(1764 * 2);
    {
        MoviePlayer player(game.window, nullptr, "movie.mpg", 0);
        // The first update opens the movie before anything else: opened
        // here, the movie's size is known before its first picture.
        player.CreateMovieWindow(game.window);
        if (player.movieWindow && player.movieWindow->IsOpen() &&
            player.movieWindow->Width() * player.movieWindow->Height() > platform::kClientWidth * platform::kClientHeight)
            return 0;
        for (int i = 0; i < kMaxFrames && gSceneManager->mode == GameMode::OpeningMovie; ++i) {
            player.Update(game.window);
            if (player.movieWindow) {
                const int w = player.movieWindow->Width(), h = player.movieWindow->Height();
                if (player.movieWindow->IsOpen() && (w <= 0 || h <= 0 || w > 4096 || h > 4096)) std::abort();
            }
            platform::AdvanceClock(40);
            if (gSoundDevice.directSound) gSoundDevice.directSound->Mix(mixed.data(), 1764);
        }
    }
    return 0;
}
