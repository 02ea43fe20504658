// The real back-end's clock, timers and message boxes, and the set of its
// services.

#include "platform/sdl/SdlBackend.h"

#include "platform/Glyph.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxDialog.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "platform/sdl/DisplayWatch.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace platform {
namespace sdl {
namespace {
void* gParentWindow = nullptr;

uint32_t MonotonicMs() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}
}  // namespace

uint32_t SdlClock::Now() { return MonotonicMs(); }

void SdlClock::Sleep(uint32_t ms) { SleepWatchingDisplay(ms); }

void SdlClock::SleepUntilInput(uint32_t ms, uint32_t unwatchedMs) {
    if (!SleepUntilDisplayData(ms)) SleepWatchingDisplay(unwatchedMs);
}

ThreadTimers::~ThreadTimers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
}

uint32_t ThreadTimers::Now() { return MonotonicMs(); }

void ThreadTimers::Added() {
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

void ThreadTimers::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
        if (timers_.empty()) {
            cv_.wait(lock);
            continue;
        }
        uint32_t now = Now();
        uint32_t bestId = 0;
        int32_t bestWait = INT32_MAX;
        for (auto& [id, timer] : timers_) {
            int32_t wait = static_cast<int32_t>(timer.due - now);
            if (wait < bestWait) {
                bestWait = wait;
                bestId = id;
            }
        }
        if (bestWait > 0) {
            cv_.wait_for(lock, std::chrono::milliseconds(bestWait));
            continue;
        }
        Timer& timer = timers_[bestId];
        timer.due += timer.period;
        // A callback that came very late does not fire a burst to catch up.
        if (static_cast<int32_t>(now - timer.due) > 0) timer.due = now + timer.period;
        RunOne(lock, bestId, timer);
    }
}

// The box is drawn by the runtime inside its window with the game's glyph
// source: SDL's own box draws with the X server's core fonts, which hold no
// Japanese on an ordinary desktop. SDL's box serves only where there is no
// window to draw in yet (or no font), and the text then also goes to
// standard error.
int SdlMessageBox::Show(const std::string& textCp932, const std::string& captionCp932, uint32_t flags) {
    static bool showing = false;  // a box asked for while one is up goes to SDL's
    Window* window = MainWindow();
    if (window && window->native && !showing) {
        int error = 0;
        if (std::unique_ptr<GlyphFont> font = GetGlyphSource().CreateFont(kBoxFontHeight, false, &error)) {
            showing = true;
            MessageBoxDialog box(textCp932, captionCp932, flags, *font);
            const int answer = RunMessageBoxInWindow(*window, box);
            showing = false;
            return answer;
        }
    }
    std::string text = Cp932ToUtf8(textCp932);
    std::string caption = Cp932ToUtf8(captionCp932);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    uint32_t sdlFlags = SDL_MESSAGEBOX_INFORMATION;
    switch (flags & 0xF0) {
        case kMbIconError: sdlFlags = SDL_MESSAGEBOX_ERROR; break;
        case kMbIconWarning: sdlFlags = SDL_MESSAGEBOX_WARNING; break;
        default: break;
    }
    SDL_MessageBoxButtonData buttons[2];
    int buttonCount = 0;
    buttons[buttonCount++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdOk, "OK"};
    if ((flags & 0xF) == kMbOkCancel)
        buttons[buttonCount++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdCancel, "Cancel"};
    SDL_MessageBoxData data{};
    data.flags = sdlFlags;
    data.window = static_cast<SDL_Window*>(gParentWindow);
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = buttonCount;
    data.buttons = buttons;
    int pressed = -1;
    // The box runs its own event loop on the display connection.
    DisplayPumpPolicy().NoteSent();
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // No way to show a box (no display): it was printed; take OK.
        return kIdOk;
    }
    if (pressed < 0) return (flags & 0xF) == kMbOkCancel ? kIdCancel : kIdOk;
    return pressed;
}

}  // namespace sdl

void SetMessageBoxParent(void* sdlWindow) { sdl::gParentWindow = sdlWindow; }

const Backend& SdlBackend() {
    // The services stay alive to the end of the process: devices and players
    // freed during static destruction still reach them. The timer thread
    // alone is joined at exit.
    static sdl::ThreadTimers timers;
    static const Backend* backend = new Backend{*new sdl::SdlWindow, *new sdl::SdlClock, timers,
                                                *new sdl::SdlMessageBox, *new sdl::SdlAudio};
    return *backend;
}

}  // namespace platform
