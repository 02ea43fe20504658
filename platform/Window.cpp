#include "platform/Window.h"

#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

namespace platform {

class Window {
public:
    WindowProc proc = nullptr;
    std::string title;
    std::vector<uint32_t> contents = std::vector<uint32_t>(kClientWidth * kClientHeight, 0);
    bool hasUpdate = false;
    Rect32 update{};
    bool painting = false;
    Rect32 paintClip{};
    bool fullScreen = false;
    bool shown = false;
    int x = 0;  // outer position while windowed
    int y = 0;
    SDL_Window* sdl = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
};

namespace {

// Headless frame metrics: a plain frame of 3 pixels and a 23-pixel caption.
constexpr int kHeadlessBorder = 3;
constexpr int kHeadlessCaption = 23;

struct InputEvent {
    enum Kind { KeyEvent, Move, Button, Wheel, Close } kind;
    int key = 0;
    bool down = false;
    bool alt = false;
    int x = 0;
    int y = 0;
    int steps = 0;
};

Window* gWindow = nullptr;
bool gDestroyRequested = false;
bool gDestroyDelivered = false;
std::deque<Message> gPosted;
std::deque<InputEvent> gInjected;
bool gKeys[kKeyCount] = {};
int gHeadlessCursorX = 0;
int gHeadlessCursorY = 0;
bool gSdlVideo = false;

bool IsLive(const Window* window) { return window != nullptr && window == gWindow; }

intptr_t PackPoint(int x, int y) {
    uint32_t bits = (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
    return static_cast<intptr_t>(static_cast<int32_t>(bits));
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
    w->update.left = std::min(w->update.left, r.left);
    w->update.top = std::min(w->update.top, r.top);
    w->update.right = std::max(w->update.right, r.right);
    w->update.bottom = std::max(w->update.bottom, r.bottom);
}

void Present(Window* w) {
    if (!w->renderer || !w->texture) return;
    SDL_UpdateTexture(w->texture, nullptr, w->contents.data(), kClientWidth * 4);
    SDL_SetRenderDrawColor(w->renderer, 0, 0, 0, 255);
    SDL_RenderClear(w->renderer);
    SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
    SDL_RenderPresent(w->renderer);
}

void FreeWindow(Window* w) {
    if (w->texture) SDL_DestroyTexture(w->texture);
    if (w->renderer) SDL_DestroyRenderer(w->renderer);
    if (w->sdl) {
        SetMessageBoxParent(nullptr);
        SDL_DestroyWindow(w->sdl);
    }
    if (gWindow == w) gWindow = nullptr;
    delete w;
}

int KeyFromSdl(const SDL_Keysym& sym) {
    switch (sym.scancode) {
        case SDL_SCANCODE_RETURN: return kKeyReturn;
        case SDL_SCANCODE_KP_ENTER: return kKeyReturn;
        case SDL_SCANCODE_ESCAPE: return kKeyEscape;
        case SDL_SCANCODE_SPACE: return kKeySpace;
        case SDL_SCANCODE_PAGEUP: return kKeyPageUp;
        case SDL_SCANCODE_PAGEDOWN: return kKeyPageDown;
        case SDL_SCANCODE_LEFT: return kKeyLeft;
        case SDL_SCANCODE_UP: return kKeyUp;
        case SDL_SCANCODE_RIGHT: return kKeyRight;
        case SDL_SCANCODE_DOWN: return kKeyDown;
        case SDL_SCANCODE_F1: return kKeyF1;
        case SDL_SCANCODE_F2: return kKeyF2;
        case SDL_SCANCODE_F3: return kKeyF3;
        case SDL_SCANCODE_F4: return kKeyF4;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL: return kKeyControl;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT: return kKeyShift;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT: return kKeyAlt;
        default: break;
    }
    // The numeric pad counts as digits only with Num Lock on; without it the
    // keys are the arrows and Insert, as on the desktop.
    bool numLock = (sym.mod & KMOD_NUM) != 0;
    switch (sym.scancode) {
        case SDL_SCANCODE_KP_0: return numLock ? kKeyNumpad0 : kKeyOther;
        case SDL_SCANCODE_KP_1: return numLock ? kKeyNumpad1 : kKeyOther;
        case SDL_SCANCODE_KP_2: return numLock ? kKeyNumpad2 : kKeyDown;
        case SDL_SCANCODE_KP_3: return numLock ? kKeyNumpad3 : kKeyPageDown;
        case SDL_SCANCODE_KP_4: return numLock ? kKeyNumpad4 : kKeyLeft;
        case SDL_SCANCODE_KP_5: return numLock ? kKeyNumpad5 : kKeyOther;
        case SDL_SCANCODE_KP_6: return numLock ? kKeyNumpad6 : kKeyRight;
        case SDL_SCANCODE_KP_7: return numLock ? kKeyNumpad7 : kKeyOther;
        case SDL_SCANCODE_KP_8: return numLock ? kKeyNumpad8 : kKeyUp;
        case SDL_SCANCODE_KP_9: return numLock ? kKeyNumpad9 : kKeyPageUp;
        default: return kKeyOther;
    }
}

int ButtonKey(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return kKeyLButton;
        case SDL_BUTTON_RIGHT: return kKeyRButton;
        case SDL_BUTTON_MIDDLE: return kKeyMButton;
        default: return kKeyNone;
    }
}

uint32_t ButtonMessage(int key, bool down) {
    switch (key) {
        case kKeyLButton: return down ? kMsgLButtonDown : kMsgLButtonUp;
        case kKeyRButton: return down ? kMsgRButtonDown : kMsgRButtonUp;
        case kKeyMButton: return down ? kMsgMButtonDown : kMsgMButtonUp;
        default: return kMsgNull;
    }
}

bool MakeKeyMessage(int key, bool down, bool alt, Message& out) {
    if (key > kKeyNone && key < kKeyCount) gKeys[key] = down;
    out.window = gWindow;
    // Keys pressed with Alt, and Alt itself, arrive as system keys.
    bool system = alt || key == kKeyAlt;
    out.id = down ? (system ? kMsgSysKeyDown : kMsgKeyDown) : (system ? kMsgSysKeyUp : kMsgKeyUp);
    out.wParam = static_cast<uintptr_t>(key);
    out.lParam = 0;
    return true;
}

bool TranslateInjected(const InputEvent& e, Message& out) {
    out = Message{};
    out.window = gWindow;
    switch (e.kind) {
        case InputEvent::KeyEvent: return MakeKeyMessage(e.key, e.down, e.alt, out);
        case InputEvent::Move:
            out.id = kMsgMouseMove;
            out.lParam = PackPoint(e.x, e.y);
            return true;
        case InputEvent::Button:
            if (e.key > kKeyNone && e.key < kKeyCount) gKeys[e.key] = e.down;
            out.id = ButtonMessage(e.key, e.down);
            return out.id != kMsgNull;
        case InputEvent::Wheel: {
            int delta = e.steps * 120;
            out.id = kMsgMouseWheel;
            out.wParam = static_cast<uintptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16);
            return true;
        }
        case InputEvent::Close: out.id = kMsgClose; return true;
    }
    return false;
}

bool TranslateSdl(const SDL_Event& ev, Message& out) {
    out = Message{};
    out.window = gWindow;
    switch (ev.type) {
        case SDL_QUIT:
            // Only a signal from outside ends the program this way (closing
            // the window sends its own event): end it without asking.
            DestroyWindow(gWindow);
            return false;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.id = kMsgClose;
                return true;
            }
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                InvalidateRect(gWindow, nullptr);
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int key = KeyFromSdl(ev.key.keysym);
            bool alt = (ev.key.keysym.mod & KMOD_ALT) != 0;
            return MakeKeyMessage(key, ev.type == SDL_KEYDOWN, alt, out);
        }
        case SDL_MOUSEMOTION:
            out.id = kMsgMouseMove;
            out.lParam = PackPoint(ev.motion.x, ev.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int key = ButtonKey(ev.button.button);
            if (key == kKeyNone) return false;
            bool down = ev.type == SDL_MOUSEBUTTONDOWN;
            gKeys[key] = down;
            out.id = ButtonMessage(key, down);
            out.lParam = PackPoint(ev.button.x, ev.button.y);
            return true;
        }
        case SDL_MOUSEWHEEL: {
            int steps = ev.wheel.y;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            if (steps == 0) return false;
            int delta = std::clamp(steps * 120, -32768, 32767);
            out.id = kMsgMouseWheel;
            out.wParam = static_cast<uintptr_t>(static_cast<uint32_t>(static_cast<uint16_t>(delta)) << 16);
            return true;
        }
        default: return false;
    }
}

bool InitSdlVideo() {
    if (gSdlVideo) return true;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    gSdlVideo = true;
    return true;
}

}  // namespace

Window* CreateMainWindow(const WindowDesc& desc) {
    if (gWindow || !desc.proc) return nullptr;
    auto* w = new Window;
    w->proc = desc.proc;
    w->title = desc.title ? desc.title : "";
    w->x = desc.x;
    w->y = desc.y;
    if (!IsHeadless()) {
        if (!InitSdlVideo()) {
            delete w;
            return nullptr;
        }
        w->sdl = SDL_CreateWindow(w->title.c_str(), desc.x, desc.y, desc.clientWidth, desc.clientHeight,
                                  SDL_WINDOW_HIDDEN);
        if (!w->sdl) {
            delete w;
            return nullptr;
        }
        w->renderer = SDL_CreateRenderer(w->sdl, -1, 0);  // no vsync
        if (!w->renderer) w->renderer = SDL_CreateRenderer(w->sdl, -1, SDL_RENDERER_SOFTWARE);
        if (!w->renderer) {
            SDL_DestroyWindow(w->sdl);
            delete w;
            return nullptr;
        }
        SDL_RenderSetLogicalSize(w->renderer, kClientWidth, kClientHeight);
        w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                       kClientWidth, kClientHeight);
        if (!w->texture) {
            SDL_DestroyRenderer(w->renderer);
            SDL_DestroyWindow(w->sdl);
            delete w;
            return nullptr;
        }
        SDL_StopTextInput();
        SetMessageBoxParent(w->sdl);
    }
    gWindow = w;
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
    if (window->sdl) SDL_ShowWindow(window->sdl);
    InvalidateRect(window, nullptr);
}

void UpdateWindow(Window* window) {
    if (!IsLive(window) || !window->hasUpdate) return;
    window->proc(window, kMsgPaint, 0, 0);
}

void RaiseWindow(Window* window) {
    if (!IsLive(window)) return;
    if (window->sdl) {
        SDL_RestoreWindow(window->sdl);
        SDL_RaiseWindow(window->sdl);
    }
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
        if (PollSingleInstanceRequests()) {
            out.window = gWindow;
            out.id = kMsgRaise;
            return true;
        }
        if (IsHeadless()) {
            while (!gInjected.empty()) {
                InputEvent e = gInjected.front();
                gInjected.pop_front();
                if (TranslateInjected(e, out)) return true;
            }
        } else if (gSdlVideo) {
            SDL_Event ev;
            while (SDL_PollEvent(&ev)) {
                if (TranslateSdl(ev, out)) return true;
                if (gDestroyRequested) return PeekMessage(out);
            }
        }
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
    for (int64_t y = y0; y < y1; ++y) {
        const uint32_t* s = src + (y + dy) * srcPitch + (x0 + dx);
        uint32_t* d = window->contents.data() + y * kClientWidth + x0;
        std::memcpy(d, s, static_cast<size_t>(x1 - x0) * 4);
    }
}

uint32_t* WindowContents(Window* window) { return IsLive(window) ? window->contents.data() : nullptr; }

bool IsKeyDown(int key) { return key > kKeyNone && key < kKeyCount && gKeys[key]; }

void GetScreenSize(int& width, int& height) {
    width = 1024;
    height = 768;
    if (IsHeadless()) {
        width = HeadlessScreenWidth();
        height = HeadlessScreenHeight();
        return;
    }
    if (!InitSdlVideo()) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    }
}

namespace {
void FrameMetrics(int& left, int& top, int& right, int& bottom) {
    left = right = bottom = kHeadlessBorder;
    top = kHeadlessBorder + kHeadlessCaption;
    if (IsHeadless()) return;
    left = top = right = bottom = 0;
    if (gWindow && gWindow->sdl) SDL_GetWindowBordersSize(gWindow->sdl, &top, &left, &bottom, &right);
}
}  // namespace

int CaptionHeight() {
    if (IsHeadless()) return kHeadlessCaption;
    int l, t, r, b;
    FrameMetrics(l, t, r, b);
    return t;
}

void AdjustWindowSize(int clientWidth, int clientHeight, int& width, int& height) {
    int l, t, r, b;
    FrameMetrics(l, t, r, b);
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
    if (window->sdl) SDL_SetWindowFullscreen(window->sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    InvalidateRect(window, nullptr);
}

bool IsFullScreen(Window* window) { return IsLive(window) && window->fullScreen; }

void SetWindowPosition(Window* window, int x, int y) {
    if (!IsLive(window)) return;
    window->x = x;
    window->y = y;
    if (window->sdl && !window->fullScreen) {
        int l, t, r, b;
        FrameMetrics(l, t, r, b);
        SDL_SetWindowPosition(window->sdl, x + l, y + t);
    }
}

void SetCursorClientPosition(Window* window, int x, int y) {
    if (!IsLive(window)) return;
    if (IsHeadless()) {
        gHeadlessCursorX = x;
        gHeadlessCursorY = y;
        InjectMouseMove(x, y);
        return;
    }
    if (!window->sdl) return;
    int wx = x, wy = y;
    if (window->renderer) SDL_RenderLogicalToWindow(window->renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    SDL_WarpMouseInWindow(window->sdl, wx, wy);
}

Window* MainWindow() { return gWindow; }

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

void HeadlessCursorPosition(int& x, int& y) {
    x = gHeadlessCursorX;
    y = gHeadlessCursorY;
}

void ResetWindowSystemForTests() {
    if (gWindow) FreeWindow(gWindow);
    gWindow = nullptr;
    gDestroyRequested = false;
    gDestroyDelivered = false;
    gPosted.clear();
    gInjected.clear();
    std::memset(gKeys, 0, sizeof gKeys);
}

}  // namespace platform

namespace platform {
namespace {
int gHeadlessScreenWidth = 1024;
int gHeadlessScreenHeight = 768;
}  // namespace
void SetHeadlessScreenSize(int width, int height) {
    gHeadlessScreenWidth = width;
    gHeadlessScreenHeight = height;
}
int HeadlessScreenWidth() { return gHeadlessScreenWidth; }
int HeadlessScreenHeight() { return gHeadlessScreenHeight; }
}  // namespace platform
