// A rebuild of synthetic designs of 10, 50 and 200 adaptations (standard base system, O frame of
// the 25 mm double profile, the adaptations above the front top rail, each a reference point
// and a downward frame connector by class), written once into temporary projects by the
// design-file code; the console lines become each adaptation's elements after the groups. The
// headline designs are reachable: every console connects. The "Captured" cases keep the design
// of an earlier capture, whose connectors mostly lie off the dock raster, as a designer's
// unservable points do.
// BM_Rebuild runs the passes in the order of a rebuild (load, adaptation groups, frame and its
// de-collision, placement, block connectors, consoles, merging, block connectors once more, saving
// the results) and the collision checker's pair check; BM_Reload reopens the same fixture from its
// saved results. Each pass's share of the rebuild is printed as a counter, and the console
// variants enumerated beside those built to their end; BM_Rebuild50Exhaustive builds every
// variant, as the search did before variants were left out by their lower bound.
// BM_RebuildOneOf50 moves one adaptation of the built design by 7 mm and rebuilds it as F9 does
// (the changed adaptations, the build pipeline, the results saved). BM_RebuildDrawn builds a
// corpus design of drawn points with the bounded search and with the exhaustive one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "ArticleModules.h"
#include "Aufbau.h"
#include "BVCreator.h"
#include "BenchBinDir.h"
#include "BenchStdBaseDesign.h"
#include "BenchRatio.h"
#include "CatalogueModules.h"
#include "CollisionChecker.h"
#include "Decollision.h"
#include "DisplayModules.h"
#include "ElementModules.h"
#include "KSCreator.h"
#include "KitModules.h"
#include "Merging.h"
#include "ModelModules.h"
#include "ModelQv.h"
#include "ModelTypesModules.h"
#include "OcdGeomModules.h"
#include "OcdModules.h"
#include "OcdTopoModules.h"
#include "OpenGLModules.h"
#include "RahmenQv.h"
#include "SolidModules.h"
#include "StdGenModules.h"
#include "SysIniFile.h"
#include "SysModules.h"
#include "SysProject.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

namespace {
// With the shape kernel and the article lookup, as the program builds: the lookup makes the
// elements of stored lines (a kept console's cuboids take their lengths from them).
TSysProjectManager::TItem* AppProject(int N, BenchStdBase::TLayout Layout) {
    TSysProjectManager::TItem* item = BenchStdBase::Project(N, Layout);
    static const bool started = [] {
        // the bridges lie beside the program
        TSysWinDirs::SetBinDir(BenchBinDir());
        InitializeOcdModules();
        InitializeOcdWrapperModules();
        InitializeOcdGeomModules();
        InitializeOcdTopoModules();
        TSysWinDirs::SetBinDir(BenchStdBase::Root().string());
        InitializeStdGenModules();
        return true;
    }();
    (void)started;
    return item;
}

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;

struct TShares {
    std::map<std::string, double> Seconds;
    void Add(const std::string& Pass, TClock::time_point& T) {
        const TClock::time_point now = TClock::now();
        Seconds[Pass] += std::chrono::duration<double>(now - T).count();
        T = now;
    }
};

// One rebuild in the order of the pipeline, then the pair check of the collision checker.
struct TCounts {
    int Consoles = 0, Docks = 0;
    long long Enumerated = 0, Built = 0;
};

TCounts Rebuild(TSysProjectManager::TItem* Item, TShares& S) {
    TClock::time_point t = TClock::now();
    TBaseModel base;
    base.Initialize(Item); // reads the design (ReadAll)
    TModelQv m;
    m.Initialize(Item, &base, nullptr);
    m.xxLoadFromQvxMainIni();
    S.Add("load", t);
    m.ActivateAdaptationsForRebuild(false);
    m.FillAdaGroups();
    // Each adaptation element is built from its console lines.
    TQvList<TQvAdaptation> adas;
    adas.AddFrom(m.Adaptionen(), true);
    for (TQvAdaptation* a : adas) {
        a->LoadFromStrings(a->Indicons());
    }
    S.Add("groups", t);
    MkRahmenQv(base.Len, base.Wid, base.Hei, m);
    MkDecollision(m, alX, TGetQvContainerSet{gacRahmen});
    m.ApplyProperties();
    S.Add("frame", t);
    m.MakeFrameAndGroupPlacement();
    S.Add("placement", t);
    MkDecollision(m, alY, TGetQvContainerSet{gacRahmen});
    S.Add("connectors", t);
    m.ResetFootplateErrors();
    TCounts c;
    {
        TKSCreator ks;
        ks.Init(m);
        ks.Execute();
        c.Docks = ks.KResList().NPos();
        c.Enumerated = ks.KResList().TotalVarChecked();
        c.Built = ks.KResList().TotalVarBuilt();
    }
    S.Add("consoles", t);
    MergeCuboids(m, TGetQvContainerSet{gacRahmen, gacKonsolen});
    S.Add("merging", t);
    TBVCreator::Execute(m);
    S.Add("blockconnectors", t);
    m.SaveForReload();
    S.Add("save", t);
    TCollisionChecker checker;
    checker.Init(m);
    checker.ExecutePairs();
    S.Add("pairs", t);
    c.Consoles = m.Konsolen().Count();
    return c;
}

using BenchStdBase::TLayout;

// A design opened as the builder opens one.
struct TOpenedDesign {
    explicit TOpenedDesign(TSysProjectManager::TItem* Item) {
        Base.Initialize(Item);
        M.Initialize(Item, &Base, nullptr);
        M.xxLoadFromQvxMainIni();
    }
    TBaseModel Base;
    TModelQv M;
};

void BM_Rebuild(benchmark::State& State, int N, bool Parallel, bool Exhaustive = false,
                TLayout Layout = TLayout::Reachable) {
    TSysProjectManager::TItem* item = AppProject(N, Layout);
    TShares shares;
    TCounts counts;
    UseMultithreading = Parallel;
    KonsolenExhaustive = Exhaustive;
    for (auto _ : State) {
        counts = Rebuild(item, shares);
    }
    KonsolenExhaustive = false;
    UseMultithreading = false;
    double total = 0;
    for (const auto& [k, v] : shares.Seconds) {
        total += v;
    }
    for (const auto& [k, v] : shares.Seconds) {
        State.counters[k + "%"] = total > 0 ? 100 * v / total : 0;
    }
    State.counters["consoles"] = counts.Consoles;
    // Of the last adaptation's search.
    State.counters["docks"] = counts.Docks;
    // Of all searches of the rebuild.
    State.counters["enumerated"] = static_cast<double>(counts.Enumerated);
    State.counters["built"] = static_cast<double>(counts.Built);
}

void BM_Reload(benchmark::State& State, int N) {
    TSysProjectManager::TItem* item = AppProject(N, TLayout::Reachable);
    TShares shares;
    Rebuild(item, shares);
    for (auto _ : State) {
        TOpenedDesign d(item);
        d.M.Reload(TModelQv::rmAll);
        benchmark::DoNotOptimize(d.M.Konsolen().Count());
    }
}

void BM_RebuildOneOf50(benchmark::State& State) {
    constexpr int n = 50, moved = n / 2;
    TSysProjectManager::TItem* item = AppProject(n, TLayout::Reachable);
    TBaseModel base;
    base.Initialize(item);
    TModelQv m;
    // as the builder rebuilds its model, which holds the last build
    const auto build = [&](bool ChangedOnly) {
        m.Initialize(item, &base, nullptr);
        m.xxLoadFromQvxMainIni();
        m.ActivateAdaptationsForRebuild(ChangedOnly);
        MkAufbau(m, false);
        m.ReleaseTempFixedAdaptations();
        m.SaveForReload();
    };
    build(false);
    TBaseModel::TAdaptation& a = base.Adaptations().Items(moved);
    const double x = StdBaseRow::X(moved, BenchStdBase::Pitch(TLayout::Reachable));
    bool there = false;
    for (auto _ : State) {
        State.PauseTiming();
        there = !there;
        a.StndSL.SetStrings(0, StdBaseRow::Point(x + (there ? 7 : 0)));
        a.SetStatus(astChanged);
        State.ResumeTiming();
        build(true);
    }
    State.counters["consoles"] = m.Konsolen().Count();
}

// The corpus' drawn crown: eight points off the raster on an oblique dome sheet, with fitting
// pieces, built as a rebuild builds it (the workpiece read, the build pipeline). The bounded
// search must choose as the exhaustive one: the consoles of both, part for part.
TSysProjectManager::TItem* DrawnProject() {
    static TSysProjectManager::TItem* item = [] {
        AppProject(10, TLayout::Reachable);
        const std::string from = std::string(QV_SOURCE_DIR) + "/tests/data/designs";
        const fs::path to = BenchStdBase::Root() / "gezogen";
        fs::create_directories(to);
        for (const char* f : {"gezogen-krone-u.qvx", "Kuppelblech.stp"}) {
            CopyFileToTarget(JoinPath(from, f), (to / f).string(), false);
        }
        TSysProjectManager::TItem* it = nullptr;
        if (!GlobalProjectManager()->Load((to / "gezogen-krone-u.qvx").string(), it)) {
            std::fprintf(stderr, "the drawn design cannot be read\n");
        }
        return it;
    }();
    return item;
}

std::string ConsoleParts(const TQvContainer& C) {
    std::string s;
    for (int i = 0; i < C.Count(); ++i) {
        TQvElement& e = *C[i];
        s += e.ClassName() + " " + IntToStr(e.Profil());
        for (double v : e.TM()) {
            s += " " + FloatToStrTrim(v, 6);
        }
        s += "\n";
        if (const auto* sub = dynamic_cast<const TQvContainer*>(&e)) {
            s += ConsoleParts(*sub);
        }
    }
    return s;
}

void BM_RebuildDrawn(benchmark::State& State, bool Exhaustive) {
    TSysProjectManager::TItem* item = DrawnProject();
    if (!item) {
        State.SkipWithError("the drawn design cannot be read");
        return;
    }
    static std::map<bool, std::string> chosen;
    KonsolenExhaustive = Exhaustive;
    for (auto _ : State) {
        TOpenedDesign d(item);
        d.M.ActivateAdaptationsForRebuild(false);
        MkAufbau(d.M, false);
        State.counters["consoles"] = d.M.Konsolen().Count();
        chosen[Exhaustive] = ConsoleParts(d.M.Konsolen());
    }
    KonsolenExhaustive = false;
    if (chosen.size() == 2 && chosen[false] != chosen[true]) {
        State.SkipWithError("the bounded search chose other consoles than the exhaustive one");
    }
}

void BM_Rebuild10(benchmark::State& S) {
    BM_Rebuild(S, 10, false);
}
void BM_Rebuild50(benchmark::State& S) {
    BM_Rebuild(S, 50, false);
}
void BM_Rebuild200(benchmark::State& S) {
    BM_Rebuild(S, 200, false);
}
void BM_Rebuild50Multithreading(benchmark::State& S) {
    BM_Rebuild(S, 50, true);
}
void BM_Rebuild50Exhaustive(benchmark::State& S) {
    BM_Rebuild(S, 50, false, true);
}
void BM_Rebuild50Captured(benchmark::State& S) {
    BM_Rebuild(S, 50, false, false, TLayout::Captured);
}
void BM_Rebuild50CapturedExhaustive(benchmark::State& S) {
    BM_Rebuild(S, 50, false, true, TLayout::Captured);
}
void BM_Reload50(benchmark::State& S) {
    BM_Reload(S, 50);
}
void BM_RebuildDrawnBounded(benchmark::State& S) {
    BM_RebuildDrawn(S, false);
}
void BM_RebuildDrawnExhaustive(benchmark::State& S) {
    BM_RebuildDrawn(S, true);
}

// Each repetition times one whole build, in wall time: the builds start threads of their own.
template <int Repetitions> void OneBuildEach(benchmark::internal::Benchmark* B) {
    B->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(Repetitions);
}
} // namespace

BENCHMARK(BM_Rebuild10)->Apply(OneBuildEach<3>);
BENCHMARK(BM_Rebuild50Exhaustive)->Apply(OneBuildEach<2>);
BENCHMARK(BM_Rebuild50)->Apply(OneBuildEach<3>);
BENCHMARK(BM_Rebuild50Multithreading)->Apply(OneBuildEach<3>);
BENCHMARK(BM_Rebuild200)->Apply(OneBuildEach<2>);
BENCHMARK(BM_Rebuild50CapturedExhaustive)->Apply(OneBuildEach<2>);
BENCHMARK(BM_Rebuild50Captured)->Apply(OneBuildEach<2>);
BENCHMARK(BM_RebuildOneOf50)->Apply(OneBuildEach<3>);
BENCHMARK(BM_Reload50)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_RebuildDrawnExhaustive)->Apply(OneBuildEach<2>);
BENCHMARK(BM_RebuildDrawnBounded)->Apply(OneBuildEach<2>);

QV_BENCH_RATIO(BM_Rebuild50, BM_Reload50, 20.0);
// At least 7 times faster than building every variant.
QV_BENCH_RATIO(BM_Rebuild50, BM_Rebuild50Exhaustive, 0.143);
QV_BENCH_RATIO(BM_Rebuild200, BM_Rebuild50, 4.0);
QV_BENCH_RATIO(BM_RebuildOneOf50, BM_Rebuild50, 0.05);
QV_BENCH_RATIO(BM_Rebuild50Multithreading, BM_Rebuild50, 0.75);
// Points drawn off the raster: as on the raster, at least 7 times faster.
QV_BENCH_RATIO(BM_RebuildDrawnBounded, BM_RebuildDrawnExhaustive, 0.143);
// No goal of its own: where nothing connects, the bound cuts little.
QV_BENCH_RATIO(BM_Rebuild50Captured, BM_Rebuild50CapturedExhaustive, 1.0);
