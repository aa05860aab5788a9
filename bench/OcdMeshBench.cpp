// Meshing a drilled plate through the wrapper against the kernel's mesher called directly.
// The mesher skips faces that already carry a triangulation, so each iteration meshes a fresh
// copy read from the same shape file, outside the timing.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "KernelBaseline.h"
#include "OcdGeomModules.h"
#include "OcdModules.h"
#include "OcdTopoModules.h"
#include "SysModules.h"
#include "SysWinDirs.h"
#include "ocd.BRepMesh.h"
#include "ocd.BRepTools.h"

namespace {
constexpr double Deflection = 0.5;
constexpr double Angle = 0.2617993877991494;

std::string BinDir() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string exe(path, n > 0 ? static_cast<size_t>(n) : 0);
    return exe.substr(0, exe.rfind('/'));
}

// The plate's file, written once; the wrappers started once.
const std::string& PlateFile() {
    static const std::string file = [] {
        InitializeSysModules();
        TSysWinDirs::SetBinDir(BinDir());
        TSysWinDirs::Init("Halvor", "Qv-Tessaro", "QvTessaro", 2);
        InitializeOcdModules();
        InitializeOcdWrapperModules();
        InitializeOcdGeomModules();
        InitializeOcdTopoModules();
        std::string f = "/tmp/qv-bench-plate-" + std::to_string(getpid()) + ".brep";
        if (!QvBaselineWriteDrilledPlate(f.c_str(), 8)) {
            std::fprintf(stderr, "cannot write the plate\n");
        }
        return f;
    }();
    return file;
}

void BM_MeshPlateWrapper(benchmark::State& state) {
    const std::string& file = PlateFile();
    auto builder = TBRep_Builder::Create();
    for (auto _ : state) {
        state.PauseTiming();
        auto shape = TTopoDS_Shape::Create();
        if (!TBRepTools::Read_(*shape, file, *builder)) {
            state.SkipWithError("cannot read the plate");
            break;
        }
        state.ResumeTiming();
        auto mesh = TBRepMesh_IncrementalMesh::Create(*shape, Deflection, false, Angle, true);
        benchmark::DoNotOptimize(mesh->CppPtr());
        state.PauseTiming();
        mesh.reset();
        shape.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MeshPlateWrapper)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_MeshPlateDirect(benchmark::State& state) {
    const std::string& file = PlateFile();
    for (auto _ : state) {
        state.PauseTiming();
        void* shape = QvBaselineReadShape(file.c_str());
        if (!shape) {
            state.SkipWithError("cannot read the plate");
            break;
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(QvBaselineMesh(shape, Deflection, Angle));
        state.PauseTiming();
        QvBaselineFreeShape(shape);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MeshPlateDirect)->Unit(benchmark::kMillisecond)->Repetitions(5);

QV_BENCH_RATIO(BM_MeshPlateWrapper, BM_MeshPlateDirect, 1.1);
} // namespace
