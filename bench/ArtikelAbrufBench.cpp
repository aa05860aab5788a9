// The article lookup over 1,500 item references: kind codes, positioning-kit classes by article
// number and articles of a small article table (the cache warm after the first round).
// Subject: CreateQv for each reference. Baseline: creating the same classes directly with the
// same completed parameter texts through CreateByParam. The references, the table and the
// parameter texts are made once outside the timing; the table lies in a temporary folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "ArtikelAbruf.h"
#include "BenchRatio.h"
#include "BenchStdGenStart.h"
#include "DbUtils.h"
#include "SysDatabase.h"

namespace {
namespace fs = std::filesystem;

struct TReference {
    std::string ArtNr, Bez, Dim;
    TQvProfile Profil;
};

struct TSetup {
    fs::path Dir;
    std::vector<TReference> Refs;
    std::vector<std::pair<TQvElement::TClass, std::string>> Direct;
    TSetup() {
        BenchStartStdGenModules();
        Dir = fs::temp_directory_path() / ("qv-bench-artikel-" + std::to_string(getpid()));
        fs::create_directories(Dir);
        GetSysDatabase().Open("", (Dir / "articles.sqlite").string(), "");
        CreateArtikelTable();
        auto q = GetSysDatabase().CreateQuery(
            "insert into Artikel (ArtNr, DBezeichnung, DDims, Raster) values (?, ?, ?, ?)");
        const std::vector<TReference> kinds = {{"", "10", "", apQv25D},
                                               {"", "9", "", apQv25D},
                                               {"", "8", "30x30x20", apQv25D},
                                               {"KTRX_CoverPlate_40D", "", "", apKB40D},
                                               {"KTRX_TSlotNutShort_25D", "", "", apKB25D}};
        for (int k = 0; k < 50; ++k) {
            q->SetParams({std::to_string(500000 + k), std::string("Quader"),
                          " 25x  50x " + std::to_string(100 + k), std::int64_t{25}});
            q->ExecSQL();
        }
        for (int i = 0; i < 1500; ++i) {
            Refs.push_back(i % 3 == 0
                               ? TReference{std::to_string(500000 + i / 3 % 50), "", "", apNone}
                               : kinds[i % kinds.size()]);
        }
        for (const TReference& r : Refs) {
            auto b = ArtikelListe().CreateQvParams(r.ArtNr, r.Bez, r.Dim, r.Profil, "", "", "");
            const TArtikelAbruf::TChoice c = TArtikelAbruf::PrepareParams(*b);
            TQvElement::TClass cls = c.Class;
            if (!cls) {
                TSysClassMgr<TQvElement>::TryGetClass(c.ClassName, cls);
            }
            Direct.emplace_back(cls, c.Params);
        }
    }
    ~TSetup() {
        FreeArtikelListe();
        GetSysDatabase().Close();
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }
};

TSetup& Setup() {
    static TSetup s;
    return s;
}

void BM_ArtikelLookup(benchmark::State& state) {
    TSetup& s = Setup();
    for (auto _ : state) {
        for (const TReference& r : s.Refs) {
            benchmark::DoNotOptimize(
                TArtikelAbruf::CreateQv(r.ArtNr, r.Bez, r.Dim, r.Profil, "", ""));
        }
    }
}
BENCHMARK(BM_ArtikelLookup)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_DirectCreation(benchmark::State& state) {
    TSetup& s = Setup();
    for (auto _ : state) {
        for (const auto& [cls, params] : s.Direct) {
            std::unique_ptr<TQvElement> e = TQvElement::CreateByParam(cls, params);
            e->AfterCreateByParam();
            benchmark::DoNotOptimize(e);
        }
    }
}
BENCHMARK(BM_DirectCreation)->Unit(benchmark::kMillisecond)->Repetitions(5);
} // namespace

QV_BENCH_RATIO(BM_ArtikelLookup, BM_DirectCreation, 1.3);
