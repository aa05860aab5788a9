// Fuzz harness of the element list: the bytes as "Qv.txt" through the bill of materials' build
// run and grid step in every connector mode, over a small in-memory article database.
#include "ArticleModules.h"
#include "DbUtils.h"
#include "FuzzSupport.h"
#include "Stueckliste.h"
#include "SysDatabase.h"

namespace {
// Opens the in-memory database and inserts two articles on the first call; every later input and
// mode reads the same rows. The flag is set last, so a setup that throws is tried again on the
// next call.
void OpenDatabaseOnce() {
    static bool open = false;
    if (!open) {
        InitializeArticleModules();
        GetSysDatabase().Open("", ":memory:", "");
        CreateArtikelTable();
        CreateKatalogTable();
        auto q = GetSysDatabase().CreateQuery(
            "insert into Artikel (ArtNr, DBezeichnung, DDims, EBezeichnung, EDims, "
            "NBezeichnung, NDims, Raster, Gewicht, Memo) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        q->SetParams({"102101", "Quader", "40x40x100", "Cuboid", "40x40x100", "QUADER", "40X40X100",
                      std::int64_t{25}, std::int64_t{320}, "pf"});
        q->ExecSQL();
        // This article has empty dimension texts, in contrast to the first.
        q->SetParams({"30101", "Druckstück", "", "Pressure piece", "", "DRUCKSTUECK", "",
                      std::int64_t{25}, std::int64_t{30}, ""});
        q->ExecSQL();
        open = true;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    OpenDatabaseOnce();
    const std::string file = FuzzWriteScratch("Qv.txt", FuzzBytes(data, size));
    FuzzRun([&] {
        // Each mode gets a form of its own, so no rows are carried from one mode to the next. The
        // second argument of the build is true for vbmOnly alone.
        for (TVBMode mode : {vbmNone, vbmSchraub, vbmSchnell, vbmOnly}) {
            TStklForm form;
            form.ElementListFile = file;
            form.ArticleTable.Loaded = true;
            form.StklClear();
            try {
                form.StklBuild(mode, mode == vbmOnly);
            } catch (const TSysIniFile::eMinor&) {
                // A file refused as an ini file ends this mode, and the next one is still tried.
                continue;
            }
            // A build that returns must leave at least two rows, whatever the file held.
            if (form.Rows.size() < 2) {
                std::abort();
            }
        }
    });
    return 0;
}
