// Frames of the 3D viewer (job slot, tick, drawing pass with background, triads and draw
// events) on a 0.5 M-triangle scene of compiled part geometry, against a plain VBO loop over
// the same triangles in the same kernel pass on the same context; 1280 x 800 on Xvfb with
// Mesa's software rasteriser (run it under xvfb-run -a).
#include <benchmark/benchmark.h>

#include "BenchGridScene.h"
#include "BenchRatio.h"
#include "BenchViewerScreen.Gui.h"

namespace {

struct TViewerScene {
    TViewerFormGui Viewer{"Bench"};
    TBenchGridScene Grid;
    TDrawKernelOpenGL* Kernel = nullptr;

    TViewerScene() {
        Kernel = ShowViewerForBench(Viewer);
        Kernel->GLContext()->Open(TOpenGLContext::rmOther);
        Grid.Upload();
        Kernel->GLContext()->Close();
        Viewer.Core().RegisterDrawEvent(SysEvent(this, &TViewerScene::DrawEvent));
    }
    void DrawEvent() {
        Grid.DrawBuffered();
        glFinish();
    }
};

TViewerScene& Scene() {
    static char name[] = "bench_viewer";
    static TViewerScene* scene = [] {
        StartViewerBenchApplication(name);
        auto* s = new TViewerScene();
        WarmUpViewer(s->Viewer.Core());
        return s;
    }();
    return *scene;
}

void BM_ViewerFrame(benchmark::State& state) {
    TViewerScene& s = Scene();
    for (auto _ : state) {
        s.Viewer.Core().RefreshView();
        s.Viewer.Core().Tick();
    }
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlainVboFrame(benchmark::State& state) {
    TViewerScene& s = Scene();
    auto owner = s.Kernel->OnOwnerDraw;
    s.Kernel->OnOwnerDraw = [&s] {
        s.Grid.DrawPlain();
        glFinish();
    };
    TDrawKernel::ActivateKernel(s.Kernel);
    for (auto _ : state) {
        s.Kernel->Draw();
    }
    TDrawKernel::DeactivateKernel();
    s.Kernel->OnOwnerDraw = owner;
    state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_PlainVboFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->UseRealTime();
BENCHMARK(BM_ViewerFrame)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->UseRealTime();
// At least 0.8 of the plain loop's frame rate: at most 1.25 times its frame time.
QV_BENCH_RATIO(BM_ViewerFrame, BM_PlainVboFrame, 1.25);

} // namespace
