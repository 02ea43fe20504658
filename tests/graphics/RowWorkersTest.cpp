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

// Steps long enough to be worth sharing (a few microseconds a row): their
// first band runs alone, and then the rest goes to the workers or stays on
// the caller as the kind's recent steps went; over many steps both ways are
// taken, and every step is tiled either way.
TEST(RowWorkers, LongStepsAreTiledWhicheverWayTheyGo) {
    for (int round = 0; round < 150; ++round) {
        Coverage coverage(0, 600);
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
        if (HasFailure()) return;
    }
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
