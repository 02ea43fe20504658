#pragma once
// The timer table both back-ends share: timers by id, each with its period
// and the clock reading it falls due at, run by RunDue on the calling thread.
// The real back-end adds a thread of its own that runs them as they fall due
// (platform/sdl/); the headless one runs them only through RunDueTimers.
// Only platform/ includes this header.

#include "platform/Backend.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

class TimerService : public TimerBackend {
public:
    uint32_t Start(uint32_t period, TimerCallback callback, void* user) override;
    bool Cancel(uint32_t id) override;
    int RunDue() override;
    int Count() override;

protected:
    struct Timer {
        uint32_t period;
        uint32_t due;  // on the back-end's clock
        TimerCallback callback;
        void* user;
    };

    virtual uint32_t Now() = 0;
    // Called with the lock held after a timer was added.
    virtual void Added() {}
    // Called with the lock held; runs the callback without it.
    void RunOne(std::unique_lock<std::mutex>& lock, uint32_t id, const Timer& timer);

    std::mutex mutex_;
    std::condition_variable cv_;
    std::map<uint32_t, Timer> timers_;
    uint32_t nextId_ = 1;
    uint32_t runningId_ = 0;
    std::thread::id runningThread_;
};

}  // namespace platform
