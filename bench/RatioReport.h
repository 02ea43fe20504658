#pragma once
// The main of a benchmark program that runs its benchmarks as usual and then
// prints, for each pair of a benchmark and its reference run in the same
// process, the ratio of their CPU times per iteration: of the fastest
// repetitions and of the medians (run with --benchmark_repetitions=3 for
// both to mean something).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchratio {

struct Pair {
    const char* subject;
    const char* reference;
};

class Collector : public benchmark::ConsoleReporter {
public:
    // CPU times per iteration by benchmark name and arguments ("BM_Mix/10").
    std::map<std::string, std::vector<double>> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            times[name].push_back(run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline int RunWithRatios(int argc, char** argv, const std::vector<Pair>& pairs) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    for (const Pair& pair : pairs) {
        auto subject = collector.times.find(pair.subject);
        auto reference = collector.times.find(pair.reference);
        if (subject == collector.times.end() || reference == collector.times.end()) continue;
        const double fastest = *std::min_element(subject->second.begin(), subject->second.end()) /
                               *std::min_element(reference->second.begin(), reference->second.end());
        const double median = Median(subject->second) / Median(reference->second);
        std::printf("ratio %s / %s: %.2f fastest, %.2f median (CPU time, %zu and %zu runs)\n", pair.subject,
                    pair.reference, fastest, median, subject->second.size(), reference->second.size());
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratio

#define SORVANE_BENCHMARK_MAIN_WITH_RATIOS(...)                      \
    int main(int argc, char** argv) {                                \
        return benchratio::RunWithRatios(argc, argv, {__VA_ARGS__}); \
    }
