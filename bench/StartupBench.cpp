// The program's start from process start to "Main window ready" on its standard output, with
// fresh folders (a first start: installed data, the article database's working copy), against
// the bench's minimal Qt program that opens a QMainWindow with a QOpenGLWidget on the same
// display (StartupBaseline.Gui.cpp). Both run on the display of the bench (xvfb-run -a); only
// the time to the ready line counts, the end of the process is waited for outside it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchProgramStart.h"
#include "BenchRatio.h"

namespace {
using namespace BenchProgramStart;

void RunStart(benchmark::State& state, const std::vector<std::string>& Args) {
    for (auto _ : state) {
        TFreshFolders folders;
        const double seconds = SecondsToLine(Args, folders.Environment(), "Main window ready\n");
        if (seconds < 0) {
            state.SkipWithError(("no ready line from " + Args.front()).c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ProgramStart(benchmark::State& state) {
    RunStart(state, {BenchBinDir() + "/QvTessaro", "/Quit"});
}
BENCHMARK(BM_ProgramStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

void BM_MinimalQtStart(benchmark::State& state) {
    RunStart(state, {BenchBinDir() + "/qv_startup_baseline"});
}
BENCHMARK(BM_MinimalQtStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

QV_BENCH_RATIO(BM_ProgramStart, BM_MinimalQtStart, 3.0);
} // namespace
