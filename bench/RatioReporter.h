// The console reporter of the benchmark programs that also remembers each benchmark's median time per
// iteration (or its single run's, when run with --benchmark_repetitions=1), so that the program can
// print ratios of ours against a baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// benchmark::Initialize with the repetitions of all benchmarks run in a random interleaved order: the
// machine's speed drifts over seconds, which benchmarks run one after the other would each take in full.
// A flag given on the command line still wins. False (after saying which) when an argument is unknown.
inline bool InitializeInterleaved(int argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), interleave);
    args.push_back(nullptr);
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (median || r.run_type == Run::RT_Iteration)
                times_[r.run_name.function_name] = r.GetAdjustedRealTime();
        }
    }

    // "ratio <label> <ours> / <baseline> = 1.23", or nothing when either was not run.
    void PrintRatio(const char* label, const std::string& ours, const std::string& baseline) const {
        const auto a = times_.find(ours);
        const auto b = times_.find(baseline);
        if (a == times_.end() || b == times_.end() || b->second <= 0) return;
        std::printf("ratio %-8s %s / %s = %.2f\n", label, ours.c_str(), baseline.c_str(),
                    a->second / b->second);
    }

    // The median time per iteration of a benchmark (0 when it was not run).
    double Time(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second;
    }

  private:
    std::map<std::string, double> times_;
};
