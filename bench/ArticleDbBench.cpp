// The article database on a generated list of 20,000 articles: the lookup by number, the
// prefix lookup by name and a keyword search through the shared query, each against the same
// statement prepared, bound and stepped with plain sqlite3 reading the same columns; and the
// import of the list against plain inserts of the already split rows in one transaction.
// The list, its database and the split rows are made once, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "ArticleModules.h"
#include "BenchRatio.h"
#include "DbUtils.h"
#include "RtlStrings.h"
#include "SysDatabase.h"
#include "SysModules.h"
#include "SysWin.Files.h"
#include "SysWin.h"

namespace {
// Spread visits each article once per cycle only while this count shares no factor with its step
// 7919; 20,000 = 2^5 * 5^4 and 7919 is prime.
constexpr int Articles = 20000;
// Indexed by article number modulo 4, both when the list is written and when the name lookups run.
// Both sides must use the same rule, or a lookup asks for a raster its article does not have.
const int Rasters[] = {16, 25, 40, 50};

// The number at the end makes each text unique, so 13 gives "Grundplatte N13". Every tenth
// article, 2,000 in all, is a "Schraube", the word the keyword benchmarks search for.
std::string Description(int I) {
    static const char* const Kinds[] = {
        "Schraube M8x20", "Quader Light", "Quader",        "Grundplatte", "Paßstück",
        "Strebe",         "Winkel",       "Adapterplatte", "Fuß",         "Spannpratze"};
    return std::string(Kinds[I % 10]) + " N" + IntToStr(I);
}
// The I-th article of a walk that visits every article in an order unrelated to the table's.
int Spread(int I) {
    return static_cast<int>(static_cast<long long>(I % Articles) * 7919 % Articles);
}
// Runs from "500000" to "519999", six digits throughout. The list and the lookups both take their
// numbers from here, so each lookup asks for an article that was written.
std::string Number(int I) {
    return IntToStr(500000 + I);
}

// One article row as the plain inserts bind it: the 16 columns the import fills, in order.
struct TPlainRow {
    // Bound by position, so the order must match the column list of the insert in
    // BM_ImportArticlesPlain: element 0 goes to parameter 1, ArtNr.
    std::vector<TDbValue> Artikel;
    std::vector<std::pair<std::string, int>> Groups;
};

// Sets up the data on construction and leaves the shared connection open on Lookups, the state the
// lookup benchmarks rely on. Imports and PlainImports get the same tables but stay empty until
// their own benchmark runs.
struct TRun {
    std::string Dir, List, Lookups, Imports, PlainImports;
    std::vector<TPlainRow> Rows;

    TRun() {
        // mkdtemp replaces the six X in place, so it needs a writable buffer and the finished path
        // is read back from the same string.
        std::string templ = "/tmp/qv-articles-bench-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::fprintf(stderr, "no temporary folder\n");
            std::exit(1);
        }
        Dir = templ;
        // The modules start before the first use of GetSysDatabase, whose instance is made by the
        // module start.
        InitializeSysModules();
        InitializeArticleModules();
        WriteList();
        Lookups = Dir + "/lookups.sqlite";
        Imports = Dir + "/imports.sqlite";
        PlainImports = Dir + "/plain.sqlite";
        // Lookups comes last because it alone stays open: the import below fills whichever file is
        // connected. The other two are closed first, since opening an open connection fails an
        // assertion.
        for (const std::string& f : {PlainImports, Imports, Lookups}) {
            GetSysDatabase().Open("", f, "");
            CreateArtikelTable();
            CreateKatalogTable();
            if (f != Lookups) {
                GetSysDatabase().Close();
            }
        }
        if (!ImportArticleList(List).Committed) {
            std::fprintf(stderr, "the generated list did not import\n");
            std::exit(1);
        }
    }
    ~TRun() {
        // The connection is closed while the modules still run and before the folder holding its
        // file is deleted.
        GetSysDatabase().Close();
        FinalizeArticleModules();
        DeleteFolderContents(Dir, true);
    }

    void WriteList() {
        std::string text = "ArtNr;Linie;Status;Raster;Bezeichnung;Dim1;Einheit;Bezeichnung EN;"
                           "Dims EN;Dim2;Dim3;Gewicht;Gruppen;Anbau;Memo;Zeichnung;ZSB\r\n";
        for (int i = 0; i < Articles; ++i) {
            const std::string nr = Number(i), desc = Description(i);
            // Lengths run from 50 to 1049 and repeat every 1,000 articles.
            const std::string len = IntToStr(50 + i % 1000);
            const int raster = Rasters[i % 4];
            // The fields follow the 17 headings above. Article 3 begins
            // "500003;Qv;A;50;Grundplatte N3;25;Stk;", and the empty places are Anbau, Memo and
            // ZSB. A change here needs the same change in the row built below, or the two imports
            // no longer store the same data.
            text += nr + ";Qv;A;" + IntToStr(raster) + ";" + desc + ";25;Stk;Part " + nr +
                    ";25 x 50 x " + len + ";50;" + len + ";" + IntToStr(i % 500) + ";0102;;;" + nr +
                    ".pdf;\r\n";
            TPlainRow row;
            const std::string dims = " 25x  50x" + PadLeftChar(" " + len, 4, U' ');
            row.Artikel = {nr,
                           static_cast<std::int64_t>(raster),
                           desc,
                           NormalizeArticleText(desc),
                           "Part " + nr,
                           "25 x 50 x " + len,
                           dims,
                           NormalizeArticleText(dims),
                           25.0,
                           50.0,
                           static_cast<double>(50 + i % 1000),
                           static_cast<std::int64_t>(i % 500),
                           std::string("0"),
                           std::string(),
                           nr + ".pdf",
                           std::string("cdz")};
            // Two catalogue rows per article, for groups 1 and 2 as in the list's "0102", which
            // makes 40,000 group inserts per round.
            row.Groups = {{nr, 1}, {nr, 2}};
            Rows.push_back(std::move(row));
        }
        List = Dir + "/ArtTabDE.csv";
        if (!TrySaveTextToFile(List, text)) {
            std::fprintf(stderr, "cannot write the list\n");
            std::exit(1);
        }
    }
};

TRun& Run() {
    // Built on the first call and destroyed at program end. The benchmarks call Run before their
    // loop, which keeps the setup out of the measured time.
    static TRun run;
    return run;
}

// ---- plain sqlite3 ---------------------------------------------------------------------------

struct TPlain {
    sqlite3* Db = nullptr;
    explicit TPlain(const std::string& File) { sqlite3_open(File.c_str(), &Db); }
    // sqlite3_close refuses while a statement is still unfinalised, so users of this connection
    // finalise theirs first.
    ~TPlain() { sqlite3_close(Db); }
};

void Bind(sqlite3_stmt* St, int I, const TDbValue& V) {
    if (const auto* s = std::get_if<std::string>(&V)) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so V may end before the statement is
        // stepped.
        sqlite3_bind_text(St, I, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else if (const auto* n = std::get_if<std::int64_t>(&V)) {
        sqlite3_bind_int64(St, I, *n);
    } else if (const auto* d = std::get_if<double>(&V)) {
        sqlite3_bind_double(St, I, *d);
    } else {
        sqlite3_bind_null(St, I);
    }
}

// Every column of the current row, read as its type gives it.
std::size_t ReadColumns(sqlite3_stmt* St) {
    std::size_t sum = 0;
    for (int c = 0; c < sqlite3_column_count(St); ++c) {
        switch (sqlite3_column_type(St, c)) {
        case SQLITE_INTEGER:
            sum += static_cast<std::size_t>(sqlite3_column_int64(St, c));
            break;
        case SQLITE_FLOAT:
            sum += static_cast<std::size_t>(sqlite3_column_double(St, c));
            break;
        case SQLITE_NULL:
            break;
        default: {
            // The text is fetched before its byte count, so the count belongs to the UTF-8 form.
            // The pointer holds only until the next step or finalise, hence the copy into a
            // string.
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(St, c));
            std::string text(t, static_cast<std::size_t>(sqlite3_column_bytes(St, c)));
            sum += text.size();
        }
        }
    }
    return sum;
}

// Prepares, binds and steps the statement: the first row only, or every row.
std::size_t PlainQuery(sqlite3* Db, const char* Sql, const std::vector<TDbValue>& Params,
                       bool AllRows) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(Db, Sql, -1, &st, nullptr);
    for (std::size_t i = 0; i < Params.size(); ++i) {
        Bind(st, static_cast<int>(i + 1), Params[i]);
    }
    std::size_t sum = 0;
    // Ends when the rows run out and equally on an error; the sum then covers the rows read so
    // far.
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += ReadColumns(st);
        if (!AllRows) {
            break;
        }
    }
    // Also needed after the early break, where the statement is still in mid-result and would keep
    // its read lock.
    sqlite3_finalize(st);
    return sum;
}

// Adds the index of each value's type, 0 for NULL up to 3 for text, which touches every field
// without copying its text. The query must be open, and is left at its end.
std::size_t ReadDataset(TSysQuery& Q) {
    std::size_t sum = 0;
    for (; !Q.Eof(); Q.Next()) {
        for (int c = 0; c < Q.FieldCount(); ++c) {
            sum += Q.Fields(c).Value().index();
        }
    }
    return sum;
}

// ---- lookups ---------------------------------------------------------------------------------

void BM_FindArticle(benchmark::State& state) {
    Run();
    int i = 0;
    for (auto _ : state) {
        TSysQuery* ds = nullptr;
        benchmark::DoNotOptimize(FindArticle(Number(Spread(i)), ds));
        // Closing belongs to the timed round, just as the plain counterpart finalises its
        // statement in every round.
        ArticleQuery().Close();
        ++i;
    }
}
BENCHMARK(BM_FindArticle)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_FindArticlePlain(benchmark::State& state) {
    // Run is evaluated first, so the file is filled before this second connection opens it.
    TPlain p(Run().Lookups);
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            PlainQuery(p.Db, "Select * from Artikel where ArtNr = ?", {Number(Spread(i))}, false));
        ++i;
    }
}
BENCHMARK(BM_FindArticlePlain)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_FindArticleByName(benchmark::State& state) {
    Run();
    int i = 0;
    for (auto _ : state) {
        const int a = Spread(i);
        // Raster and text come from the same article, so a match exists. It need not be the only
        // one: "Quader N2" is also the start of "Quader N22", and both have raster 40.
        benchmark::DoNotOptimize(FindArticleByName(Rasters[a % 4], Description(a), false));
        ++i;
    }
}
BENCHMARK(BM_FindArticleByName)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_FindArticleByNamePlain(benchmark::State& state) {
    TPlain p(Run().Lookups);
    int i = 0;
    for (auto _ : state) {
        const int a = Spread(i);
        // The trailing "%" makes it a prefix search, and false stops at the first row even where
        // several match.
        benchmark::DoNotOptimize(PlainQuery(
            p.Db, "Select * from Artikel where NBezeichnung like ? and Raster = ?",
            {NormalizeArticleText(Description(a)) + "%", static_cast<std::int64_t>(Rasters[a % 4])},
            false));
        ++i;
    }
}
BENCHMARK(BM_FindArticleByNamePlain)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_QueryArticles(benchmark::State& state) {
    Run();
    for (auto _ : state) {
        TSysQuery* ds = nullptr;
        if (QueryArticles("where NBezeichnung like ?", {std::string("%SCHRAUBE%")}, ds)) {
            benchmark::DoNotOptimize(ReadDataset(*ds));
        }
        ArticleQuery().Close();
    }
}
BENCHMARK(BM_QueryArticles)->Unit(benchmark::kMillisecond)->Repetitions(5);

void BM_QueryArticlesPlain(benchmark::State& state) {
    TPlain p(Run().Lookups);
    for (auto _ : state) {
        // Passes true, so all matching rows are read, as ReadDataset does for the shared query.
        benchmark::DoNotOptimize(PlainQuery(p.Db, "Select * from Artikel where NBezeichnung like ?",
                                            {std::string("%SCHRAUBE%")}, true));
    }
}
BENCHMARK(BM_QueryArticlesPlain)->Unit(benchmark::kMillisecond)->Repetitions(5);

// ---- import ----------------------------------------------------------------------------------

void BM_ImportArticles(benchmark::State& state) {
    TRun& run = Run();
    // The shared connection moves from Lookups to the import file and back after the loop. Without
    // the return, a lookup benchmark run afterwards would query the wrong database.
    GetSysDatabase().Close();
    GetSysDatabase().Open("", run.Imports, "");
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImportArticleList(run.List).Articles);
    }
    GetSysDatabase().Close();
    GetSysDatabase().Open("", run.Lookups, "");
}
BENCHMARK(BM_ImportArticles)->Unit(benchmark::kMillisecond)->Repetitions(3);

void BM_ImportArticlesPlain(benchmark::State& state) {
    TRun& run = Run();
    TPlain p(run.PlainImports);
    for (auto _ : state) {
        // Opens one transaction for the deletes and all inserts; without it each insert would
        // commit by itself. The deletes empty the tables again, so every round inserts the same
        // 20,000 articles.
        sqlite3_exec(p.Db, "begin; delete from Katalog; delete from Artikel", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* art = nullptr;
        sqlite3_stmt* grp = nullptr;
        sqlite3_prepare_v2(p.Db,
                           "insert into Artikel (ArtNr, Raster, DBezeichnung, NBezeichnung, "
                           "EBezeichnung, EDims, DDims, NDims, Dim1, Dim2, Dim3, Gewicht, Anbau, "
                           "Memo, Zeichnungsdatei, ZSBZeichnung) values (?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &art, nullptr);
        sqlite3_prepare_v2(p.Db, "insert into Katalog (ArtId, GrId) values (?, ?)", -1, &grp,
                           nullptr);
        for (const TPlainRow& r : run.Rows) {
            for (std::size_t c = 0; c < r.Artikel.size(); ++c) {
                Bind(art, static_cast<int>(c + 1), r.Artikel[c]);
            }
            sqlite3_step(art);
            // A reset readies the statement for the next row but keeps its bindings; that is
            // harmless here because all 16 are bound anew for each row.
            sqlite3_reset(art);
            for (const auto& [id, group] : r.Groups) {
                sqlite3_bind_text(grp, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
                sqlite3_bind_int(grp, 2, group);
                sqlite3_step(grp);
                sqlite3_reset(grp);
            }
        }
        sqlite3_finalize(art);
        sqlite3_finalize(grp);
        // Inside the loop, so the cost of the commit counts towards each round and the next
        // "begin" finds no open transaction.
        sqlite3_exec(p.Db, "commit", nullptr, nullptr, nullptr);
    }
}
BENCHMARK(BM_ImportArticlesPlain)->Unit(benchmark::kMillisecond)->Repetitions(3);

QV_BENCH_RATIO(BM_FindArticle, BM_FindArticlePlain, 2.0);
QV_BENCH_RATIO(BM_FindArticleByName, BM_FindArticleByNamePlain, 1.3);
QV_BENCH_RATIO(BM_QueryArticles, BM_QueryArticlesPlain, 1.3);
QV_BENCH_RATIO(BM_ImportArticles, BM_ImportArticlesPlain, 3.0);
} // namespace
