#include "platform/sdl/X11Present.h"

#include <SDL_syswm.h>

#include <type_traits>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>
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
    int (*sync)(Display*, Bool) = nullptr;
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
    bool loaded = false;
    // From the X extension library, which SDL's driver loads too.
    Bool (*shmQuery)(Display*) = nullptr;
    XImage* (*shmCreateImage)(Display*, Visual*, unsigned int, int, char*, XShmSegmentInfo*, unsigned int,
                              unsigned int) = nullptr;
    Bool (*shmAttach)(Display*, XShmSegmentInfo*) = nullptr;
    Bool (*shmDetach)(Display*, XShmSegmentInfo*) = nullptr;
    Bool (*shmPutImage)(Display*, Drawable, GC, XImage*, int, int, int, int, unsigned int, unsigned int,
                        Bool) = nullptr;
    bool shmLoaded = false;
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
                   take(f.getWindowAttributes, "XGetWindowAttributes") && take(f.sync, "XSync") &&
                   take(f.setErrorHandler, "XSetErrorHandler");
        if (void* extension = dlopen("libXext.so.6", RTLD_LAZY | RTLD_NOLOAD)) {
            auto takeShm = [extension](auto& pointer, const char* name) {
                pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(extension, name));
                return pointer != nullptr;
            };
            f.shmLoaded = takeShm(f.shmQuery, "XShmQueryExtension") &&
                          takeShm(f.shmCreateImage, "XShmCreateImage") && takeShm(f.shmAttach, "XShmAttach") &&
                          takeShm(f.shmDetach, "XShmDetach") && takeShm(f.shmPutImage, "XShmPutImage");
        }
        // The library stays loaded while SDL's driver is; the reference
        // taken here keeps it so for the process.
        return f;
    }();
    return functions;
}

// Set while the server is asked to attach the shared image: an error it
// sends then means no sharing, not the end of the program.
bool gSharedRefused = false;
int NoteSharedRefused(Display*, XErrorEvent*) {
    gSharedRefused = true;
    return 0;
}

// Only a server on this machine can share memory with it.
bool LocalDisplay() {
    const char* name = std::getenv("DISPLAY");
    return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

}  // namespace

bool X11Presenter::AttachShared(void* visualPointer, int width, int height) {
    const XFunctions& x = X();
    auto* display = static_cast<Display*>(display_);
    if (!x.shmLoaded || !LocalDisplay() || !x.shmQuery(display)) return false;
    auto* segment = new XShmSegmentInfo{};
    XImage* image = x.shmCreateImage(display, static_cast<Visual*>(visualPointer), 24, ZPixmap, nullptr, segment,
                                     unsigned(width), unsigned(height));
    if (!image || image->bits_per_pixel != 32 || image->bytes_per_line != width * 4) {
        if (image) image->f.destroy_image(image);
        delete segment;
        return false;
    }
    segment->shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    void* address = segment->shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment->shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        if (segment->shmid >= 0) shmctl(segment->shmid, IPC_RMID, nullptr);
        image->f.destroy_image(image);
        delete segment;
        return false;
    }
    segment->shmaddr = image->data = static_cast<char*>(address);
    segment->readOnly = False;
    x.sync(display, False);
    gSharedRefused = false;
    XErrorHandler before = x.setErrorHandler(NoteSharedRefused);
    const bool attached = x.shmAttach(display, segment) && (x.sync(display, False), !gSharedRefused);
    x.setErrorHandler(before);
    // Removed once both sides have it: it goes when both let go.
    shmctl(segment->shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(address);
        image->data = nullptr;
        image->f.destroy_image(image);
        delete segment;
        return false;
    }
    shared_ = image;
    sharedAddress_ = address;
    sharedSegment_ = reinterpret_cast<unsigned long>(segment);
    return true;
}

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
    AttachShared(attributes.visual, width, height);
    return true;
}

void X11Presenter::Detach() {
    if (!image_) return;
    if (shared_) {
        auto* segment = reinterpret_cast<XShmSegmentInfo*>(sharedSegment_);
        X().shmDetach(static_cast<Display*>(display_), segment);
        X().sync(static_cast<Display*>(display_), False);  // the server has let go
        shmdt(sharedAddress_);
        auto* shared = static_cast<XImage*>(shared_);
        shared->data = nullptr;
        shared->f.destroy_image(shared);
        delete segment;
        shared_ = nullptr;
        sharedAddress_ = nullptr;
        sharedSegment_ = 0;
    }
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
    auto* display = static_cast<Display*>(display_);
    if (shared_) {
        // Each rectangle is copied into the shared image and shown from
        // there. The server may read a rectangle after a later present wrote
        // it again: it then shows the newer pixels, which that present sends
        // it to show anyway, so the window always ends on the contents.
        auto* shared = static_cast<XImage*>(shared_);
        const int width = shared->width;
        for (int i = 0; i < count; ++i) {
            const SDL_Rect& r = rects[i];
            if (r.w <= 0 || r.h <= 0) continue;
            for (int y = r.y; y < r.y + r.h; ++y)
                std::memcpy(shared->data + (size_t(y) * width + r.x) * 4, contents + size_t(y) * width + r.x,
                            size_t(r.w) * 4);
            X().shmPutImage(display, window_, static_cast<GC>(gc_), shared, r.x, r.y, r.x, r.y, unsigned(r.w),
                            unsigned(r.h), False);
        }
        X().flush(display);
        return true;
    }
    auto* image = static_cast<XImage*>(image_);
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
