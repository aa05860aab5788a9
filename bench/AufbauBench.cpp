// The build pipeline on generated standard-base designs with a positioning-kit frame and N kit
// consoles (an upright cuboid ending under a cross cuboid, on a 200 mm grid), for N = 10, 50 and
// 200. Every benchmark builds 200 consoles per iteration (20, 4 and 1 designs), so the ratios
// against the 10-console design print how the cost per console grows with the fixture: the pair
// searches of the connector creator must not grow with its square. The models are made outside
// the timing; the consoles are made by the console step, as the console creator does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "Aufbau.h"
#include "BenchCreatorsStart.h"
#include "BenchRatio.h"
#include "QvQuader.h"
#include "SysUiHook.h"

namespace {
constexpr int PerIteration = 200;
constexpr double Grid = 200;

// The designs have no file, so the reload step reports a bad signature on every build; the
// message box answers without a word.
class TQuietUiHook : public TUiHook {
public:
    int ShowMessage(const std::string&, const std::string&, unsigned) override { return IDOK; }
};

class TBenchModel : public TModelQv {
public:
    TBenchModel() {
        FBasisprofil = apKB25D;
        FQuaderProfilweite = 50;
        FRastermassRahmen = 25;
        FRastermassKonsolen = 25;
    }
};

void Start() {
    static const bool started = [] {
        BenchStartCreatorModules();
        static TQuietUiHook quiet;
        SetUiHook(&quiet);
        LoadKitCuboidPrefixes(std::string(QV_SOURCE_DIR) + "/articles/Resources/kit-tables.ini");
        return true;
    }();
    (void)started;
}

void AddKitCuboid(TQvContainer& C, const std::string& Name, double L, TQvAlign A,
                  const TVector3D& Lo) {
    std::unique_ptr<TQvQuader> q =
        TQvQuader::CreateQuaderFromProfile(Name, apKB25D, L, A, qcmVarLength);
    int k = 0;
    for (TQvAlign a : {alX, alY, alZ}) {
        q->Move(Lo[k++] - q->NMinus(a), a);
    }
    q->SetTag(tgKonsole);
    C.Add(std::move(q));
}

// The consoles of a design with Count adaptations, each in its reference group.
void MakeConsoles(TModelQv& M, int Count) {
    const int cols = static_cast<int>(std::ceil(std::sqrt(Count)));
    for (int i = 0; i < Count; ++i) {
        auto g = std::make_unique<TQvAdaReferenceGroup>();
        g->TQvElement::Init("Ada" + std::to_string(i), apNone, true);
        const double x = 100 + (i % cols) * Grid, y = 100 + (i / cols) * Grid;
        AddKitCuboid(*g, "K" + std::to_string(i) + "-1", 150, alZ, {x, y, 50});
        AddKitCuboid(*g, "K" + std::to_string(i) + "-2", 100, alX, {x - 25, y, 200});
        M.Konsolen().Add(std::move(g));
    }
}

struct TDesign {
    TBaseModel Base;
    TBenchModel Model;
    explicit TDesign(int Count) {
        Base.System = sysStdBase;
        Base.SetFrame(frO);
        Base.KolbrinConnType = kbvbPlatte;
        Base.Black = false;
        Model.Initialize(nullptr, &Base, nullptr);
        const double side = std::ceil(std::sqrt(Count)) * Grid + 200;
        Model.SetSize({side, side, 300});
    }
};

void BM_Build(benchmark::State& State, int Count) {
    Start();
    Aufbau::SetConsoleCreator([Count](TModelQv& M) { MakeConsoles(M, Count); });
    for (auto _ : State) {
        for (int n = 0; n < PerIteration / Count; ++n) {
            State.PauseTiming();
            auto d = std::make_unique<TDesign>(Count);
            State.ResumeTiming();
            MkAufbau(d->Model, false);
            State.PauseTiming();
            d.reset();
            State.ResumeTiming();
        }
    }
    Aufbau::SetConsoleCreator(Aufbau::StandardConsoleCreator());
}

void BM_Build10(benchmark::State& State) {
    BM_Build(State, 10);
}
void BM_Build50(benchmark::State& State) {
    BM_Build(State, 50);
}
void BM_Build200(benchmark::State& State) {
    BM_Build(State, 200);
}
BENCHMARK(BM_Build10)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
BENCHMARK(BM_Build50)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);
BENCHMARK(BM_Build200)->Unit(benchmark::kMillisecond)->Repetitions(3)->Iterations(1);

QV_BENCH_RATIO(BM_Build50, BM_Build10, 3);
QV_BENCH_RATIO(BM_Build200, BM_Build10, 3);
} // namespace
