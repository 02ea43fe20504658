#pragma once
// Showing changed rectangles of the window straight through its X
// connection: the rectangles of the window's contents are copied into an
// image the server shares with this process (MIT-SHM, on a local display)
// or sent whole with XPutImage, and the connection is flushed, without
// waiting for the server.
// SDL's software renderer shows a rectangle through shared memory and then
// waits for the server to answer (XSync), a round trip per present, which
// for a small animation (a click-wait mark) costs more than drawing it.
// Only platform/sdl/ includes this header.

#include <SDL.h>

#include <cstdint>

namespace platform::sdl {

class X11Presenter {
public:
    X11Presenter() = default;
    X11Presenter(const X11Presenter&) = delete;
    X11Presenter& operator=(const X11Presenter&) = delete;
    ~X11Presenter() { Detach(); }

    // Readies the presenter for the window; false (and nothing is sent)
    // when the window is not an X11 one, its visual is not 24-bit XRGB or
    // the X library's functions are not loaded in the process.
    bool Attach(SDL_Window* window, int width, int height);
    void Detach();
    bool Attached() const { return image_ != nullptr; }
    // Sends the rectangles of contents (width x height pixels, XRGB, rows
    // of width pixels) to the window's same place and flushes; false when
    // not attached.
    bool Put(const uint32_t* contents, const SDL_Rect* rects, int count);

private:
    bool AttachShared(void* visual, int width, int height);

    void* display_ = nullptr;
    unsigned long window_ = 0;
    void* gc_ = nullptr;
    void* image_ = nullptr;
    // The shared image, when the server took it.
    void* shared_ = nullptr;
    void* sharedAddress_ = nullptr;
    unsigned long sharedSegment_ = 0;
};

}  // namespace platform::sdl
