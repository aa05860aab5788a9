// What the kernel benchmarks share: starting the wrapper modules once, and meshing a shape
// file's fresh copy with the kernel's mesher called directly, the baseline of every mesh run.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "BenchBinDir.h"
#include "KernelBaseline.h"
#include "OcdGeomModules.h"
#include "OcdModules.h"
#include "OcdTopoModules.h"
#include "SysModules.h"
#include "SysWinDirs.h"

inline void BenchStartKernelModules() {
    InitializeSysModules();
    TSysWinDirs::SetBinDir(BenchBinDir());
    TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2);
    InitializeOcdModules();
    InitializeOcdWrapperModules();
    InitializeOcdGeomModules();
    InitializeOcdTopoModules();
}

// A temporary shape file of this run, written by Write (a baseline writer taking the name).
inline std::string BenchWriteShapeFile(const std::string& name,
                                       const std::function<int(const char*)>& write) {
    std::string f = "/tmp/qv-bench-" + name + "-" + std::to_string(getpid()) + ".brep";
    if (!write(f.c_str())) {
        std::fprintf(stderr, "cannot write %s\n", f.c_str());
    }
    return f;
}

// The mesher skips faces that already carry a triangulation: each iteration reads the shape
// again, outside the timing.
inline void BenchMeshKernelDirect(benchmark::State& state, const std::string& file,
                                  double deflection, double angle) {
    for (auto _ : state) {
        state.PauseTiming();
        void* shape = QvBaselineReadShape(file.c_str());
        if (!shape) {
            state.SkipWithError("cannot read the shape file");
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(QvBaselineMesh(shape, deflection, angle));
        state.PauseTiming();
        QvBaselineFreeShape(shape);
        state.ResumeTiming();
    }
}
