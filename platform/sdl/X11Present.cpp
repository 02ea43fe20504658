#include "platform/sdl/X11Present.h"

#include <SDL_syswm.h>

#include <type_traits>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#endif

namespace platform::sdl {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// The few functions of the X library used here, taken from the copy SDL's
// video driver has loaded already: the program links no X library of its own.
struct XFunctions {
    XImage* (*createImage)(Display*, Visual*, unsigned int, int, int, char*, unsigned int, unsigned int, int,
                           int) = nullptr;
    int (*putImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int) = nullptr;
    GC (*createGc)(Display*, Drawable, unsigned long, XGCValues*) = nullptr;
    int (*freeGc)(Display*, GC) = nullptr;
    int (*flush)(Display*) = nullptr;
    Status (*getWindowAttributes)(Display*, ::Window, XWindowAttributes*) = nullptr;
    bool loaded = false;
};

const XFunctions& X() {
    static const XFunctions functions = [] {
        XFunctions f;
        void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!library) return f;
        auto take = [library](auto& pointer, const char* name) {
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(library, name));
            return pointer != nullptr;
        };
        f.loaded = take(f.createImage, "XCreateImage") && take(f.putImage, "XPutImage") &&
                   take(f.createGc, "XCreateGC") && take(f.freeGc, "XFreeGC") && take(f.flush, "XFlush") &&
                   take(f.getWindowAttributes, "XGetWindowAttributes");
        // The library stays loaded while SDL's driver is; the reference
        // taken here keeps it so for the process.
        return f;
    }();
    return functions;
}

}  // namespace

bool X11Presenter::Attach(SDL_Window* window, int width, int height) {
    Detach();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !info.info.x11.display)
        return false;
    const XFunctions& x = X();
    if (!x.loaded) return false;
    Display* display = info.info.x11.display;
    XWindowAttributes attributes{};
    if (!x.getWindowAttributes(display, info.info.x11.window, &attributes) || !attributes.visual ||
        attributes.depth != 24 || attributes.visual->red_mask != 0xFF0000 ||
        attributes.visual->green_mask != 0x00FF00 || attributes.visual->blue_mask != 0x0000FF)
        return false;
    XImage* image = x.createImage(display, attributes.visual, 24, ZPixmap, 0, nullptr, unsigned(width),
                                  unsigned(height), 32, width * 4);
    if (!image) return false;
    // The contents are 32-bit words in this processor's order; the library
    // reorders them if the server wants the other one.
    image->byte_order = SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
    GC gc = x.createGc(display, info.info.x11.window, 0, nullptr);
    if (!gc) {
        image->f.destroy_image(image);
        return false;
    }
    display_ = display;
    window_ = info.info.x11.window;
    gc_ = gc;
    image_ = image;
    return true;
}

void X11Presenter::Detach() {
    if (!image_) return;
    auto* image = static_cast<XImage*>(image_);
    image->data = nullptr;  // the contents are not the image's to free
    image->f.destroy_image(image);
    X().freeGc(static_cast<Display*>(display_), static_cast<GC>(gc_));
    image_ = nullptr;
    gc_ = nullptr;
    display_ = nullptr;
    window_ = 0;
}

bool X11Presenter::Put(const uint32_t* contents, const SDL_Rect* rects, int count) {
    if (!image_ || !contents) return false;
    auto* image = static_cast<XImage*>(image_);
    auto* display = static_cast<Display*>(display_);
    // The pixels are copied into the request as it is made, so the contents
    // may change as soon as this returns.
    image->data = reinterpret_cast<char*>(const_cast<uint32_t*>(contents));
    for (int i = 0; i < count; ++i) {
        const SDL_Rect& r = rects[i];
        if (r.w <= 0 || r.h <= 0) continue;
        X().putImage(display, window_, static_cast<GC>(gc_), image, r.x, r.y, r.x, r.y, unsigned(r.w),
                     unsigned(r.h));
    }
    X().flush(display);
    image->data = nullptr;
    return true;
}

#else

bool X11Presenter::Attach(SDL_Window*, int, int) { return false; }
void X11Presenter::Detach() {}
bool X11Presenter::Put(const uint32_t*, const SDL_Rect*, int) { return false; }

#endif

}  // namespace platform::sdl
