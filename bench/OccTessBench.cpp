// Tessellating a perforated plate (400 x 300 x 20 mm, 165 holes of 8 mm) at deflection 0.1
// against the kernel's mesher called directly with the same parameters. The mesher skips
// faces that already carry a triangulation, so every iteration works on a fresh copy read
// from the same shape file, outside the timing; the structure tree is built outside it too.
#include <benchmark/benchmark.h>

#include <memory>
#include <numbers>
#include <string>

#include "BenchKernel.h"
#include "BenchRatio.h"
#include "OpenGLModules.h"
#include "occ.tess.builder.h"
#include "ocd.BRepTools.h"

namespace {
constexpr double Deflection = 0.1;
constexpr double Angle = 15 * std::numbers::pi / 180;

const std::string& PlateFile() {
    static const std::string file = [] {
        BenchStartKernelModules();
        InitializeOpenGLModules();
        return BenchWriteShapeFile("perforated", QvBaselineWritePerforatedPlate);
    }();
    return file;
}

void BM_TesselatePlate(benchmark::State& state) {
    const std::string& file = PlateFile();
    auto builder = TBRep_Builder::Create();
    for (auto _ : state) {
        state.PauseTiming();
        auto shape = TTopoDS_Shape::Create();
        if (!TBRepTools::Read_(*shape, file, *builder)) {
            state.SkipWithError("cannot read the plate");
            break;
        }
        auto structure = std::make_unique<TOccStructure>();
        structure->Init(*shape);
        auto tess = std::make_unique<TOccTesselation>();
        tess->Init(Deflection);
        TOccTesselator tesselator(structure.get(), tess.get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(tesselator.Execute());
        state.PauseTiming();
        tess.reset();
        structure.reset();
        shape.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TesselatePlate)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_MeshPlateKernel(benchmark::State& state) {
    BenchMeshKernelDirect(state, PlateFile(), Deflection, Angle);
}
BENCHMARK(BM_MeshPlateKernel)->Unit(benchmark::kMillisecond)->Repetitions(5);

QV_BENCH_RATIO(BM_TesselatePlate, BM_MeshPlateKernel, 1.2);
} // namespace
