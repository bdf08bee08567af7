#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Prints like the console reporter and keeps each run's real and CPU time in nanoseconds
// (with repetitions, the median), so a benchmark can print its ratios at the end.
class median_reporter : public benchmark::ConsoleReporter {
public:
    struct times {
        double real_ns;
        double cpu_ns;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median") {
                const double ns = nanoseconds(run.time_unit);
                kept[run.run_name.str()] = {run.GetAdjustedRealTime() * ns, run.GetAdjustedCPUTime() * ns};
            }
    }

    std::optional<times> find(const std::string& name) const {
        const auto it = kept.find(name);
        if (it == kept.end())
            return std::nullopt;
        return it->second;
    }

private:
    static double nanoseconds(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }

    std::map<std::string, times> kept;
};

// Runs the benchmarks the command line selects through the reporter, then prints its ratios.
template <typename Reporter> int run_and_print_ratios(int argc, char** argv, Reporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
