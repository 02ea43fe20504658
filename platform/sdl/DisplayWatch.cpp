#include "platform/sdl/DisplayWatch.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <poll.h>
#include <time.h>

namespace platform::sdl {

void PumpPolicy::SetDisplayFd(int fd) {
    fd_ = fd;
    // A new connection (or none) starts from a pump.
    pumped_ = false;
    sent_ = false;
    readable_ = false;
}

void PumpPolicy::NoteWatchedSleep(uint32_t nowMs, bool readable) {
    if (readable) readable_ = true;
    else if (!readable_) quietAt_ = nowMs;
}

bool PumpPolicy::ShouldPump(uint32_t nowMs, const std::function<bool()>& socketReadable) {
    if (!pumped_) return true;
    if (fd_ < 0) return nowMs - pumpedAt_ >= kLookMs;
    if (sent_ || readable_ || nowMs - pumpedAt_ >= kSafetyMs) return true;
    if (nowMs - quietAt_ < kLookMs) return false;
    if (socketReadable && socketReadable()) return true;
    quietAt_ = nowMs;
    return false;
}

void PumpPolicy::NotePumped(uint32_t nowMs) {
    pumped_ = true;
    sent_ = false;
    readable_ = false;
    pumpedAt_ = nowMs;
    quietAt_ = nowMs;
}

namespace {

std::thread::id gWatchThread;

timespec ToTimespec(std::chrono::nanoseconds d) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(d.count() / 1000000000);
    ts.tv_nsec = static_cast<long>(d.count() % 1000000000);
    return ts;
}

}  // namespace

uint32_t DisplayWatchNowMs() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()));
}

PumpPolicy& DisplayPumpPolicy() {
    static PumpPolicy policy;
    return policy;
}

void SetDisplayWatchThread() { gWatchThread = std::this_thread::get_id(); }

namespace {

bool CanWatch(int fd) { return fd >= 0 && std::this_thread::get_id() == gWatchThread; }

// The sleep on the socket; with stopOnData it ends once data came.
void SleepOnSocket(int fd, uint32_t ms, bool stopOnData) {
    using clock = std::chrono::steady_clock;
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(ms);
    bool readable = false, watched = true;
    for (;;) {
        const clock::time_point now = clock::now();
        if (now >= deadline) break;
        const auto remaining = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
        if (readable || !watched) {
            // Data came (the next look pumps it) or the socket cannot be
            // waited on: the rest of the time is a plain sleep.
            std::this_thread::sleep_for(remaining);
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        const timespec ts = ToTimespec(remaining);
        const int r = ppoll(&p, 1, &ts, nullptr);
        if (r > 0) {
            readable = true;  // also an error or a hang-up, which the pump reports
            if (stopOnData) break;
        } else if (r == 0) {
            break;  // the whole time went by
        } else if (errno != EINTR) {
            watched = false;
        }
    }
    if (watched || readable) DisplayPumpPolicy().NoteWatchedSleep(DisplayWatchNowMs(), readable);
}

}  // namespace

void SleepWatchingDisplay(uint32_t ms) {
    const int fd = DisplayPumpPolicy().DisplayFd();
    if (!CanWatch(fd)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    SleepOnSocket(fd, ms, false);
}

bool SleepUntilDisplayData(uint32_t ms) {
    const int fd = DisplayPumpPolicy().DisplayFd();
    if (!CanWatch(fd)) return false;
    SleepOnSocket(fd, ms, true);
    return true;
}

}  // namespace platform::sdl
