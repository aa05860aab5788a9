// The CNC base's correction before the consoles with 12 sliders and 12 adaptations against the
// same with 6 (the least-distance assignment beyond eight sliders must stay polynomial), and the
// cable-crossing optimiser on 24 mutually crossing exchangeable cables against 12 (a trial
// exchange must not recount every pair). Models and cable lines are made outside the timing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchRatio.h"
#include "BenchCreatorsStart.h"
#include "CncParts.h"
#include "FCncOptimierung.h"
#include "QvAdaptation.h"
#include "QvFreeStyleUtils.h"
#include "QvIndicons.h"
#include "Rahmen.h"
#include "RahmenCNC.h"
#include "SysUiHook.h"

namespace {
class TQuietUiHook : public TUiHook {
public:
    int ShowMessage(const std::string&, const std::string&, unsigned) override { return IDOK; }
};

void Start() {
    static const bool started = [] {
        // Frame connectors keep their shape data in the resource folder of this run, which
        // goes with it.
        static const struct TShare {
            std::string Path = "/tmp/qv-bench-share-" + std::to_string(getpid());
            TShare() { std::filesystem::create_directories(Path + "/Halvor/Qv-Tessaro-Bench"); }
            ~TShare() {
                std::error_code ec;
                std::filesystem::remove_all(Path, ec);
            }
        } share;
        setenv("XDG_DATA_DIRS", share.Path.c_str(), 1);
        BenchStartCreatorModules();
        static TQuietUiHook quiet;
        SetUiHook(&quiet);
        return true;
    }();
    (void)started;
}

class TCncModel : public TModelQv {
public:
    TCncModel() {
        FBasisprofil = apCnc25;
        FPlattenprofil = apCnc25;
        FRastermassRahmen = 25;
    }
};

// Count sliders at their homes along the plate's front, and as many adaptations in a row of
// their own further back, in reverse order, so that assignment and placement have work to do.
struct TDesign {
    static constexpr double Pitch = 250;
    TBaseModel Base;
    TCncModel Model;
    TStringList Blocks{true};
    explicit TDesign(int Count) {
        Base.System = sysCNC;
        Model.Initialize(nullptr, &Base, nullptr);
        for (int i = 0; i < Count; ++i) {
            Model.CncListe().AddObject(
                "", new TCncEntry(150, static_cast<int>(50 + i * Pitch), 50, 100, alX, 0));
        }
        Rahmen::BuildFrameForSystem(Model, tgRahmen, Count * Pitch + 100, 2000, 0);
        const double top =
            dynamic_cast<TCncBasis&>(*Model.Rahmen().GetElement(1)).Adapter()->NPlus(alZ);
        for (int i = 0; i < Count; ++i) {
            auto a = std::make_unique<TQvAdaptation>();
            a->TQvElement::Init("A" + std::to_string(i), apNone, true);
            auto fc = std::make_unique<TQvFrameConnector>();
            fc->Init("FC", apQv25D);
            fc->Move(TVector3D{(Count - 1 - i) * Pitch + 120, 1200.0 + (i % 3) * 100, top + 50});
            TQvFrameConnector& c = *a->Add(std::move(fc));
            TQvAdaptation& ada = *Model.AdaOrig().Add(std::move(a));
            auto b = std::make_unique<TFreeStyleAdaptationBlock>(ada.Name(), 0);
            b->InitFromAdaptation(&ada, &c);
            Blocks.AddObject(ada.Name(), b.release());
        }
    }
};

void BM_CncCorrection(benchmark::State& State, int Count) {
    Start();
    for (auto _ : State) {
        State.PauseTiming();
        auto d = std::make_unique<TDesign>(Count);
        State.ResumeTiming();
        CncRahmenKorrekturVK(d->Model, d->Blocks);
        State.PauseTiming();
        d.reset();
        State.ResumeTiming();
    }
}
void BM_CncCorrection6(benchmark::State& State) {
    BM_CncCorrection(State, 6);
}
void BM_CncCorrection12(benchmark::State& State) {
    BM_CncCorrection(State, 12);
}

// Homes along y = 0 in one order, destinations along y = 1000 in the other: every pair crosses.
void BM_CncOptimierung(benchmark::State& State, int Count) {
    std::vector<std::unique_ptr<TObject>> bases;
    std::vector<std::string> lines;
    for (int i = 0; i < Count; ++i) {
        bases.push_back(std::make_unique<TObject>());
        lines.push_back(std::to_string(i + 1) + "\t" + std::to_string(i) + "\t0\t" +
                        std::to_string(i * 100) + "\t0\t" + std::to_string((Count - 1 - i) * 100) +
                        "\t1000");
    }
    for (auto _ : State) {
        State.PauseTiming();
        TStringList list(false);
        for (int i = 0; i < Count; ++i) {
            list.AddObject(lines[static_cast<std::size_t>(i)],
                           bases[static_cast<std::size_t>(i)].get());
        }
        State.ResumeTiming();
        ExecCncOptimierung(list);
        benchmark::DoNotOptimize(list.Objects(0));
    }
}
void BM_CncOptimierung12(benchmark::State& State) {
    BM_CncOptimierung(State, 12);
}
void BM_CncOptimierung24(benchmark::State& State) {
    BM_CncOptimierung(State, 24);
}

BENCHMARK(BM_CncCorrection6)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_CncCorrection12)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_CncOptimierung12)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_CncOptimierung24)->Unit(benchmark::kMillisecond)->Repetitions(3);

QV_BENCH_RATIO(BM_CncCorrection12, BM_CncCorrection6, 8);
QV_BENCH_RATIO(BM_CncOptimierung24, BM_CncOptimierung12, 32);
} // namespace
