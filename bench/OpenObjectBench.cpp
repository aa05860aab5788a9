// Library-entry compilation: 500 objects over 5 entry names against the 5 distinct objects
// alone. Each entry name is recorded once, so the shared case should cost little more than
// recording the 5 parts (goal: within 1.3x).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchRatio.h"
#include "DisplayModules.h"
#include "OpenBinGL.h"
#include "OpenGLModules.h"
#include "OpenLibrary.h"
#include "OpenObject.h"
#include "SysModules.h"

namespace {
// Starts the modules in order of dependence and finalizes them in reverse.
struct TModules {
    TModules() {
        InitializeSysModules();
        InitializeOpenGLModules();
        InitializeDisplayModules();
    }
    ~TModules() {
        FinalizeDisplayModules();
        FinalizeOpenGLModules();
        FinalizeSysModules();
    }
};

// The static makes repeated calls cheap and leaves the finalizing to the end of the program.
void EnsureModules() {
    static TModules modules;
}

// About 10,000 triangles per face method: a strip of quads split in two.
void DrawSheet(float Z) {
    glxBegin(GLPrim::Triangles);
    glxNormal3f(0, 0, 1);
    for (int i = 0; i < 5000; ++i) {
        // Lays the quads on a grid of 100 columns and 50 rows: i = 250 gives x = 50, y = 2. Both
        // triangles run counterclockwise, matching the normal along +Z.
        const float x = static_cast<float>(i % 100), y = static_cast<float>(i / 100);
        glxVertex3f(x, y, Z);
        glxVertex3f(x + 1, y, Z);
        glxVertex3f(x + 1, y + 1, Z);
        glxVertex3f(x, y, Z);
        glxVertex3f(x + 1, y + 1, Z);
        glxVertex3f(x, y + 1, Z);
    }
    glxEnd();
}

// The geometry does not depend on the entry name, so parts differ only in the name they ask for
// and in their position.
class TPart : public TOpenObject {
public:
    // The library is kept as a bare pointer and must outlive the part.
    TPart(TOpenBinaryLibrary* L, std::string Entry)
        : TOpenObject("part", true), FL(L), FEntry(std::move(Entry)) {}

protected:
    TCompileToLibraryParams GetCompileToLibraryParams() override { return {FL, FEntry, ""}; }
    void MakeFacesNormal() override { DrawSheet(0); }
    void MakeFacesDetailed() override { DrawSheet(1); }
    void MakeEdgesNormal() override {
        glxBegin(GLPrim::LineStrip);
        // 101 points, which make 100 segments.
        for (int i = 0; i <= 100; ++i) {
            glxVertex3f(static_cast<float>(i), 0, 0);
        }
        glxEnd();
    }

private:
    TOpenBinaryLibrary* FL;
    std::string FEntry;
};

void Compile(benchmark::State& state, int Objects) {
    EnsureModules();
    for (auto _ : state) {
        // A new library in each iteration; in a kept one the entries would already exist from the
        // second iteration on. Declared before the parts, it is destroyed after them.
        TOpenBinaryLibrary lib("Bench");
        std::vector<std::unique_ptr<TPart>> parts;
        for (int i = 0; i < Objects; ++i) {
            // Objects 0, 5, 10 and so on share "Entry0". With 5 objects every name occurs once,
            // which makes that run the baseline.
            parts.push_back(std::make_unique<TPart>(&lib, "Entry" + std::to_string(i % 5)));
            parts.back()->Move(i, 0, 0);
            parts.back()->CompileToLibrary();
        }
        benchmark::DoNotOptimize(lib.Count());
    }
}

void BM_Compile500Over5Entries(benchmark::State& state) {
    Compile(state, 500);
}
BENCHMARK(BM_Compile500Over5Entries)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_Compile5Distinct(benchmark::State& state) {
    Compile(state, 5);
}
BENCHMARK(BM_Compile5Distinct)->Unit(benchmark::kMillisecond)->Repetitions(5);

// If the 5 parts take 10 ms, the goal leaves 3 ms for the other 495 objects.
QV_BENCH_RATIO(BM_Compile500Over5Entries, BM_Compile5Distinct, 1.3);
} // namespace
