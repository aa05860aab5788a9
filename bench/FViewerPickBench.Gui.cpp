// One pick job under the mouse (select-buffer pass, decoding, the viewer's result handler) in a
// scene of 500 named parts, against one drawing pass of the same scene in the same viewer;
// 1280 x 800 on Xvfb with Mesa's software rasteriser (run it under xvfb-run -a). A pick must
// never cost two full redraws.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "BenchViewerScreen.Gui.h"

namespace {

// A part: a short cylinder along the X axis with its front disc towards the eye, named for
// picking like an application object.
struct TPart : TObject {
    TPickableObjectEntry Entry{this};
    TVector3D Pos;
    explicit TPart(const TVector3D& P) : Pos(P) {}
    void Draw(TDrawKernel& K) {
        const std::uint64_t n = TPickableObjects::FindOrAdd(this);
        K.glPushName(MakePickName(ngAppl, 0));
        K.glPushName(TPickableObjects::High(n));
        K.glPushName(TPickableObjects::Low(n));
        constexpr int Segments = 48;
        K.glBegin(GL_TRIANGLES);
        for (int i = 0; i < Segments; ++i) {
            const double a = 2 * M_PI * i / Segments, b = 2 * M_PI * (i + 1) / Segments;
            const TVector3D p0{Pos[0], Pos[1] + std::cos(a), Pos[2] + std::sin(a)};
            const TVector3D p1{Pos[0], Pos[1] + std::cos(b), Pos[2] + std::sin(b)};
            const TVector3D q0{Pos[0] + 1, p0[1], p0[2]}, q1{Pos[0] + 1, p1[1], p1[2]};
            const TVector3D nrm{0, std::cos(a), std::sin(a)};
            for (const TVector3D& p : {p0, p1, q1, p0, q1, q0}) {
                K.glNormal3f(nrm);
                K.glVertex3f(p);
            }
            const TVector3D front{1, 0, 0};
            for (const TVector3D& p : {q0, q1, TVector3D{Pos[0] + 1, Pos[1], Pos[2]}}) {
                K.glNormal3f(front);
                K.glVertex3f(p);
            }
        }
        K.glEnd();
        K.glPopName();
        K.glPopName();
        K.glPopName();
    }
};

// The base viewer; its redraw request after a pick is dropped so that picks can follow picks.
class TPickBenchViewer : public TViewerForm {
public:
    using TViewerForm::LeftClick;
    using TViewerForm::TViewerForm;
    bool DropRefresh = false;
    int Hits = 0;
    void RefreshView() override {
        if (!DropRefresh) {
            TViewerForm::RefreshView();
        }
    }

protected:
    void OnPickResult(const TPickResult& Res, bool Select) override {
        Hits += Res.MainGroup == ngAppl ? 1 : 0;
        TViewerForm::OnPickResult(Res, Select);
    }
};

struct TPickScene {
    TViewerFormGui Viewer{"Bench", [](std::unique_ptr<TDrawKernel> K, TViewerForm::TTickCount T) {
                              return std::make_unique<TPickBenchViewer>(std::move(K), T);
                          }};
    std::vector<std::unique_ptr<TPart>> Parts;
    TDrawKernelOpenGL* Kernel = nullptr;

    TPickScene() {
        Kernel = ShowViewerForBench(Viewer);
        // 25 x 20 parts facing the kernel's eye on the X axis.
        for (int i = 0; i < 25; ++i) {
            for (int j = 0; j < 20; ++j) {
                Parts.push_back(
                    std::make_unique<TPart>(TVector3D{-1, -36 + 3.0 * i, -28 + 3.0 * j}));
            }
        }
        Viewer.Core().RegisterDrawEvent(SysEvent(this, &TPickScene::DrawEvent));
    }
    TPickBenchViewer& Core() { return static_cast<TPickBenchViewer&>(Viewer.Core()); }
    void DrawEvent() {
        for (const auto& p : Parts) {
            p->Draw(*Kernel);
        }
        glFinish();
    }
};

TPickScene& Scene() {
    static char name[] = "bench_viewer_pick";
    static TPickScene* scene = [] {
        StartViewerBenchApplication(name);
        auto* s = new TPickScene();
        WarmUpViewer(s->Core());
        return s;
    }();
    return *scene;
}

void BM_ViewerDrawPass(benchmark::State& state) {
    TPickScene& s = Scene();
    for (auto _ : state) {
        s.Core().RefreshView();
        s.Core().Tick();
    }
}

void BM_ViewerPickJob(benchmark::State& state) {
    TPickScene& s = Scene();
    // Under the mouse: the front disc of a part in the middle of the scene.
    const TPart& target = *s.Parts[s.Parts.size() / 2];
    const TVector3D at = s.Kernel->R3ToView({0, target.Pos[1], target.Pos[2]});
    s.Core().ViewChange()->MouseX = static_cast<int>(std::lround(at[0]));
    s.Core().ViewChange()->MouseY = static_cast<int>(std::lround(at[1]));
    s.Core().DropRefresh = true;
    s.Core().Hits = 0;
    for (auto _ : state) {
        s.Core().LeftClick();
        s.Core().Tick();
    }
    s.Core().DropRefresh = false;
    if (s.Core().Hits != static_cast<int>(state.iterations())) {
        state.SkipWithError("the pick under the mouse met no part");
    }
}

BENCHMARK(BM_ViewerDrawPass)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->UseRealTime();
BENCHMARK(BM_ViewerPickJob)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->UseRealTime();
// A pick never costs two full redraws.
QV_BENCH_RATIO(BM_ViewerPickJob, BM_ViewerDrawPass, 2.0);

} // namespace
