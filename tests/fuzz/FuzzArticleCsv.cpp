// Fuzz harness of the article list: the bytes imported into an in-memory database, every line
// also through the text normalisation, whose result must be its own normal form.
#include <cstdlib>

#include "ArticleModules.h"
#include "DbUtils.h"
#include "FuzzSupport.h"
#include "RtlStrings.h"
#include "SysDatabase.h"

namespace {
// The in-memory database is set up on the first input and then shared by the later ones in the
// process, so rows and transaction state carry over between runs.
void OpenDatabaseOnce() {
    static bool open = false;
    if (!open) {
        InitializeArticleModules();
        GetSysDatabase().Open("", ":memory:", "");
        CreateArtikelTable();
        CreateKatalogTable();
        open = true;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzStartupQuiet();
    OpenDatabaseOnce();
    const std::string_view bytes = FuzzBytes(data, size);
    FuzzRun([&] {
        const TArticleImport r = ImportArticleList(FuzzWriteScratch("ArtTabDE.csv", bytes));
        // A transaction left open here would reach into the next input's import.
        if (GetSysDatabase().InTransaction()) {
            std::abort();
        }
        const int rows = GetSysDatabase().CountRecords("select * from Artikel");
        // After a commit the table must hold exactly the articles counted, so rows of an earlier
        // input count as a mismatch; without a commit at least one failed line must be reported.
        if (r.Committed ? rows != r.Articles : r.FailedLines == 0) {
            std::abort();
        }
    });
    const std::string text = DecodeText(bytes);
    size_t from = 0;
    // With <= an empty last line is checked too: "a\n" has size 2, and from = 2 still yields "".
    while (from <= text.size()) {
        size_t p = text.find('\n', from);
        const std::string line = text.substr(from, p == std::string::npos ? p : p - from);
        for (bool stop : {false, true}) {
            const std::string n = NormalizeArticleText(line, stop);
            if (NormalizeArticleText(n, stop) != n) {
                std::abort();
            }
        }
        if (p == std::string::npos) {
            break;
        }
        from = p + 1;
    }
    return 0;
}
