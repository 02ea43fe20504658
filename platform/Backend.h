#pragma once
// The back-ends behind the platform headers. Each service has one interface
// here and two implementations: the real one in platform/sdl/ (SDL2 window,
// renderer and audio device, the monotonic clock, a timer thread) and the
// headless one in platform/headless/ (no window, a settable clock, scripted
// input, recorded message boxes, an audio sink pulled by hand that records
// what was played). SetHeadless picks one set at start; the functions of the
// platform headers hand each call to the chosen set and never ask which one
// it is.
//
// Only platform/ includes this header.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Cursor.h"
#include "platform/Rect.h"
#include "platform/Timer.h"
#include "platform/Window.h"

namespace platform {

// ---------------------------------------------------------------------------
// Window

// The state of the one window that the shared window code keeps; the
// back-end keeps its own native part behind `native`.
class Window {
public:
    WindowProc proc = nullptr;
    std::string title;
    // What the window shows (0x00RRGGBB, top row first).
    std::vector<uint32_t> contents = std::vector<uint32_t>(kClientWidth * kClientHeight, 0);
    // The columns of each row of contents changed since the last present,
    // [dirtyLeft, dirtyRight); a row that did not change has an empty span.
    std::vector<int16_t> dirtyLeft = std::vector<int16_t>(kClientHeight, kClientWidth);
    std::vector<int16_t> dirtyRight = std::vector<int16_t>(kClientHeight, 0);
    int dirtyTop = kClientHeight;  // first and one past the last dirty row
    int dirtyBottom = 0;
    std::vector<Rect32> presentRects;  // the last present's rectangles
    // The native window lost what it showed (shown, exposed, resized): the
    // next paint presents the whole contents even when no pixel changed.
    bool presentAll = true;
    bool hasUpdate = false;
    Rect32 update{};
    bool painting = false;
    Rect32 paintClip{};
    bool fullScreen = false;
    bool shown = false;
    bool captured = false;  // holds the mouse capture
    int x = 0;  // outer position while windowed
    int y = 0;
    PresentCounts counts;
    void* native = nullptr;
};

// What both back-ends use to turn their input into messages.
// The lParam of a mouse message: x in the low 16 bits and y in the high 16,
// each as a 16-bit value (so a point left of or above the client area stays
// negative once unpacked).
intptr_t PackPoint(int x, int y);
// The message of a mouse button (kKeyLButton, kKeyRButton, kKeyMButton)
// going down or up; kMsgNull for any other key.
uint32_t ButtonMessage(int key, bool down);

class WindowBackend {
public:
    virtual ~WindowBackend() = default;
    // Makes the native window (hidden) for w; false when it cannot be made.
    virtual bool Create(Window& w, const WindowDesc& desc) = 0;
    virtual void Destroy(Window& w) = 0;
    virtual void Show(Window& w) = 0;
    virtual void Raise(Window& w) = 0;
    // Uploads the rectangle of the contents.
    virtual void Upload(Window& w, const Rect32& rect) = 0;
    // Shows what was uploaded: the whole frame when whole is set (the native
    // window lost its picture), else the given rectangles of it, which hold
    // every pixel uploaded since the last present (the rest of the native
    // window still shows what it showed).
    virtual void Present(Window& w, const Rect32* rects, int count, bool whole) = 0;
    // The next input event as a message (its window set by the caller);
    // false when none is waiting. May request the window's destruction.
    virtual bool NextEvent(Message& out) = 0;
    virtual void ScreenSize(int& width, int& height) = 0;
    // The display's refresh rate in Hz, 0 when unknown.
    virtual int RefreshRate() = 0;
    // The window frame's widths around the client area.
    virtual void FrameMetrics(int& left, int& top, int& right, int& bottom) = 0;
    virtual int CaptionHeight() = 0;
    virtual void SetFullScreen(Window& w, bool fullScreen) = 0;
    virtual void SetPosition(Window& w, int x, int y) = 0;
    virtual void SetCursor(Window& w, int x, int y) = 0;
    // Shows w.title (code page 932) as the caption.
    virtual void SetTitle(Window& w) = 0;
    // Cursors: a native cursor made from the picture (null when none can be
    // made), shown (null: the standard arrow), and freed (null: nothing).
    virtual void* CreateCursorShape(const CursorPicture& picture) = 0;
    virtual void ShowCursorShape(void* shape) = 0;
    virtual void FreeCursorShape(void* shape) = 0;
    // Takes (on) or gives back the mouse capture for w.
    virtual void Capture(Window& w, bool on) = 0;
    // Whether a second copy of the program is kept out (only a real window
    // takes the single-instance lock).
    virtual bool SingleInstance() const = 0;
    // Forgets every queued input event (tests).
    virtual void Reset() = 0;
    // Text input with the input method on, its candidate list near the area
    // (client coordinates); and off again.
    virtual void StartTextInput(Window& w, const Rect32& area) = 0;
    virtual void StopTextInput(Window& w) = 0;
    // Waits up to timeoutMs until an input event may be waiting; false when
    // none can come.
    virtual bool WaitEvent(uint32_t timeoutMs) = 0;
};

// ---------------------------------------------------------------------------
// Clock and timers

class ClockBackend {
public:
    virtual ~ClockBackend() = default;
    virtual uint32_t Now() = 0;
    virtual void Sleep(uint32_t ms) = 0;
    // Sleeps up to ms, ending as soon as input may have come; where input
    // cannot be watched for, sleeps unwatchedMs instead.
    virtual void SleepUntilInput(uint32_t ms, uint32_t unwatchedMs) = 0;
    // The wall clock's local date and time; the real one by default.
    virtual std::tm LocalDateTime();
};

class TimerBackend {
public:
    virtual ~TimerBackend() = default;
    virtual uint32_t Start(uint32_t periodMs, TimerCallback callback, void* user) = 0;
    virtual bool Cancel(uint32_t id) = 0;
    virtual int RunDue() = 0;
    virtual int Count() = 0;
};

// ---------------------------------------------------------------------------
// Message boxes

class MessageBoxBackend {
public:
    virtual ~MessageBoxBackend() = default;
    virtual int Show(const std::string& textCp932, const std::string& captionCp932, uint32_t flags) = 0;
};

class MessageBoxDialog;

// Runs the box modally inside the window (Window.cpp): it is drawn over what
// the window shows and answered by the window's input, while nothing else
// reaches the window procedure except the releases of keys and buttons held
// when the box came up (so the game's levels follow them); the window keeps
// presenting (box over the last frame), and what it showed comes back after.
// A paint the game asked for meanwhile runs after the box. Returns the
// answer; a destroy request (a signal from outside) answers as closing the
// box does.
int RunMessageBoxInWindow(Window& w, MessageBoxDialog& box);

// ---------------------------------------------------------------------------
// Sound output

// The back-end's end of an open device: it is told of every buffer's
// changes (the headless sink records them) and closes the output when the
// device is deleted.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void OnEvent(const AudioEvent& event) {}
    // Whether a mix on this output waits for buffers held at the start of
    // their play (AudioBuffer::PlayHeld): the headless clock's mixes do; a
    // real device's callback must not block.
    virtual bool MixWaitsForHeldBuffers() const { return false; }
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // A new device whose mixer the output drives; null when there is none.
    virtual AudioDevice* Open() = 0;
    virtual void Closed(AudioDevice* device) {}
};

// Made by the back-ends: a device with its output (owned by the device).
struct AudioDeviceFactory {
    static AudioDevice* Make(AudioOutput* output);
    static AudioOutput* Output(AudioDevice* device);
};

// ---------------------------------------------------------------------------

struct Backend {
    WindowBackend& window;
    ClockBackend& clock;
    TimerBackend& timers;
    MessageBoxBackend& boxes;
    AudioBackend& audio;
};

// The byte offset in the code page 932 form of a UTF-8 text of the point
// after its first caretChars characters (the input method's caret).
int CaretBytesInCp932(const std::string& utf8, int caretChars);

const Backend& CurrentBackend();
const Backend& SdlBackend();
const Backend& HeadlessBackend();

}  // namespace platform
