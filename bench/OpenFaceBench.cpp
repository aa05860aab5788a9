// Planar faces per edge: the union of two overlapping N-edge polygons and the tessellation of
// an N-edge face, for N = 100, 1,000 and 10,000. Every iteration handles 10,000 edges (10,000 / N
// faces), so the ratios printed at the end are ratios of the time per edge; goal: at 10,000
// within 3x of that at 1,000. (At 100 GLU triangulates a convex outline on a short path of its
// own, so that size shows the cost of small faces, not a baseline.)
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "BenchRatio.h"
#include "OpenFace.h"

namespace {
constexpr int EdgesPerIteration = 10000;

// The pooled GLU objects, as in the program.
void EnsurePool() {
    static const bool started = (OpenTesselatorInitialize(), true);
    (void)started;
}

std::unique_ptr<TPolygon2D> RegularPolygon(int N, double CX, double R) {
    auto p = std::make_unique<TPolygon2D>();
    p->Start(CX + R, 0, 0);
    for (int i = 1; i <= N; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / N;
        p->AddEdge(i == N ? CX + R : CX + R * std::cos(a), i == N ? 0 : R * std::sin(a));
    }
    return p;
}

void Union(benchmark::State& State, int N) {
    EnsurePool();
    const auto a = RegularPolygon(N, 0, 10);
    const auto b = RegularPolygon(N, 5, 10);
    for (auto _ : State) {
        for (int k = 0; k < EdgesPerIteration / N; ++k) {
            TOpenFace f;
            f.Add(*a);
            f.Add(*b);
            f.Outline();
            benchmark::DoNotOptimize(f.GetOutlineComplextity());
        }
    }
    State.SetItemsProcessed(State.iterations() * EdgesPerIteration);
}

void Tessellation(benchmark::State& State, int N) {
    EnsurePool();
    TOpenFace f;
    f.AddDirect(*RegularPolygon(N, 0, 10));
    f.Outline();
    for (auto _ : State) {
        for (int k = 0; k < EdgesPerIteration / N; ++k) {
            benchmark::DoNotOptimize(f.Tesselate());
        }
    }
    State.SetItemsProcessed(State.iterations() * EdgesPerIteration);
}

void BM_Union_100(benchmark::State& S) {
    Union(S, 100);
}
void BM_Union_1000(benchmark::State& S) {
    Union(S, 1000);
}
void BM_Union_10000(benchmark::State& S) {
    Union(S, 10000);
}
void BM_Tessellation_100(benchmark::State& S) {
    Tessellation(S, 100);
}
void BM_Tessellation_1000(benchmark::State& S) {
    Tessellation(S, 1000);
}
void BM_Tessellation_10000(benchmark::State& S) {
    Tessellation(S, 10000);
}
} // namespace

BENCHMARK(BM_Union_100)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Union_1000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Union_10000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Tessellation_100)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Tessellation_1000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Tessellation_10000)->Unit(benchmark::kMillisecond)->Repetitions(5);
QV_BENCH_RATIO(BM_Union_10000, BM_Union_1000, 3.0);
QV_BENCH_RATIO(BM_Tessellation_10000, BM_Tessellation_1000, 3.0);
