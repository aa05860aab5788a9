// The base editor's whole selection tree filled in raster 25 over 20,000 generated articles,
// against the same group statements prepared, bound and stepped with plain sqlite3, their rows
// turned into the same node texts and appended as plain nodes. The database is made once,
// outside the timing; its descriptions hit the keywords of the tree's groups.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "ArticleModules.h"
#include "AuswahlBaum.h"
#include "BenchRatio.h"
#include "DbUtils.Selections.h"
#include "DbUtils.h"
#include "RtlStrings.h"
#include "SysDatabase.h"
#include "SysModules.h"
#include "SysWin.Files.h"

namespace {
// Twenty descriptions in five rasters make 100 pairs, so 20,000 articles hold each pair 200 times.
// 4,000 of them lie in raster 25, the one both benchmarks ask for.
constexpr int Articles = 20000;

const char* const Descriptions[] = {
    "Quader",
    "Quader Light",
    "Grundplatte",
    "Paßstück",
    "Schraubbock m. Feingewinde",
    "Einfach-Rollenschlitten",
    "Hubelement 60",
    "Gelenk",
    "Strebe",
    "Spannpratze",
    "Waagerechtspanner 40",
    "Niederhalter 20",
    "Strivonprofil SV 40",
    "Adapterplatte 40",
    "Spanneinheit hor. 25",
    "Kugelgelenk",
    "Doppelprisma 90",
    "Zentrierspitze D20",
    "Schraube M8x20",
    "Rastergrundplatte 400",
};
const int Rasters[] = {16, 25, 40, 50, -1};

struct TRun {
    std::string Dir, File;
    // The order matters: mkdtemp writes the folder's name into templ, the database file is opened
    // in that folder, and both tables exist before Fill inserts.
    TRun() {
        std::string templ = "/tmp/qv-tree-bench-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::fprintf(stderr, "no temporary folder\n");
            std::exit(1);
        }
        Dir = templ;
        File = Dir + "/tree.sqlite";
        InitializeSysModules();
        InitializeArticleModules();
        GetSysDatabase().Open("", File, "");
        CreateArtikelTable();
        CreateKatalogTable();
        Fill();
    }
    // Runs at program exit, as Run holds the object in a static. The database is closed before its
    // folder is emptied.
    ~TRun() {
        GetSysDatabase().Close();
        FinalizeArticleModules();
        DeleteFolderContents(Dir, true);
    }
    void Fill() {
        // One transaction around all inserts; without it SQLite would commit each of the 20,000
        // rows on its own.
        TSysTransaction tr(GetSysDatabase());
        auto q = GetSysDatabase().CreateQuery(
            "insert into Artikel (ArtNr, DBezeichnung, DDims, EBezeichnung, EDims, "
            "NBezeichnung, Raster) values (?, ?, ?, ?, ?, ?, ?)");
        constexpr int kinds = sizeof(Descriptions) / sizeof(Descriptions[0]);
        for (int i = 0; i < Articles; ++i) {
            const std::string bez = Descriptions[i % kinds];
            // Article 27 gets " 175x 175x 101": 25 + 6 * 25, 50 + 5 * 25 and 100 + 1.
            const std::string dims = " " + IntToStr(25 + i % 7 * 25) + "x " +
                                     IntToStr(50 + i % 11 * 25) + "x " + IntToStr(100 + i % 13);
            // The raster changes after each full round of descriptions. With i % 5 each
            // description would stay in one raster, as 20 is a multiple of 5. Article 27 is a
            // "Gelenk" (27 % 20 = 7) in raster 25 (27 / 20 = 1).
            const int raster = Rasters[i / kinds % 5];
            q->SetParams({IntToStr(500000 + i), bez, dims, bez, dims, NormalizeArticleText(bez),
                          std::int64_t{raster}});
            q->ExecSQL();
        }
        tr.Commit();
    }
};

// Built on the first call and shared, so either benchmark can run alone or first.
TRun& Run() {
    static TRun run;
    return run;
}

void Bind(sqlite3_stmt* St, int I, const TDbValue& V) {
    if (const auto* s = std::get_if<std::string>(&V)) {
        sqlite3_bind_text(St, I, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else if (const auto* n = std::get_if<std::int64_t>(&V)) {
        sqlite3_bind_int64(St, I, *n);
    }
}

std::string Text(sqlite3_stmt* St, int C) {
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form. A
    // NULL column gives an empty string.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(St, C));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(St, C))) : "";
}

void BM_SelectionTreeFill(benchmark::State& State) {
    Run();
    std::size_t nodes = 0;
    for (auto _ : State) {
        TAuswahlBaum tree(TAuswahlParams::ForIndibase());
        // The same raster as in the plain benchmark; change both together, or the ratio compares
        // different work.
        tree.SwitchRaster(25);
        nodes = tree.Category(15)->Children.size();
        benchmark::DoNotOptimize(nodes);
    }
    State.counters["cuboids"] = static_cast<double>(nodes);
}
BENCHMARK(BM_SelectionTreeFill)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_SelectionTreePlain(benchmark::State& State) {
    sqlite3* db = nullptr;
    // A second connection to the file that Run filled and committed, opened and closed outside the
    // timed loop.
    sqlite3_open(Run().File.c_str(), &db);
    for (auto _ : State) {
        TPlainArticleNode root;
        for (const TAuswahlTopGroup& top : AuswahlLayout(aeIndibase)) {
            for (const TAuswahlCategory& cat : top.Categories) {
                TPlainArticleNode& node = root.Add(cat.Caption, cat.Number, cat.Number);
                for (int group : cat.Groups) {
                    std::string sql;
                    std::vector<TDbValue> params;
                    // A group without a statement for this raster adds no nodes.
                    if (!ArticleGroupStatement(group, 25, sql, params)) {
                        continue;
                    }
                    sqlite3_stmt* st = nullptr;
                    sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
                    for (std::size_t i = 0; i < params.size(); ++i) {
                        Bind(st, static_cast<int>(i + 1), params[i]);
                    }
                    while (sqlite3_step(st) == SQLITE_ROW) {
                        // Columns are read by position (0, 1, 2 and 6), so this call depends on
                        // the order of the statement's select list.
                        const std::string text =
                            ArticleGroupNodeText(group, 25, 0, Text(st, 0), Text(st, 1),
                                                 Text(st, 2), sqlite3_column_int64(st, 6));
                        if (!text.empty()) {
                            node.Add(text, -1, -1);
                        }
                    }
                    // Each group's statement is finalized here; sqlite3_close refuses to close a
                    // connection that still has open statements.
                    sqlite3_finalize(st);
                }
            }
        }
        benchmark::DoNotOptimize(root.Children.size());
    }
    sqlite3_close(db);
}
BENCHMARK(BM_SelectionTreePlain)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The fill may take at most twice the plain time: 20 ms where the plain loop needs 10.
QV_BENCH_RATIO(BM_SelectionTreeFill, BM_SelectionTreePlain, 2.0);
} // namespace
