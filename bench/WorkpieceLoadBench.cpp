// Loading a large workpiece: a STEP file of 2,000 small solids (boxes and cylinders, written by
// the kernel's makers and STEP writer), loaded as a workpiece face is loaded the first time
// (read, transfer, tessellation at the file's default scale, the kernel cache written), against
// the kernel's STEP reader with its transfer of the roots alone. Each load starts without the
// cache and the lock of the one before; removing them and freeing the part stay outside the
// timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchKernel.h"
#include "BenchRatio.h"
#include "OpenGLModules.h"
#include "SysWin.Files.h"
#include "SysWin.h"
#include "occ.classes.h"

namespace {
constexpr int Solids = 2000;

// The 24 MB file and what its loads leave beside it go when the benchmark ends.
struct TBenchFile {
    std::string Name;
    ~TBenchFile() {
        for (const char* ext : {".stp", ".occdata", ".failed"}) {
            DeleteFileQuiet(ChangeFileExt(Name, ext));
        }
    }
};

const std::string& WorkpieceFile() {
    static const TBenchFile file{[] {
        BenchStartKernelModules();
        InitializeOpenGLModules();
        const std::string f = "/tmp/qv-bench-workpiece-" + std::to_string(getpid()) + ".stp";
        if (!QvBaselineWriteSmallSolids(f.c_str(), Solids)) {
            std::fprintf(stderr, "cannot write %s\n", f.c_str());
        }
        return f;
    }()};
    return file.Name;
}

void BM_WorkpieceLoad(benchmark::State& state) {
    const std::string& file = WorkpieceFile();
    for (auto _ : state) {
        state.PauseTiming();
        DeleteFileQuiet(ChangeFileExt(file, ".occdata"));
        DeleteFileQuiet(ChangeFileExt(file, ".failed"));
        auto part = std::make_unique<TOccObject>("workpiece");
        state.ResumeTiming();
        if (part->SmartLoad(file, TOccObject::slForPlainTessOnly, TOccObject::tmSmart,
                            TOccObject::GetDefaultTessScale(file)) != TOccObject::slTess) {
            state.SkipWithError("the workpiece was not loaded");
            break;
        }
        state.PauseTiming();
        part.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WorkpieceLoad)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

void BM_StepReadKernel(benchmark::State& state) {
    const std::string& file = WorkpieceFile();
    for (auto _ : state) {
        if (!QvBaselineReadStep(file.c_str())) {
            state.SkipWithError("the kernel did not read the file");
            break;
        }
    }
}
BENCHMARK(BM_StepReadKernel)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2);

QV_BENCH_RATIO(BM_WorkpieceLoad, BM_StepReadKernel, 1.5);
} // namespace
