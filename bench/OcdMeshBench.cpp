// Meshing a drilled plate through the wrapper against the kernel's mesher called directly.
// The mesher skips faces that already carry a triangulation, so each iteration meshes a fresh
// copy read from the same shape file, outside the timing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchKernel.h"
#include "BenchRatio.h"
#include "ocd.BRepMesh.h"
#include "ocd.BRepTools.h"

namespace {
constexpr double Deflection = 0.5;
constexpr double Angle = 0.2617993877991494;

// The plate's file, written once; the wrappers started once.
const std::string& PlateFile() {
    static const std::string file = [] {
        BenchStartKernelModules();
        return BenchWriteShapeFile("plate",
                                   [](const char* f) { return QvBaselineWriteDrilledPlate(f, 8); });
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
    BenchMeshKernelDirect(state, PlateFile(), Deflection, Angle);
}
BENCHMARK(BM_MeshPlateDirect)->Unit(benchmark::kMillisecond)->Repetitions(5);

QV_BENCH_RATIO(BM_MeshPlateWrapper, BM_MeshPlateDirect, 1.1);
} // namespace
