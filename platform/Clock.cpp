/*
 * Passes time queries and non-zero sleeps on to the current back-end's clock; ClockBackend's own
 * LocalDateTime reads the system time.
 */
#include "platform/Clock.h"

#include "platform/Backend.h"

namespace platform {

uint32_t TimeGetTime() { return CurrentBackend().clock.Now(); }

std::tm LocalDateTime() { return CurrentBackend().clock.LocalDateTime(); }

std::tm ClockBackend::LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void SleepMs(uint32_t ms) {
    if (ms == 0) return;
    CurrentBackend().clock.Sleep(ms);
}

void SleepUntilInput(uint32_t ms, uint32_t unwatchedMs) {
    // A zero ms alone still goes through, as unwatchedMs may be needed.
    if (ms == 0 && unwatchedMs == 0) return;
    CurrentBackend().clock.SleepUntilInput(ms, unwatchedMs);
}

}  // namespace platform
