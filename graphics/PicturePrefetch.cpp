#include "graphics/PicturePrefetch.h"

#include "graphics/Image.h"
#include "graphics/ImageLoaderThread.h"
#include "platform/Clock.h"

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

namespace {

// Pictures waiting to be taken at most (the proof of a save reads some
// thirty, most of them small), and how long one waits.
constexpr size_t kMaxWaiting = 40;
constexpr uint32_t kKeepMs = 10000;

struct Waiting {
    std::string path;  // resolved
    std::unique_ptr<Image> image;
    uint32_t askedAt = 0;
};

struct Prefetcher {
    // Made with the first request: a process that never reads ahead has no
    // loader thread.
    std::unique_ptr<ImageLoaderThread> loader;
    std::vector<Waiting> waiting;  // oldest first

    ~Prefetcher() { DropAll(); }

    // Drops waiting[i] once the loader is done with it.
    void Drop(size_t i) {
        loader->Wait(waiting[i].image.get());
        waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(i));
    }

    void DropAll() {
        while (!waiting.empty()) Drop(waiting.size() - 1);
    }

    // Drops the pictures read and left waiting longer than kKeepMs.
    void DropStale(uint32_t now) {
        for (size_t i = waiting.size(); i-- > 0;)
            if (now - waiting[i].askedAt > kKeepMs && !loader->Pending(waiting[i].image.get())) Drop(i);
    }

    Waiting* Find(const std::string& path) {
        for (Waiting& w : waiting)
            if (w.path == path) return &w;
        return nullptr;
    }

    size_t Count(const std::string& path) const {
        size_t n = 0;
        for (const Waiting& w : waiting) n += w.path == path;
        return n;
    }

    // The loader, made with the first request: a process that never reads
    // ahead has no loader thread. Null when no thread can be made (the
    // pictures are then read where they are loaded).
    ImageLoaderThread* Loader() {
        if (!loader) {
            try {
                loader = std::make_unique<ImageLoaderThread>();
            } catch (const std::system_error&) {
                return nullptr;
            }
        }
        return loader.get();
    }

    // Asks the loader for the resolved path once more.
    void Request(const std::string& resolved, uint32_t now) {
        auto image = std::unique_ptr<Image>(new (std::nothrow) Image());
        if (!image) return;
        if (waiting.size() >= kMaxWaiting) Drop(0);
        loader->Request(image.get(), resolved, 0);
        waiting.push_back(Waiting{resolved, std::move(image), now});
    }
};

Prefetcher& ThePrefetcher() {
    static Prefetcher prefetcher;
    return prefetcher;
}

}  // namespace

void PrefetchPicture(const std::string& path) {
    if (path.empty()) return;
    Prefetcher& p = ThePrefetcher();
    const uint32_t now = platform::TimeGetTime();
    if (p.loader) p.DropStale(now);
    const std::string resolved = ResolvedPicturePath(path);
    if (p.loader && p.Find(resolved)) return;
    if (p.Loader()) p.Request(resolved, now);
}

void PrefetchPictures(const std::vector<std::string>& paths) {
    Prefetcher& p = ThePrefetcher();
    const uint32_t now = platform::TimeGetTime();
    if (p.loader) p.DropStale(now);
    if (paths.empty() || !p.Loader()) return;
    std::vector<std::string> asked;
    size_t made = 0;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        asked.push_back(ResolvedPicturePath(path));
        const std::string& resolved = asked.back();
        if (p.Count(resolved) >= size_t(std::count(asked.begin(), asked.end(), resolved))) continue;
        // Full of this call's own pictures: the rest are read where loaded.
        if (p.waiting.size() >= kMaxWaiting && made >= p.waiting.size()) return;
        p.Request(resolved, now);
        ++made;
    }
}

bool TakePrefetchedPicture(Image& target, const std::string& path) {
    Prefetcher& p = ThePrefetcher();
    if (p.waiting.empty() || path.empty() || !target.IsAsMade()) return false;
    p.DropStale(platform::TimeGetTime());
    Waiting* w = p.Find(ResolvedPicturePath(path));
    if (!w) return false;
    p.loader->Wait(w->image.get());
    // A picture that could not be read is tried again (the file may have
    // come since), as is one read for the other kernel column (the
    // processor level was changed in between).
    if (w->image->State() != 3 || w->image->Column() != target.Column()) {
        p.waiting.erase(p.waiting.begin() + (w - p.waiting.data()));
        return false;
    }
    target.SwapPicture(*w->image);
    p.waiting.erase(p.waiting.begin() + (w - p.waiting.data()));
    return true;
}

void WaitForPrefetchedPictures() {
    Prefetcher& p = ThePrefetcher();
    if (p.loader) p.loader->WaitIdle();
}

void DropPrefetchedPictures() { ThePrefetcher().DropAll(); }
