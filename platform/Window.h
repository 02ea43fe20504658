#pragma once
// The main window and its messages. SDL events become the messages the
// window procedure handles; the loop takes a pending message, else a pending
// paint, else the caller runs a frame.
//
// The window keeps its own persistent 800x600 contents buffer. A paint copies
// into it; a row is marked changed only when its pixels differ from what the
// window holds, and only across the columns that differ. The end of the paint
// uploads and presents only the rectangles that changed (nothing at all when
// none did).
//
// Real back-end (platform/sdl/): an SDL window with a renderer and a
// streaming XRGB texture. Headless back-end (platform/headless/): no window;
// input events are injected by the caller, and the contents buffer can be
// read back.

#include <cstdint>
#include <string>

#include "platform/Rect.h"

namespace platform {

class Window;

// Message ids.
enum : uint32_t {
    kMsgNull = 0,
    kMsgCreate,
    kMsgDestroy,
    kMsgPaint,
    kMsgClose,
    kMsgActivate,
    kMsgQuit,
    kMsgKeyDown,
    kMsgKeyUp,
    kMsgChar,
    kMsgSysKeyDown,
    kMsgSysKeyUp,
    kMsgMouseMove,
    kMsgLButtonDown,
    kMsgLButtonUp,
    kMsgRButtonDown,
    kMsgRButtonUp,
    kMsgMButtonDown,
    kMsgMButtonUp,
    kMsgMouseWheel,  // wParam's signed high word: the delta, 120 per step away from the user
    kMsgRaise,       // a second copy of the program asked this one to come to the front
    kMsgTextInput,   // text committed by the keyboard or the input method: Message::text
    kMsgTextEditing, // the input method's composition: Message::text, wParam the caret's byte in it
};

// Virtual keys: the wParam of key messages and the argument of IsKeyDown.
enum Key : int {
    kKeyNone = 0,
    kKeyLButton,
    kKeyRButton,
    kKeyMButton,
    kKeyReturn,
    kKeyEscape,
    kKeySpace,
    kKeyPageUp,
    kKeyPageDown,
    kKeyLeft,
    kKeyUp,
    kKeyRight,
    kKeyDown,
    kKeyNumpad0,
    kKeyNumpad1,
    kKeyNumpad2,
    kKeyNumpad3,
    kKeyNumpad4,
    kKeyNumpad5,
    kKeyNumpad6,
    kKeyNumpad7,
    kKeyNumpad8,
    kKeyNumpad9,
    kKeyF1,
    kKeyF2,
    kKeyF3,
    kKeyF4,
    kKeyControl,
    kKeyShift,
    kKeyAlt,
    kKeyOther,
    kKeyBackspace,
    kKeyDelete,
    kKeyHome,
    kKeyEnd,
    kKeyTab,
    kKeyCount
};

inline constexpr int kClientWidth = 800;
inline constexpr int kClientHeight = 600;
inline constexpr Rect32 kClientRect{0, 0, kClientWidth, kClientHeight};

using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

struct Message {
    Window* window = nullptr;
    uint32_t id = kMsgNull;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    std::string text = {};  // code page 932: the text of kMsgTextInput and kMsgTextEditing
};

struct WindowDesc {
    const char* title = "";
    int x = 0;  // window position (outer frame) on the screen
    int y = 0;
    int clientWidth = kClientWidth;
    int clientHeight = kClientHeight;
    WindowProc proc = nullptr;
};

// Creates the window (hidden) and sends it kMsgCreate before returning.
// Returns null when the window cannot be made. Only one window exists.
Window* CreateMainWindow(const WindowDesc& desc);
void ShowWindow(Window* window);
// Runs a pending paint at once.
void UpdateWindow(Window* window);
void RaiseWindow(Window* window);

// Destroying is a request: the frame in progress ends at once, and the next
// PeekMessage delivers kMsgDestroy; the window itself is freed after its
// procedure has handled that message.
void DestroyWindow(Window* window);
bool IsDestroyRequested();
void PostQuitMessage(int exitCode);

// Takes the next message without waiting: the destroy message when it was
// requested, else a posted message, else an input event, else a pending
// paint. False when there is none.
bool PeekMessage(Message& out);
intptr_t DispatchMessage(const Message& message);
// Calls the window procedure at once.
intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Adds the rectangle (null: the whole client area) to the update region.
void InvalidateRect(Window* window, const Rect32* rect);

// Painting. BeginPaint returns the update rectangle and validates it; copies
// into the contents buffer are clipped to it until EndPaint, which presents
// the contents.
Rect32 BeginPaint(Window* window);
void EndPaint(Window* window);
// Copies a width x height block of 32-bit pixels from src (pitch in pixels,
// srcWidth x srcHeight in size) at (srcX, srcY) to the client point (dstX,
// dstY), clipped to the source, the client area and the paint's rectangle.
void CopyToWindow(Window* window, const uint32_t* src, int srcPitch, int srcWidth, int srcHeight, int dstX,
                  int dstY, int srcX, int srcY, int width, int height);
// The window's persistent 800x600 contents (top row first, 0x00RRGGBB).
// Writing into it directly is seen by the next present only after
// InvalidateContents.
uint32_t* WindowContents(Window* window);
// The same contents for reading only.
const uint32_t* ReadWindowContents(Window* window);
// Marks rows [top, bottom) of the contents as changed.
void InvalidateContents(Window* window, int top, int bottom);
// A count that moves whenever the contents may have changed: a copy that
// changed a row, InvalidateContents, WindowContents (the caller may write)
// and a new window. A painter that finds the count where it left it knows
// the contents still hold what it copied.
uint64_t ContentsChangeCount(Window* window);

// What the paints of the window did so far: paints ended, presents made, and
// the contents rows and pixels uploaded for them (a row counts once per
// rectangle uploaded across it).
struct PresentCounts {
    uint64_t paints = 0;
    uint64_t presents = 0;
    uint64_t rowsUploaded = 0;
    uint64_t pixelsUploaded = 0;
};
PresentCounts GetPresentCounts(Window* window);

// Key and button state as of the message being handled.
bool IsKeyDown(int key);

// Placement.
void GetScreenSize(int& width, int& height);
// The time between two refreshes of the display, in whole milliseconds
// rounded down (16 at 60 Hz), so that a picture made this often is never
// made less often than the display shows one; 16 when the rate is unknown.
uint32_t DisplayRefreshMs();
int CaptionHeight();
// The outer window size for a client area of width x height.
void AdjustWindowSize(int clientWidth, int clientHeight, int& width, int& height);
Rect32 GetWindowScreenRect(Window* window);
// Desktop full screen with the 800x600 frame scaled to fit, aspect kept.
void SetFullScreen(Window* window, bool fullScreen);
bool IsFullScreen(Window* window);
void SetWindowPosition(Window* window, int x, int y);
// Puts the cursor at the client point (x, y).
void SetCursorClientPosition(Window* window, int x, int y);
// The caption text (code page 932), shown by the real window in its title
// bar; the headless back-end only keeps it. A null text counts as empty.
void SetWindowTitle(Window* window, const char* titleCp932);
// The caption text last set (empty without a window).
std::string WindowTitle(Window* window);

// Mouse capture, as for dragging: while the window holds it, the pointer's
// moves and buttons reach it even outside its client area (the coordinates
// then lie outside 0..799, 0..599). SetCapture returns the window that held
// the capture before (null for none); GetCapture the one holding it now.
// Destroying the window releases it.
Window* SetCapture(Window* window);
Window* GetCapture();
void ReleaseCapture();

// The one window, or null.
Window* MainWindow();

// Headless back-end: scripted input. Each call queues one event; the key
// table changes when the event is taken by PeekMessage.
void InjectKey(int key, bool down, bool alt = false);
void InjectMouseMove(int x, int y);
void InjectButton(int button, bool down);  // kKeyLButton, kKeyRButton, kKeyMButton
void InjectWheel(int steps);               // positive: away from the user
void InjectCloseRequest();
// What the headless back-end's screen shows (800x600, 0x00RRGGBB): the
// pixels its presents have shown so far, 0 where none was shown; null
// without a window.
const uint32_t* HeadlessScreenPixels();
// The last cursor position set through SetCursorClientPosition (headless).
void HeadlessCursorPosition(int& x, int& y);
// The screen size the headless back-end reports (1024x768 at first).
void SetHeadlessScreenSize(int width, int height);
int HeadlessScreenWidth();
int HeadlessScreenHeight();
// Frees the window without its destroy message and forgets every queued
// message and key state (tests only).
void ResetWindowSystemForTests();

}  // namespace platform
