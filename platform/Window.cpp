// The window and its messages, shared by both back-ends: the message queue,
// the update region, the paint and its contents buffer, and the key table.
// The back-end (Backend.h) makes the native window, turns its input into
// messages and presents the rows of the contents that changed.

#include "platform/Window.h"

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/MessageBoxDialog.h"
#include "platform/SingleInstance.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

namespace platform {
namespace {

Window* gWindow = nullptr;
WindowBackend* gWindowBackend = nullptr;  // the back-end that made gWindow
bool gDestroyRequested = false;
bool gDestroyDelivered = false;
std::deque<Message> gPosted;
bool gKeys[kKeyCount] = {};
uint64_t gContentsChanges = 0;  // see ContentsChangeCount

WindowBackend& Native() { return gWindowBackend ? *gWindowBackend : CurrentBackend().window; }

bool IsLive(const Window* window) { return window != nullptr && window == gWindow; }

// Later copies of the program knock at the single-instance socket. Looking
// costs a system call and the loop looks for messages more than once a
// frame, so the socket is looked at every 50 ms: a knock is answered within
// a few frames.
constexpr uint32_t kInstancePollMs = 50;
bool InstancePollDue() {
    static bool polled = false;
    static uint32_t polledAt = 0;
    const uint32_t now = TimeGetTime();
    if (polled && now - polledAt < kInstancePollMs) return false;
    polled = true;
    polledAt = now;
    return true;
}

void UnionUpdate(Window* w, Rect32 r) {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, kClientWidth);
    r.bottom = std::min(r.bottom, kClientHeight);
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (!w->hasUpdate) {
        w->update = r;
        w->hasUpdate = true;
        return;
    }
    w->update.Include(r);
}

// With SORVANE_STARTUP_TRACE set, the first present of the process prints
// the wall-clock time (CLOCK_REALTIME, nanoseconds) to standard error, so
// that a script that noted when it started the program can tell how long the
// start took (bench/startup-time).
void NoteFirstPresent() {
    static bool noted = false;
    if (noted || !std::getenv("SORVANE_STARTUP_TRACE")) return;
    noted = true;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::fprintf(stderr, "sorvane: first present at %lld\n",
                 static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stderr);
}

// Columns [left, right) of row y changed.
void MarkSpan(Window* w, int y, int left, int right) {
    ++gContentsChanges;
    const size_t i = static_cast<size_t>(y);
    w->dirtyLeft[i] = static_cast<int16_t>(std::min<int>(w->dirtyLeft[i], left));
    w->dirtyRight[i] = static_cast<int16_t>(std::max<int>(w->dirtyRight[i], right));
    w->dirtyTop = std::min(w->dirtyTop, y);
    w->dirtyBottom = std::max(w->dirtyBottom, y + 1);
}

void Upload(Window* w, const Rect32& r) {
    Native().Upload(*w, r);
    w->counts.rowsUploaded += static_cast<uint64_t>(r.bottom - r.top);
    w->counts.pixelsUploaded += static_cast<uint64_t>(r.bottom - r.top) * static_cast<uint64_t>(r.right - r.left);
}

// Uploads the rectangles of changed pixels and presents them; nothing at all
// when no pixel changed and the native window still shows the contents.
void Present(Window* w) {
    ++w->counts.paints;
    const bool all = w->presentAll;
    if (!all && w->dirtyBottom <= w->dirtyTop) return;
    w->presentAll = false;
    std::vector<Rect32>& rects = w->presentRects;
    rects.clear();
    if (all) {
        rects.push_back(kClientRect);
        Upload(w, kClientRect);
    } else {
        // Rows a few unchanged rows apart go up as one rectangle, over the
        // columns any of them changed: each upload and each rectangle shown
        // has a cost of its own beyond its pixels.
        constexpr int kJoinGap = 8;
        Rect32 run{};
        bool open = false;
        for (int y = w->dirtyTop; y < w->dirtyBottom; ++y) {
            const int left = w->dirtyLeft[static_cast<size_t>(y)], right = w->dirtyRight[static_cast<size_t>(y)];
            if (right <= left) continue;
            if (open && y - run.bottom > kJoinGap) {
                rects.push_back(run);
                open = false;
            }
            if (!open) {
                run = Rect32{left, y, right, y + 1};
                open = true;
            } else {
                run.left = std::min(run.left, left);
                run.right = std::max(run.right, right);
                run.bottom = y + 1;
            }
        }
        if (open) rects.push_back(run);
        for (const Rect32& r : rects) Upload(w, r);
    }
    if (w->dirtyBottom > w->dirtyTop) {
        std::fill(w->dirtyLeft.begin() + w->dirtyTop, w->dirtyLeft.begin() + w->dirtyBottom,
                  static_cast<int16_t>(kClientWidth));
        std::fill(w->dirtyRight.begin() + w->dirtyTop, w->dirtyRight.begin() + w->dirtyBottom, int16_t{0});
    }
    w->dirtyTop = kClientHeight;
    w->dirtyBottom = 0;
    Native().Present(*w, rects.data(), static_cast<int>(rects.size()), all);
    ++w->counts.presents;
    if (w->counts.presents == 1) NoteFirstPresent();
}

void FreeWindow(Window* w) {
    if (w->captured) {
        w->captured = false;
        Native().Capture(*w, false);
    }
    Native().Destroy(*w);
    if (gWindow == w) {
        gWindow = nullptr;
        gWindowBackend = nullptr;
    }
    delete w;
}

// Keeps the key table as of the message being taken.
void NoteKeys(const Message& m) {
    int key = kKeyNone;
    bool down = false;
    switch (m.id) {
        case kMsgKeyDown:
        case kMsgSysKeyDown:
            key = static_cast<int>(m.wParam);
            down = true;
            break;
        case kMsgKeyUp:
        case kMsgSysKeyUp: key = static_cast<int>(m.wParam); break;
        case kMsgLButtonDown: key = kKeyLButton, down = true; break;
        case kMsgLButtonUp: key = kKeyLButton; break;
        case kMsgRButtonDown: key = kKeyRButton, down = true; break;
        case kMsgRButtonUp: key = kKeyRButton; break;
        case kMsgMButtonDown: key = kKeyMButton, down = true; break;
        case kMsgMButtonUp: key = kKeyMButton; break;
        default: return;
    }
    if (key > kKeyNone && key < kKeyCount) gKeys[key] = down;
}

}  // namespace

Window* CreateMainWindow(const WindowDesc& desc) {
    if (gWindow || !desc.proc) return nullptr;
    auto* w = new Window;
    w->proc = desc.proc;
    w->title = desc.title ? desc.title : "";
    w->x = desc.x;
    w->y = desc.y;
    WindowBackend& backend = CurrentBackend().window;
    if (!backend.Create(*w, desc)) {
        delete w;
        return nullptr;
    }
    gWindow = w;
    ++gContentsChanges;
    gWindowBackend = &backend;
    gDestroyRequested = false;
    gDestroyDelivered = false;
    std::memset(gKeys, 0, sizeof gKeys);
    w->proc(w, kMsgCreate, 0, 0);
    if (gDestroyRequested) {
        // The create message refused the window.
        FreeWindow(w);
        return nullptr;
    }
    return w;
}

void ShowWindow(Window* window) {
    if (!IsLive(window)) return;
    window->shown = true;
    window->presentAll = true;
    Native().Show(*window);
    InvalidateRect(window, nullptr);
}

void UpdateWindow(Window* window) {
    if (!IsLive(window) || !window->hasUpdate) return;
    window->proc(window, kMsgPaint, 0, 0);
}

void RaiseWindow(Window* window) {
    if (IsLive(window)) Native().Raise(*window);
}

void DestroyWindow(Window* window) {
    if (!IsLive(window)) return;
    gDestroyRequested = true;
}

bool IsDestroyRequested() { return gDestroyRequested; }

void PostQuitMessage(int exitCode) {
    Message m;
    m.id = kMsgQuit;
    m.wParam = static_cast<uintptr_t>(exitCode);
    gPosted.push_back(m);
}

bool PeekMessage(Message& out) {
    out = Message{};
    if (gDestroyRequested && gWindow && !gDestroyDelivered) {
        gDestroyDelivered = true;
        out.window = gWindow;
        out.id = kMsgDestroy;
        return true;
    }
    if (!gPosted.empty()) {
        out = gPosted.front();
        gPosted.pop_front();
        return true;
    }
    if (gWindow && !gDestroyRequested) {
        if (Native().SingleInstance() && InstancePollDue() && PollSingleInstanceRequests()) {
            out.window = gWindow;
            out.id = kMsgRaise;
            return true;
        }
        if (Native().NextEvent(out)) {
            out.window = gWindow;
            NoteKeys(out);
            return true;
        }
        out = Message{};
        // An event asked for the end.
        if (gDestroyRequested) return PeekMessage(out);
        if (gWindow->hasUpdate) {
            out.window = gWindow;
            out.id = kMsgPaint;
            return true;
        }
    }
    return false;
}

intptr_t DispatchMessage(const Message& message) {
    Window* w = message.window;
    if (!IsLive(w)) return 0;
    // As a window does before a mouse move reaches its procedure: the
    // class cursor comes back.
    if (message.id == kMsgMouseMove) OnCursorMove();
    intptr_t result = w->proc(w, message.id, message.wParam, message.lParam);
    if (message.id == kMsgDestroy) FreeWindow(w);
    return result;
}

intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!IsLive(window)) return 0;
    return window->proc(window, message, wParam, lParam);
}

intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case kMsgClose: DestroyWindow(window); return 0;
        case kMsgRaise: RaiseWindow(window); return 0;
        case kMsgPaint:
            // Validate without drawing.
            BeginPaint(window);
            EndPaint(window);
            return 0;
        default: return 0;
    }
}

void InvalidateRect(Window* window, const Rect32* rect) {
    if (!IsLive(window)) return;
    UnionUpdate(window, rect ? *rect : Rect32{0, 0, kClientWidth, kClientHeight});
}

Rect32 BeginPaint(Window* window) {
    if (!IsLive(window)) return {};
    Rect32 r = window->hasUpdate ? window->update : Rect32{};
    window->hasUpdate = false;
    window->update = {};
    window->painting = true;
    window->paintClip = r;
    return r;
}

void EndPaint(Window* window) {
    if (!IsLive(window)) return;
    window->painting = false;
    Present(window);
}

void CopyToWindow(Window* window, const uint32_t* src, int srcPitch, int srcWidth, int srcHeight, int dstX, int dstY,
                  int srcX, int srcY, int width, int height) {
    if (!IsLive(window) || !src || width <= 0 || height <= 0) return;
    // Work in 64 bits so that no sum of coordinates can overflow.
    int64_t clipL = 0, clipT = 0, clipR = kClientWidth, clipB = kClientHeight;
    if (window->painting) {
        clipL = std::max<int64_t>(clipL, window->paintClip.left);
        clipT = std::max<int64_t>(clipT, window->paintClip.top);
        clipR = std::min<int64_t>(clipR, window->paintClip.right);
        clipB = std::min<int64_t>(clipB, window->paintClip.bottom);
    }
    // Destination range, then the part whose source lies inside the source.
    int64_t x0 = std::max<int64_t>(dstX, clipL);
    int64_t y0 = std::max<int64_t>(dstY, clipT);
    int64_t x1 = std::min<int64_t>(int64_t{dstX} + width, clipR);
    int64_t y1 = std::min<int64_t>(int64_t{dstY} + height, clipB);
    int64_t dx = int64_t{srcX} - dstX;  // source = destination + d
    int64_t dy = int64_t{srcY} - dstY;
    x0 = std::max<int64_t>(x0, -dx);
    y0 = std::max<int64_t>(y0, -dy);
    x1 = std::min<int64_t>(x1, srcWidth - dx);
    y1 = std::min<int64_t>(y1, srcHeight - dy);
    if (x1 <= x0 || y1 <= y0) return;
    const size_t count = static_cast<size_t>(x1 - x0);
    for (int64_t y = y0; y < y1; ++y) {
        const uint32_t* s = src + (y + dy) * srcPitch + (x0 + dx);
        uint32_t* d = window->contents.data() + y * kClientWidth + x0;
        // A row whose pixels the window already holds is neither copied nor
        // uploaded again; of a row that differs, only the columns from the
        // first to the last differing pixel are.
        if (std::memcmp(d, s, count * 4) == 0) continue;
        size_t first = 0, last = count;
        while (d[first] == s[first]) ++first;
        while (d[last - 1] == s[last - 1]) --last;
        std::memcpy(d + first, s + first, (last - first) * 4);
        MarkSpan(window, static_cast<int>(y), static_cast<int>(x0 + static_cast<int64_t>(first)),
                 static_cast<int>(x0 + static_cast<int64_t>(last)));
    }
}

uint32_t* WindowContents(Window* window) {
    if (!IsLive(window)) return nullptr;
    ++gContentsChanges;
    return window->contents.data();
}

const uint32_t* ReadWindowContents(Window* window) { return IsLive(window) ? window->contents.data() : nullptr; }

uint64_t ContentsChangeCount(Window* window) { return IsLive(window) ? gContentsChanges : 0; }

void InvalidateContents(Window* window, int top, int bottom) {
    if (!IsLive(window)) return;
    top = std::max(top, 0);
    bottom = std::min(bottom, kClientHeight);
    for (int y = top; y < bottom; ++y) MarkSpan(window, y, 0, kClientWidth);
}

PresentCounts GetPresentCounts(Window* window) { return IsLive(window) ? window->counts : PresentCounts{}; }

bool IsKeyDown(int key) { return key > kKeyNone && key < kKeyCount && gKeys[key]; }

void GetScreenSize(int& width, int& height) { CurrentBackend().window.ScreenSize(width, height); }

uint32_t DisplayRefreshMs() {
    const int hz = Native().RefreshRate();
    return hz > 0 ? static_cast<uint32_t>(1000 / hz) : 16;
}

int CaptionHeight() { return Native().CaptionHeight(); }

void AdjustWindowSize(int clientWidth, int clientHeight, int& width, int& height) {
    int l, t, r, b;
    Native().FrameMetrics(l, t, r, b);
    width = clientWidth + l + r;
    height = clientHeight + t + b;
}

Rect32 GetWindowScreenRect(Window* window) {
    if (!IsLive(window)) return {};
    int w, h;
    AdjustWindowSize(kClientWidth, kClientHeight, w, h);
    if (window->fullScreen) return Rect32{0, 0, kClientWidth, kClientHeight};
    return Rect32{window->x, window->y, window->x + w, window->y + h};
}

void SetFullScreen(Window* window, bool fullScreen) {
    if (!IsLive(window)) return;
    window->fullScreen = fullScreen;
    window->presentAll = true;  // the native window is drawn anew at its new size
    Native().SetFullScreen(*window, fullScreen);
    InvalidateRect(window, nullptr);
}

bool IsFullScreen(Window* window) { return IsLive(window) && window->fullScreen; }

void SetWindowPosition(Window* window, int x, int y) {
    if (!IsLive(window)) return;
    window->x = x;
    window->y = y;
    Native().SetPosition(*window, x, y);
}

void SetCursorClientPosition(Window* window, int x, int y) {
    if (IsLive(window)) Native().SetCursor(*window, x, y);
}

void SetWindowTitle(Window* window, const char* titleCp932) {
    if (!IsLive(window)) return;
    window->title = titleCp932 ? titleCp932 : "";
    Native().SetTitle(*window);
}

std::string WindowTitle(Window* window) { return IsLive(window) ? window->title : std::string(); }

Window* SetCapture(Window* window) {
    Window* before = GetCapture();
    if (!IsLive(window) || window->captured) return before;
    window->captured = true;
    Native().Capture(*window, true);
    return before;
}

Window* GetCapture() { return gWindow && gWindow->captured ? gWindow : nullptr; }

void ReleaseCapture() {
    if (!gWindow || !gWindow->captured) return;
    gWindow->captured = false;
    Native().Capture(*gWindow, false);
}

Window* MainWindow() { return gWindow; }

void ResetWindowSystemForTests() {
    if (gWindow) FreeWindow(gWindow);
    gWindow = nullptr;
    gWindowBackend = nullptr;
    gDestroyRequested = false;
    gDestroyDelivered = false;
    gPosted.clear();
    CurrentBackend().window.Reset();
    std::memset(gKeys, 0, sizeof gKeys);
}

int RunMessageBoxInWindow(Window& w, MessageBoxDialog& box) {
    WindowBackend& native = Native();
    // A box during the create message shows the window that is to hold it.
    if (!w.shown) ShowWindow(&w);
    const std::vector<uint32_t> under = w.contents;
    bool held[kKeyCount];
    std::memcpy(held, gKeys, sizeof held);
    std::vector<uint32_t> picture;
    auto show = [&] {
        picture = under;
        box.Draw(picture.data());
        CopyToWindow(&w, picture.data(), kClientWidth, kClientWidth, kClientHeight, 0, 0, 0, 0, kClientWidth,
                     kClientHeight);
        Present(&w);
    };
    const bool painting = w.painting;
    w.painting = false;
    show();
    bool paintAsked = false;
    int answer = 0;
    while (answer == 0) {
        if (gDestroyRequested) {
            answer = box.CloseAnswer();
            break;
        }
        Message m;
        if (native.NextEvent(m)) {
            m.window = &w;
            int key = kKeyNone;
            bool down = false;
            switch (m.id) {
                case kMsgKeyDown:
                case kMsgSysKeyDown: key = static_cast<int>(m.wParam), down = true; break;
                case kMsgKeyUp:
                case kMsgSysKeyUp: key = static_cast<int>(m.wParam); break;
                case kMsgLButtonDown: key = kKeyLButton, down = true; break;
                case kMsgLButtonUp: key = kKeyLButton; break;
                case kMsgRButtonUp: key = kKeyRButton; break;
                case kMsgMButtonUp: key = kKeyMButton; break;
                default: break;
            }
            const bool wasHeld = key > kKeyNone && key < kKeyCount && held[key];
            NoteKeys(m);
            if (wasHeld) {
                // A key held since before the box: its repeats do not answer
                // the box, and its release goes to the game as usual.
                if (!down) {
                    held[key] = false;
                    w.proc(&w, m.id, m.wParam, m.lParam);
                }
                continue;
            }
            answer = box.OnMessage(m, IsKeyDown(kKeyShift));
            if (answer == 0 && box.TakeRedraw()) show();
            continue;
        }
        if (w.hasUpdate) {
            // The contents hold the box over the last frame: a paint asked
            // for now waits until the box is gone.
            w.hasUpdate = false;
            w.update = {};
            paintAsked = true;
        }
        if (w.presentAll) Present(&w);
        if (native.SingleInstance() && InstancePollDue() && PollSingleInstanceRequests()) native.Raise(w);
        native.WaitEvent(20);
    }
    if (IsLive(&w)) {
        CopyToWindow(&w, under.data(), kClientWidth, kClientWidth, kClientHeight, 0, 0, 0, 0, kClientWidth,
                     kClientHeight);
        Present(&w);
        w.painting = painting;
        if (paintAsked) InvalidateRect(&w, nullptr);
    }
    return answer;
}

intptr_t PackPoint(int x, int y) {
    uint32_t bits = (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
    return static_cast<intptr_t>(static_cast<int32_t>(bits));
}

uint32_t ButtonMessage(int key, bool down) {
    switch (key) {
        case kKeyLButton: return down ? kMsgLButtonDown : kMsgLButtonUp;
        case kKeyRButton: return down ? kMsgRButtonDown : kMsgRButtonUp;
        case kKeyMButton: return down ? kMsgMButtonDown : kMsgMButtonUp;
        default: return kMsgNull;
    }
}

}  // namespace platform
