#include "platform/Clock.h"

#include "platform/Platform.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {
namespace {
std::atomic<uint32_t> gHeadlessClock{0};

uint32_t MonotonicMs() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    auto ms = duration_cast<milliseconds>(steady_clock::now() - start).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}
}  // namespace

uint32_t TimeGetTime() {
    if (IsHeadless()) return gHeadlessClock.load(std::memory_order_relaxed);
    return MonotonicMs();
}

void SetClock(uint32_t ms) { gHeadlessClock.store(ms, std::memory_order_relaxed); }

void AdvanceClock(uint32_t ms) { gHeadlessClock.fetch_add(ms, std::memory_order_relaxed); }

void SleepMs(uint32_t ms) {
    if (IsHeadless() || ms == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
