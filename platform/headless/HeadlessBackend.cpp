// The headless back-end: no window and no device. Input comes from the
// Inject functions, the clock is set by hand, timers run when RunDueTimers is
// called, message boxes are recorded and answered by a rule, and the sound
// device is a sink that PullAudio drives and that records what was played.

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "platform/TextInput.h"
#include "platform/TimerService.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>

namespace platform {
namespace {

// ---------------------------------------------------------------------------
// Window: a plain frame of 3 pixels and a 23-pixel caption.

constexpr int kBorder = 3;
constexpr int kCaption = 23;

struct InputEvent {
    enum Kind { KeyEvent, Move, Button, Wheel, Close, Text, Editing } kind;
    int key = 0;
    bool down = false;
    bool alt = false;
    int x = 0;
    int y = 0;
    int steps = 0;
    std::string text = {};  // UTF-8, for Text and Editing
};

std::deque<InputEvent> gInjected;
std::function<bool()> gIdleHook;
int gCursorX = 0;
int gCursorY = 0;
int gScreenWidth = 1024;
int gScreenHeight = 768;

bool Translate(const InputEvent& e, Message& out) {
    switch (e.kind) {
        case InputEvent::KeyEvent: {
            // Keys pressed with Alt, and Alt itself, arrive as system keys.
            bool system = e.alt || e.key == kKeyAlt;
            out.id = e.down ? (system ? kMsgSysKeyDown : kMsgKeyDown) : (system ? kMsgSysKeyUp : kMsgKeyUp);
            out.wParam = static_cast<uintptr_t>(e.key);
            return true;
        }
        case InputEvent::Move:
            out.id = kMsgMouseMove;
            out.lParam = PackPoint(e.x, e.y);
            return true;
        case InputEvent::Button:
            out.id = ButtonMessage(e.key, e.down);
            return out.id != kMsgNull;
        case InputEvent::Wheel: {
            int delta = e.steps * 120;
            out.id = kMsgMouseWheel;
            out.wParam = static_cast<uintptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16);
            return true;
        }
        case InputEvent::Close: out.id = kMsgClose; return true;
        case InputEvent::Text:
            out.id = kMsgTextInput;
            out.text = Utf8ToCp932(e.text);
            return !out.text.empty();
        case InputEvent::Editing:
            out.id = kMsgTextEditing;
            out.text = Utf8ToCp932(e.text);
            out.wParam = static_cast<uintptr_t>(CaretBytesInCp932(e.text, e.x));
            return true;
    }
    return false;
}

// A screen of its own for the window: uploads go to a texture, and a
// present copies the texture's rectangles it names to the screen, as the
// real back-end's software renderer does with the window's framebuffer.
struct HeadlessScreen {
    std::vector<uint32_t> texture = std::vector<uint32_t>(size_t{kClientWidth} * kClientHeight, 0);
    std::vector<uint32_t> screen = std::vector<uint32_t>(size_t{kClientWidth} * kClientHeight, 0);
};

void CopyRect(std::vector<uint32_t>& to, const uint32_t* from, const Rect32& r) {
    const int left = std::max(r.left, 0), right = std::min(r.right, kClientWidth);
    const int top = std::max(r.top, 0), bottom = std::min(r.bottom, kClientHeight);
    if (right <= left) return;
    for (int y = top; y < bottom; ++y) {
        const size_t at = static_cast<size_t>(y) * kClientWidth + static_cast<size_t>(left);
        std::copy(from + at, from + at + (right - left), to.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

HeadlessScreen* ScreenOf(Window& w) { return static_cast<HeadlessScreen*>(w.native); }

class HeadlessWindow final : public WindowBackend {
public:
    bool Create(Window& w, const WindowDesc&) override {
        w.native = new HeadlessScreen;
        return true;
    }
    void Destroy(Window& w) override {
        delete ScreenOf(w);
        w.native = nullptr;
    }
    void Show(Window&) override {}
    void Raise(Window&) override {}
    void Upload(Window& w, const Rect32& rect) override {
        if (HeadlessScreen* s = ScreenOf(w)) CopyRect(s->texture, w.contents.data(), rect);
    }
    void Present(Window& w, const Rect32* rects, int count, bool whole) override {
        HeadlessScreen* s = ScreenOf(w);
        if (!s) return;
        if (whole) {
            s->screen = s->texture;
            return;
        }
        for (int i = 0; i < count; ++i) CopyRect(s->screen, s->texture.data(), rects[i]);
    }
    bool NextEvent(Message& out) override {
        while (!gInjected.empty()) {
            InputEvent e = gInjected.front();
            gInjected.pop_front();
            if (Translate(e, out)) return true;
        }
        return false;
    }
    void ScreenSize(int& width, int& height) override {
        width = gScreenWidth;
        height = gScreenHeight;
    }
    int RefreshRate() override { return 60; }
    void FrameMetrics(int& left, int& top, int& right, int& bottom) override {
        left = right = bottom = kBorder;
        top = kBorder + kCaption;
    }
    int CaptionHeight() override { return kCaption; }
    void SetFullScreen(Window&, bool) override {}
    void SetPosition(Window&, int, int) override {}
    void SetCursor(Window&, int x, int y) override {
        gCursorX = x;
        gCursorY = y;
        InjectMouseMove(x, y);
    }
    void SetTitle(Window&) override {}  // the title stays in Window::title for the tests
    // No native cursors: the shared cursor record is all there is.
    void* CreateCursorShape(const CursorPicture&) override { return nullptr; }
    void ShowCursorShape(void*) override {}
    void FreeCursorShape(void*) override {}
    // Injected moves reach the window wherever they lie; the capture is
    // only the window's flag, which the tests read through GetCapture.
    void Capture(Window&, bool) override {}
    bool SingleInstance() const override { return false; }
    void Reset() override {
        gInjected.clear();
        gIdleHook = nullptr;
    }
    void StartTextInput(Window&, const Rect32&) override {}
    void StopTextInput(Window&) override {}
    // Nothing else can queue input: what is queued, or what the idle hook
    // queues, is all there is.
    bool WaitEvent(uint32_t) override {
        if (!gInjected.empty()) return true;
        if (gIdleHook && gIdleHook()) return !gInjected.empty();
        return false;
    }
};

// ---------------------------------------------------------------------------
// Clock and timers

std::atomic<uint32_t> gClock{0};

class HeadlessClock final : public ClockBackend {
public:
    uint32_t Now() override { return gClock.load(std::memory_order_relaxed); }
    // The recorder and the tests advance the clock themselves.
    void Sleep(uint32_t) override {}
    void SleepUntilInput(uint32_t, uint32_t) override {}
    // Midnight of 1 January 2000 (UTC, whatever the machine's time zone)
    // and the settable clock's seconds.
    std::tm LocalDateTime() override {
        const std::time_t at = std::time_t{946684800} + static_cast<std::time_t>(Now() / 1000);
        std::tm t{};
        gmtime_r(&at, &t);
        return t;
    }
};

class ManualTimers final : public TimerService {
    uint32_t Now() override { return gClock.load(std::memory_order_relaxed); }
};

// ---------------------------------------------------------------------------
// Message boxes

std::mutex gBoxMutex;
std::vector<RecordedMessageBox> gRecorded;
std::function<int(const RecordedMessageBox&)> gAnswerRule;

class RecordedBoxes final : public MessageBoxBackend {
public:
    int Show(const std::string& textCp932, const std::string& captionCp932, uint32_t flags) override {
        RecordedMessageBox box{textCp932, captionCp932, flags};
        std::function<int(const RecordedMessageBox&)> rule;
        {
            std::lock_guard<std::mutex> lock(gBoxMutex);
            gRecorded.push_back(box);
            rule = gAnswerRule;
        }
        return rule ? rule(box) : kIdOk;
    }
};

// ---------------------------------------------------------------------------
// Sound output

std::mutex gAudioMutex;
bool gAudioAvailable = true;
AudioDevice* gAudioDevice = nullptr;
std::vector<AudioEvent> gAudioEvents;

class RecordingOutput final : public AudioOutput {
public:
    void OnEvent(const AudioEvent& event) override {
        std::lock_guard<std::mutex> lock(gAudioMutex);
        gAudioEvents.push_back(event);
    }
    // The clock's mixes hear every buffer from its first sample.
    bool MixWaitsForHeldBuffers() const override { return true; }
};

class SinkAudio final : public AudioBackend {
public:
    AudioDevice* Open() override {
        std::lock_guard<std::mutex> lock(gAudioMutex);
        if (!gAudioAvailable) return nullptr;
        AudioDevice* device = AudioDeviceFactory::Make(new RecordingOutput());
        gAudioDevice = device;
        return device;
    }
    void Closed(AudioDevice* device) override {
        std::lock_guard<std::mutex> lock(gAudioMutex);
        if (gAudioDevice == device) gAudioDevice = nullptr;
    }
};

}  // namespace

// ---------------------------------------------------------------------------
// The headless controls of the platform headers.

void InjectKey(int key, bool down, bool alt) {
    InputEvent e{InputEvent::KeyEvent};
    e.key = key;
    e.down = down;
    e.alt = alt;
    gInjected.push_back(e);
}

void InjectMouseMove(int x, int y) {
    InputEvent e{InputEvent::Move};
    e.x = x;
    e.y = y;
    gInjected.push_back(e);
}

void InjectButton(int button, bool down) {
    InputEvent e{InputEvent::Button};
    e.key = button;
    e.down = down;
    gInjected.push_back(e);
}

void InjectWheel(int steps) {
    InputEvent e{InputEvent::Wheel};
    e.steps = steps;
    gInjected.push_back(e);
}

void InjectCloseRequest() { gInjected.push_back(InputEvent{InputEvent::Close}); }

void InjectTextInput(const std::string& utf8) {
    InputEvent e{InputEvent::Text};
    e.text = utf8;
    gInjected.push_back(e);
}

void InjectTextEditing(const std::string& utf8, int caretChars) {
    InputEvent e{InputEvent::Editing};
    e.text = utf8;
    e.x = caretChars;
    gInjected.push_back(e);
}

void SetHeadlessIdleHook(std::function<bool()> hook) { gIdleHook = std::move(hook); }

const uint32_t* HeadlessScreenPixels() {
    Window* w = MainWindow();
    if (!w || !dynamic_cast<HeadlessWindow*>(&CurrentBackend().window)) return nullptr;
    HeadlessScreen* s = ScreenOf(*w);
    return s ? s->screen.data() : nullptr;
}

void HeadlessCursorPosition(int& x, int& y) {
    x = gCursorX;
    y = gCursorY;
}

void SetHeadlessScreenSize(int width, int height) {
    gScreenWidth = width;
    gScreenHeight = height;
}
int HeadlessScreenWidth() { return gScreenWidth; }
int HeadlessScreenHeight() { return gScreenHeight; }

void SetClock(uint32_t ms) { gClock.store(ms, std::memory_order_relaxed); }

void AdvanceClock(uint32_t ms) { gClock.fetch_add(ms, std::memory_order_relaxed); }

std::vector<RecordedMessageBox> RecordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(gBoxMutex);
    return gRecorded;
}

void ClearRecordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(gBoxMutex);
    gRecorded.clear();
}

void SetMessageBoxAnswer(std::function<int(const RecordedMessageBox&)> rule) {
    std::lock_guard<std::mutex> lock(gBoxMutex);
    gAnswerRule = std::move(rule);
}

void SetHeadlessAudioAvailable(bool available) {
    std::lock_guard<std::mutex> lock(gAudioMutex);
    gAudioAvailable = available;
}

AudioDevice* HeadlessAudioDevice() {
    std::lock_guard<std::mutex> lock(gAudioMutex);
    return gAudioDevice;
}

void PullAudio(int16_t* out, size_t frames) {
    AudioDevice* device = HeadlessAudioDevice();
    if (!device) {
        std::fill(out, out + frames * kDeviceChannels, int16_t{0});
        return;
    }
    device->Mix(out, frames);
}

std::vector<AudioEvent> RecordedAudioEvents() {
    std::lock_guard<std::mutex> lock(gAudioMutex);
    return gAudioEvents;
}

void ClearRecordedAudioEvents() {
    std::lock_guard<std::mutex> lock(gAudioMutex);
    gAudioEvents.clear();
}

const Backend& HeadlessBackend() {
    // The services stay alive to the end of the process: devices and players
    // freed during static destruction still reach them.
    static const Backend* backend = new Backend{*new HeadlessWindow, *new HeadlessClock, *new ManualTimers,
                                                *new RecordedBoxes, *new SinkAudio};
    return *backend;
}

}  // namespace platform
