// Ratios between benchmarks of one run: a subject against its named baseline, with the goal.
#pragma once

#include <string>

namespace BenchRatio {
// Registers "subject / baseline" to be printed after the run; Goal is the ratio aimed for.
struct TPair {
    TPair(std::string subject, std::string baseline, double goal);
};
} // namespace BenchRatio

// One line per pair, at namespace scope beside the benchmarks: QV_BENCH_RATIO(BM_A, BM_B, 2.0).
// Each ratio is taken between the fastest repetitions of the two, so give both Repetitions.
#define QV_BENCH_RATIO(subject, baseline, goal)                                                    \
    static const BenchRatio::TPair subject##_over_##baseline(#subject, #baseline, goal)
