#pragma once
// A FIFO in place of a game file, with a watchdog: a reader that opens the
// FIFO blocks until a writer comes, so if the code under test is still
// blocked after a while the watchdog opens the FIFO for writing, which lets
// the reader go on, and notes that it had to.

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FifoWatch {
public:
    explicit FifoWatch(const std::filesystem::path& path) : path_(path) {
        std::filesystem::create_directories(path.parent_path());
        made_ = ::mkfifo(path.c_str(), 0600) == 0;
        watchdog_ = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex_);
            while (!done_) {
                if (cv_.wait_for(lock, std::chrono::seconds(10)) == std::cv_status::timeout && !done_) {
                    int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        blocked_ = true;
                        ::close(fd);
                    }
                }
            }
        });
    }
    ~FifoWatch() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        watchdog_.join();
    }
    bool Made() const { return made_; }
    // True when a reader was blocked on the FIFO and had to be let go.
    bool Blocked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return blocked_;
    }

private:
    std::filesystem::path path_;
    bool made_ = false;
    bool done_ = false;
    bool blocked_ = false;
    std::mutex mutex_;
    std::condition_variable cv_;
    std::thread watchdog_;
};
