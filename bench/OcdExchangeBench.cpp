// The exchange wrappers' main roads against the kernel called directly, in one run: the STEP
// export of the same plate, and the STEP read of an assembly of 100 placed plates that the
// kernel's assembly writer writes at the start of the run.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchBinDir.h"
#include "BenchRatio.h"
#include "KernelBaseline.h"
#include "OcdModules.h"
#include "OcdTopoModules.h"
#include "SysModules.h"
#include "SysWinDirs.h"
#include "ocd.StepControl.h"

namespace {
// The run's own folder, with the assembly written once before the first read.
struct TRun {
    std::string Dir;
    std::string Assembly;
    // Owned by this struct: made at the end of the constructor, released in the destructor.
    void* Plate = nullptr;
    TRun() {
        std::string templ = "/tmp/qv-exchange-bench-XXXXXX";
        // mkdtemp replaces the six X in the buffer itself, so templ holds the real folder name
        // afterwards.
        if (!mkdtemp(templ.data())) {
            std::fprintf(stderr, "no temporary folder\n");
            std::exit(1);
        }
        Dir = templ;
        Assembly = Dir + "/assembly.step";
        TSysWinDirs::SetBinDir(BenchBinDir());
        TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2);
        InitializeSysModules();
        InitializeOcdModules();
        InitializeOcdWrapperModules();
        InitializeOcdTopoModules();
        // The bridges are checked first; the assembly is written only if no item is missing.
        if (TOpenCascadeDLL::AnyItemMissing() || !QvBaselineWriteAssembly(Assembly.c_str(), 100)) {
            std::fprintf(stderr, "the bridges or the assembly writer failed\n");
            std::exit(1);
        }
        Plate = QvBaselineMakePlate();
    }
    // Uses the remove_all overload with an error code, because an exception must not leave a
    // destructor; a folder that can't be removed is ignored.
    ~TRun() {
        QvBaselineFreeShape(Plate);
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    }
};
// The setup runs on the first call and the cleanup at normal program end. All benchmarks share
// this one plate and one assembly file.
TRun& Run() {
    static TRun run;
    return run;
}

void BM_StepExportWrapped(benchmark::State& state) {
    TTopoDS_Shape plate;
    // Wraps the plate that TRun owns, so both export benchmarks write the same kernel shape.
    plate.CreateInstance(Run().Plate, false);
    const std::string file = Run().Dir + "/wrapped.step";
    for (auto _ : state) {
        auto writer = TSTEPControl_Writer::Create();
        // A fresh writer each time, so that an iteration doesn't also write what earlier ones
        // transferred. Write_ runs only after a successful transfer.
        if (writer->Transfer(plate, TSTEPControl_StepModelType::STEPControl_AsIs, true) !=
                TIFSelect_ReturnStatus::IFSelect_RetDone ||
            writer->Write_(file) != TIFSelect_ReturnStatus::IFSelect_RetDone) {
            // SkipWithError only marks the run as failed and does not leave the loop; the break
            // does.
            state.SkipWithError("STEP export failed");
            break;
        }
    }
}
BENCHMARK(BM_StepExportWrapped)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_StepExportKernel(benchmark::State& state) {
    // A file name of its own, so the two export benchmarks don't overwrite each other's result;
    // within one benchmark each iteration replaces the file.
    const std::string file = Run().Dir + "/kernel.step";
    for (auto _ : state) {
        if (!QvBaselineWriteStep(Run().Plate, file.c_str())) {
            state.SkipWithError("STEP export failed");
            break;
        }
    }
}
BENCHMARK(BM_StepExportKernel)->Unit(benchmark::kMillisecond)->Repetitions(5);
// Subject first, baseline second: 220 ms wrapped against 200 ms direct is a ratio of 1.1.
QV_BENCH_RATIO(BM_StepExportWrapped, BM_StepExportKernel, 1.1);

void BM_StepReadAssemblyWrapped(benchmark::State& state) {
    for (auto _ : state) {
        auto reader = TSTEPControl_Reader::Create();
        if (reader->ReadFile(Run().Assembly) != TIFSelect_ReturnStatus::IFSelect_RetDone) {
            state.SkipWithError("STEP read failed");
            break;
        }
        // ReadFile only loads the STEP model. The roots must be transferred before the next call,
        // which gathers the transferred shapes into one.
        reader->TransferRoots();
        benchmark::DoNotOptimize(reader->Create_OneShape());
    }
}
BENCHMARK(BM_StepReadAssemblyWrapped)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_StepReadAssemblyKernel(benchmark::State& state) {
    for (auto _ : state) {
        if (!QvBaselineReadStep(Run().Assembly.c_str())) {
            state.SkipWithError("STEP read failed");
            break;
        }
    }
}
BENCHMARK(BM_StepReadAssemblyKernel)->Unit(benchmark::kMillisecond)->Repetitions(5);
QV_BENCH_RATIO(BM_StepReadAssemblyWrapped, BM_StepReadAssemblyKernel, 1.1);
} // namespace
