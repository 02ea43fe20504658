// The periodic timer service on the headless back-end: due by the settable
// clock, run by hand.

#include "platform/Clock.h"
#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
struct Counter {
    std::atomic<int> calls{0};
    uint32_t cancelId = 0;
};
// The count lives in the caller's Counter, reached through the user pointer, so that object must
// outlive the timer.
void Count(uint32_t, void* user) { static_cast<Counter*>(user)->calls++; }
void CountAndCancelSelf(uint32_t id, void* user) {
    static_cast<Counter*>(user)->calls++;
    platform::CancelTimer(id);  // from the callback itself: must not wait for itself
}
}  // namespace

// Started at 1000 with period 10, the timer is first due at 1010: nothing runs at 1000 or 1009,
// then one call each at 1010 and 1020.
TEST(TimerTest, FiresOncePerPeriodByTheClockAndStopsWhenCancelled) {
    platform::SetClock(1000);
    Counter c;
    EXPECT_EQ(platform::StartPeriodicTimer(0, Count, &c), 0u);  // refused
    uint32_t id = platform::StartPeriodicTimer(10, Count, &c);
    ASSERT_NE(id, 0u);
    platform::RunDueTimers();
    EXPECT_EQ(c.calls, 0);
    platform::AdvanceClock(9);
    platform::RunDueTimers();
    EXPECT_EQ(c.calls, 0);
    platform::AdvanceClock(1);
    platform::RunDueTimers();
    EXPECT_EQ(c.calls, 1);
    platform::AdvanceClock(10);
    platform::RunDueTimers();
    EXPECT_EQ(c.calls, 2);
    EXPECT_TRUE(platform::CancelTimer(id));
    EXPECT_FALSE(platform::CancelTimer(id));
    // Ten periods pass here, so a timer that was still registered would raise the count above 2.
    platform::AdvanceClock(100);
    platform::RunDueTimers();
    EXPECT_EQ(c.calls, 2);
}

TEST(TimerTest, CancelFromItsOwnCallbackReturns) {
    platform::SetClock(0);
    Counter c;
    platform::StartPeriodicTimer(5, CountAndCancelSelf, &c);
    platform::AdvanceClock(5);
    platform::RunDueTimers();
    // A second full period would bring the count to 2 if the cancel made inside the first callback
    // had not taken hold.
    platform::AdvanceClock(5);
    platform::RunDueTimers();
    EXPECT_EQ(c.calls, 1);
}

namespace {
// Handshake between the test and Block: the callback sets entered, spins until the test sets
// release, then sets returned as its last act.
struct Gate {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    std::atomic<bool> returned{false};
};
void Block(uint32_t, void* user) {
    auto* g = static_cast<Gate*>(user);
    g->entered = true;
    while (!g->release) std::this_thread::yield();
    g->returned = true;
}
}  // namespace

TEST(TimerTest, CancelWaitsForACallbackInProgress) {
    platform::SetClock(0);
    Gate gate;
    uint32_t id = platform::StartPeriodicTimer(1, Block, &gate);
    platform::AdvanceClock(1);
    // Block spins until release is set further down, so the timers run on their own thread to
    // leave this one free to set it.
    std::thread timerThread([] { platform::RunDueTimers(); });
    while (!gate.entered) std::this_thread::yield();
    std::atomic<bool> cancelled{false};
    std::thread canceller([&] {
        platform::CancelTimer(id);
        cancelled = true;
        EXPECT_TRUE(gate.returned.load());
    });
    // Gives the canceller time to return too early, which the next check would catch.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(cancelled.load());
    // Must come before the joins, since both threads wait on the callback, which cannot end
    // without it.
    gate.release = true;
    canceller.join();
    timerThread.join();
    EXPECT_TRUE(cancelled.load());
}
