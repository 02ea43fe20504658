#pragma once
// What a screen's picture does until the player acts, as the screen itself
// tells it after its frame: it changes in the next frame anyway (busy), it
// stays as it is until input comes, or it stays as it is until a known time
// of the clock its animation reads (platform::TimeGetTime) and then changes.
// The frame's pacing sleeps accordingly, waking for input at once.

#include <cstdint>

struct ScreenStillness {
    enum class Kind : uint8_t { kBusy, kUntilInput, kUntilTime };
    Kind kind = Kind::kBusy;
    uint32_t until = 0;  // kUntilTime: the first clock time at which the picture changes

    static ScreenStillness Busy() { return {}; }
    static ScreenStillness UntilInput() { return {Kind::kUntilInput, 0}; }
    static ScreenStillness UntilTime(uint32_t t) { return {Kind::kUntilTime, t}; }
    friend bool operator==(const ScreenStillness&, const ScreenStillness&) = default;
};

// One screen's description of its present state, which the frame asks of the
// current mode's screen: whether the frame that runs now reads the player's
// click and cancel (its menu or page is up and waiting for the player; the
// frame's end then drops what it left unread), and, asked again after such a
// frame, what its picture does until input.
struct ScreenWait {
    bool takesInput = false;
    ScreenStillness still;

    static ScreenWait None() { return {}; }
    static ScreenWait Input(ScreenStillness s = ScreenStillness::Busy()) { return {true, s}; }
    friend bool operator==(const ScreenWait&, const ScreenWait&) = default;
};
