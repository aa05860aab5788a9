// The bill of materials on a generated element list of 3,000 elements and 3,000 connectors:
// build and fill against reading the same keys with the ini reader and one plain sqlite3
// lookup per element and per connector part, in the same run. The list and its database are
// made once, outside the timing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sqlite3.h>
#include <string>

#include "ArticleModules.h"
#include "BenchRatio.h"
#include "DbUtils.h"
#include "RtlStrings.h"
#include "Stueckliste.h"
#include "SysDatabase.h"
#include "SysIniFile.h"
#include "SysModules.h"
#include "SysWin.h"

namespace {
// Elements are numbered from 1 in sections with four digits, "Qv-0001" to "Qv-3000"; the baseline
// must format the same names to find them.
constexpr int Elements = 3000;
constexpr int Connectors = 3000;
// Stored as NBezeichnung of the four part articles and searched for again by the baseline. The
// order must match texts and dims in the constructor, which share its index.
const char* const PartTexts[] = {"DRUCKSTUECK", "MUTTER", "ZYLINDERSCHRAUBE DIN 912",
                                 "ABSTECKBUCHSE OHNE BUND"};

struct TRun {
    std::string Dir, Qv, Db;
    TRun() {
        std::string templ = "/tmp/qv-stkl-bench-XXXXXX";
        if (!mkdtemp(templ.data())) {
            std::fprintf(stderr, "no temporary folder\n");
            std::exit(1);
        }
        Dir = templ;
        Qv = Dir + "/Qv.txt";
        Db = Dir + "/articles.sqlite";
        InitializeSysModules();
        InitializeArticleModules();
        GetSysDatabase().Open("", Db, "");
        CreateArtikelTable();
        CreateKatalogTable();
        GetSysDatabase().StartTransaction();
        auto q = GetSysDatabase().CreateQuery(
            "insert into Artikel (ArtNr, DBezeichnung, DDims, EBezeichnung, EDims, NBezeichnung, "
            "NDims, Raster, Gewicht) values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Numbers 102000 to 102499, the range from which the element list below takes its ArtNr.
        for (int i = 0; i < 500; ++i) {
            const std::string nr = IntToStr(102000 + i);
            const std::string dims = "40x40x" + IntToStr(100 + i);
            q->SetParams({nr, "Quader " + nr, dims, "Cuboid", dims, "QUADER", dims,
                          std::int64_t{25}, std::int64_t{300 + i}});
            q->ExecSQL();
        }
        const char* const texts[] = {"Druckstück", "Mutter", "Zylinderschraube DIN 912",
                                     " Absteckbuchse ohne Bund"};
        const char* const dims[] = {"", "", "M6X30", "D12"};
        for (int i = 0; i < 4; ++i) {
            q->SetParams({IntToStr(30100 + i), texts[i], dims[i], texts[i], dims[i], PartTexts[i],
                          dims[i], std::int64_t{25}, std::int64_t{10}});
            q->ExecSQL();
        }
        // The baseline reads through a connection of its own, which sees these rows only once they
        // are committed.
        GetSysDatabase().Commit();
        // The stream is closed at the end of the constructor, so the whole list is on disk before
        // a benchmark reads it.
        std::ofstream out(Qv, std::ios::binary);
        out << "[Qv]\r\nN=" << Elements << "\r\n";
        for (int i = 1; i <= Elements; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Qv-%04d", i);
            // Breite, Hoehe, Durchm and SubArtNrState are not written, so the baseline also asks
            // for keys that are absent.
            out << "[" << name << "]\r\nClass=TQvQuader\r\nName=Q" << i
                << "\r\nTyp=Q\r\nRaster=25\r\nLaenge=" << 100 + i % 700 << "\r\nDicke=40\r\n";
            // Every second element has an article number: 1,500 elements share 250 articles.
            // Element 502 gets 102002.
            if (i % 2 == 0) {
                out << "ArtNr=" << 102000 + i % 500 << "\r\n";
            }
        }
        out << "[VB]\r\nN=" << Connectors << "\r\n";
        for (int i = 1; i <= Connectors; ++i) {
            // Adding 1 after the remainder keeps both ends within 1 to 3000, the numbers that have
            // a section. Connector 1 joins elements 2 and 8.
            out << "[VB" << i << "]\r\nTyp=MM\r\nE1=" << 1 + i % Elements
                << "\r\nE2=" << 1 + (i * 7) % Elements << "\r\n";
        }
    }
    ~TRun() { std::system(("rm -rf '" + Dir + "'").c_str()); }
};

TRun& Run() {
    static TRun run;
    return run;
}

void BM_StklBuildAndFill(benchmark::State& State) {
    TRun& r = Run();
    for (auto _ : State) {
        // A new form for each iteration, so no rows of an earlier build remain; making and
        // destroying it is timed too.
        TStklForm form;
        form.ElementListFile = r.Qv;
        form.ArticleTable.Loaded = true;
        form.StklClear();
        form.StklBuild(vbmSchraub, false);
        benchmark::DoNotOptimize(form.Rows.size());
    }
}
BENCHMARK(BM_StklBuildAndFill)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same keys through the ini reader and one prepared plain lookup per element and part.
void BM_PlainReadAndLookups(benchmark::State& State) {
    TRun& r = Run();
    sqlite3* db = nullptr;
    sqlite3_open(r.Db.c_str(), &db);
    sqlite3_stmt* byNr = nullptr;
    // Both statements are prepared once, outside the timing; the loop only binds, steps and resets
    // them.
    sqlite3_prepare_v2(db, "select * from Artikel where ArtNr = ?", -1, &byNr, nullptr);
    sqlite3_stmt* byText = nullptr;
    // The pattern starts with %, so SQLite cannot use an index on NBezeichnung to narrow the
    // search.
    sqlite3_prepare_v2(db, "select * from Artikel where NBezeichnung like ? and Raster = ?", -1,
                       &byText, nullptr);
    const char* const keys[] = {"Class",  "Name",   "Typ",   "Raster", "ArtNr", "SubArtNrState",
                                "Laenge", "Breite", "Hoehe", "Durchm", "Dicke"};
    for (auto _ : State) {
        // Opened in the loop, so that each iteration pays for reading the file, as each build
        // starts from the file's path.
        TSysIniFile ini(r.Qv, TSysIniFile::iReadOnly);
        // Collects the lengths of all that is read, so that the compiler cannot drop the reads.
        std::size_t sum = 0;
        const int n = ini.ReadIntegerDef("Qv", "N", 0);
        for (int i = 1; i <= n; ++i) {
            const std::string s = SafeFormat("Qv-%0.4d", {i});
            for (const char* k : keys) {
                sum += ini.ReadString(s, k).size();
            }
            // Elements with odd numbers have no ArtNr, yet the lookup runs for them as well, which
            // keeps it at one per element.
            const std::string nr = ini.ReadString(s, "ArtNr");
            sqlite3_bind_text(byNr, 1, nr.data(), static_cast<int>(nr.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(byNr) == SQLITE_ROW) {
                sum += static_cast<std::size_t>(sqlite3_column_bytes(byNr, 1));
            }
            // A statement that has been stepped must be reset before it takes new values, or the
            // next bind fails.
            sqlite3_reset(byNr);
        }
        const int c = ini.ReadIntegerDef("VB", "N", 0);
        for (int i = 1; i <= c; ++i) {
            const std::string s = "VB" + IntToStr(i);
            sum += ini.ReadString(s, "Typ").size();
            for (const char* e : {"E1", "E2"}) {
                // Turns the stored number back into a section name: E1=2 leads to "Qv-0002".
                const std::string el = SafeFormat("Qv-%0.4d", {ini.ReadIntegerDef(s, e, 0)});
                sum += ini.ReadString(el, "Typ").size() + ini.ReadString(el, "Laenge").size();
            }
            // All four parts are looked up for each connector, 12,000 text lookups in an
            // iteration.
            for (const char* t : PartTexts) {
                const std::string key = std::string("%") + t;
                sqlite3_bind_text(byText, 1, key.data(), static_cast<int>(key.size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_int64(byText, 2, 25);
                // Only the first match is taken; the reset below drops the rest of the search.
                if (sqlite3_step(byText) == SQLITE_ROW) {
                    sum += static_cast<std::size_t>(sqlite3_column_bytes(byText, 1));
                }
                sqlite3_reset(byText);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // Both statements go before the connection, which would otherwise not close.
    sqlite3_finalize(byNr);
    sqlite3_finalize(byText);
    sqlite3_close(db);
}
BENCHMARK(BM_PlainReadAndLookups)->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace

// Building the bill may take at most three times as long as the plain reads and lookups.
QV_BENCH_RATIO(BM_StklBuildAndFill, BM_PlainReadAndLookups, 3.0);
