// The program's start from process start to "Main window ready" on its standard output, with
// fresh folders (a first start: installed data, the article database's working copy, the
// sample opened) and as a later start in folders a start before left (untimed), against the
// bench's minimal Qt program that opens a QMainWindow with a QOpenGLWidget on the same display
// (StartupBaseline.Gui.cpp). All run on the display of the bench (xvfb-run -a); only the time
// to the ready line counts, the end of the process is waited for outside it.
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

// A later start: the folders of a first start, which has installed the data and opened the
// sample, so that this start opens a new design as a returning user's does.
void BM_ProgramLaterStart(benchmark::State& state) {
    const std::vector<std::string> args = {BenchBinDir() + "/QvTessaro", "/Quit"};
    for (auto _ : state) {
        state.PauseTiming();
        TFreshFolders folders;
        const bool first = SecondsToLine(args, folders.Environment(), "Main window ready\n") >= 0;
        state.ResumeTiming();
        const double seconds =
            first ? SecondsToLine(args, folders.Environment(), "Main window ready\n") : -1;
        if (seconds < 0) {
            state.SkipWithError("no ready line from a later start");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProgramLaterStart)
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
QV_BENCH_RATIO(BM_ProgramLaterStart, BM_MinimalQtStart, 4.0);
} // namespace
