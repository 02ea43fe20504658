#pragma once
// A background loader of pictures: requests (target image, path, extra
// integer) are queued and a thread of its own runs Image::Load for one
// request at a time. The game reads pictures ahead through it
// (graphics/PicturePrefetch.h); a target is not touched by anyone else until
// its request has run.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class Image;

class ImageLoaderThread {
public:
    ImageLoaderThread();
    // Stops the thread, waits for the request in progress and discards the
    // requests left.
    ~ImageLoaderThread();
    ImageLoaderThread(const ImageLoaderThread&) = delete;
    ImageLoaderThread& operator=(const ImageLoaderThread&) = delete;

    // The target must live until its request has run or the loader is gone.
    void Request(Image* target, const std::string& path, int extra);
    // Blocks until every queued request has run.
    void WaitIdle();
    // Whether a request for target is queued or running.
    bool Pending(const Image* target);
    // Blocks until no request for target is queued or running.
    void Wait(const Image* target);

private:
    struct LoadRequest {
        Image* target;
        std::string path;
        int extra;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool PendingLocked(const Image* target) const;

    std::deque<LoadRequest> queue_;
    bool busy_ = false;
    const Image* running_ = nullptr;  // the target of the request running
    bool stop_ = false;
    std::thread thread_;
};
