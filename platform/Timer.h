#pragma once
// Periodic timers for the sound fades.
//
// One timer thread of our own runs every callback. Cancelling a timer waits
// until a callback of it that is in progress has returned, except when the
// cancel is made from that callback (then it returns at once and the timer
// fires no more). The 1 ms timer period of the original platform is a no-op.
//
// Headless back-end: no thread; timers fall due by the settable clock and run
// when the test calls RunDueTimers, on the calling thread.

#include <cstdint>

namespace platform {

using TimerCallback = void (*)(uint32_t timerId, void* user);

// Starts a periodic timer; the first call comes one period from now. Returns
// its id (never 0), or 0 when refused: a period of 0 or a null callback.
uint32_t StartPeriodicTimer(uint32_t periodMs, TimerCallback callback, void* user);
// False when no such timer runs.
bool CancelTimer(uint32_t timerId);

// The timer period requests; nothing to do on this platform.
inline void BeginTimerPeriod(uint32_t) {}
inline void EndTimerPeriod(uint32_t) {}

// Headless back-end: runs, on the calling thread, every timer whose time has
// come by the settable clock, each at most once per call. Returns how many
// callbacks ran.
int RunDueTimers();
// Number of timers that exist (both back-ends).
int ActiveTimerCount();

}  // namespace platform
