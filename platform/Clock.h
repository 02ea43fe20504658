#pragma once
// The millisecond clock. It is a uint32_t that wraps after 49.7 days, so every
// difference of two readings is taken unsigned.

#include <cstdint>
#include <ctime>

namespace platform {

// Milliseconds since an arbitrary start (monotonic). In the headless back-end
// this is the settable clock below.
uint32_t TimeGetTime();

// The local date and time of day, for the time stamp of a save. In the
// headless back-end it is the settable clock counted from midnight of
// 1 January 2000, so that a recorded run stamps its saves, and shows them on
// the slot pages, alike on every run.
std::tm LocalDateTime();

// Headless clock control. Ignored by the real back-end.
void SetClock(uint32_t ms);
void AdvanceClock(uint32_t ms);

// Sleeps the calling thread. In the headless back-end it returns at once:
// the recorder and the tests advance the clock themselves.
void SleepMs(uint32_t ms);

// For a frame after which nothing on screen changes for ms milliseconds
// unless the player acts: sleeps up to ms, ending as soon as input may have
// come, so that it acts as soon as after a plain sleep or sooner. Where the
// back-end cannot watch for input it sleeps unwatchedMs (the ordinary
// pacing) instead. In the headless back-end it returns at once.
void SleepUntilInput(uint32_t ms, uint32_t unwatchedMs);

}  // namespace platform
