// The standard console generator over a design of 50 adaptations (kit and standard consoles:
// flat, bolt and point contacts, toggle clamps, hold-downs, hook clamps, crank plates, screw
// jacks) against the synthetic kit catalogue. Subject: generating every standard list.
// Baseline: building the consoles' element trees from those same lines through the element-line
// reader and the article lookup. The catalogue, the design and the lines are made once outside
// the timing; database and resources lie in a temporary folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "ArtikelAbruf.h"
#include "BaseModelObjects.h"
#include "BenchRatio.h"
#include "BenchStdGenStart.h"
#include "DbUtils.h"
#include "QvCatalogueConfig.h"
#include "QvStrings.h"
#include "RerovazoStandardGenerieren.h"
#include "SysDatabase.h"
#include "SysKernel.h"
#include "SysWinDirs.h"

namespace {
namespace fs = std::filesystem;
using TGen = TRerovazoStandardGenerieren;

struct TAdaptationKind {
    TProfil Base;
    TAnlage Rest;
    const char* DimAn;
    TSpann Clamp;
    const char* DimSp;
    TVerstellZ Z;
};

const TAdaptationKind Kinds[] = {
    {pfKB40D, anFlach, "V0", AdaptationObjects::clNiedf, "Z2", vzUndefined},
    {pfKB40D, anBmB, "DA10 DB12 L20 H5 X1 F3", AdaptationObjects::clUndefined, "", vzUndefined},
    {pfKB40D, anPkt, "K16 V12", AdaptationObjects::clUndefined, "", vzUndefined},
    {pfUndefined, anPkt, "67660", AdaptationObjects::clKnieh, "50930", vzSB1},
    {pfUndefined, anStop, "D20", AdaptationObjects::clHaken, "DA20 L30", vzUndefined},
};

struct TSetup {
    fs::path Dir;
    TBaseModel Model;
    std::vector<TBaseModel::TAdaptation*> Adas;
    TSetup() {
        Dir = fs::temp_directory_path() / ("qv-bench-stdgen-" + std::to_string(getpid()));
        // The parts look for their meshes in the resources.
        fs::create_directories(Dir / "share" / "Halvor" / "Qv-Tessaro-Bench");
        setenv("XDG_DATA_DIRS", (Dir / "share").c_str(), 1);
        TSysWinDirs::SetBinDir(Dir.string());
        BenchStartStdGenModules();
        GetSysDatabase().Open("", (Dir / "articles.sqlite").string(), "");
        CreateArtikelTable();
        CreateKatalogTable();
        CreateArtikelListe();
        ImportArticleList(QV_ARTICLE_LIST);
        QvCatalogueConfig().LoadFromFile(QV_KIT_TABLES);
        Model.Profile = pfQv25D;
        for (int i = 0; i < 50; ++i) {
            const TAdaptationKind& k = Kinds[i % std::size(Kinds)];
            TBaseModel::TAdaptation& a = Model.Adaptations().CreateNew();
            a.KPF1 = k.Base;
            a.Anlage = k.Rest;
            a.DimAn = k.DimAn;
            a.Spanner = k.Clamp;
            a.DimSp = k.DimSp;
            a.VerstellZ = k.Z;
            a.Pass = psNone;
            a.RotSpanner = 15 * (i % 4);
            if (k.Base != pfUndefined && i % 3 == 0) {
                a.CrankLen = 1;
                a.CrankAng = 90;
            }
            Adas.push_back(&a);
        }
        Generate();
    }
    ~TSetup() {
        FreeArtikelListe();
        GetSysDatabase().Close();
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
    void Generate() {
        for (TBaseModel::TAdaptation* a : Adas) {
            TGen::Execute(*a);
        }
    }
};

TSetup& Setup() {
    static TSetup s;
    return s;
}

void BM_GenerateStandardLists(benchmark::State& state) {
    TSetup& s = Setup();
    for (auto _ : state) {
        s.Generate();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GenerateStandardLists)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_BuildConsolesFromLines(benchmark::State& state) {
    TSetup& s = Setup();
    for (auto _ : state) {
        for (TBaseModel::TAdaptation* a : s.Adas) {
            benchmark::DoNotOptimize(StringsToTreeContainer(a->StndSL, icStandard));
        }
    }
}
BENCHMARK(BM_BuildConsolesFromLines)->Unit(benchmark::kMillisecond)->Repetitions(5);
} // namespace

QV_BENCH_RATIO(BM_GenerateStandardLists, BM_BuildConsolesFromLines, 0.2);
