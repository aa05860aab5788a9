// Frames of the 3D viewer (job slot, tick, drawing pass with background, triads and draw
// events) on a 0.5 M-triangle scene of compiled part geometry, against a plain VBO loop over
// the same triangles in the same kernel pass on the same context; 1280 x 800 on Xvfb with
// Mesa's software rasteriser (run it under xvfb-run -a).
#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchGridScene.h"
#include "BenchRatio.h"
#include "DisplayModules.h"
#include "DrawKernel.Gui.h"
#include "DrawKernelOpenGL.h"
#include "FViewer.Gui.h"
#include "OpenGLModules.h"
#include "SysModules.h"
#include "SysRegistry.h"
#include "SysWinDirs.h"
#include "dglOpenGLContext.Gui.h"

namespace {

struct TViewerScene {
    TViewerFormGui Viewer{"Bench"};
    TBenchGridScene Grid;
    TDrawKernelOpenGL* Kernel = nullptr;

    TViewerScene() {
        Viewer.resize(1280, 800);
        Viewer.show();
        QElapsedTimer t;
        t.start();
        while (!(Viewer.windowHandle() && Viewer.windowHandle()->isExposed()) &&
               t.elapsed() < 5000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        Viewer.RefreshTimer().stop(); // the benchmark ticks itself
        Kernel = dynamic_cast<TDrawKernelOpenGL*>(&Viewer.Core().DrawKernel());
        Kernel->Validate();
        Kernel->BasisMassstab = 1;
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
    static int argc = 1;
    static char name[] = "bench_viewer";
    static char* argv[] = {name, nullptr};
    static TViewerScene* scene = [] {
        setenv("QT_QPA_PLATFORM", "xcb", 0);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        SetupOpenGLSurfaceFormat();
        new QApplication(argc, argv);
        InitializeSysModules();
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Bench", "", 0);
        SetRegistryMode(rkIniFile);
        InitializeOpenGLModules();
        InitializeDisplayModules();
        DrawKernelGuiInitialize();
        auto* s = new TViewerScene();
        // The rasteriser compiles its code on the first draws of each kind.
        for (int i = 0; i < 2; ++i) {
            s->Viewer.Core().RefreshView();
            s->Viewer.Core().Tick();
        }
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
