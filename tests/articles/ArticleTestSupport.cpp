// Shared parts of the article database tests.
#include "ArticleTestSupport.h"

#include <sqlite3.h>

#include "ArticleModules.h"
#include "DbUtils.h"
#include "RtlStrings.h"

namespace {
// GoogleTest calls SetUp once before the first test and TearDown once after the last, so the
// article modules stay initialized across all tests of the program.
class TArticleEnv : public testing::Environment {
public:
    void SetUp() override { InitializeArticleModules(); }
    void TearDown() override { FinalizeArticleModules(); }
};
// Registration happens during static initialization, before the tests run. GoogleTest takes
// ownership of the object, so it must not be deleted here.
testing::Environment* const ArticleEnv = testing::AddGlobalTestEnvironment(new TArticleEnv);

// A second connection beside the application's own, closed at the end of the scope. Without
// SQLITE_OPEN_CREATE a missing file is a test failure instead of a new empty database.
struct TPlainDb {
    explicit TPlainDb(const std::string& File) {
        if (sqlite3_open_v2(File.c_str(), &Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "plain open of " << File << ": " << sqlite3_errmsg(Db);
        }
    }
    ~TPlainDb() { sqlite3_close(Db); }
    sqlite3* Db = nullptr;
};
} // namespace

const char* const ArticleListHeader =
    "ArtNr;Linie;Status;Raster;Bezeichnung;Dim1;Einheit;Bezeichnung EN;Dims EN;Dim2;Dim3;"
    "Gewicht;Gruppen;Anbau;Memo;Zeichnung;ZSB";

// Returns each value as text. A failed prepare is reported and yields no rows; it leaves no
// statement to finalize.
std::vector<std::vector<std::string>> PlainRows(const std::string& File, const std::string& Sql) {
    TPlainDb p(File);
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(p.Db, Sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << Sql << ": " << sqlite3_errmsg(p.Db);
        return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto& row = rows.emplace_back();
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // SQL NULL becomes the text "NULL", while an empty string stays empty, so expected
            // rows can tell them apart.
            row.emplace_back(t ? t : "NULL");
        }
    }
    // The statement must be finalized before TPlainDb closes, since sqlite3_close refuses a
    // connection with open statements.
    sqlite3_finalize(st);
    return rows;
}

std::string PlainValue(const std::string& File, const std::string& Sql) {
    auto rows = PlainRows(File, Sql);
    return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
}

// Sql may hold several statements separated by semicolons; they run in order up to the first
// error.
void PlainExec(const std::string& File, const std::string& Sql) {
    TPlainDb p(File);
    char* err = nullptr;
    if (sqlite3_exec(p.Db, Sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        ADD_FAILURE() << Sql << ": " << (err ? err : "");
    }
    sqlite3_free(err);
}

// The old handler is saved before it is replaced and is put back by the destructor. Nested
// recorders must therefore end in reverse order.
TLogRecorder::TLogRecorder() : FOld(GlobalLogger().OnAddItem()) {
    GlobalLogger().SetOnAddItem([this](const TLogItem& I) { Lines.push_back(I.Msg()); });
}

TLogRecorder::~TLogRecorder() {
    GlobalLogger().SetOnAddItem(FOld);
}

void TArticleDbTest::SetUp() {
    UiScope = std::make_unique<TUiHookScope>(Ui);
    File = Tmp / "articles.sqlite";
    Connect(WithTables);
}

// The shared query is closed before its database, and the UI hook goes last so that it still
// covers the closing.
void TArticleDbTest::TearDown() {
    if (ArticleQuery().Active()) {
        ArticleQuery().Close();
    }
    GetSysDatabase().Close();
    UiScope.reset();
}

void TArticleDbTest::Connect(bool Tables) {
    GetSysDatabase().Open("", File, "");
    if (Tables) {
        CreateArtikelTable();
        CreateKatalogTable();
        CreatePreiseTable();
        CreateMengenTable();
    }
}

void TArticleDbTest::InsertArticle(const std::string& ArtNr, const std::string& NBez,
                                   const std::string& NDims, int Raster) {
    auto q = GetSysDatabase().CreateQuery(
        "insert into Artikel (ArtNr, NBezeichnung, NDims, Raster) values (?, ?, ?, ?)");
    q->SetParams({ArtNr, NBez, NDims, static_cast<std::int64_t>(Raster)});
    q->ExecSQL();
}

// Uses the same text for German and English and derives NBezeichnung from it, whereas
// InsertArticle stores the normalized texts as passed.
void TArticleDbTest::AddArticle(const std::string& ArtNr, const std::string& Bez,
                                const std::string& Dims, int Raster) {
    auto q = GetSysDatabase().CreateQuery("insert into Artikel (ArtNr, DBezeichnung, DDims, "
                                          "EBezeichnung, EDims, NBezeichnung, Raster) "
                                          "values (?, ?, ?, ?, ?, ?, ?)");
    q->SetParams({ArtNr, Bez, Dims, Bez, Dims, NormalizeArticleText(Bez), std::int64_t{Raster}});
    q->ExecSQL();
}

// Ends every line with CRLF, then converts the UTF-8 source text to Windows-1252, which also has
// the euro sign.
std::string AnsiCsv(const std::vector<std::string>& Lines) {
    std::string text;
    for (const std::string& l : Lines) {
        text += l + "\r\n";
    }
    return Utf8ToWin1252(text);
}
