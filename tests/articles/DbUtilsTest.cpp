// The tables as created, the text normalisation and the logged lookups on the shared query.
#include "ArticleTestSupport.h"
#include "DbUtils.h"

namespace {
using TRows = std::vector<std::vector<std::string>>;

// Gives the table tests a name of their own and the lookup tests a common base; the file and its
// tables come from the parent class.
class DbUtilsTest : public TArticleDbTest {};

// name, declared type (as SQLite spells it), not null, key position
TRows Columns(const std::string& File, const std::string& Table) {
    TRows r;
    for (auto& row : PlainRows(File, "pragma table_info(" + Table + ")")) {
        r.push_back({row[1], row[2], row[3], row[5]});
    }
    return r;
}

// The rows come in the order of creation, so a column that moved fails the test as much as a
// missing one.
TEST_F(DbUtilsTest, TablesHaveTheirColumnsTypesAndKeysInOrder) {
    EXPECT_EQ(Columns(File, "Artikel"), (TRows{{"ArtNr", "TEXT", "1", "1"},
                                               {"NBezeichnung", "TEXT", "0", "0"},
                                               {"NDims", "TEXT", "0", "0"},
                                               {"Raster", "INTEGER", "0", "0"},
                                               {"Gewicht", "INTEGER", "0", "0"},
                                               {"Memo", "TEXT", "0", "0"},
                                               {"Zeichnungsdatei", "TEXT", "0", "0"},
                                               {"ZSBZeichnung", "TEXT", "0", "0"},
                                               {"Anbau", "TEXT", "0", "0"},
                                               {"EBezeichnung", "TEXT", "0", "0"},
                                               {"EDims", "TEXT", "0", "0"},
                                               {"DBezeichnung", "TEXT", "0", "0"},
                                               {"DDims", "TEXT", "0", "0"},
                                               {"Dim1", "REAL", "0", "0"},
                                               {"Dim2", "REAL", "0", "0"},
                                               {"Dim3", "REAL", "0", "0"},
                                               {"Sort", "INTEGER", "0", "0"},
                                               {"Preis", "REAL", "0", "0"},
                                               {"Menge", "INTEGER", "0", "0"}}));
    EXPECT_EQ(Columns(File, "Katalog"),
              (TRows{{"ArtId", "TEXT", "1", "1"}, {"GrId", "INTEGER", "1", "2"}}));
    EXPECT_EQ(Columns(File, "Mengen"),
              (TRows{{"ArtNr", "TEXT", "1", "1"}, {"Menge", "INTEGER", "0", "0"}}));
    EXPECT_EQ(Columns(File, "Preise"),
              (TRows{{"ArtNr", "TEXT", "1", "1"}, {"Preis", "REAL", "0", "0"}}));
    // the "if not exists" tables are made again without complaint, the others not
    EXPECT_NO_THROW(CreateMengenTable());
    EXPECT_NO_THROW(CreatePreiseTable());
    // The table exists since SetUp, so making it once more must fail; RecreateArticleTables
    // therefore has to drop it first.
    EXPECT_THROW(CreateArtikelTable(), TSysQuery::eMinor);
}

TEST_F(DbUtilsTest, RecreateArticleTablesDropsAndMakesBoth) {
    // Both tables get a row first, so that the counts of 0 below prove they were made anew and not
    // just left alone.
    InsertArticle("1", "QUADER", "", 25);
    PlainExec(File, "insert into Katalog values ('1', 9)");
    RecreateArticleTables();
    EXPECT_EQ(PlainValue(File, "select count(*) from Artikel"), "0");
    EXPECT_EQ(PlainValue(File, "select count(*) from Katalog"), "0");
    EXPECT_EQ(Columns(File, "Artikel").size(), 19u);
    EXPECT_EQ(Columns(File, "Katalog").size(), 2u);
}

TEST(NormalizeArticleText, Cases) {
    // With StopAtDash the text ends at the first dash, as for article numbers; without it the dash
    // is dropped and both sides join, so 123-45 becomes 123 or 12345. In "Quader  50 x 50" the
    // blanks between a letter and a following digit go, while the one between 50 and x stays:
    // QUADER50 X50.
    struct TCase {
        const char* Why;
        const char* Text;
        bool StopAtDash;
        const char* Expected;
    } cases[] = {
        {"umlauts and sharp s spelt out", "Paßstück", false, "PASSSTUECK"},
        {"upper-case umlauts too", "ÄÖÜ äöü", false, "AEOEUE AEOEUE"},
        {"blanks around collapse", "  A  B  ", false, "A B"},
        {"a blank before a digit after a letter goes", "M 8", false, "M8"},
        {"a blank between digits stays", "5 6", false, "5 6"},
        {"the dash ends the text", "123-45", true, "123"},
        {"or is left out", "123-45", false, "12345"},
        {"double blanks before numbers", "Quader  50 x 50", false, "QUADER50 X50"},
        {"digit after a letter", "Quader 1D", false, "QUADER1D"},
        {"signs are kept, blanks after them go", "M5 / 20 + 3,5 %", false, "M5 /20 +3,5 %"},
        {"a blank after a sign before a digit goes", "2. 5", false, "2.5"},
        {"other letters and punctuation become blanks", "Kreuz-Platte (é) °", false, "KREUZPLATTE"},
        {"a dash after a blank", "Anschw. - Adapter", false, "ANSCHW.ADAPTER"},
        {"lower-case letters upper", "quader light", false, "QUADER LIGHT"},
        {"an empty text", "", false, ""},
        {"only blanks", "   ", false, ""},
        {"a number with a suffix", "145024a", true, "145024A"},
        {"a slash in a number stays", "427304/007", true, "427304/007"},
        {"blank between digit and letter stays", "50 x", false, "50 X"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(NormalizeArticleText(c.Text, c.StopAtDash), c.Expected);
    }
}

TEST(ArticleTextFields, ByLanguage) {
    std::string d, m;
    ArticleTextFields(lmEnglish, d, m);
    // Both names are joined into one text so that a single comparison covers the pair.
    EXPECT_EQ(d + "/" + m, "EBezeichnung/EDims");
    ArticleTextFields(lmGerman, d, m);
    EXPECT_EQ(d + "/" + m, "DBezeichnung/DDims");
}

// Adds three articles with texts already normalised. Plain QUADER exists only in raster 16 and the
// light one only in raster 25, so each lookup shows whether name and raster were both respected.
class ArticleLookupTest : public DbUtilsTest {
protected:
    void SetUp() override {
        DbUtilsTest::SetUp();
        InsertArticle("110201", "QUADER", "25X25X50", 16);
        InsertArticle("100201", "QUADER LIGHT", "25X25X50", 25);
        InsertArticle("100202", "QUADER LIGHT", "25X25X100", 25);
    }
};

TEST_F(ArticleLookupTest, LoggedLookupsWithTheirIdsAndResults) {
    TLogRecorder log;
    // False searches with like, so "Quader" in raster 25 finds the light cuboids. Either of the
    // two may come first, hence only the common beginning is compared.
    EXPECT_EQ(FindArticleByName(25, "Quader", false).substr(0, 5), "10020");
    // True asks for equality, which only the raster 16 article meets.
    EXPECT_EQ(FindArticleByName(16, "Quader", true), "110201");
    EXPECT_EQ(FindArticleByName(40, "Quader", false), "");
    EXPECT_EQ(FindArticleByNameAndDims("Quader Light", 25, 25, 25, 100), "100202");
    // Raster 0 leaves the raster out of the condition, and further down empty dimensions do the
    // same for NDims; the logged statements show the shorter text.
    EXPECT_EQ(FindArticleByNameAndDims("Quader", 0, 25, 25, 50), "110201");
    EXPECT_EQ(FindArticleByNameAndDims("Quader", 25, 25, 25, 50), "");
    EXPECT_EQ(FindArticleByNameAndDimsText("Quader light", 25, "25x25x100"), "100202");
    EXPECT_EQ(FindArticleByNameAndDimsText("Quader", 0, ""), "110201");
    EXPECT_EQ(ArticleName("100201"), "QUADER LIGHT");
    EXPECT_EQ(ArticleName("999"), "");
    // Each lookup has to close the shared query, or the next one would fail its assertion.
    EXPECT_FALSE(ArticleQuery().Active());
    // The expected statements hold question marks where the values go, so the log shows the form
    // of the query and, in its result part, what was found.
    const std::string like =
        "sql=\"Select * from Artikel where NBezeichnung like ? and Raster = ?\"";
    const std::string eq = "sql=\"Select * from Artikel where NBezeichnung = ? and Raster = ?\"";
    const std::string dims = "sql=\"Select * from Artikel where NBezeichnung = ? and NDims = ?";
    const std::string text = "sql=\"Select * from Artikel where NBezeichnung = ?";
    const std::string art = "sql=\"Select * from Artikel where ArtNr = ?\"";
    // One entry for each of the ten lookups above, in the same order, those without a hit
    // included.
    ASSERT_EQ(log.Lines.size(), 10u);
    EXPECT_EQ(log.Lines[1], "LogQuery;id=\"SQL-DBUtils-2\";" + eq + ";res=\"ArtNr='110201'\"");
    EXPECT_EQ(log.Lines[2], "LogQuery;id=\"SQL-DBUtils-2\";" + like + ";res=\"ArtNr=''\"");
    EXPECT_EQ(log.Lines[3],
              "LogQuery;id=\"SQL-DBUtils-3\";" + dims + " and Raster = ?\";res=\"ArtNr='100202'\"");
    EXPECT_EQ(log.Lines[4], "LogQuery;id=\"SQL-DBUtils-3\";" + dims + "\";res=\"ArtNr='110201'\"");
    EXPECT_EQ(log.Lines[6], "LogQuery;id=\"SQL-DBUtils-6\";" + text +
                                " and Raster = ? and NDims = ?\";res=\"ArtNr=100202\"");
    EXPECT_EQ(log.Lines[7], "LogQuery;id=\"SQL-DBUtils-6\";" + text + "\";res=\"ArtNr=110201\"");
    EXPECT_EQ(log.Lines[8],
              "LogQuery;id=\"SQL-DBUtils-5\";" + art + ";res=\"Bezeichnung=QUADER LIGHT\"");
    EXPECT_EQ(log.Lines[9], "LogQuery;id=\"SQL-DBUtils-5\";" + art + ";res=\"Bezeichnung=\"");
}

TEST_F(ArticleLookupTest, FindArticleLeavesTheQueryOpenForTheCaller) {
    TSysQuery* ds = nullptr;
    ASSERT_TRUE(FindArticle("100202", ds));
    // The caller gets the shared query itself, standing on the found row, and has to close it
    // after reading.
    EXPECT_EQ(ds, &ArticleQuery());
    EXPECT_EQ(ds->FieldByName("NDims").AsString(), "25X25X100");
    // a lookup while a caller still holds the shared query breaks its rule
    EXPECT_THROW(ArticleExists("100201"), EAssertionFailed);
    // Ends the caller's use; only now may another lookup run.
    ds->Close();
    EXPECT_TRUE(ArticleExists("100201"));
    EXPECT_FALSE(ArticleExists("100203"));
    // When nothing is found the query is closed already, so there is nothing left for the caller
    // to close.
    EXPECT_FALSE(FindArticle("100203", ds));
    EXPECT_FALSE(ArticleQuery().Active());
}

TEST_F(ArticleLookupTest, HostileTextsFindNothingAndChangeNothing) {
    // Quotes, a comment sign, a second statement and a pattern character: each would change the
    // statement if it were pasted into its text.
    const char* texts[] = {"x' OR '1'='1", "QUADER' --", "\"; drop table Artikel; --",
                           "%' OR 1=1 OR NBezeichnung LIKE '"};
    TLogRecorder log;
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(FindArticleByName(25, t, true), "");
        EXPECT_EQ(FindArticleByNameAndDimsText(t, 0, t), "");
        EXPECT_EQ(ArticleName(t), "");
        EXPECT_FALSE(ArticleExists(t));
    }
    EXPECT_TRUE(Ui.Shown.empty());
    // The three articles of SetUp are still there.
    EXPECT_EQ(PlainValue(File, "select count(*) from Artikel"), "3");
    // a result text holding a double quote is logged as it stands
    InsertArticle("Q\"1", "ZOLL\"", "", 25);
    EXPECT_EQ(ArticleName("Q\"1"), "ZOLL\"");
    // Other results are logged between double quotes. This one contains such a quote itself, so it
    // follows res= without any around it.
    EXPECT_EQ(log.Lines.back().substr(log.Lines.back().find(";res=")), ";res=Bezeichnung=ZOLL\"");
}

TEST_F(ArticleLookupTest, DatabaseErrorIsShownAndAnswersNotFound) {
    GetSysDatabase().DropTable("Artikel");
    // Recording starts after the table is dropped, so the single entry expected below belongs to
    // the lookup.
    TLogRecorder log;
    // The caller sees the same empty text as for an unknown article. The error shows only in the
    // message box, the log entry has an empty number, and the query is left closed for the next
    // lookup.
    EXPECT_EQ(FindArticleByName(25, "Quader", false), "");
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("no such table: Artikel"), std::string::npos);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("res=\"ArtNr=''\""), std::string::npos);
    EXPECT_FALSE(ArticleQuery().Active());
}
} // namespace
