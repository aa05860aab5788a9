// Cost of a number text: SafeFormat and FloatToStrDec3 beside snprintf on the same values.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "SysWin.h"

namespace {

// Times the formatting of the same eight doubles by the program's own functions and by snprintf,
// once with a fixed number format and once in a text mixing a string, an integer and a number.
// Each iteration formats the whole table, so a reported time covers eight texts.
const double Values[] = {12.0, 12.5, -3.14159, 0.0004, 1234567.891, 1e-7, 42.125, -0.5};

void BM_FloatToStrDec3(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : Values) {
            benchmark::DoNotOptimize(FloatToStrDec3(v));
        }
    }
}
BENCHMARK(BM_FloatToStrDec3);

void BM_SafeFormatFixed(benchmark::State& state) {
    for (auto _ : state) {
        for (double v : Values) {
            benchmark::DoNotOptimize(SafeFormat("%.3f", {v}));
        }
    }
}
BENCHMARK(BM_SafeFormatFixed);

void BM_SnprintfFixed(benchmark::State& state) {
    // Reused for each value, so the baseline allocates no result; the longest text here,
    // 1234567.891, needs 12 bytes with its terminator.
    char buf[64];
    for (auto _ : state) {
        for (double v : Values) {
            std::snprintf(buf, sizeof(buf), "%.3f", v);
            benchmark::DoNotOptimize(buf);
        }
    }
}
BENCHMARK(BM_SnprintfFixed);

void BM_SafeFormatMixed(benchmark::State& state) {
    std::string name = "Breite";
    for (auto _ : state) {
        for (double v : Values) {
            benchmark::DoNotOptimize(SafeFormat("%s=%d (%g)", {name, 42, v}));
        }
    }
}
BENCHMARK(BM_SafeFormatMixed);

void BM_SnprintfMixed(benchmark::State& state) {
    char buf[128];
    std::string name = "Breite";
    for (auto _ : state) {
        for (double v : Values) {
            // Plain %g would keep six significant digits and write 1234567.891 as 1.23457e+06;
            // fifteen keep it whole.
            std::snprintf(buf, sizeof(buf), "%s=%d (%.15g)", name.c_str(), 42, v);
            benchmark::DoNotOptimize(buf);
        }
    }
}
BENCHMARK(BM_SnprintfMixed);

} // namespace
