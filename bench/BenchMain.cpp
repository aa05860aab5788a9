// The benchmark program's main: runs the benchmarks, then prints each registered ratio from the
// times of the same run; it fails when a ratio of benchmarks that ran cannot be printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "BenchRatio.h"

namespace {

struct TRatio {
    std::string Subject, Baseline;
    double Goal;
};

std::vector<TRatio>& Ratios() {
    static std::vector<TRatio> ratios;
    return ratios;
}

// Seconds per iteration by benchmark: the fastest of its repetitions, the one least disturbed
// by whatever else runs on the machine.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            FRan.insert(run.run_name.function_name);
            // A run that failed or was skipped has no time, whatever its iterations say.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                double t = run.real_accumulated_time / static_cast<double>(run.iterations);
                auto [it, added] = FTimes.try_emplace(run.run_name.function_name, t);
                if (!added && t < it->second) {
                    it->second = t;
                }
            }
        }
    }
    // False when a ratio cannot be printed (one of its two failed, was skipped or is not
    // registered): a figure lost that way must not pass unseen. Filtered tells that the caller
    // chose benchmarks: a ratio of which one side was left out is then not asked for.
    bool PrintRatios(bool Filtered) const {
        bool all = true;
        for (const TRatio& r : Ratios()) {
            if (Filtered && (!FRan.contains(r.Subject) || !FRan.contains(r.Baseline))) {
                continue;
            }
            auto s = FTimes.find(r.Subject);
            auto b = FTimes.find(r.Baseline);
            if (s == FTimes.end() || b == FTimes.end() || b->second <= 0) {
                std::printf("ratio %-28s / %-28s MISSING (%s has no time)\n", r.Subject.c_str(),
                            r.Baseline.c_str(),
                            (s == FTimes.end() ? r.Subject : r.Baseline).c_str());
                all = false;
                continue;
            }
            double ratio = s->second / b->second;
            std::printf("ratio %-28s / %-28s = %6.2fx (goal <= %.1fx) %s\n", r.Subject.c_str(),
                        r.Baseline.c_str(), ratio, r.Goal, ratio <= r.Goal ? "ok" : "MISSED");
        }
        return all;
    }

private:
    std::map<std::string, double> FTimes;
    std::set<std::string> FRan;
};

} // namespace

BenchRatio::TPair::TPair(std::string subject, std::string baseline, double goal) {
    Ratios().push_back({std::move(subject), std::move(baseline), goal});
}

int main(int argc, char** argv) {
    bool filtered = false;
    for (int i = 1; i < argc; ++i) {
        filtered = filtered || std::string_view(argv[i]).starts_with("--benchmark_filter");
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool printed = reporter.PrintRatios(filtered);
    benchmark::Shutdown();
    return printed ? 0 : 1;
}
