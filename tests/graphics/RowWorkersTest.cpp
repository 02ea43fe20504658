// The row bands: every row of a step is handed to exactly one band, the
// bands run on the pool or the caller, and a step inside a band, or a small
// one, stays one serial call.

#include "graphics/RowWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct ForcedBands {
    explicit ForcedBands(int bands) { rowworkers::ForceBandsForTesting(bands); }
    ~ForcedBands() { rowworkers::ForceBandsForTesting(0); }
};

// The bands one step was cut into, in order, and how often each row came.
struct Coverage {
    std::mutex mutex;
    std::vector<std::pair<int64_t, int64_t>> bands;
    std::unique_ptr<std::atomic<int>[]> hits;
    int64_t begin, end;

    Coverage(int64_t b, int64_t e) : hits(new std::atomic<int>[size_t(e - b)]), begin(b), end(e) {
        for (int64_t i = 0; i < e - b; ++i) hits[size_t(i)] = 0;
    }
    void Run(int64_t costPerRow) {
        rowworkers::ForEachRowBand(begin, end, costPerRow, [this](int64_t first, int64_t last) {
            EXPECT_TRUE(rowworkers::InBand());
            for (int64_t r = first; r < last; ++r) hits[size_t(r - begin)].fetch_add(1);
            std::lock_guard<std::mutex> lock(mutex);
            bands.emplace_back(first, last);
        });
        std::sort(bands.begin(), bands.end());
    }
    // The bands tile [begin, end) without gaps or overlaps.
    void ExpectTiled() {
        for (int64_t i = 0; i < end - begin; ++i) ASSERT_EQ(hits[size_t(i)].load(), 1) << "row " << begin + i;
        ASSERT_FALSE(bands.empty());
        EXPECT_EQ(bands.front().first, begin);
        EXPECT_EQ(bands.back().second, end);
        for (size_t i = 0; i + 1 < bands.size(); ++i) {
            EXPECT_LT(bands[i].first, bands[i].second);
            EXPECT_EQ(bands[i].second, bands[i + 1].first);
        }
    }
};

TEST(RowWorkers, ForcedBandsCoverEveryRowOnce) {
    struct Case {
        int bands;
        int64_t begin, end;
        size_t expectedBands;
    };
    const Case cases[] = {
        {1, 0, 600, 1},   {2, 0, 600, 2},     {3, -7, 593, 3}, {7, 5, 605, 7},
        {7, 10, 13, 3},   // fewer rows than bands: one row each
        {3, 0, 1, 1},     {1000, 0, 301, 301},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bands << " bands over " << c.begin << " ... " << c.end);
        ForcedBands forced(c.bands);
        Coverage coverage(c.begin, c.end);
        coverage.Run(1);
        coverage.ExpectTiled();
        EXPECT_EQ(coverage.bands.size(), c.expectedBands);
    }
}

TEST(RowWorkers, OneBandIsOneSerialCall) {
    ForcedBands forced(1);
    Coverage coverage(3, 700);
    coverage.Run(1 << 20);
    ASSERT_EQ(coverage.bands.size(), 1u);
    EXPECT_EQ(coverage.bands[0], std::make_pair(int64_t{3}, int64_t{700}));
}

// SplitsStep tells beforehand whether a step would be cut.
TEST(RowWorkers, SplitsStepAgreesWithTheCut) {
    struct Case {
        int forced;
        int64_t rows, costPerRow;
    };
    const Case cases[] = {{0, 600, 800}, {0, 10, 100}, {0, 1, 1 << 20}, {1, 600, 800}, {2, 600, 1}, {7, 1, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forced << " forced, " << c.rows << " rows at " << c.costPerRow);
        ForcedBands forced(c.forced);
        const bool splits = rowworkers::SplitsStep(c.rows, c.costPerRow);
        Coverage coverage(0, c.rows);
        coverage.Run(c.costPerRow);
        coverage.ExpectTiled();
        // Without workers an unforced step is never cut.
        if (splits) {
            EXPECT_TRUE(c.forced > 1 || rowworkers::WorkerCount() > 0);
        } else {
            EXPECT_EQ(coverage.bands.size(), 1u);
        }
        if (c.forced > 1) {
            EXPECT_EQ(splits, c.rows > 1);
            EXPECT_EQ(coverage.bands.size(), size_t(std::min<int64_t>(c.forced, c.rows)));
        }
    }
}

TEST(RowWorkers, SmallOrEmptyStepsAreOneCallOnTheCaller) {
    const std::thread::id caller = std::this_thread::get_id();
    int calls = 0;
    rowworkers::ForEachRowBand(0, 10, 100, [&](int64_t first, int64_t last) {
        ++calls;
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(last, 10);
    });
    EXPECT_EQ(calls, 1);
    rowworkers::ForEachRowBand(5, 5, 1 << 20, [&](int64_t, int64_t) { ++calls; });
    rowworkers::ForEachRowBand(5, 4, 1 << 20, [&](int64_t, int64_t) { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(rowworkers::InBand());
}

TEST(RowWorkers, LargeStepsAreTiledWhateverThePool) {
    for (int round = 0; round < 20; ++round) {
        Coverage coverage(0, 600);
        coverage.Run(800);
        coverage.ExpectTiled();
        if (rowworkers::WorkerCount() == 0) {
            EXPECT_EQ(coverage.bands.size(), 1u);
        }
    }
}

// Steps long enough to be worth sharing (a few microseconds a row): each
// goes to the workers, cut into bands, or stays on the caller as one call,
// as the kind's recent steps went; every step is tiled either way.
TEST(RowWorkers, LongStepsAreTiledWhicheverWayTheyGo) {
    const size_t cut = size_t(std::min(600, (rowworkers::WorkerCount() + 1) * 3));
    for (int round = 0; round < 150; ++round) {
        Coverage coverage(0, 600);
        const uint64_t sharedBefore = rowworkers::SharedStepCount();
        rowworkers::ForEachRowBand(0, 600, 800, [&](int64_t first, int64_t last) {
            for (int64_t r = first; r < last; ++r) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(2);
                while (std::chrono::steady_clock::now() < until) {
                }
                coverage.hits[size_t(r)].fetch_add(1);
            }
            std::lock_guard<std::mutex> lock(coverage.mutex);
            coverage.bands.emplace_back(first, last);
        });
        std::sort(coverage.bands.begin(), coverage.bands.end());
        coverage.ExpectTiled();
        const bool shared = rowworkers::SharedStepCount() != sharedBefore;
        EXPECT_EQ(coverage.bands.size(), shared ? cut : 1u) << (shared ? "shared" : "alone");
        if (HasFailure()) return;
    }
}

// A kind's steps under its policy, each costing what cost(shared, step)
// says per unit of work: how many of them went to the workers.
template <typename Cost>
int SharedSteps(rowworkers::SharePolicy& policy, int first, int last, Cost cost) {
    int shared = 0;
    for (int step = first; step < last; ++step) {
        const bool share = policy.NextShared();
        shared += share;
        policy.Record(share, cost(share, step));
    }
    return shared;
}

// The policy follows the cheaper way once it clearly is, and seldom tries
// the other: about a step in a hundred over the first 2,000 steps when the
// way taken keeps winning (1 in 32 if it looked every 64 steps).
TEST(RowWorkers, AKindGoesTheWayThatHasBeenClearlyCheaper) {
    struct Case {
        const char* what;
        float alone, shared;
        bool sharing;  // the way taken after the first steps
    };
    const Case cases[] = {
        {"sharing loses", 1.0f, 1.6f, false},
        {"sharing wins by half", 1.0f, 0.5f, true},
        {"sharing barely wins", 1.0f, 0.9f, false},
        {"sharing costs the same", 1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rowworkers::SharePolicy policy;
        const int shared = SharedSteps(policy, 0, 2000, [&](bool s, int) { return s ? c.shared : c.alone; });
        EXPECT_EQ(policy.Sharing(), c.sharing);
        const int otherWay = c.sharing ? 2000 - shared : shared;
        EXPECT_GE(otherWay, 1);  // it has looked
        EXPECT_LE(otherWay, 20);
    }
}

// When the workers start to lose (the machine's cores get busy), the kind
// stops sharing within a few steps; when they win again, it shares again
// by its next look at them.
TEST(RowWorkers, AKindFollowsTheMachine) {
    rowworkers::SharePolicy policy;
    SharedSteps(policy, 0, 500, [](bool s, int) { return s ? 0.4f : 1.0f; });
    ASSERT_TRUE(policy.Sharing());
    const int busyShared = SharedSteps(policy, 500, 1000, [](bool s, int) { return s ? 3.0f : 1.0f; });
    EXPECT_FALSE(policy.Sharing());
    EXPECT_LE(busyShared, 16);
    SharedSteps(policy, 1000, 1000 + int(rowworkers::SharePolicy::kLastProbeInterval) + 8,
                [](bool s, int) { return s ? 0.4f : 1.0f; });
    EXPECT_TRUE(policy.Sharing());
}

// On a busy machine the workers sometimes wake at once and mostly late: a
// look that met a quiet moment does not start sharing on its own, so a
// kind whose shared steps cost more on the whole keeps to the caller and
// loses little to its looks.
TEST(RowWorkers, OneLuckyLookDoesNotStartSharing) {
    rowworkers::SharePolicy policy;
    uint32_t seed = 12345;
    double total = 0;
    for (int step = 0; step < 2000; ++step) {
        const bool share = policy.NextShared();
        seed = seed * 1103515245u + 12345u;
        // Shared: 0.5 three times in ten, else 1.6 (1.27 on the whole).
        const float cost = share ? ((seed >> 16) % 10 < 3 ? 0.5f : 1.6f) : 1.0f;
        total += cost;
        policy.Record(share, cost);
    }
    EXPECT_FALSE(policy.Sharing());
    EXPECT_LE(total, 2000 * 1.005);  // at most half a percent over keeping to the caller
}

// On a machine whose cores are all busy a shared step can cost several
// alone (a worker put aside in its band holds the step up): such a way is
// looked at less often than one that loses a little, so that the looks
// cost the kind well under a percent.
TEST(RowWorkers, AWayFarBehindIsLookedAtLessOften) {
    auto run = [](float sharedCost, double* total) {
        rowworkers::SharePolicy policy;
        *total = 0;
        const int shared = SharedSteps(policy, 0, 2000, [&](bool s, int) {
            const float cost = s ? sharedCost : 1.0f;
            *total += cost;
            return cost;
        });
        EXPECT_FALSE(policy.Sharing());
        return shared;
    };
    double nearTotal = 0, farTotal = 0;
    const int near = run(1.2f, &nearTotal), far = run(2.5f, &farTotal);
    EXPECT_LT(far, near);
    EXPECT_LE(far, 9);
    EXPECT_LE(farTotal, 2000 * 1.007);
}

// The first step of a look the other way finds the caches as the way taken
// left them and may cost far more than the steps after it: it does not
// count, so a cold start does not keep the kind from the cheaper way.
TEST(RowWorkers, TheFirstStepOfALookTheOtherWayDoesNotCount) {
    rowworkers::SharePolicy policy;
    bool last = false;
    const auto cost = [&](bool s, int) {
        const bool cold = s != last;
        last = s;
        return (s ? 0.5f : 1.0f) * (cold ? 4.0f : 1.0f);
    };
    SharedSteps(policy, 0, 2000, cost);
    EXPECT_TRUE(policy.Sharing());
}

TEST(RowWorkers, AStepInsideABandIsSerialOnItsThread) {
    ForcedBands forced(3);
    std::atomic<int> nestedCalls{0};
    Coverage outer(0, 90);
    rowworkers::ForEachRowBand(0, 90, 1 << 20, [&](int64_t first, int64_t last) {
        const std::thread::id self = std::this_thread::get_id();
        int calls = 0;
        rowworkers::ForEachRowBand(first * 10, last * 10, 1 << 20, [&](int64_t a, int64_t b) {
            ++calls;
            EXPECT_EQ(std::this_thread::get_id(), self);
            EXPECT_EQ(a, first * 10);
            EXPECT_EQ(b, last * 10);
        });
        EXPECT_EQ(calls, 1);
        nestedCalls.fetch_add(calls);
        for (int64_t r = first; r < last; ++r) outer.hits[size_t(r)].fetch_add(1);
    });
    EXPECT_EQ(nestedCalls.load(), 3);
    for (int r = 0; r < 90; ++r) EXPECT_EQ(outer.hits[size_t(r)].load(), 1);
}

// Two threads stepping at once: one holds the pool, the other runs its
// bands itself; both steps are whole.
TEST(RowWorkers, StepsFromTwoThreadsAtOnceAreBothWhole) {
    ForcedBands forced(5);
    auto step = [] {
        for (int round = 0; round < 50; ++round) {
            Coverage coverage(0, 257);
            coverage.Run(1 << 20);
            coverage.ExpectTiled();
            EXPECT_EQ(coverage.bands.size(), 5u);
        }
    };
    std::thread other(step);
    step();
    other.join();
}

}  // namespace

namespace {

// Two kinds of step whose bands sleep long enough that the caller alone
// would take more than the workers' waking costs, so every step asks its
// kind's policy.
std::atomic<int64_t> gRowsOfKindA{0}, gRowsOfKindB{0};
void KindABand(void*, int64_t first, int64_t last) {
    gRowsOfKindA += last - first;
    std::this_thread::sleep_for(std::chrono::microseconds(400));
}
void KindBBand(void*, int64_t first, int64_t last) {
    gRowsOfKindB += 2 * (last - first);
    std::this_thread::sleep_for(std::chrono::microseconds(400));
}

struct ForcedKindPlace {
    explicit ForcedKindPlace(int place) { rowworkers::ForceKindPlaceForTesting(place); }
    ~ForcedKindPlace() { rowworkers::ForceKindPlaceForTesting(-1); }
};

}  // namespace

// Two kinds whose band functions pick the same place in the policy table,
// taking turns, each keep their own policy: every step of each is counted
// in its kind's policy, which has timed both ways after the first two
// steps, instead of each kind's step starting the other's policy afresh.
TEST(RowWorkers, KindsThatMeetInThePolicyTableKeepTheirOwnPolicies) {
    if (rowworkers::WorkerCount() == 0) GTEST_SKIP() << "every step runs serially without workers";
    ForcedKindPlace meet(17);
    constexpr int kSteps = 5;
    constexpr int64_t kRows = 64;
    gRowsOfKindA = gRowsOfKindB = 0;
    // Steps an earlier run of this test in the process counted.
    auto stepsOf = [](rowworkers::BandFunction kind) {
        rowworkers::SharePolicy policy;
        return rowworkers::KindPolicyForTesting(kind, &policy) ? policy.Steps() : 0u;
    };
    const uint32_t stepsBefore[] = {stepsOf(KindABand), stepsOf(KindBBand)};
    for (int step = 0; step < kSteps; ++step) {
        rowworkers::RunBands(0, kRows, rowworkers::kMinSharedCost, KindABand, nullptr);
        rowworkers::RunBands(0, kRows, rowworkers::kMinSharedCost, KindBBand, nullptr);
    }
    EXPECT_EQ(gRowsOfKindA.load(), kSteps * kRows);
    EXPECT_EQ(gRowsOfKindB.load(), 2 * kSteps * kRows);
    const rowworkers::BandFunction kinds[] = {KindABand, KindBBand};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "kind A" : "kind B");
        rowworkers::SharePolicy policy;
        ASSERT_TRUE(rowworkers::KindPolicyForTesting(kinds[k], &policy));
        EXPECT_EQ(policy.Steps(), stepsBefore[k] + kSteps);
        EXPECT_GT(policy.AloneCost(), 0.0f);
        EXPECT_GT(policy.SharedCost(), 0.0f);
    }
}
