// The model exports' writers on one library entry of 100,000 convex triangles: the binary STL
// writer against a plain loop writing the same 50-byte facets to a memory stream, and the IGES
// writer against the STL text writer. The entry and the baseline's facets are made once,
// outside the timing; each iteration writes into a fresh memory stream.
//
// The allocator's thresholds are fixed for the whole run. Left to adjust themselves, they made
// a stream's memory come back from the heap or fresh from the system (a page fault every 4 KiB)
// by the order of the benchmarks and the streams' growth steps alone: the plain loop took 1.2 ms
// after the writer had run and 35 ms on its own. Fixed, every stream's memory is reused from
// the heap on both sides, and the ratios compare the writers' own work.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "DisplayModules.h"
#include "DrawKernel.h"
#include "OpenBinary.h"
#include "OpenGLModules.h"
#include "OpenIGESWriter.h"
#include "OpenLibrary.h"
#include "OpenSTLWriter.h"
#include "SysHNF3D.h"
#include "SysModules.h"
#include "SysStream.h"

namespace {
constexpr int kTriangles = 100000;

const bool kAllocatorFixed = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
}();

struct TFixture {
    TFixture() {
        InitializeSysModules();
        InitializeOpenGLModules();
        InitializeDisplayModules();
        CurrentDrawKernel()->SetDetails(dcNormal);
        auto faces = std::make_unique<TOpenBinaryConvexFaces>();
        for (int i = 0; i < kTriangles; ++i) {
            const double x = i % 1000, y = i / 1000;
            const TVector3D a{x, y, 0}, b{x + 1, y, 0.5}, c{x, y + 1, 0.25};
            faces->AddTriangle(a, b, c);
            const TVector3D n = PlaneNormal3P(a, b, c);
            float rec[12];
            const TVector3D v[4] = {n, a, b, c};
            for (int k = 0; k < 12; ++k) {
                rec[k] = static_cast<float>(v[k / 3][k % 3]);
            }
            Facets.push_back({});
            std::memcpy(Facets.back().data(), rec, sizeof rec);
        }
        Entry = std::make_unique<TOpenBinaryLibEntry>("bench");
        Entry->SetClasses(oblFacesNormal, std::move(faces));
    }
    std::unique_ptr<TOpenBinaryLibEntry> Entry;
    std::vector<std::array<char, 50>> Facets;
};

TFixture& Fixture() {
    static TFixture f;
    return f;
}

void BM_StlBinaryWriter(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state) {
        TMemoryStream s;
        {
            TSTLHandler h(s, false);
            h.CallItem("bench", f.Entry.get());
        }
        benchmark::DoNotOptimize(s.Size());
    }
}
BENCHMARK(BM_StlBinaryWriter)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_StlPlainLoop(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state) {
        TMemoryStream s;
        char head[84] = {};
        s.WriteBuffer(head, sizeof head);
        for (const auto& rec : f.Facets) {
            s.WriteBuffer(rec.data(), 50);
        }
        benchmark::DoNotOptimize(s.Size());
    }
}
BENCHMARK(BM_StlPlainLoop)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_StlTextWriter(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state) {
        TStringStream s;
        {
            TSTLHandler h(s, true);
            h.CallItem("bench", f.Entry.get());
        }
        benchmark::DoNotOptimize(s.Size());
    }
}
BENCHMARK(BM_StlTextWriter)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_IgesWriter(benchmark::State& state) {
    TFixture& f = Fixture();
    for (auto _ : state) {
        TMemoryStream s;
        {
            TIGESHandler h(s, std::string(), "bench");
            h.CallItem("bench", f.Entry.get());
        }
        benchmark::DoNotOptimize(s.Size());
    }
}
BENCHMARK(BM_IgesWriter)->Unit(benchmark::kMillisecond)->Repetitions(5);

QV_BENCH_RATIO(BM_StlBinaryWriter, BM_StlPlainLoop, 2.0);
QV_BENCH_RATIO(BM_IgesWriter, BM_StlTextWriter, 4.0);
} // namespace
