/*
 * Queues image loads under one mutex and runs them in order on a single worker, which sleeps on
 * wake_ until there is work or a stop. Waiters sleep on idle_ and recheck their own condition
 * after each finished load.
 */
#include "graphics/ImageLoaderThread.h"

#include "graphics/Image.h"

// thread_ is the last member declared, so the mutex, queue and flags exist before Run starts using
// them.
ImageLoaderThread::ImageLoaderThread() : thread_([this] { Run(); }) {}

ImageLoaderThread::~ImageLoaderThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void ImageLoaderThread::Request(Image* target, const std::string& path, int extra) {
    if (!target) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(LoadRequest{target, path, extra});
    }
    wake_.notify_one();
}

void ImageLoaderThread::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return (queue_.empty() && !busy_) || stop_; });
}

bool ImageLoaderThread::PendingLocked(const Image* target) const {
    if (busy_ && running_ == target) return true;
    for (const LoadRequest& r : queue_)
        if (r.target == target) return true;
    return false;
}

bool ImageLoaderThread::Pending(const Image* target) {
    std::lock_guard<std::mutex> lock(mutex_);
    return PendingLocked(target);
}

void ImageLoaderThread::Wait(const Image* target) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Not cut short by a stop: the request running still uses its target.
    idle_.wait(lock, [&] { return !PendingLocked(target); });
}

void ImageLoaderThread::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        LoadRequest request = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        running_ = request.target;
        // Unlocked during the load so callers can queue and query; busy_ and running_ stand in for
        // the request already popped.
        lock.unlock();
        request.target->Load(request.path, request.extra);
        std::this_thread::yield();
        lock.lock();
        busy_ = false;
        running_ = nullptr;
        // A waiter for this target, or for the queue's end.
        idle_.notify_all();
    }
    // The lock is still held here; waiters wake to find the queue cleared and nothing running.
    busy_ = false;
    idle_.notify_all();
}
