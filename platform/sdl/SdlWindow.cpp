// The real window: an SDL window with a renderer and a streaming XRGB
// texture that shows the window's contents. SDL events become the window's
// messages.

#include "platform/sdl/SdlBackend.h"

#include "platform/MessageBox.h"
#include "platform/sdl/DisplayWatch.h"
#include "platform/sdl/X11Present.h"
#include "platform/RendererChoice.h"
#include "platform/TextCodec.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <poll.h>
#include <vector>

namespace platform::sdl {
namespace {

struct Native {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    X11Presenter x11;  // small presents of the software renderer, where on X11
    bool softwareRenderer = false;  // its texture lives in this process
    // Small changes may go to the X window directly: the renderer draws in
    // this process (SDL's software renderer, or OpenGL on a software
    // rasteriser), so nothing but this process writes the window's pixels.
    // On a GPU the driver may flip buffers or a compositor redirect the
    // window, and the renderer presents every change itself.
    bool directPresents = false;
};

bool gVideo = false;

Native* NativeOf(Window& w) { return static_cast<Native*>(w.native); }

// Every call below that may talk to the display server notes it: the next
// event look pumps whatever the replies brought along.
void Sent() { DisplayPumpPolicy().NoteSent(); }

// The socket of the window's display connection, where the video driver has
// one to watch (X11); -1 otherwise.
int DisplaySocketOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11 && info.info.x11.display) return ConnectionNumber(info.info.x11.display);
#endif
    return -1;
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
        case SDL_SCANCODE_BACKSPACE: return kKeyBackspace;
        case SDL_SCANCODE_DELETE: return kKeyDelete;
        case SDL_SCANCODE_HOME: return kKeyHome;
        case SDL_SCANCODE_END: return kKeyEnd;
        case SDL_SCANCODE_TAB: return kKeyTab;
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

// The window lost what it showed: paint it all again, and present it even
// when no pixel of the contents changed.
void Repaint() {
    if (Window* w = MainWindow()) {
        w->presentAll = true;
        InvalidateRect(w, nullptr);
    }
}

bool Translate(const SDL_Event& ev, Message& out) {
    switch (ev.type) {
        case SDL_QUIT:
            // Only a signal from outside ends the program this way (closing
            // the window sends its own event): end it without asking.
            DestroyWindow(MainWindow());
            return false;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
                out.id = kMsgClose;
                return true;
            }
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                ev.window.event == SDL_WINDOWEVENT_SHOWN || ev.window.event == SDL_WINDOWEVENT_RESTORED)
                Repaint();
            return false;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: Repaint(); return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int key = KeyFromSdl(ev.key.keysym);
            bool down = ev.type == SDL_KEYDOWN;
            // Keys pressed with Alt, and Alt itself, arrive as system keys.
            bool system = (ev.key.keysym.mod & KMOD_ALT) != 0 || key == kKeyAlt;
            out.id = down ? (system ? kMsgSysKeyDown : kMsgKeyDown) : (system ? kMsgSysKeyUp : kMsgKeyUp);
            out.wParam = static_cast<uintptr_t>(key);
            return true;
        }
        case SDL_MOUSEMOTION:
            out.id = kMsgMouseMove;
            out.lParam = PackPoint(ev.motion.x, ev.motion.y);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int key = ButtonKey(ev.button.button);
            if (key == kKeyNone) return false;
            out.id = ButtonMessage(key, ev.type == SDL_MOUSEBUTTONDOWN);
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
        case SDL_TEXTINPUT:
            out.id = kMsgTextInput;
            out.text = Utf8ToCp932(ev.text.text);
            return !out.text.empty();
        case SDL_TEXTEDITING:
            out.id = kMsgTextEditing;
            out.text = Utf8ToCp932(ev.edit.text);
            out.wParam = static_cast<uintptr_t>(CaretBytesInCp932(ev.edit.text, ev.edit.start));
            return true;
        case SDL_TEXTEDITING_EXT: {
            // A composition too long for the plain event; SDL hands over its copy.
            const char* text = ev.editExt.text ? ev.editExt.text : "";
            out.id = kMsgTextEditing;
            out.text = Utf8ToCp932(text);
            out.wParam = static_cast<uintptr_t>(CaretBytesInCp932(text, ev.editExt.start));
            SDL_free(ev.editExt.text);
            return true;
        }
        default: return false;
    }
}

bool InitVideo() {
    if (gVideo) return true;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // When SDL falls back to its software renderer (no GPU), it draws straight
    // into the window's framebuffer instead of through an OpenGL texture that
    // a software rasteriser would draw once more.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The input method shows its own composition and candidate windows where
    // it can; long compositions come whole.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    gVideo = true;
    return true;
}

// The OpenGL renderer string (GL_RENDERER) of the current context.
std::string CurrentGlRenderer() {
    if (SDL_GL_GetCurrentContext() == nullptr) return "";
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return "";
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* text = getString(kGlRenderer);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// The OpenGL renderer string of the renderer's context ("" when the renderer
// does not draw through OpenGL).
std::string GlRendererOf(const SDL_RendererInfo& info) {
    if (info.name == nullptr || std::string_view(info.name).substr(0, 6) != "opengl") return "";
    return CurrentGlRenderer();
}

// The OpenGL renderer string of a plain context on a hidden window of one
// pixel ("" when OpenGL cannot be had). It costs the loading of the driver
// and one context, where the accelerated renderer would also compile its
// shaders and make the window anew for OpenGL, only to be thrown away when
// a software rasteriser draws.
std::string ProbeGlRenderer() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!probe) return "";
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        name = CurrentGlRenderer();
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

// The render driver that SDL_RENDER_DRIVER chooses (see RendererChoice.h);
// a value that names none of SDL's drivers is said on standard error.
std::string ChosenDriver() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    std::vector<std::string> drivers;
    for (int i = 0, count = SDL_GetNumRenderDrivers(); i < count; ++i) {
        SDL_RendererInfo info{};
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name) drivers.emplace_back(info.name);
    }
    std::string note;
    std::string chosen = ChosenRenderDriver(hint ? hint : "", drivers, &note);
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    return chosen;
}

// SDL's accelerated renderer, or its software one where the accelerated one
// would draw on a software rasteriser (see RendererChoice.h). Without a
// chosen driver, a machine without a GPU takes the software renderer at
// once, and on one with a GPU a probe context tells it before any renderer
// is made; the OpenGL library stays loaded from the probe to the renderer.
// Where the renderer made still draws on a software rasteriser (a chosen
// driver SDL could not make, or one the probe could not see), the window is
// made anew for the software renderer, as one that OpenGL drew into cannot
// always take it; it is still hidden.
SDL_Renderer* MakeRenderer(SDL_Window*& window, const std::string& title, const WindowDesc& desc) {
    const std::string chosen = ChosenDriver();
    if (chosen.empty() && !HasGpuDevice()) return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    struct GlLibrary {
        bool loaded;
        ~GlLibrary() {
            if (loaded) SDL_GL_UnloadLibrary();
        }
    } gl{chosen.empty() && SDL_GL_LoadLibrary(nullptr) == 0};
    if (gl.loaded && IsSoftwareRasteriser(ProbeGlRenderer()))
        return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);  // no vsync
    if (renderer) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer, &info);
        if (!PreferSoftwareRenderer(chosen, info.name ? info.name : "", (info.flags & SDL_RENDERER_SOFTWARE) != 0,
                                    GlRendererOf(info)))
            return renderer;
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        window = SDL_CreateWindow(title.c_str(), desc.x, desc.y, desc.clientWidth, desc.clientHeight,
                                  SDL_WINDOW_HIDDEN);
        if (!window) return nullptr;
    }
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

void Free(Native* n) {
    n->x11.Detach();
    if (n->texture) SDL_DestroyTexture(n->texture);
    if (n->renderer) SDL_DestroyRenderer(n->renderer);
    if (n->window) {
        SetMessageBoxParent(nullptr);
        SDL_DestroyWindow(n->window);
    }
    delete n;
}

}  // namespace

bool SdlWindow::Create(Window& w, const WindowDesc& desc) {
    if (!InitVideo()) return false;
    auto* n = new Native;
    n->window = SDL_CreateWindow(w.title.c_str(), desc.x, desc.y, desc.clientWidth, desc.clientHeight,
                                 SDL_WINDOW_HIDDEN);
    if (n->window) n->renderer = MakeRenderer(n->window, w.title, desc);
    if (n->renderer) {
        SDL_RenderSetLogicalSize(n->renderer, kClientWidth, kClientHeight);
        n->texture = SDL_CreateTexture(n->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                       kClientWidth, kClientHeight);
    }
    if (!n->texture) {
        Free(n);
        return false;
    }
    SDL_RendererInfo info{};
    n->softwareRenderer =
        SDL_GetRendererInfo(n->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    n->directPresents = n->softwareRenderer || IsSoftwareRasteriser(GlRendererOf(info));
    n->x11.Attach(n->window, kClientWidth, kClientHeight);
    SDL_StopTextInput();
    SetMessageBoxParent(n->window);
    w.native = n;
    SetDisplayWatchThread();
    DisplayPumpPolicy().SetDisplayFd(DisplaySocketOf(n->window));
    return true;
}

void SdlWindow::Destroy(Window& w) {
    if (w.native) Free(NativeOf(w));
    w.native = nullptr;
    DisplayPumpPolicy().SetDisplayFd(-1);
}

void SdlWindow::Show(Window& w) {
    Sent();
    if (Native* n = NativeOf(w)) SDL_ShowWindow(n->window);
}

void SdlWindow::Raise(Window& w) {
    Sent();
    if (Native* n = NativeOf(w)) {
        SDL_RestoreWindow(n->window);
        SDL_RaiseWindow(n->window);
    }
}

void SdlWindow::Upload(Window& w, const Rect32& rect) {
    Native* n = NativeOf(w);
    // The software renderer's texture is a picture in this process: an
    // upload to it sends nothing to the display server.
    if (!n || !n->softwareRenderer) Sent();
    if (!n || rect.right <= rect.left || rect.bottom <= rect.top) return;
    SDL_Rect r{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    SDL_UpdateTexture(n->texture, &r,
                      w.contents.data() + static_cast<size_t>(rect.top) * kClientWidth + static_cast<size_t>(rect.left),
                      kClientWidth * 4);
}

namespace {

// True when the renderer draws the frame onto the window one to one: a
// window of exactly the frame's size, unscaled. Then a pixel of the contents
// is the same pixel of the window, whatever renderer draws it.
bool WindowOneToOne(Native* n) {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(n->renderer, &width, &height) != 0) return false;
    float sx = 0, sy = 0;
    SDL_RenderGetScale(n->renderer, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(n->renderer, &viewport);
    return width == kClientWidth && height == kClientHeight && sx == 1.0f && sy == 1.0f && viewport.x == 0 &&
           viewport.y == 0 && viewport.w == kClientWidth && viewport.h == kClientHeight;
}

}  // namespace

void SdlWindow::Present(Window& w, const Rect32* rects, int count, bool whole) {
    Native* n = NativeOf(w);
    if (!n) return;
    // On a window of the frame's size only the changed rectangles are shown;
    // the rest of the window still shows the same contents. Where this
    // process alone draws the window (directPresents), a small change goes
    // to the window directly (an OpenGL renderer's own picture then lags
    // behind in those rectangles, which its next present draws whole from
    // the texture again); a large one, with the software renderer, through
    // the window's framebuffer.
    if (!whole && !w.fullScreen && count > 0 && WindowOneToOne(n)) {
        std::vector<SDL_Rect> shown;
        shown.reserve(static_cast<size_t>(count));
        int64_t area = 0;
        for (int i = 0; i < count; ++i) {
            const Rect32& r = rects[i];
            SDL_Rect s{r.left, r.top, r.right - r.left, r.bottom - r.top};
            if (s.w <= 0 || s.h <= 0) continue;
            shown.push_back(s);
            area += int64_t{s.w} * s.h;
        }
        // A small change goes to the X server from the contents directly,
        // without a round trip; a large one through SDL's shared memory,
        // which copies less and waits once. The renderer's own picture of
        // the window then lags behind in those rectangles, which no present
        // reads: each copies what it shows from the texture first.
        constexpr int64_t kDirectArea = int64_t{kClientWidth} * kClientHeight / 4;
        if (area <= kDirectArea && n->directPresents &&
            n->x11.Put(w.contents.data(), shown.data(), static_cast<int>(shown.size()))) {
            // Nothing waited for an answer, so no event was read into the
            // client library's queue unseen, unless a large request had to
            // wait for room in the socket (the library reads meanwhile).
            constexpr int64_t kNeverWaitsArea = 16384;
            if (area > kNeverWaitsArea) Sent();
            return;
        }
        if (n->softwareRenderer) {
            Sent();
            for (const SDL_Rect& s : shown) SDL_RenderCopy(n->renderer, n->texture, &s, &s);
            SDL_RenderFlush(n->renderer);
            if (SDL_UpdateWindowSurfaceRects(n->window, shown.data(), static_cast<int>(shown.size())) == 0) return;
        }
    }
    Sent();
    // In full screen the frame is letterboxed: the bars are cleared. In a
    // window the texture covers every pixel.
    if (w.fullScreen) {
        SDL_SetRenderDrawColor(n->renderer, 0, 0, 0, 255);
        SDL_RenderClear(n->renderer);
    }
    SDL_RenderCopy(n->renderer, n->texture, nullptr, nullptr);
    SDL_RenderPresent(n->renderer);
}

bool SdlWindow::NextEvent(Message& out) {
    if (!gVideo) return false;
    // Pumping asks the display server for its events, a round of system
    // calls and locks that costs more than an idle frame's drawing; the
    // policy (DisplayWatch.h) pumps only when something may have come.
    // Events that came together are all taken in order, one per look.
    PumpPolicy& policy = DisplayPumpPolicy();
    const uint32_t now = DisplayWatchNowMs();
    const int fd = policy.DisplayFd();
    if (policy.ShouldPump(now, [fd] {
            pollfd p{fd, POLLIN, 0};
            return poll(&p, 1, 0) != 0;
        })) {
        SDL_PumpEvents();
        policy.NotePumped(now);
        queued_ = true;
    }
    // SDL's queue fills only through a pump (other threads of SDL add to it
    // rarely, and a pump follows within the policy's safety time).
    if (!queued_) return false;
    SDL_Event ev;
    while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (Translate(ev, out)) return true;
        if (IsDestroyRequested()) return false;
    }
    queued_ = false;
    return false;
}

void SdlWindow::ScreenSize(int& width, int& height) {
    width = 1024;
    height = 768;
    if (!InitVideo()) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        width = mode.w;
        height = mode.h;
    }
}

int SdlWindow::RefreshRate() {
    if (!gVideo) return 0;
    // SDL keeps the displays' modes: no request goes to the display server.
    Window* w = MainWindow();
    const int display = w && w->native ? SDL_GetWindowDisplayIndex(NativeOf(*w)->window) : 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void SdlWindow::FrameMetrics(int& left, int& top, int& right, int& bottom) {
    Sent();
    left = top = right = bottom = 0;
    Window* w = MainWindow();
    if (w && w->native) SDL_GetWindowBordersSize(NativeOf(*w)->window, &top, &left, &bottom, &right);
}

void SdlWindow::SetFullScreen(Window& w, bool fullScreen) {
    Sent();
    if (Native* n = NativeOf(w)) SDL_SetWindowFullscreen(n->window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::SetPosition(Window& w, int x, int y) {
    Sent();
    Native* n = NativeOf(w);
    if (!n || w.fullScreen) return;
    int l, t, r, b;
    FrameMetrics(l, t, r, b);
    SDL_SetWindowPosition(n->window, x + l, y + t);
}

void SdlWindow::SetTitle(Window& w) {
    Sent();
    Native* n = NativeOf(w);
    if (n && n->window) SDL_SetWindowTitle(n->window, Cp932ToUtf8(w.title).c_str());
}

void SdlWindow::SetCursor(Window& w, int x, int y) {
    Sent();
    Native* n = NativeOf(w);
    if (!n) return;
    int wx = x, wy = y;
    SDL_RenderLogicalToWindow(n->renderer, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    SDL_WarpMouseInWindow(n->window, wx, wy);
}

// A colour cursor from the picture's ARGB pixels; SDL copies them.
void* SdlWindow::CreateCursorShape(const CursorPicture& picture) {
    Sent();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(picture.pixels.data()), picture.width, picture.height, 32, picture.width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture.hotX, picture.hotY);
    SDL_FreeSurface(surface);
    return cursor;
}

void SdlWindow::ShowCursorShape(void* shape) {
    Sent();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The default cursor is the system's arrow.
    SDL_Cursor* cursor = shape ? static_cast<SDL_Cursor*>(shape) : SDL_GetDefaultCursor();
    if (cursor) SDL_SetCursor(cursor);
}

void SdlWindow::FreeCursorShape(void* shape) {
    Sent();
    if (shape) SDL_FreeCursor(static_cast<SDL_Cursor*>(shape));
}

void SdlWindow::StartTextInput(Window& w, const Rect32& area) {
    Sent();
    Native* n = NativeOf(w);
    if (!n) return;
    int left = area.left, top = area.top, right = area.right, bottom = area.bottom;
    SDL_RenderLogicalToWindow(n->renderer, static_cast<float>(area.left), static_cast<float>(area.top), &left, &top);
    SDL_RenderLogicalToWindow(n->renderer, static_cast<float>(area.right), static_cast<float>(area.bottom), &right,
                              &bottom);
    SDL_Rect rect{left, top, right - left, bottom - top};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlWindow::StopTextInput(Window&) {
    Sent();
    SDL_StopTextInput();
}

bool SdlWindow::WaitEvent(uint32_t timeoutMs) {
    Sent();
    if (gVideo) SDL_WaitEventTimeout(nullptr, static_cast<int>(timeoutMs));
    return true;
}

// SDL keeps reporting the pointer to the window that captured it, also
// beyond its edges, until the capture is given back.
void SdlWindow::Capture(Window& w, bool on) {
    Sent();
    if (NativeOf(w)) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

}  // namespace platform::sdl
