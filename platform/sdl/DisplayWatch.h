#pragma once
// When the event look asks the display server for its events. Pumping SDL's
// events reads the display connection (system calls and locks) even when
// nothing came, and at rest nothing comes for seconds. So the frame's sleep
// waits on the connection's socket rather than on a plain timer and learns
// whether data arrived while it slept, and a look pumps only when:
// - a sleep saw data on the socket since the last pump;
// - something was sent to the display server since the last pump (a
//   present, a cursor or window change): the replies it waited for may have
//   brought events into the client library's own queue, where no look at the
//   socket sees them;
// - the socket was last seen quiet 10 ms ago or more (no sleep watched it, as
//   in the modes that do not sleep) and a look at it that does not wait finds
//   data;
// - 100 ms passed since the last pump, for what SDL notices by other ways (a
//   signal turned into a quit event, the screen saver's keep-alive).
// Without a socket to watch (another video driver) it pumps every 10 ms.

#include <cstdint>
#include <functional>

namespace platform::sdl {

class PumpPolicy {
public:
    static constexpr uint32_t kLookMs = 10;
    static constexpr uint32_t kSafetyMs = 100;

    // The display connection's socket, or -1 when there is none to watch.
    void SetDisplayFd(int fd);
    int DisplayFd() const { return fd_; }

    // A request went to the display server.
    void NoteSent() { sent_ = true; }
    // A sleep that watched the socket ended at nowMs; readable tells whether
    // data came while it slept (or was there when it began).
    void NoteWatchedSleep(uint32_t nowMs, bool readable);

    // Whether the look at nowMs pumps. socketReadable looks at the socket
    // without waiting; it is called only when nothing else decides.
    bool ShouldPump(uint32_t nowMs, const std::function<bool()>& socketReadable);
    // SDL's events were pumped at nowMs: the socket is drained.
    void NotePumped(uint32_t nowMs);

private:
    int fd_ = -1;
    bool pumped_ = false;   // at least one pump happened
    bool sent_ = false;     // a request since the last pump
    bool readable_ = false; // a sleep saw data since the last pump
    uint32_t pumpedAt_ = 0;
    uint32_t quietAt_ = 0;  // when the socket was last known to hold nothing
};

// The one policy of the real back-end's main window.
PumpPolicy& DisplayPumpPolicy();

// Sleeps ms milliseconds on the calling thread, as a plain sleep does. On
// the main thread, while a display socket is known, the sleep waits on that
// socket (and goes on sleeping for the rest of the time once data came), and
// tells the policy what it saw.
void SleepWatchingDisplay(uint32_t ms);

// Like SleepWatchingDisplay, but ends as soon as data came on the socket (the
// next look then pumps it). False, having not slept, where the calling
// thread cannot watch a socket.
bool SleepUntilDisplayData(uint32_t ms);

// The millisecond clock the policy's times come from (monotonic).
uint32_t DisplayWatchNowMs();

// Marks the calling thread as the one whose sleeps watch the display socket.
void SetDisplayWatchThread();

}  // namespace platform::sdl
