// Every colliding pair of a fixture-like scene of 2,000 leaves: 1,600 cuboids 45 x 45 on a
// 50 mm raster (every third turned 30 degrees about Z, so that it reaches into its
// neighbours), 200 upright cylinders standing 2 mm into the cuboids and 200 cylinders tilted
// 30 degrees across the gaps. Subject: PrepareCollisionList and VolumeCollision over all pairs
// of the list. Baseline: the same solids as kernel solids, meshed once outside the timing,
// every pair whose kernel bounding boxes meet tested with the kernel's triangle proximity test
// (BRepExtrema_ShapeProximity, the proximity tool of this kernel version), called directly.
// The element tree and the kernel scene are built once; the elements are validated by a first
// pass outside the timing.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchRatio.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "KernelBaseline.h"
#include "OpenGLModules.h"
#include "QvBase.h"
#include "SysModules.h"
#include "SysWinDirs.h"

namespace {
constexpr int Columns = 40, Rows = 40;
constexpr double Raster = 50, Width = 45;

struct TScene {
    std::unique_ptr<TQvGroup> Root = std::make_unique<TQvGroup>("Scene", apNone);
    void* Kernel = QvBaselineNewScene();

    TScene() {
        InitializeSysModules();
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Bench", "", 0);
        InitializeOpenGLModules();
        InitializeDisplayModules();
        InitializeElementModules();
        AddCuboids();
        AddCylinders();
        QvBaselineSceneMesh(Kernel, 0.5);
    }
    ~TScene() { QvBaselineFreeScene(Kernel); }

    void AddCuboids() {
        for (int i = 0; i < Columns * Rows; ++i) {
            const double h = 20 + (i % 3) * 10;
            auto e = TQvElement::CreateLWH(TQvElement::StaticClass(), "Q", apNone, Width, Width, h);
            if (i % 3 == 0) {
                e->Move(-Width / 2, -Width / 2, 0);
                e->RZ(30);
                e->Move(Width / 2, Width / 2, 0);
            }
            e->Move((i % Columns) * Raster, (i / Columns) * Raster, 0);
            QvBaselineSceneAddBox(Kernel, Width, Width, h, e->TM().data());
            Root->Add(std::move(e));
        }
    }

    void AddCylinders() {
        for (int i = 0; i < 400; ++i) {
            const int cell = (i * 4) % (Columns * Rows);
            const double x = (cell % Columns) * Raster, y = (cell / Columns) * Raster;
            auto c = std::make_unique<TQvMultiVolume>();
            c->Init("Z");
            const bool upright = i % 2 == 0;
            const double r = upright ? 8 : 6, len = upright ? 50 : 60;
            c->AddCylR(ZeroVector3D, {0, 0, len}, r);
            if (upright) {
                c->Move(x + Width / 2, y + Width / 2, 20 + (cell % 3) * 10 - 2);
            } else {
                c->RY(30);
                c->Move(x + Raster - 2.5, y + Raster - 2.5, 5);
            }
            QvBaselineSceneAddCylinder(Kernel, r, len, c->TM().data());
            Root->Add(std::move(c));
        }
    }
};

TScene& Scene() {
    static TScene scene;
    return scene;
}

int CollidingPairs(TQvElement& Root) {
    const auto list = TQvElement::TListX::PrepareCollisionList(Root);
    int hits = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
        for (std::size_t j = i + 1; j < list->size(); ++j) {
            hits += TQvElement::VolumeCollision((*list)[i], (*list)[j]) ? 1 : 0;
        }
    }
    return hits;
}

void BM_CollidingPairs(benchmark::State& state) {
    TScene& s = Scene();
    int hits = CollidingPairs(*s.Root); // validates the elements
    for (auto _ : state) {
        hits = CollidingPairs(*s.Root);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["pairs"] = hits;
}
BENCHMARK(BM_CollidingPairs)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_CollidingPairsKernel(benchmark::State& state) {
    TScene& s = Scene();
    int hits = 0;
    for (auto _ : state) {
        hits = QvBaselineSceneCollidingPairs(s.Kernel);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["pairs"] = hits;
}
BENCHMARK(BM_CollidingPairsKernel)->Unit(benchmark::kMillisecond)->Repetitions(3);

QV_BENCH_RATIO(BM_CollidingPairs, BM_CollidingPairsKernel, 1.0);
} // namespace
