// The standard builder's rebuild of a synthetic 50-adaptation design, headless on the kernel
// that draws nothing: BM_BuilderFull runs it through the builder host (load, pipeline, face
// cuts, structure tree, drawing preparation) against BM_MkAufbau, the pipeline alone on the
// same loaded model; BM_BuilderQuick rebuilds after one adaptation changed, against the full
// rebuild.
#include <benchmark/benchmark.h>

#include <memory>

#include "Aufbau.h"
#include "BenchRatio.h"
#include "BenchStdBaseDesign.h"
#include "DrawKernelDummy.h"
#include "FBuilderLog.h"
#include "FQBMain.h"
#include "FTrivexBuilderMain.h"
#include "GlobalQv.h"
#include "ModelQv.h"
#include "SysJobScheduler.h"
#include "SysRegistry.h"

namespace {
constexpr int Adaptations = 50;

// The host with the standard builder over the program-wide builder model.
struct TBuilder {
    TBuilder() {
        Item = BenchStdBase::Project(Adaptations);
        // The host keeps its draw-kernel type in the settings store.
        SetRegistryMode(rkRegistry);
        if (!JobScheduler().IsRunning()) {
            JobScheduler().Initialize(5);
            JobScheduler().Execute();
        }
        Host = std::make_unique<TQvBuilderMF>();
        QB = std::make_unique<TQBMF>(
            std::make_unique<TDrawKernelDummy>("QB", nullptr, nullptr, nullptr), [] { return 0u; },
            JobScheduler(), std::make_unique<TQBModelQvPort>(*TGlobalQv::Model()));
        Host->SetBuilder(mfQBMain, QB.get());
        Base.Initialize(Item);
    }
    ~TBuilder() {
        QB.reset();
        TBuilderLogForm::FreeInstance();
        Host.reset();
        // Stopped here, while the hook that runs its timer still exists: left to the exit
        // handlers, the scheduler would stop a timer of a hook already destroyed.
        JobScheduler().Finalize();
    }
    TSysProjectManager::TItem* Item;
    TBaseModel Base;
    std::unique_ptr<TQvBuilderMF> Host;
    std::unique_ptr<TQBMF> QB;
};

void BM_BuilderFull(benchmark::State& State) {
    TBuilder B;
    for (auto _ : State) {
        B.Host->ShowQvBuilder(qvbBuildNormal, nullptr, &B.Base);
    }
    State.counters["consoles"] = TGlobalQv::Model()->Konsolen().Count();
}

void BM_MkAufbau(benchmark::State& State) {
    TBuilder B;
    TModelQv& M = *TGlobalQv::Model();
    for (auto _ : State) {
        State.PauseTiming();
        M.Initialize(B.Item, &B.Base, nullptr);
        M.xxLoadFromQvxMainIni();
        M.ActivateAdaptationsForRebuild(false);
        State.ResumeTiming();
        MkAufbau(M, false);
    }
    State.counters["consoles"] = M.Konsolen().Count();
}

void BM_BuilderQuick(benchmark::State& State) {
    TBuilder B;
    B.Host->ShowQvBuilder(qvbBuildNormal, nullptr, &B.Base);
    for (auto _ : State) {
        State.PauseTiming();
        B.Base.Adaptations().Items(Adaptations / 2).SetStatus(astReady);
        State.ResumeTiming();
        B.Host->ShowQvBuilder(qvbBuildQuick, nullptr, &B.Base);
    }
}
} // namespace

BENCHMARK(BM_BuilderFull)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_MkAufbau)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(BM_BuilderQuick)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

QV_BENCH_RATIO(BM_BuilderFull, BM_MkAufbau, 1.15);
QV_BENCH_RATIO(BM_BuilderQuick, BM_BuilderFull, 0.3);
