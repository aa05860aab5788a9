// The bill of materials test fixture.
#include "StklTestSupport.h"

#include <cstdlib>
#include <fstream>

#include "DbUtils.h"
#include "StepNames.h"

// Prepares a TStklForm over a temporary article database, feeds it an element list file and runs
// its build. SetUp installs a language manager that reads the fixture's Lang and Dict and points
// the form at Qv.txt in the temporary folder; WriteQv fills that file and AddFullArticle adds
// catalogue rows. Build then returns the form's summary lines, so a test writes its list and
// articles before building. The base class is set up first and torn down last.
void TStklTest::SetUp() {
    TArticleDbTest::SetUp();
    auto lang = std::make_unique<TTestLanguage>();
    // The manager holds pointers to the fixture's members, so a test can change Lang or Dict after
    // SetUp and the next lookup sees it.
    lang->Lang = &Lang;
    lang->Dict = &Dict;
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(std::move(lang));
    QvFile = Tmp / "Qv.txt";
    Form.ElementListFile = QvFile;
    Form.InHouseListFile = Tmp / "inhouse.csv";
    Form.ArticleTable.LoadFromFile(std::string(std::getenv("QV_SOURCE_DIR")) +
                                   "/articles/Resources/kit-tables.ini");
    ResetStepNameHooks();
}

void TStklTest::TearDown() {
    ResetStepNameHooks();
    // A plain manager takes over before the fixture dies; the old one would keep pointing at the
    // destroyed Lang and Dict.
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(
        std::make_unique<TLanguageManagerInterfaceKernel>());
    TArticleDbTest::TearDown();
}

void TStklTest::WriteQv(const std::vector<std::vector<std::string>>& Elements,
                        const std::vector<std::vector<std::string>>& Connectors) {
    // Binary mode keeps the written CR LF pairs as they are on Windows, and trunc replaces the
    // list of an earlier call.
    std::ofstream out(QvFile, std::ios::binary | std::ios::trunc);
    out << "[Qv]\r\nN=" << Elements.size() << "\r\nPrecision=3\r\nApp=Test\r\n";
    for (size_t i = 0; i < Elements.size(); ++i) {
        char name[32];
        // Sections count from 1 with four digits: index 0 becomes "Qv-0001".
        std::snprintf(name, sizeof name, "Qv-%04zu", i + 1);
        out << "[" << name << "]\r\n";
        for (const std::string& l : Elements[i]) {
            out << l << "\r\n";
        }
    }
    out << "[VB]\r\nN=" << Connectors.size() << "\r\n";
    for (size_t i = 0; i < Connectors.size(); ++i) {
        out << "[VB" << i + 1 << "]\r\n";
        for (const std::string& l : Connectors[i]) {
            out << l << "\r\n";
        }
    }
}

void TStklTest::AddFullArticle(const std::string& ArtNr, const std::string& Bez,
                               const std::string& Dims, int Raster, int Gewicht,
                               const std::string& Memo) {
    auto q = GetSysDatabase().CreateQuery(
        "insert into Artikel (ArtNr, DBezeichnung, DDims, EBezeichnung, EDims, NBezeichnung, "
        "NDims, Raster, Gewicht, Memo) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::string ndims;
    for (char c : Dims) {
        if (c != ' ') {
            // toupper needs a value in the unsigned char range, hence the inner cast. "M 6x30" is
            // stored as "M6X30".
            ndims += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    q->SetParams({ArtNr, Bez, Dims, "E " + Bez, "E " + Dims, NormalizeArticleText(Bez), ndims,
                  std::int64_t{Raster}, std::int64_t{Gewicht}, Memo});
    q->ExecSQL();
}

std::vector<std::string> TStklTest::Build(TVBMode Mode, bool Black) {
    Form.StklClear();
    Form.StklBuild(Mode, Black);
    return Form.FSummarySL;
}

std::string RowText(const TStklRow& Row) {
    std::string s;
    for (const std::string& c : Row) {
        s += c + "|";
    }
    return s;
}
