// Display lists against their baselines, ratios printed at the end of the run: loading a
// display-list file against reading its bytes (goal: within 3x), and a byte-code record played
// into the no-op kernel against making the same glx calls directly (goal: within 1.5x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "OpenBinGL.Direct.h"
#include "OpenBinGL.h"
#include "OpenBinary.h"
#include "OpenGLModules.h"
#include "RtlClasses.h"
#include "SysModules.h"

namespace {
std::string ListFile() {
    static const std::string name = [] {
        std::string f =
            (std::filesystem::temp_directory_path() / "qv_bench_displaylist.bin").string();
        TOpenBinaryList list(false);
        // About 4 MB: 2000 records of edges and convex faces.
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
    }();
    return name;
}

void BM_ReadBytes(benchmark::State& state) {
    std::string f = ListFile();
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadFileBytes(f));
    }
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

void BM_LoadDisplayList(benchmark::State& state) {
    std::string f = ListFile();
    for (auto _ : state) {
        TOpenBinaryList list(false);
        benchmark::DoNotOptimize(list.LoadFromFile(f, 0, 0));
    }
}
BENCHMARK(BM_LoadDisplayList)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        Drawing();
    }
}
BENCHMARK(BM_DirectCalls)->Unit(benchmark::kMicrosecond);

void BM_PlayRecord(benchmark::State& state) {
    TOpenBinaryDirect rec;
    rec.CompileBegin();
    Drawing();
    rec.CompileEnd();
    for (auto _ : state) {
        rec.Draw();
    }
}
BENCHMARK(BM_PlayRecord)->Unit(benchmark::kMicrosecond);

// Keeps the time of each benchmark for the ratios.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& r : Runs) {
            Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Times;
};

void PrintRatio(const TRatioReporter& R, const char* What, const char* Base, double Goal) {
    auto a = R.Times.find(What);
    auto b = R.Times.find(Base);
    if (a == R.Times.end() || b == R.Times.end() || b->second <= 0) {
        return;
    }
    double ratio = a->second / b->second;
    std::printf("%s / %s = %.2f (goal within %.1fx: %s)\n", What, Base, ratio, Goal,
                ratio <= Goal ? "met" : "missed");
}
} // namespace

int main(int argc, char** argv) {
    InitializeSysModules();
    InitializeOpenGLModules();
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "BM_LoadDisplayList", "BM_ReadBytes", 3);
    PrintRatio(reporter, "BM_PlayRecord", "BM_DirectCalls", 1.5);
    std::filesystem::remove(ListFile());
    FinalizeOpenGLModules();
    FinalizeSysModules();
    benchmark::Shutdown();
    return 0;
}
