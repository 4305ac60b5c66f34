// Runs the registered Google Benchmarks with repetitions (machines here are shared and
// noisy, so every figure is the median of its repetitions) and keeps each benchmark's
// median time and counters, so a summary can print ratios against a baseline measured
// in the same run.
#pragma once

#include <map>
#include <string>

namespace bench {

struct Figure {
    double ns = 0.0;                        // real time per iteration, median
    std::map<std::string, double> counters; // as the benchmark set them, per iteration
};

using Figures = std::map<std::string, Figure>;

// Runs the benchmarks the command line selects (7 repetitions unless it says otherwise)
// and returns their figures by name.
Figures run_benchmarks(int argc, char** argv);

// A figure by name; a NaN time when it did not run (a filter left it out).
Figure figure(const Figures& figures, const std::string& name);

// "N cores, MODEL" from std::thread and /proc/cpuinfo, with a line break.
std::string machine();

// "a / b" of two times, or "n/a".
std::string ratio(double a, double b);

} // namespace bench
