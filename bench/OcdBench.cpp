// Cost of the kernel wrappers against their baselines, measured in one run: a wrapper forward
// against the same export through a bare symbol pointer, and a box made through bound
// entries against the kernel's constructor called directly. Prints the median ratios.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "BenchBinDir.h"
#include "GeoBridge1.h"
#include "GeoBridge3.h"
#include "KernelBaseline.h"
#include "OcdModules.h"
#include "SysModules.h"
#include "SysWinDirs.h"
#include "ocd.gp.h"

namespace {

// Asks only for a library that is already in the process: with RTLD_NOLOAD, dlopen returns null
// instead of loading the file. The modules therefore have to be started before a benchmark calls
// this.
void* Bridge(int i) {
    const std::string file = BenchBinDir() + "/ocd-dll/" + TOpenCascadeDLL::LibraryFileName(i);
    return dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
}

void BM_WrapperX(benchmark::State& state) {
    auto p = Tgp_Pnt::Create(1, 2, 3);
    for (auto _ : state) {
        benchmark::DoNotOptimize(p->X());
    }
}
BENCHMARK(BM_WrapperX);

void BM_BareExportX(benchmark::State& state) {
    // The symbol is resolved once, before the loop, so that the loop times the call through the
    // pointer and not the lookup.
    auto x = reinterpret_cast<gp_Pnt_12_X_fn>(dlsym(Bridge(1), "_gp_Pnt_12_X"));
    auto p = Tgp_Pnt::Create(1, 2, 3);
    // Taken out of the wrapper ahead of the loop for the same reason; p stays in scope until the
    // last call.
    const void* cpp = reinterpret_cast<const void*>(p->CppPtr());
    for (auto _ : state) {
        benchmark::DoNotOptimize(x(cpp));
    }
}
BENCHMARK(BM_BareExportX);

void BM_InlineKernelX(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(QvBaselineInlineX(1000, 1));
    }
    // One iteration counts as 1000 items, the count passed to the call above. main divides the
    // median by 1000 too, so a median of 500 ns is printed as 0.5 ns; the three numbers must
    // change together.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_InlineKernelX);

struct TBoxEntries {
    TOcdEntry<BRepPrimAPI_MakeBox_00_FreeHandle_fn> Free;
    TOcdEntry<BRepPrimAPI_MakeBox_01_CreateHandle_fn> Create;
    TOcdEntry<BRepBuilderAPI_MakeShape_02_Shape_fn> Shape;
};

void BM_BoxThroughEntries(benchmark::State& state) {
    // The library may enter a benchmark function several times, to find its iteration count and
    // for each repetition. The static keeps the binding to the first entry and outside the loop.
    static TBoxEntries e = [] {
        TBoxEntries b;
        TOcdBinder box(3, "TBRepPrimAPI_MakeBox");
        box.Bind(b.Free, "00_FreeHandle");
        box.Bind(b.Create, "01_CreateHandle");
        // The shape getter is an export of another class than the two box entries, hence a second
        // binder on the same bridge.
        TOcdBinder shape(3, "TBRepBuilderAPI_MakeShape");
        shape.Bind(b.Shape, "02_Shape");
        return b;
    }();
    for (auto _ : state) {
        void* box = e.Create(10.0, 20.0, 30.0);
        benchmark::DoNotOptimize(e.Shape(box));
        // Freeing belongs to the measured work: each iteration gives back the handle it created,
        // so boxes don't pile up during a run.
        e.Free(box);
    }
}
BENCHMARK(BM_BoxThroughEntries)->Unit(benchmark::kMicrosecond);

void BM_BoxDirect(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(QvBaselineMakeBox(10, 20, 30));
    }
}
BENCHMARK(BM_BoxDirect)->Unit(benchmark::kMicrosecond);

// Keeps the median of every benchmark besides the console output.
class TMedianReporter : public benchmark::ConsoleReporter {
public:
    // Keyed by the plain function name; empty as long as no median has been reported.
    std::map<std::string, double> Medians; // nanoseconds per iteration
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            // Median entries exist only when a benchmark is repeated; single runs and the other
            // aggregates pass by here.
            if (r.aggregate_name == "median") {
                // The time comes in the benchmark's own unit and the multiplier is that unit's
                // count per second. For 2.5 microseconds this gives 2.5 * 1e9 / 1e6 = 2500 ns, so
                // benchmarks with different units share one scale.
                Medians[r.run_name.function_name] =
                    r.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            }
        }
    }
};

// Both names must be in Medians, since at() throws for a missing one; main checks the count first.
// A ratio equal to the limit still passes, and the verdict is only printed: it does not change the
// exit code.
void PrintRatio(const TMedianReporter& r, const char* what, const char* a, const char* b,
                double limit) {
    const double ratio = r.Medians.at(a) / r.Medians.at(b);
    std::cout << what << ": " << ratio << " (" << a << " " << r.Medians.at(a) << " ns, " << b << " "
              << r.Medians.at(b) << " ns; limit " << limit << ") "
              << (ratio <= limit ? "ok" : "OVER THE LIMIT") << "\n";
}

} // namespace

int main(int argc, char** argv) {
    InitializeSysModules();
    // The same folder from which Bridge builds its library paths, set before the kernel modules
    // start.
    TSysWinDirs::SetBinDir(BenchBinDir());
    TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2);
    InitializeOcdModules();
    InitializeOcdWrapperModules();
    std::cout << TOpenCascadeDLL::StartReport() << "\n";
    // Medians of repetitions unless the caller chose otherwise.
    std::vector<char*> args(argv, argv + argc);
    // Named strings because args keeps bare pointers into their buffers, which have to stay valid
    // while the flags are parsed.
    std::string reps = "--benchmark_repetitions=9";
    std::string only = "--benchmark_report_aggregates_only=true";
    bool chosen = false;
    for (char* a : args) {
        // rfind with position 0 is a test for a prefix. Any repetitions flag from the caller,
        // whatever its value, keeps both defaults out.
        chosen = chosen || std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    }
    if (!chosen) {
        args.push_back(reps.data());
        args.push_back(only.data());
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Five is the number of benchmarks registered above. With a filter that drops one of them, or
    // without repetitions, the count differs and the lookups by name are not reached.
    if (reporter.Medians.size() == 5) {
        PrintRatio(reporter, "Tgp_Pnt.X, wrapper / bare export", "BM_WrapperX", "BM_BareExportX",
                   1.05);
        PrintRatio(reporter, "box, bound entries / direct constructor", "BM_BoxThroughEntries",
                   "BM_BoxDirect", 1.05);
        std::cout << "for information, inline kernel getter: "
                  << reporter.Medians.at("BM_InlineKernelX") / 1000 << " ns\n";
    } else {
        std::cout << "no ratios: run with --benchmark_repetitions (e.g. 9)\n";
    }
    benchmark::Shutdown();
    // Shut down in the reverse order of the start.
    FinalizeOcdWrapperModules();
    FinalizeOcdModules();
    FinalizeSysModules();
    return 0;
}
