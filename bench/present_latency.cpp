// The time from a pointer move to the window's changed picture, in a real
// X window: the pointer is warped between a place over nothing and a place
// over an item, and the window's pixels are read until the hover's change
// begins to show (or to go again). Built and run by bench/idle-cpu (IDLE_CPU_LATENCY).
//
//   present_latency WINDOW REST_X REST_Y ITEM_X ITEM_Y COUNT
//
// Prints one line: the number of moves measured, the median and the longest
// time in milliseconds, or the reason none could be.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

std::vector<unsigned char> Grab(Display* d, Window w, const Box& b) {
    XImage* image = XGetImage(d, w, b.x, b.y, unsigned(b.w), unsigned(b.h), AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<unsigned char> bytes;
    for (int y = 0; y < b.h; ++y) {
        const unsigned char* row = reinterpret_cast<unsigned char*>(image->data) + size_t(y) * size_t(image->bytes_per_line);
        bytes.insert(bytes.end(), row, row + size_t(b.w) * size_t(image->bits_per_pixel / 8));
    }
    XDestroyImage(image);
    return bytes;
}

void Warp(Display* d, Window w, int x, int y) {
    XWarpPointer(d, None, w, 0, 0, 0, 0, x, y);
    XFlush(d);
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The pixels a hover changes: those that differ between the rest and the
// hover pictures, are the same in both hover pictures and never change in
// the rest pictures (a mark that animates by itself is left out). Their
// values over the rest and over the hover, inside their bounding box.
struct Changed {
    Box box;
    std::vector<int> at;  // pixel offsets in the box
    std::vector<uint32_t> rest, hover;
};

uint32_t Pixel(const std::vector<unsigned char>& grab, size_t i) {
    return uint32_t(grab[i * 4]) | uint32_t(grab[i * 4 + 1]) << 8 | uint32_t(grab[i * 4 + 2]) << 16;
}

bool FindChanged(const std::vector<std::vector<unsigned char>>& rests, const std::vector<unsigned char>& hover1,
                 const std::vector<unsigned char>& hover2, Changed& out) {
    std::vector<size_t> list;
    int x0 = 800, y0 = 600, x1 = -1, y1 = -1;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const size_t i = size_t(y) * 800 + size_t(x);
            const uint32_t r = Pixel(rests[0], i);
            bool still = true;
            for (const auto& other : rests) still = still && Pixel(other, i) == r;
            if (!still || Pixel(hover1, i) != Pixel(hover2, i) || Pixel(hover2, i) == r) continue;
            list.push_back(i);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    if (list.empty()) return false;
    out.box = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    for (size_t i : list) {
        const int x = int(i % 800) - x0, y = int(i / 800) - y0;
        out.at.push_back(y * out.box.w + x);
        out.rest.push_back(Pixel(rests[0], i));
        out.hover.push_back(Pixel(hover2, i));
    }
    return true;
}

// The share of the changed pixels that show the given values.
double ShareShowing(const std::vector<unsigned char>& grab, const Changed& c, const std::vector<uint32_t>& values) {
    if (grab.size() < size_t(c.box.w) * size_t(c.box.h) * 4) return 0;
    size_t same = 0;
    for (size_t k = 0; k < c.at.size(); ++k) same += Pixel(grab, size_t(c.at[k])) == values[k];
    return double(same) / double(c.at.size());
}

// Milliseconds from the warp until the move shows: a twentieth of the
// changed pixels no longer show what they showed before it (a highlight that
// then comes in over some time has begun to show); negative when not within
// a second.
double TimeTo(Display* d, Window w, int x, int y, const Changed& c, const std::vector<uint32_t>& before) {
    const auto start = Clock::now();
    Warp(d, w, x, y);
    while (Clock::now() - start < std::chrono::seconds(1)) {
        if (ShareShowing(Grab(d, w, c.box), c, before) <= 0.95)
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: present_latency WINDOW REST_X REST_Y ITEM_X ITEM_Y COUNT\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const int restX = std::atoi(argv[2]), restY = std::atoi(argv[3]);
    const int itemX = std::atoi(argv[4]), itemY = std::atoi(argv[5]);
    const int count = std::atoi(argv[6]);
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::printf("no display\n");
        return 1;
    }
    const Box whole{0, 0, 800, 600};
    Warp(d, window, restX, restY);
    Sleep(600);
    std::vector<std::vector<unsigned char>> rests;
    for (int i = 0; i < 4; ++i, Sleep(150)) rests.push_back(Grab(d, window, whole));
    Warp(d, window, itemX, itemY);
    Sleep(600);
    const std::vector<unsigned char> hover1 = Grab(d, window, whole);
    Sleep(300);
    const std::vector<unsigned char> hover2 = Grab(d, window, whole);
    Changed changed;
    for (const auto& g : rests)
        if (g.size() != size_t(800 * 600 * 4)) return std::printf("the window could not be read\n"), 1;
    if (hover1.size() != rests[0].size() || hover2.size() != rests[0].size() ||
        !FindChanged(rests, hover1, hover2, changed)) {
        std::printf("the hover changes no pixel that is otherwise still\n");
        return 1;
    }
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        Warp(d, window, restX, restY);
        Sleep(250);
        if (ShareShowing(Grab(d, window, changed.box), changed, changed.rest) < 0.95) continue;  // not at rest
        Sleep(250);
        const double t = TimeTo(d, window, itemX, itemY, changed, changed.rest);
        if (t >= 0) times.push_back(t);
        Sleep(400);
        if (ShareShowing(Grab(d, window, changed.box), changed, changed.hover) < 0.95) continue;  // not settled
        const double back = TimeTo(d, window, restX, restY, changed, changed.hover);
        if (back >= 0) times.push_back(back);
    }
    XCloseDisplay(d);
    if (times.empty()) {
        std::printf("no move was seen on the screen within a second\n");
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf("%zu moves, median %.1f ms, longest %.1f ms (%zu pixels change in %dx%d at %d,%d)\n", times.size(),
                times[times.size() / 2], times.back(), changed.at.size(), changed.box.w, changed.box.h, changed.box.x,
                changed.box.y);
    return 0;
}
