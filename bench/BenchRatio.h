#pragma once
// Ratios to a reference measured in the same process: the reference
// operation is timed once (the least CPU time of 15 runs of a batch, the
// figure least disturbed by other work on the machine), and a benchmark
// reports its own CPU time per iteration over that as a counter.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace benchratio {

inline double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The CPU time of one call of op: the least over 15 runs of `batch` calls.
inline double ReferenceSeconds(const std::function<void()>& op, int batch = 20) {
    op();  // warm up
    std::vector<double> runs;
    for (int i = 0; i < 15; ++i) {
        const double t0 = ThreadSeconds();
        for (int k = 0; k < batch; ++k) {
            op();
            benchmark::ClobberMemory();
        }
        runs.push_back((ThreadSeconds() - t0) / batch);
    }
    return *std::min_element(runs.begin(), runs.end());
}

// Counter `name`: this benchmark's CPU time per iteration over `reference`
// seconds.
inline void ReportRatio(benchmark::State& state, const std::string& name, double reference) {
    state.counters[name] =
        benchmark::Counter(double(state.iterations()) * reference, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace benchratio
