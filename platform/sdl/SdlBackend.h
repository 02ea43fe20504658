#pragma once
// The real back-end: SDL2 window, renderer and audio device, SDL message
// boxes, the monotonic clock and a timer thread of our own.
// Only platform/ includes this header.

#include "platform/Backend.h"
#include "platform/TimerService.h"

namespace platform::sdl {

class SdlWindow final : public WindowBackend {
public:
    bool Create(Window& w, const WindowDesc& desc) override;
    void Destroy(Window& w) override;
    void Show(Window& w) override;
    void Raise(Window& w) override;
    void Upload(Window& w, const Rect32& rect) override;
    void Present(Window& w, const Rect32* rects, int count, bool whole) override;
    bool NextEvent(Message& out) override;
    void ScreenSize(int& width, int& height) override;
    int RefreshRate() override;
    void FrameMetrics(int& left, int& top, int& right, int& bottom) override;
    int CaptionHeight() override {
        int l, t, r, b;
        FrameMetrics(l, t, r, b);
        return t;
    }
    void SetFullScreen(Window& w, bool fullScreen) override;
    void SetPosition(Window& w, int x, int y) override;
    void SetCursor(Window& w, int x, int y) override;
    void SetTitle(Window& w) override;
    void* CreateCursorShape(const CursorPicture& picture) override;
    void ShowCursorShape(void* shape) override;
    void FreeCursorShape(void* shape) override;
    void Capture(Window& w, bool on) override;
    bool SingleInstance() const override { return true; }
    void Reset() override {}
    void StartTextInput(Window& w, const Rect32& area) override;
    void StopTextInput(Window& w) override;
    bool WaitEvent(uint32_t timeoutMs) override;

private:
    bool queued_ = true;  // SDL's queue may hold events (see NextEvent)
};

class SdlClock final : public ClockBackend {
public:
    uint32_t Now() override;
    void Sleep(uint32_t ms) override;
    void SleepUntilInput(uint32_t ms, uint32_t unwatchedMs) override;
};

// The timer table with a thread that runs each timer as it falls due.
class ThreadTimers final : public TimerService {
public:
    ~ThreadTimers() override;

private:
    uint32_t Now() override;
    void Added() override;
    void Run();
    bool quit_ = false;
    std::thread thread_;
};

class SdlMessageBox final : public MessageBoxBackend {
public:
    int Show(const std::string& textCp932, const std::string& captionCp932, uint32_t flags) override;
};

class SdlAudio final : public AudioBackend {
public:
    AudioDevice* Open() override;
};

}  // namespace platform::sdl
