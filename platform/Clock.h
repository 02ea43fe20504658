#pragma once
// The millisecond clock. It is a uint32_t that wraps after 49.7 days, so every
// difference of two readings is taken unsigned.

#include <cstdint>

namespace platform {

// Milliseconds since an arbitrary start (monotonic). In the headless back-end
// this is the settable clock below.
uint32_t TimeGetTime();

// Headless clock control. Ignored by the real back-end.
void SetClock(uint32_t ms);
void AdvanceClock(uint32_t ms);

// Sleeps the calling thread. In the headless back-end it returns at once:
// the recorder and the tests advance the clock themselves.
void SleepMs(uint32_t ms);

}  // namespace platform
