// When the real window's event look pumps the display server's events, and
// the sleep that watches the display socket.

#include "platform/sdl/DisplayWatch.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

using platform::sdl::PumpPolicy;

namespace {

// A socket look that counts its calls and answers as told.
struct SocketLook {
    bool readable = false;
    int calls = 0;
    bool operator()() {
        ++calls;
        return readable;
    }
};

bool Look(PumpPolicy& p, uint32_t now, SocketLook& socket) {
    const bool pump = p.ShouldPump(now, [&] { return socket(); });
    if (pump) p.NotePumped(now);
    return pump;
}

}  // namespace

TEST(PumpPolicy, WithoutASocketItPumpsEveryTenMilliseconds) {
    PumpPolicy p;
    SocketLook socket;
    EXPECT_TRUE(Look(p, 1000, socket));
    EXPECT_FALSE(Look(p, 1009, socket));
    EXPECT_TRUE(Look(p, 1010, socket));
    EXPECT_EQ(socket.calls, 0);
}

TEST(PumpPolicy, AtRestAQuietSleepLeavesTheDisplayAlone) {
    PumpPolicy p;
    p.SetDisplayFd(7);
    SocketLook socket;
    EXPECT_TRUE(Look(p, 1000, socket));  // the first look always pumps
    // Frames of 9 ms, each sleep quiet: no pump and no look at the socket
    // until the safety time has passed since the last pump.
    uint32_t t = 1000;
    for (int frame = 0; frame < 11; ++frame) {
        t += 9;
        p.NoteWatchedSleep(t, false);
        EXPECT_FALSE(Look(p, t, socket)) << t;
        EXPECT_FALSE(Look(p, t, socket)) << t;
    }
    EXPECT_EQ(socket.calls, 0);
    p.NoteWatchedSleep(1100, false);
    EXPECT_TRUE(Look(p, 1100, socket));
}

TEST(PumpPolicy, DataSeenInASleepOrARequestSentPumpsOnce) {
    struct Case {
        const char* what;
        bool sleptOnData, sent;
    };
    for (Case c : {Case{"data during the sleep", true, false}, Case{"a request sent", false, true}}) {
        SCOPED_TRACE(c.what);
        PumpPolicy p;
        p.SetDisplayFd(7);
        SocketLook socket;
        ASSERT_TRUE(Look(p, 1000, socket));
        p.NoteWatchedSleep(1008, c.sleptOnData);
        if (c.sent) p.NoteSent();
        EXPECT_TRUE(Look(p, 1008, socket));
        // Pumped: the next look after a quiet sleep does nothing.
        p.NoteWatchedSleep(1016, false);
        EXPECT_FALSE(Look(p, 1016, socket));
        EXPECT_EQ(socket.calls, 0);
    }
}

TEST(PumpPolicy, WithoutSleepsTheSocketIsLookedAtEveryTenMilliseconds) {
    PumpPolicy p;
    p.SetDisplayFd(7);
    SocketLook socket;
    ASSERT_TRUE(Look(p, 1000, socket));
    EXPECT_FALSE(Look(p, 1005, socket));  // just pumped: the socket is drained
    EXPECT_EQ(socket.calls, 0);
    EXPECT_FALSE(Look(p, 1010, socket));  // quiet socket
    EXPECT_EQ(socket.calls, 1);
    EXPECT_FALSE(Look(p, 1015, socket));  // looked at 5 ms ago
    EXPECT_EQ(socket.calls, 1);
    socket.readable = true;
    EXPECT_TRUE(Look(p, 1020, socket));
    EXPECT_EQ(socket.calls, 2);
    // A new connection starts with a pump.
    p.SetDisplayFd(9);
    EXPECT_TRUE(Look(p, 1021, socket));
}

TEST(DisplayWatch, TheSleepLastsItsTimeAndNotesWhetherDataCame) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    PumpPolicy& p = platform::sdl::DisplayPumpPolicy();
    p.SetDisplayFd(sv[0]);
    platform::sdl::SetDisplayWatchThread();
    SocketLook socket;
    auto pumps = [&] {
        const uint32_t now = platform::sdl::DisplayWatchNowMs();
        const bool pump = p.ShouldPump(now, [&] { return socket(); });
        if (pump) p.NotePumped(now);
        return pump;
    };
    ASSERT_TRUE(pumps());
    for (bool data : {false, true}) {
        SCOPED_TRACE(data);
        if (data) {
            ASSERT_EQ(write(sv[1], "x", 1), 1);
        }
        const auto start = std::chrono::steady_clock::now();
        platform::sdl::SleepWatchingDisplay(20);
        // Data ends the wait on the socket, not the sleep.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
        EXPECT_EQ(pumps(), data);
    }
    p.SetDisplayFd(-1);
    close(sv[0]);
    close(sv[1]);
}

// The sleep of a quiet frame ends once data comes on the socket (data that
// was there at its start, or came while it slept), and the next look pumps
// it; without data it lasts its time. Off the watching thread, or without a
// socket, it does not sleep and says so.
TEST(DisplayWatch, TheSleepUntilDataEndsWhenDataComes) {
    int sv[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sv), 0);
    PumpPolicy& p = platform::sdl::DisplayPumpPolicy();
    p.SetDisplayFd(sv[0]);
    platform::sdl::SetDisplayWatchThread();
    auto pumps = [&] {
        const uint32_t now = platform::sdl::DisplayWatchNowMs();
        const bool pump = p.ShouldPump(now, [] { return false; });
        if (pump) p.NotePumped(now);
        return pump;
    };
    auto drain = [&] {
        char buffer[16];
        ASSERT_GT(read(sv[0], buffer, sizeof buffer), 0);
    };
    ASSERT_TRUE(pumps());
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;

    auto start = steady_clock::now();
    EXPECT_TRUE(platform::sdl::SleepUntilDisplayData(20));
    EXPECT_GE(steady_clock::now() - start, milliseconds(20));
    EXPECT_FALSE(pumps());

    // Far shorter than the 10 s asked for, however busy the machine.
    ASSERT_EQ(write(sv[1], "x", 1), 1);
    start = steady_clock::now();
    EXPECT_TRUE(platform::sdl::SleepUntilDisplayData(10000));
    EXPECT_LT(steady_clock::now() - start, milliseconds(5000));
    EXPECT_TRUE(pumps());
    drain();

    // The clock starts before the writer's 30 ms do, so the data cannot
    // come sooner than 30 ms after it.
    start = steady_clock::now();
    std::thread writer([&] {
        std::this_thread::sleep_for(milliseconds(30));
        EXPECT_EQ(write(sv[1], "y", 1), 1);
    });
    EXPECT_TRUE(platform::sdl::SleepUntilDisplayData(10000));
    EXPECT_GE(steady_clock::now() - start, milliseconds(30));
    EXPECT_LT(steady_clock::now() - start, milliseconds(5000));
    writer.join();
    EXPECT_TRUE(pumps());
    drain();

    bool slept = true;
    std::thread other([&] { slept = platform::sdl::SleepUntilDisplayData(10000); });
    other.join();
    EXPECT_FALSE(slept);
    p.SetDisplayFd(-1);
    EXPECT_FALSE(platform::sdl::SleepUntilDisplayData(10000));
    close(sv[0]);
    close(sv[1]);
}
