/*
 * Runs the registered Google Benchmark benchmarks and boils their reports down to one time and one
 * set of counters per name. run_benchmarks hands the library a Collector, which fills its map
 * while the console output is printed, and returns that map for lookups through figure. An unknown
 * name yields NaN, which ratio turns into "n/a", so a caller can print a partial run without
 * checks.
 */
#include "results.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <thread>
#include <vector>

namespace bench {
namespace {

// The console output as usual, and the medians (or the single runs) kept.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            // A median always overwrites, a single run only fills an empty entry. With repetitions
            // shown one by one, the first run is stored and the median then replaces it.
            if (median || (run.run_type == Run::RT_Iteration && !figures_.count(name))) {
                Figure& f = figures_[name];
                // The library reports in the run's own unit, so 2.5 in microseconds is stored as
                // 2500 ns.
                f.ns = run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMicrosecond   ? 1e3
                                                    : run.time_unit == benchmark::kMillisecond ? 1e6
                                                    : run.time_unit == benchmark::kSecond      ? 1e9
                                                                                          : 1.0);
                for (const auto& [key, counter] : run.counters) {
                    f.counters[key] = counter.value;
                }
            }
        }
    }
    Figures figures_;
};

} // namespace

Figures run_benchmarks(int argc, char** argv)
{
    // Initialize removes the flags it recognises, so it works on a copy of the pointers.
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i) {
        repetitions = repetitions || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    }
    // args points into these two strings, so they must live until Initialize has read them.
    std::string default_repetitions = "--benchmark_repetitions=7";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    if (!repetitions) {
        args.push_back(default_repetitions.data());
        args.push_back(aggregates.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    return collector.figures_;
}

Figure figure(const Figures& figures, const std::string& name)
{
    const auto found = figures.find(name);
    if (found == figures.end()) {
        Figure missing;
        missing.ns = std::numeric_limits<double>::quiet_NaN();
        return missing;
    }
    return found->second;
}

std::string machine()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    std::string model = "unknown CPU";
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0 && line.find(':') != std::string::npos) {
            // Skips the colon and the space after it.
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    return std::to_string(std::thread::hardware_concurrency()) + " cores, " + model + "\n";
}

std::string ratio(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b) || b <= 0.0) {
        return "n/a";
    }
    char text[32];
    // Below 1 means a took less: 50 against 200 gives 0.25.
    std::snprintf(text, sizeof text, "%.2f", a / b);
    return text;
}

} // namespace bench
