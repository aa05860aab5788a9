// Shared parts of the article lookup tests.
#include "StdGenTestSupport.h"

#include "DbUtils.h"
#include "SysDatabase.h"

// Gives each test its own article database in a temporary folder, with empty-handed helpers to
// fill and query it. SetUp hooks the messages and the log first, then opens the database, creates
// its tables and finally the article list; TearDown undoes this from the other end. TStdGenRunTest
// adds a model with one adaptation on top. The free functions insert rows and turn lists, elements
// and cuts into plain strings that tests can compare.
void TArtikelAbrufTest::SetUp() {
    UiScope = std::make_unique<TUiHookScope>(Ui);
    Log = std::make_unique<TLogRecorder>();
    GetSysDatabase().Open("", Tmp / "articles.sqlite", "");
    CreateArtikelTable();
    CreateKatalogTable();
    CreateArtikelListe();
}

void TArtikelAbrufTest::TearDown() {
    FreeArtikelListe();
    // The shared article query may still be open from a lookup, and it has to be closed before the
    // database beneath it.
    if (ArticleQuery().Active()) {
        ArticleQuery().Close();
    }
    GetSysDatabase().Close();
    Log.reset();
    UiScope.reset();
}

void TArtikelAbrufTest::Insert(const std::string& ArtNr, const std::string& DBez,
                               const std::string& DDims, int Raster) {
    auto q = GetSysDatabase().CreateQuery(
        "insert into Artikel (ArtNr, DBezeichnung, DDims, Raster) values (?, ?, ?, ?)");
    q->SetParams({ArtNr, DBez, DDims, static_cast<std::int64_t>(Raster)});
    q->ExecSQL();
}

TArtikelAbruf::TChoice TArtikelAbrufTest::Prepare(const std::string& ArtNr, const std::string& Bez,
                                                  const std::string& Dim, TQvProfile Profil,
                                                  const std::string& Params,
                                                  const std::string& XmlName) {
    // Splits at the first bar: "D20|L=5" gives the dimension "D20" and the extra text "L=5".
    // Without a bar, npos makes the first substr take the whole text and the extra text stays
    // empty.
    const std::size_t bar = Dim.find('|');
    auto block =
        ArtikelListe().CreateQvParams(ArtNr, Bez, Dim.substr(0, bar), Profil, Params,
                                      bar == std::string::npos ? "" : Dim.substr(bar + 1), XmlName);
    return TArtikelAbruf::PrepareParams(*block);
}

testing::AssertionResult IsCreatedAs(const TQvElement* E, const std::string& Cls,
                                     const std::string& Params) {
    if (!E) {
        return testing::AssertionFailure() << "no element";
    }
    if (E->ClassName() != Cls || E->CParam() != Params) {
        return testing::AssertionFailure()
               << E->ClassName() << " from \"" << E->CParam() << "\", expected " << Cls
               << " from \"" << Params << "\"";
    }
    return testing::AssertionSuccess();
}

void InsertGeneratorArticle(const std::string& ArtNr, const std::string& Desc,
                            const std::string& Dims, int Raster) {
    auto q = GetSysDatabase().CreateQuery(
        "insert into Artikel (ArtNr, DBezeichnung, NBezeichnung, DDims, NDims, Raster) "
        "values (?, ?, ?, ?, ?, ?)");
    // The normalised columns are derived here from the same texts, so a row's plain and normalised
    // values cannot disagree.
    q->SetParams({ArtNr, Desc, NormalizeArticleText(Desc), Dims, NormalizeArticleText(Dims),
                  static_cast<std::int64_t>(Raster)});
    q->ExecSQL();
}

std::vector<std::string> ItemLines(TIndiData::TList& List, int From) {
    // The parents are brought up to date before any line's text is read.
    List.ValidateParents();
    std::vector<std::string> res;
    for (int i = From; i < List.Count(); ++i) {
        res.push_back(List.Items(i)->Text());
    }
    return res;
}

std::vector<std::string> StandardListLines(const TBaseModel::TAdaptation& Ada) {
    std::vector<std::string> res;
    for (int i = 0; i < Ada.StndSL.Count(); ++i) {
        res.push_back(Ada.StndSL[i]);
    }
    return res;
}

void TStdGenRunTest::SetUp() {
    // The base class has to open the database and create the article list before the design is set
    // up.
    TArtikelAbrufTest::SetUp();
    Model.Profile = pfQv25D;
    // The model's list owns the adaptation; Ada only points to it and is valid as long as the
    // model keeps it.
    Ada = &Model.Adaptations().CreateNew();
    Ada->Anlage = anStop;
    Ada->DimAn = "D20";
    Ada->Pass = psNone;
}

std::string CutsText(const TBaseModel::TAdaptation& A) {
    std::string s;
    const auto& l = A.FaceCutData.PassBoolStdList;
    for (int i = 0; i < l.Count(); ++i) {
        const TPassBoolItem& b = l.Items(i);
        // Entries are joined by ", " from the second on. A disabled one with parameters L=3 reads
        // "command object off [L=3]"; empty parameters leave out the brackets.
        s += (i ? ", " : "") + TEnum<TPassBoolCmd>::Name(b.Cmd) + " " +
             TEnum<TPassStdBoolObj>::Name(b.BoolObj) + (b.Enabled ? "" : " off") +
             (b.Params.empty() ? "" : " [" + b.Params + "]");
    }
    return s;
}
