#include "platform/BackgroundWrite.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/HostFile.h"

namespace platform {

namespace {

struct PendingWrite {
    std::string key;     // the target's lexically normal form, to compare
    std::string folder;  // the same of its folder
    std::filesystem::path target;
    std::vector<uint8_t> bytes;
};

// One writer thread and its queue, made at the first write and never
// destroyed: the thread may be idle in its wait when the process ends. The
// wait at exit (registered with atexit after the statics that were made
// before the first write, so it runs before their destructors) lets every
// write asked for finish first.
class Writer {
public:
    void Add(const std::filesystem::path& target, const void* data, size_t size) {
        const auto* bytes = static_cast<const uint8_t*>(data);
        try {
            PendingWrite entry{Key(target), FolderKey(target), target, std::vector<uint8_t>(bytes, bytes + size)};
            std::unique_lock lock(mutex_);
            if (::getpid() == owner_ && (thread_.joinable() || Start())) {
                for (PendingWrite& w : queue_) {
                    if (w.key == entry.key) {
                        w.bytes.swap(entry.bytes);
                        return;
                    }
                }
                queue_.push_back(std::move(entry));
                pending_.fetch_add(1, std::memory_order_release);
                if (hold_.load(std::memory_order_relaxed)) held_ = true;
                wake_.notify_all();
                return;
            }
        } catch (const std::bad_alloc&) {
        }
        // No thread or no memory to be had (or a forked child, which has no
        // copy of the writer's thread): the caller writes, as it did before.
        (void)WriteFileAtomically(target, data, size);
    }

    void WaitAll() {
        if (pending_.load(std::memory_order_acquire) == 0 && !hold_.load(std::memory_order_acquire)) return;
        std::unique_lock lock(mutex_);
        Release();
        done_.wait(lock, [&] { return queue_.empty() && !running_; });
    }

    void WaitFor(const std::filesystem::path& target) {
        if (pending_.load(std::memory_order_acquire) == 0) return;
        const std::string key = Key(target);
        WaitWhile([&](const PendingWrite& w) { return w.key == key; });
    }

    void WaitForFolder(const std::filesystem::path& folder) {
        if (pending_.load(std::memory_order_acquire) == 0) return;
        const std::string key = Key(folder);
        WaitWhile([&](const PendingWrite& w) { return w.folder == key; });
    }

    bool Pending(const std::filesystem::path& target) {
        if (pending_.load(std::memory_order_acquire) == 0) return false;
        const std::string key = Key(target);
        std::lock_guard lock(mutex_);
        return PendingLocked([&](const PendingWrite& w) { return w.key == key; });
    }

    void Hold() {
        std::lock_guard lock(mutex_);
        hold_.store(true, std::memory_order_release);
    }

    bool Any() const { return pending_.load(std::memory_order_acquire) != 0; }

    uint64_t Done() const { return written_.load(std::memory_order_acquire); }

    pid_t Owner() const { return owner_; }

private:
    static std::string Key(const std::filesystem::path& path) {
        std::string key = path.lexically_normal().native();
        while (key.size() > 1 && key.back() == '/') key.pop_back();
        return key;
    }
    static std::string FolderKey(const std::filesystem::path& target) {
        return Key(target.lexically_normal().parent_path());
    }

    template <class Match>
    bool PendingLocked(const Match& match) const {
        if (running_ && match(*running_)) return true;
        for (const PendingWrite& w : queue_)
            if (match(w)) return true;
        return false;
    }

    template <class Match>
    void WaitWhile(const Match& match) {
        std::unique_lock lock(mutex_);
        if (!PendingLocked(match)) return;
        Release();
        done_.wait(lock, [&] { return !PendingLocked(match); });
    }

    // A wait lets a held writer go on; the hold ends with it.
    void Release() {
        hold_.store(false, std::memory_order_release);
        if (held_) {
            held_ = false;
            wake_.notify_all();
        }
    }

    bool Start() {
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return !queue_.empty() && !held_; });
            std::optional<PendingWrite> w(std::move(queue_.front()));
            queue_.pop_front();
            running_.swap(w);
            lock.unlock();
            // A failure leaves the old file and no temporary one; nobody is
            // told, as nobody waits to be (a later write tries again).
            (void)WriteFileAtomically(running_->target, running_->bytes.data(), running_->bytes.size());
            lock.lock();
            running_.reset();
            written_.fetch_add(1, std::memory_order_release);
            pending_.fetch_sub(1, std::memory_order_release);
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;  // the writer: work to do
    std::condition_variable done_;  // the waiters: a write finished
    std::deque<PendingWrite> queue_;
    std::optional<PendingWrite> running_;  // the write in progress
    std::atomic<int> pending_{0};  // queued and running writes
    std::atomic<uint64_t> written_{0};
    std::atomic<bool> hold_{false};  // writes asked for from now on are held
    bool held_ = false;  // the writer waits for a wait to let it go on
    const pid_t owner_ = ::getpid();  // the process whose thread writes
    std::thread thread_;
};

// Read by any thread that opens a file; set once, by the first write.
std::atomic<Writer*> gWriter{nullptr};
std::once_flag gWriterOnce;

void WaitAtExit() {
    // A forked child has no writer thread of its own to wait for.
    Writer* w = gWriter.load(std::memory_order_acquire);
    if (w && w->Owner() == ::getpid()) w->WaitAll();
}

Writer& TheWriter() {
    std::call_once(gWriterOnce, [] {
        gWriter.store(new Writer(), std::memory_order_release);
        std::atexit(WaitAtExit);
    });
    return *gWriter.load(std::memory_order_acquire);
}

Writer* ExistingWriter() { return gWriter.load(std::memory_order_acquire); }

}  // namespace

void WriteFileInBackground(const std::filesystem::path& target, const void* data, size_t size) {
    TheWriter().Add(target, data, size);
}

void WaitForBackgroundWrites() {
    if (Writer* w = ExistingWriter()) w->WaitAll();
}

void WaitForBackgroundWrite(const std::filesystem::path& target) {
    if (Writer* w = ExistingWriter()) w->WaitFor(target);
}

void WaitForBackgroundWritesIn(const std::filesystem::path& folder) {
    if (Writer* w = ExistingWriter()) w->WaitForFolder(folder);
}

bool AnyBackgroundWritePending() {
    Writer* w = ExistingWriter();
    return w && w->Any();
}

bool BackgroundWritePending(const std::filesystem::path& target) {
    Writer* w = ExistingWriter();
    return w && w->Pending(target);
}

void HoldBackgroundWritesUntilWait() { TheWriter().Hold(); }

uint64_t BackgroundWritesDone() {
    Writer* w = ExistingWriter();
    return w ? w->Done() : 0;
}

}  // namespace platform
