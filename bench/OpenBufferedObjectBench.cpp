// Throughput of a buffered shader object beside a plain VBO / glDrawElements loop over the
// same 0.5 M triangles with the same program, on Mesa's software rasteriser through
// surfaceless EGL; prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "BenchGridScene.h"
#include "DrawKernelOpenGL.h"
#include "OpenGLModules.h"
#include "SysModules.h"
#include "SysTypes.h"

namespace {
// Gives the kernel a fixed client size without a real window, so every frame covers the same
// number of pixels.
class TBenchPanel : public TDrawPanel {
public:
    int ClientWidth() const override { return 800; }
    int ClientHeight() const override { return 400; }
};

// Panel is declared before Kernel on purpose: the kernel is given its address, and members are
// destroyed in reverse order, so the panel outlives the kernel.
struct TScene : TBenchGridScene {
    TBenchPanel Panel;
    std::unique_ptr<TDrawKernelOpenGL> Kernel;

    TScene() {
        Kernel = std::make_unique<TDrawKernelOpenGL>("Bench", &Panel, nullptr, nullptr);
        Kernel->SetVM(IdentityMatrix);
        Kernel->BasisMassstab = 1;
        Kernel->Validate();
        TDrawKernel::ActivateKernel(Kernel.get());
        // Upload makes GL calls and needs a current context, so it stands between Open and Close.
        Kernel->GLContext()->Open(TOpenGLContext::rmOther);
        Upload();
        Kernel->GLContext()->Close();
    }
};

// Benchmark functions receive nothing but their state, so main hands them the scene through this
// pointer. It is valid only while main's scene block runs.
TScene* GScene = nullptr;

// Replaces the draw callback, which holds the scene by reference and so must not be called after
// the scene is gone.
void SetPath(TScene& s, bool Buffered) {
    s.Kernel->OnOwnerDraw = [&s, Buffered] {
        if (Buffered) {
            s.DrawBuffered();
        } else {
            s.DrawPlain();
        }
        // Waits until the frame is rendered; otherwise the time could cover little more than
        // queueing the commands.
        glFinish();
    };
}

void Frame(benchmark::State& state, bool Buffered) {
    TScene& s = *GScene;
    SetPath(s, Buffered);
    for (auto _ : state) {
        s.Kernel->Draw();
    }
    // This counter kind multiplies the value by the iterations and divides by the time: 500,000
    // triangles, 5 iterations and 0.5 s give 5,000,000 per second.
    state.counters["triangles"] = benchmark::Counter(static_cast<double>(s.Indices.size() / 3),
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlainDrawElements(benchmark::State& state) {
    Frame(state, false);
}
void BM_OpenBufferedObject(benchmark::State& state) {
    Frame(state, true);
}
// Wall time, because the software rasteriser works on threads of its own. The iteration count and
// the real-time choice become part of the reported name, which main looks up literally, so a
// change here must be made there too.
BENCHMARK(BM_PlainDrawElements)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenBufferedObject)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Keeps the time of each run for the ratio.
class TRatioReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions, a later run of the same name overwrites the earlier one. The times stay in
    // the benchmark's unit, which is the same for both paths.
    void ReportRuns(const std::vector<Run>& Runs) override {
        for (const Run& r : Runs) {
            Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Times;
};
} // namespace

int main(int argc, char** argv) {
    // The last argument 0 keeps a value the user has already set. Both variables have to be in
    // place before the driver is loaded.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    benchmark::Initialize(&argc, argv);
    InitializeSysModules();
    InitializeOpenGLModules();
    int rc = 0;
    if (!EGLContextAvailable()) {
        std::fprintf(stderr, "no surfaceless EGL context on this machine\n");
        rc = 1;
    } else {
        {
            // The inner block destroys the scene, and with it the kernel, before the OpenGL
            // modules are finalized below.
            TScene scene;
            GScene = &scene;
            // The rasteriser compiles its code on the first draws of each kind.
            for (bool buffered : {false, true, false, true}) {
                SetPath(scene, buffered);
                scene.Kernel->Draw();
            }
            TRatioReporter reporter;
            benchmark::RunSpecifiedBenchmarks(&reporter);
            // operator[] yields 0 for a name that did not run, for example under a filter; the
            // test below then skips the ratio.
            const double plain = reporter.Times["BM_PlainDrawElements/iterations:5/real_time"];
            const double ours = reporter.Times["BM_OpenBufferedObject/iterations:5/real_time"];
            if (plain > 0 && ours > 0) {
                // Throughput is the inverse of time, so the plain time goes on top: 40 ms plain
                // and 50 ms buffered give 0.8.
                std::printf("TOpenBufferedObject throughput / plain glDrawElements loop: %.3f "
                            "(goal 0.8 or better)\n",
                            plain / ours);
            }
            // Ends the activation made in the TScene constructor while the kernel still exists.
            TDrawKernel::DeactivateKernel();
            GScene = nullptr;
        }
    }
    FinalizeOpenGLModules();
    FinalizeSysModules();
    return rc;
}
