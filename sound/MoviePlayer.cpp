/*
 * Plays one movie through a small state machine that Update advances once per frame: state 0 opens
 * the movie, state 1 starts it, and state 2 copies its current picture to the window until the
 * end. The states fall through within one call, so the first Update already opens, starts and
 * checks the movie. The end and a skip both leave through Finish, which releases the movie, has
 * the window repainted and returns the scene manager to script mode.
 */
#include "sound/MoviePlayer.h"

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/HostPath.h"
#include "platform/MessageBox.h"
#include "platform/Movie.h"
#include "platform/Window.h"
#include "sound/SoundDevice.h"

#include <algorithm>
#include <new>

platform::Window* gMovieTargetWindow = nullptr;

void PrepareMoviePlayback() {
    for (const char* file : {kOpeningMovieFile, kStaffRollMovieFile}) {
        // One movie found is reason enough to load, so the search stops at the first hit.
        if (platform::FindHostFile(platform::VirtualCurrentDirectory() + "\\" + file)) {
            platform::OpenMovieLibrariesInBackground();
            return;
        }
    }
}

MoviePlayer::MoviePlayer(platform::Window* parent, void* inst, const char* fileName, int32_t start)
    : parentWindow(parent), instance(inst), startPosition(start) {
    path = platform::VirtualCurrentDirectory() + "\\" + (fileName ? fileName : "");
}

MoviePlayer::~MoviePlayer() {
    if (movieWindow) {
        CloseMovie();
        platform::SleepMs(100);
    }
    path.clear();
}

void MoviePlayer::CloseMovie() {
    // The caller must have checked movieWindow. Setting it to null afterwards keeps the destructor
    // from deleting the movie a second time.
    movieWindow->Stop();
    delete movieWindow;
    movieWindow = nullptr;
}

bool MoviePlayer::Update(platform::Window* hwnd) {
    // The skip is tested before the state, so it also works before the movie has been opened.
    if (gInputState && (gInputState->cancel || gInputState->ctrlHeld)) {
        Finish(hwnd);
        return true;
    }
    if (state == 0) {
        CreateMovieWindow(hwnd);
    }
    if (state == 1) {
        if (movieWindow) movieWindow->Play(static_cast<uint32_t>(std::max(startPosition, 0)), gSoundDevice.directSound);
        platform::SleepMs(100);
        state = 2;
    }
    if (state == 2) CheckEnd(hwnd);
    return true;
}

bool MoviePlayer::CreateMovieWindow(platform::Window* hwnd) {
    if (movieWindow) CloseMovie();
    std::optional<std::filesystem::path> host = platform::FindHostFile(path);
    movieWindow = new (std::nothrow) platform::Movie(host ? *host : std::filesystem::path());
    if (!movieWindow) platform::ShowMessageBox("MOVIE", "Error", platform::kMbOk);
    platform::UpdateWindow(hwnd);
    // The frame loop no longer paints the back surface over the movie.
    if (gSceneManager) {
        gSceneManager->dirtyRect = Rect32{0, 0, 0, 0};
        Rect32 empty{0, 0, 0, 0};
        platform::InvalidateRect(hwnd, &empty);
    }
    gMovieTargetWindow = hwnd;
    // Without a movie the length is 0, and the test in CheckEnd, 0 < 0 - 16, fails before
    // movieWindow is used.
    length = movieWindow ? static_cast<int32_t>(movieWindow->LengthMs()) : 0;
    state = 1;
    return true;
}

bool MoviePlayer::CheckEnd(platform::Window* hwnd) {
    int32_t position = movieWindow ? static_cast<int32_t>(movieWindow->PositionMs()) : 0;
    // With a length of 5000 ms, position 4983 still draws and 4984 finishes.
    if (position < length - 16) {
        const uint32_t* frame = movieWindow->Update();
        if (frame) {
            int w = movieWindow->Width(), h = movieWindow->Height();
            Rect32 area{0, 0, std::min(w, platform::kClientWidth), std::min(h, platform::kClientHeight)};
            platform::InvalidateRect(hwnd, &area);
            platform::BeginPaint(hwnd);
            platform::CopyToWindow(hwnd, frame, w, w, h, 0, 0, 0, 0, w, h);
            platform::EndPaint(hwnd);
        }
        return true;
    }
    Finish(hwnd);
    return true;
}

void MoviePlayer::Finish(platform::Window* hwnd) {
    if (Image* back = gImageSlots[kBackSurfaceSlot]) back->FillRect(0, 0, kClientWidth, kClientHeight, 0);
    // Undoes the empty rectangle set by CreateMovieWindow, so that the frame loop paints the whole
    // client area again.
    if (gSceneManager) gSceneManager->dirtyRect = kClientRect;
    platform::InvalidateRect(hwnd, nullptr);
    if (movieWindow) {
        movieWindow->Stop();
        platform::SleepMs(100);
        CloseMovie();
        platform::SleepMs(100);
    }
    path.clear();
    state = 0;
    if (gInputState) {
        // The inputs are used up here, so the press that skipped the movie does not also act on
        // the script that follows.
        gInputState->cancel = 0;
        gInputState->click = 0;
        gInputState->ctrlHeld = 0;
    }
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
}
