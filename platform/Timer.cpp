/*
 * Keeps periodic timers in a table under one mutex, released while a callback runs so that
 * callbacks can start or cancel timers. RunDue collects the due ids and hands each to RunOne,
 * which records the running id and thread so that Cancel can wait for it.
 */
#include "platform/Timer.h"

#include "platform/TimerService.h"

#include <vector>

namespace platform {

uint32_t TimerService::Start(uint32_t period, TimerCallback callback, void* user) {
    if (period == 0 || callback == nullptr) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    uint32_t id = nextId_++;
    // Id 0 means refused, so the counter skips it on wrapping.
    if (nextId_ == 0) nextId_ = 1;
    timers_[id] = Timer{period, Now() + period, callback, user};
    Added();
    cv_.notify_all();
    return id;
}

bool TimerService::Cancel(uint32_t id) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool found = timers_.erase(id) > 0;
    if (runningId_ == id && runningThread_ != std::this_thread::get_id())
        cv_.wait(lock, [&] { return runningId_ != id; });
    return found;
}

int TimerService::RunDue() {
    std::unique_lock<std::mutex> lock(mutex_);
    uint32_t now = Now();
    std::vector<uint32_t> due;
    // The signed difference survives a clock wrap: due 0xFFFFFFF0 and now 5 give 21, so the timer
    // is due.
    for (auto& [id, timer] : timers_)
        if (static_cast<int32_t>(now - timer.due) >= 0) due.push_back(id);
    int ran = 0;
    for (uint32_t id : due) {
        auto it = timers_.find(id);
        if (it == timers_.end()) continue;  // cancelled by an earlier callback
        // Moved on before the callback, which may erase this entry. A late timer catches up one
        // period per call: period 10, due 100, now 135 gives 110.
        it->second.due += it->second.period;
        RunOne(lock, id, it->second);
        ++ran;
    }
    return ran;
}

int TimerService::Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(timers_.size());
}

void TimerService::RunOne(std::unique_lock<std::mutex>& lock, uint32_t id, const Timer& timer) {
    // Copied under the lock, since a cancel during the callback can erase timer.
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

uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback, void* user) {
    return CurrentBackend().timers.Start(periodMs, callback, user);
}

bool CancelTimer(uint32_t timerId) { return CurrentBackend().timers.Cancel(timerId); }

int RunDueTimers() { return CurrentBackend().timers.RunDue(); }

int ActiveTimerCount() { return CurrentBackend().timers.Count(); }

}  // namespace platform
