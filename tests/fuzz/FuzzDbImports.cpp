// Fuzz harness of the whole-file imports that write into the article database: the bytes as the
// price list and as the quantity file, each read into a database of three articles. Every
// price written is a finite number not below 0, and no import adds or removes an article.
#include <cmath>
#include <cstdlib>

#include "ArticleModules.h"
#include "DbOrg.h"
#include "DbUtils.h"
#include "FuzzSupport.h"
#include "Preiseladen.h"
#include "SysDatabase.h"
#include "SysUiHook.h"

namespace {
// Every question answered with Yes, so that the quantity import goes through.
class TYesUiHook : public TUiHook {
public:
    int ShowMessage(const std::string&, const std::string&, unsigned) override { return IDYES; }
    bool AskYesNo(const std::string&, const std::string&) override { return true; }
};

void OpenDatabaseOnce() {
    static bool open = false;
    if (open) {
        return;
    }
    InitializeArticleModules();
    static TYesUiHook hook;
    SetUiHook(&hook);
    GetSysDatabase().Open("", ":memory:", "");
    CreateArtikelTable();
    CreateKatalogTable();
    CreatePreiseTable();
    CreateMengenTable();
    for (const char* nr : {"100", "200", "4711"}) {
        auto q = GetSysDatabase().CreateQuery(
            "insert into Artikel (ArtNr, DBezeichnung, DDims, Preis) values (?, 'Teil', '10', 1)");
        q->SetParams({std::string(nr)});
        q->ExecSQL();
    }
    open = true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    OpenDatabaseOnce();
    const std::string file = FuzzWriteScratch("import.txt", FuzzBytes(data, size));
    TSysDatabase& db = GetSysDatabase();
    FuzzRun([&] {
        TPreise prices;
        prices.File = file;
        prices.LoadPreise();
        auto q = db.CreateQuery("select Preis from Artikel");
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) {
            const double p = q->Fields(0).AsFloat();
            if (!(std::isfinite(p) && p >= 0)) {
                std::abort();
            }
        }
    });
    FuzzRun([&] {
        TDBOrg org;
        org.ImportQuantities(file);
    });
    if (db.CountRecords("select * from Artikel") != 3) {
        std::abort();
    }
    return 0;
}
