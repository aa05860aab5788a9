// A new user's first start, from process start to the line that names the design the window
// opened on, which follows the sample's build (fresh folders, on the bench's display, xvfb-run
// -a; the window is shown before the build), against the batch build of the same sample
// without a display, up to its line with the results' folder. The ratio says what the window
// costs on top of the build (goal: at most 1.5).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchProgramStart.h"
#include "BenchRatio.h"

namespace {
using namespace BenchProgramStart;

void RunFresh(benchmark::State& State, const std::vector<std::string>& Args, bool Headless,
              const std::string& Marker) {
    for (auto _ : State) {
        TFreshFolders folders;
        const double seconds = SecondsToLine(Args, folders.Environment(Headless), Marker);
        if (seconds < 0) {
            State.SkipWithError(("no line \"" + Marker + "\" from " + Args.front()).c_str());
            break;
        }
        State.SetIterationTime(seconds);
    }
}

void BM_FirstStartOnSample(benchmark::State& State) {
    RunFresh(State, {BenchBinDir() + "/QvTessaro", "/Quit"}, false, ", consoles: ");
}
BENCHMARK(BM_FirstStartOnSample)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3);

void BM_BatchSample(benchmark::State& State) {
    RunFresh(State, {BenchBinDir() + "/QvTessaro", "/Batch"}, true, "Batch: built");
}
BENCHMARK(BM_BatchSample)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3);

QV_BENCH_RATIO(BM_FirstStartOnSample, BM_BatchSample, 1.5);
} // namespace
