// Display lists against their baselines, ratios printed at the end of the run: loading a
// display-list file against reading its bytes (goal: within 3x), and a byte-code record played
// into the no-op kernel against making the same glx calls directly (goal: within 1.5x).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchRatio.h"
#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenGLModules.h"
#include "RtlClasses.h"
#include "SysModules.h"

namespace {
// The modules once, before the first benchmark that needs them.
void StartModules() {
    static const bool started = [] {
        InitializeSysModules();
        InitializeOpenGLModules();
        return true;
    }();
    (void)started;
}

// About 4 MB: 2000 records of edges and convex faces.
std::string WriteListFile() {
    StartModules();
    std::string f = (std::filesystem::temp_directory_path() / "qv_bench_displaylist.bin").string();
    TOpenBinaryList list(false);
    for (int r = 0; r < 1000; ++r) {
        auto e = std::make_unique<TOpenBinaryEdges>();
        auto c = std::make_unique<TOpenBinaryConvexFaces>();
        for (int i = 0; i < 40; ++i) {
            double x = r + i * 0.01;
            e->AddEdge({x, 0, 0}, {x, 1, 2}, false);
            c->AddTriangle({x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0});
        }
        list.Add(std::move(e));
        list.Add(std::move(c));
    }
    list.SaveToFile(f);
    return f;
}

// The file, written on first use and removed when the program ends.
struct TRemovedAtExit {
    std::string Name;
    ~TRemovedAtExit() {
        std::error_code ec;
        std::filesystem::remove(Name, ec);
    }
};

std::string ListFile() {
    static const TRemovedAtExit file{WriteListFile()};
    return file.Name;
}

void BM_ReadBytes(benchmark::State& state) {
    std::string f = ListFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadFileBytes(f));
    }
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_LoadDisplayList(benchmark::State& state) {
    std::string f = ListFile();
    for (auto _ : state) {
        TOpenBinaryList list(false);
        if (!list.LoadFromFile(f, 0, 0) || list.Count() != 2000) {
            state.SkipWithError("the display list did not load");
            break;
        }
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_LoadDisplayList)->Unit(benchmark::kMillisecond)->Repetitions(5);
QV_BENCH_RATIO(BM_LoadDisplayList, BM_ReadBytes, 3.0);

// A typical part drawing: faces with normals, raster shapes, colours and names.
void Drawing() {
    glxPushName(0x1234);
    for (int i = 0; i < 200; ++i) {
        glxSetColorAbs(16 + i % 3);
        glxBegin(GLPrim::Triangles);
        glxNormal3f(0, 0, 1);
        glxVertex3f(i * 0.5f, 0.25f, 10);
        glxVertex3f(i * 0.5f + 1, 0.25f, 10);
        glxVertex3f(i * 0.5f, 1.75f, 10);
        glxEnd();
        glxPushMatrix();
        glxTranslate3f(static_cast<float>(i), 0, 0);
        glxRechteck(0, 0, 1, 1, 1);
        glxBohrungsSegment();
        glxPopMatrix();
    }
    glxPopName();
}

void BM_DirectCalls(benchmark::State& state) {
    StartModules();
    for (auto _ : state) {
        Drawing();
    }
}
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_PlayRecord(benchmark::State& state) {
    StartModules();
    TOpenBinaryDirect rec;
    rec.CompileBegin();
    Drawing();
    rec.CompileEnd();
    for (auto _ : state) {
        rec.Draw();
    }
}
BENCHMARK(BM_PlayRecord)->Unit(benchmark::kMicrosecond)->Repetitions(5);
QV_BENCH_RATIO(BM_PlayRecord, BM_DirectCalls, 1.5);

} // namespace
