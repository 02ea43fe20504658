#include "platform/Timer.h"

#include "platform/Clock.h"
#include "platform/Platform.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

struct Timer {
    uint32_t period;
    uint32_t due;  // ms on the service's clock
    TimerCallback callback;
    void* user;
};

class TimerService {
public:
    ~TimerService() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    uint32_t Start(uint32_t period, TimerCallback callback, void* user) {
        if (period == 0 || callback == nullptr) return 0;
        std::lock_guard<std::mutex> lock(mutex_);
        uint32_t id = nextId_++;
        if (nextId_ == 0) nextId_ = 1;
        timers_[id] = Timer{period, Now() + period, callback, user};
        if (!IsHeadless() && !thread_.joinable()) thread_ = std::thread([this] { Run(); });
        cv_.notify_all();
        return id;
    }

    bool Cancel(uint32_t id) {
        std::unique_lock<std::mutex> lock(mutex_);
        bool found = timers_.erase(id) > 0;
        if (runningId_ == id && runningThread_ != std::this_thread::get_id())
            cv_.wait(lock, [&] { return runningId_ != id; });
        return found;
    }

    int RunDue() {
        std::unique_lock<std::mutex> lock(mutex_);
        uint32_t now = Now();
        std::vector<uint32_t> due;
        for (auto& [id, timer] : timers_)
            if (static_cast<int32_t>(now - timer.due) >= 0) due.push_back(id);
        int ran = 0;
        for (uint32_t id : due) {
            auto it = timers_.find(id);
            if (it == timers_.end()) continue;  // cancelled by an earlier callback
            it->second.due += it->second.period;
            RunOne(lock, id, it->second);
            ++ran;
        }
        return ran;
    }

    int Count() {
        std::lock_guard<std::mutex> lock(mutex_);
        return static_cast<int>(timers_.size());
    }

private:
    static uint32_t Now() {
        if (IsHeadless()) return TimeGetTime();
        using namespace std::chrono;
        static const steady_clock::time_point start = steady_clock::now();
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
    }

    // Called with the lock held; runs the callback without it.
    void RunOne(std::unique_lock<std::mutex>& lock, uint32_t id, const Timer& timer) {
        TimerCallback callback = timer.callback;
        void* user = timer.user;
        runningId_ = id;
        runningThread_ = std::this_thread::get_id();
        lock.unlock();
        callback(id, user);
        lock.lock();
        runningId_ = 0;
        runningThread_ = std::thread::id();
        cv_.notify_all();
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!quit_) {
            if (timers_.empty()) {
                cv_.wait(lock);
                continue;
            }
            uint32_t now = Now();
            uint32_t bestId = 0;
            int32_t bestWait = INT32_MAX;
            for (auto& [id, timer] : timers_) {
                int32_t wait = static_cast<int32_t>(timer.due - now);
                if (wait < bestWait) {
                    bestWait = wait;
                    bestId = id;
                }
            }
            if (bestWait > 0) {
                cv_.wait_for(lock, std::chrono::milliseconds(bestWait));
                continue;
            }
            Timer& timer = timers_[bestId];
            timer.due += timer.period;
            // A callback that came very late does not fire a burst to catch up.
            if (static_cast<int32_t>(now - timer.due) > 0) timer.due = now + timer.period;
            RunOne(lock, bestId, timer);
        }
    }

    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<uint32_t, Timer> timers_;
    uint32_t nextId_ = 1;
    uint32_t runningId_ = 0;
    std::thread::id runningThread_;
    bool quit_ = false;
    std::thread thread_;
};

TimerService& Service() {
    static TimerService service;
    return service;
}

}  // namespace

uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback, void* user) {
    return Service().Start(periodMs, callback, user);
}

bool CancelTimer(uint32_t timerId) { return Service().Cancel(timerId); }

int RunDueTimers() { return Service().RunDue(); }

int ActiveTimerCount() { return Service().Count(); }

}  // namespace platform
