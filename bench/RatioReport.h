#pragma once
// The main of a benchmark program that runs its benchmarks as usual and then
// prints, for each pair of a benchmark and its reference run in the same
// process, the ratios of their CPU times and of their wall times per
// iteration: of the fastest repetitions and of the medians (run with
// --benchmark_repetitions=3 for both to mean something; with
// --benchmark_report_aggregates_only, of the medians alone); and the
// ratios a benchmark measures itself, as counters named ratio_...: the
// lowest and the median of its repetitions. Google
// Benchmark's flags hold as in its own main (--benchmark_format=json gives
// JSON, with the ratio lines on standard error).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace benchratio {

struct Pair {
    const char* subject;
    const char* reference;
};

// The display reporter that Google Benchmark's flags choose (console, JSON or
// CSV), with the CPU and wall times per iteration of every run kept by
// benchmark name and arguments ("BM_Mix/10") on the way.
class Collector : public benchmark::BenchmarkReporter {
public:
    explicit Collector(std::unique_ptr<benchmark::BenchmarkReporter> display) : display_(std::move(display)) {}
    std::map<std::string, std::vector<double>> times, wallTimes;
    // The median aggregates, for runs whose repetitions the reporter is not
    // given (--benchmark_report_aggregates_only).
    std::map<std::string, double> medianTimes, medianWallTimes;
    // The counters named ratio_... (a ratio a benchmark measures itself), by
    // benchmark and counter: one value per repetition, or the median
    // aggregate's.
    std::map<std::string, std::vector<double>> ownRatios;
    std::map<std::string, double> medianOwnRatios;
    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Iteration) {
                times[name].push_back(run.GetAdjustedCPUTime());
                wallTimes[name].push_back(run.GetAdjustedRealTime());
            } else if (run.aggregate_name == "median") {
                medianTimes[name] = run.GetAdjustedCPUTime();
                medianWallTimes[name] = run.GetAdjustedRealTime();
            }
            for (const auto& [counter, value] : run.counters) {
                if (counter.rfind("ratio_", 0) != 0) continue;
                const std::string key = name + " " + counter;
                if (run.run_type == Run::RT_Iteration)
                    ownRatios[key].push_back(value.value);
                else if (run.aggregate_name == "median")
                    medianOwnRatios[key] = value.value;
            }
        }
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
};

// The value of flag --name=value among the arguments, else the environment
// variable Google Benchmark reads for it (NAME in capitals), else fallback.
inline std::string FlagValue(int argc, char** argv, const std::string& name, const std::string& fallback) {
    const std::string prefix = "--" + name + "=";
    std::string value;
    bool found = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) {
            value = argv[i] + prefix.size();
            found = true;
        }
    }
    if (found) return value;
    std::string env = name;
    for (char& c : env) c = char(std::toupper(static_cast<unsigned char>(c)));
    const char* fromEnv = std::getenv(env.c_str());
    return fromEnv ? fromEnv : fallback;
}

inline bool FlagIsTrue(const std::string& v) {
    return v == "true" || v == "1" || v == "yes" || v == "t" || v == "y" || v == "on";
}

// The display reporter of --benchmark_format, with the console's colour
// (--benchmark_color: auto, true or false) and tabular counters
// (--benchmark_counters_tabular) as the library's own main sets them.
inline std::unique_ptr<benchmark::BenchmarkReporter> DisplayReporter(int argc, char** argv, std::string* format) {
    *format = FlagValue(argc, argv, "benchmark_format", "console");
    if (*format == "json") return std::make_unique<benchmark::JSONReporter>();
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // still a choice of the flags
    if (*format == "csv") return std::make_unique<benchmark::CSVReporter>();
#pragma GCC diagnostic pop
    if (*format != "console") return nullptr;
    const std::string color = FlagValue(argc, argv, "benchmark_color", "auto");
    const bool colour = color == "auto" ? isatty(fileno(stdout)) != 0 : FlagIsTrue(color);
    int options = benchmark::ConsoleReporter::OO_None;
    if (colour) options |= benchmark::ConsoleReporter::OO_Color;
    if (FlagIsTrue(FlagValue(argc, argv, "benchmark_counters_tabular", "false")))
        options |= benchmark::ConsoleReporter::OO_Tabular;
    return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OutputOptions(options));
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs the benchmarks with the reporter Google Benchmark's flags choose and
// then prints the ratio lines: to standard output under the console table,
// to standard error when the output is JSON or CSV, which they would spoil.
inline int RunWithRatios(int argc, char** argv, const std::vector<Pair>& pairs) {
    std::string format;
    auto display = DisplayReporter(argc, argv, &format);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!display) {
        std::fprintf(stderr, "unknown --benchmark_format: %s\n", format.c_str());
        return 1;
    }
    Collector collector(std::move(display));
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::FILE* out = format == "console" ? stdout : stderr;
    std::fflush(stdout);
    for (const Pair& pair : pairs) {
        for (const auto* table : {&collector.times, &collector.wallTimes}) {
            const char* kind = table == &collector.times ? "CPU" : "wall";
            auto subject = table->find(pair.subject);
            auto reference = table->find(pair.reference);
            if (subject == table->end() || reference == table->end()) {
                // Only the aggregates were reported: the ratio of the medians.
                const auto& medians = table == &collector.times ? collector.medianTimes : collector.medianWallTimes;
                auto s = medians.find(pair.subject), r = medians.find(pair.reference);
                if (s != medians.end() && r != medians.end())
                    std::fprintf(out, "ratio %s / %s: %.2f median (%s time, of the medians)\n", pair.subject,
                                 pair.reference, s->second / r->second, kind);
                continue;
            }
            const double fastest = *std::min_element(subject->second.begin(), subject->second.end()) /
                                   *std::min_element(reference->second.begin(), reference->second.end());
            const double median = Median(subject->second) / Median(reference->second);
            std::fprintf(out, "ratio %s / %s: %.2f fastest, %.2f median (%s time, %zu and %zu runs)\n", pair.subject,
                         pair.reference, fastest, median, kind, subject->second.size(), reference->second.size());
        }
    }
    for (const auto& [key, values] : collector.ownRatios)
        std::fprintf(out, "ratio %s: %.2f lowest, %.2f median (%zu runs)\n", key.c_str(),
                     *std::min_element(values.begin(), values.end()), Median(values), values.size());
    for (const auto& [key, value] : collector.medianOwnRatios)
        if (!collector.ownRatios.count(key)) std::fprintf(out, "ratio %s: %.2f median (of the medians)\n", key.c_str(), value);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchratio

#define SORVANE_BENCHMARK_MAIN_WITH_RATIOS(...)                      \
    int main(int argc, char** argv) {                                \
        return benchratio::RunWithRatios(argc, argv, {__VA_ARGS__}); \
    }
