/*
 * Checks the plain-text log, the processor and system report, and the start/stop cycle of a worker
 * thread. The log is written through the current directory and read back from a temporary folder.
 * The thread test watches an atomic counter that the worker raises, so it waits for real progress
 * instead of a fixed time.
 */
#include "tests/support/RuntimeFixture.h"

#include "app/Diagnostics.h"
#include "app/ThreadBase.h"
#include "tools/lib/FileIo.h"

#include <cstring>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(Diagnostics, DebugLogAppendsPlainLines) {
    TempFolder tmp;
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(tmp.path());
    EXPECT_TRUE(DebugLog("first"));
    EXPECT_TRUE(DebugLog("second line"));
    // The old directory comes back before tmp goes out of scope, so the process doesn't stay in a
    // folder that may be removed.
    std::filesystem::current_path(old);
    auto bytes = tooling::ReadWholeFile(tmp.path() / "Debug.Log");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "first\nsecond line\n");
}

TEST(Diagnostics, CpuReportShowsTheIdentification) {
    const CpuInfo& c = GetCpuInfo();
#if defined(__x86_64__) || defined(__i386__)
    EXPECT_TRUE(c.hasCpuId);
    EXPECT_EQ(std::strlen(c.vendor), 12u);
    EXPECT_TRUE(c.mmx);
    EXPECT_TRUE(c.sse2);
    EXPECT_GE(c.maxExtended, 0x80000000u);
#endif
    EXPECT_EQ(c.clockMhz, 0);  // not measured at start-up
    std::string report = CpuReport();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(report.rfind(std::string("VenderID ") + c.vendor + "\n", 0), 0u) << report;
    EXPECT_NE(report.find("\nMMX     Yes\n"), std::string::npos) << report;
    std::string os = GetOsName();
    // The 3 is the length of "OS ", so the name must end the report with no newline after it.
    EXPECT_EQ(report.substr(report.size() - os.size() - 3), "OS " + os);
    EXPECT_NE(os.find(" (Build:"), std::string::npos) << os;
    EXPECT_EQ(os.back(), ' ');
}

class CountingThread : public ThreadBase {
public:
    // Stop belongs here: once the base destructor runs, loops and this Run are already gone.
    ~CountingThread() override { Stop(); }
    void Run() override {
        while (IsActive()) {
            ++loops;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::atomic<int> loops{0};
};

TEST(ThreadBaseTest, StartRunsTheBodyUntilStop) {
    CountingThread t;
    EXPECT_EQ(t.Start(), 0);
    while (t.loops.load() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(t.IsRunning());
    t.Stop();
    EXPECT_FALSE(t.IsRunning());
    EXPECT_FALSE(t.IsActive());
    // Starting again stops nothing that runs and starts a fresh thread.
    int before = t.loops.load();
    EXPECT_EQ(t.Start(), 0);
    while (t.loops.load() == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(t.Start(), 0);  // restarts
    t.Stop();
    EXPECT_FALSE(t.IsRunning());
}

}  // namespace
