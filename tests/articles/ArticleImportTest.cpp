// The import of the article list: encodings, the columns built from the fields, skipped and
// failed lines, and the "DB-Update" command in an installation's folders.
#include "ArticleTestSupport.h"
#include "DbUtils.h"
#include "RtlStrings.h"
#include "SysKernel.h"
#include "SysWin.Files.h"
#include "SysWinDirs.h"

namespace {
using TRows = std::vector<std::vector<std::string>>;

// The import should read four articles and seven group ids from these lines. The group column
// yields 1 and 2 from "0102", three ids from "5/12/3", and one each from "10" and "54". The line
// with text in column 6 alone has no article number and is skipped. Several tests check these
// totals, so a changed line means changed counts there too.
const std::vector<std::string> FixtureLines = {
    ArticleListHeader,
    "201001;Qv;A;25;Maßstück Größe;50;Stk;Gauge piece;50 x 50 x 100;50;100;120;0102;;Memo "
    "€;201001.pdf;4711",
    "201002-S1;Qv;A;-1;Schraube M8;M8x20;Stk;;M8 x 20;;;5;5/12/3;007;;;",
    ";;;;;eine leere Zeile",
    "201003;Qv;A;25;Platte;81,5;Stk;Plate;;40;;10;10; ;;;",
    "201004;Qv;A;x;Teil;6x24;Stk;Part;6 x 24;;;abc;54;;;;",
};

class ArticleImportTest : public TArticleDbTest {
protected:
    std::string WriteList(const std::string& Name, const std::string& Bytes) {
        const std::string f = Tmp / Name;
        WriteTextFile(f, Bytes);
        return f;
    }
    // The column order must match the expected rows field by field; Preis and Menge come last
    // because the import itself leaves them NULL.
    TRows Articles() {
        return PlainRows(File, "select ArtNr, Raster, DBezeichnung, NBezeichnung, EBezeichnung, "
                               "EDims, DDims, NDims, Dim1, Dim2, Dim3, Gewicht, Anbau, Memo, "
                               "Zeichnungsdatei, ZSBZeichnung, Preis, Menge from Artikel order by "
                               "ArtNr");
    }
    // GrId sorts as a number, so "5/12/3" is expected back as 3, 5, 12.
    TRows Groups() {
        return PlainRows(File, "select ArtId, GrId from Katalog order by ArtId, GrId");
    }
};

// Imports the same lines twice into one database, first as Windows-1252 and then as UTF-8. Since
// the first rows are still there when the second import starts, the test also shows that an import
// replaces the old content instead of adding to it.
TEST_F(ArticleImportTest, AnsiListAndItsUtf8TwinGiveTheSameRows) {
    const TArticleImport r = ImportArticleList(WriteList("ansi.csv", AnsiCsv(FixtureLines)));
    EXPECT_TRUE(r.Committed);
    EXPECT_EQ(r.FailedLines, 0);
    EXPECT_EQ(r.CountMessage, "4 Artikel/7 Gruppen-Ids importiert");
    // NBezeichnung is upper case with umlauts and ß spelled out, so "Maßstück Größe" becomes
    // "MASSSTUECK GROESSE". DDims pads the numbers to a fixed width, while NDims drops the blanks:
    // 50, 50 and 100 become " 50x  50x 100" and "50X50X100".
    const TRows expected = {
        {"201001", "25", "Maßstück Größe", "MASSSTUECK GROESSE", "Gauge piece", "50 x 50 x 100",
         " 50x  50x 100", "50X50X100", "50.0", "50.0", "100.0", "120", "0", "Memo €", "201001.pdf",
         "cdz4711", "NULL", "NULL"},
        // English fallback, a number with a suffix, a text dimension, no attachment drawing
        {"201002", "-1", "Schraube M8", "SCHRAUBE M8", "Schraube M8", "M8 x 20", " M8x20 ", "M8X20",
         "0.0", "0.0", "0.0", "5", "007", "", "", "cdz", "NULL", "NULL"},
        // numbers in columns 6 and 10 only: column 10 is left out of the text
        {"201003", "25", "Platte", "PLATTE", "Plate", "", " 81.5  ", "81.5", "81.5", "40.0", "0.0",
         "10", "0", "", "", "cdz", "NULL", "NULL"},
        // no raster or weight number; the leading number of the text dimension
        {"201004", "0", "Teil", "TEIL", "Part", "6 x 24", " 6x24 ", "6X24", "6.0", "0.0", "0.0",
         "0", "0", "", "", "cdz", "NULL", "NULL"},
    };
    EXPECT_EQ(Articles(), expected);
    // Katalog keeps the full number "201002-S1", whereas the article row above shows 201002.
    EXPECT_EQ(Groups(), (TRows{{"201001", "1"},
                               {"201001", "2"},
                               {"201002-S1", "3"},
                               {"201002-S1", "5"},
                               {"201002-S1", "12"},
                               {"201003", "10"},
                               {"201004", "54"}}));

    // The twin starts with the byte order mark, ahead of the header line.
    std::string utf8 = std::string(Utf8Bom);
    for (const std::string& l : FixtureLines) {
        utf8 += l + "\r\n";
    }
    const TArticleImport twin = ImportArticleList(WriteList("utf8.csv", utf8));
    EXPECT_TRUE(twin.Committed);
    EXPECT_EQ(Articles(), expected);
    // Seven again and not fourteen: the groups of the first import were removed.
    EXPECT_EQ(Groups().size(), 7u);
}

// A list without articles is still a committed import with zero counts, whereas a missing file
// throws. In ";;;;;x;y" the first five fields are empty, so the text behind them does not make it
// an article.
TEST_F(ArticleImportTest, HeaderOnlyEmptyLinesAndAMissingFile) {
    const TArticleImport r = ImportArticleList(WriteList("h.csv", AnsiCsv({ArticleListHeader})));
    EXPECT_TRUE(r.Committed);
    EXPECT_EQ(r.CountMessage, "0 Artikel/0 Gruppen-Ids importiert");
    const TArticleImport skipped = ImportArticleList(
        WriteList("s.csv", AnsiCsv({ArticleListHeader, ";;;;;", "", ";;;;;x;y"})));
    EXPECT_TRUE(skipped.Committed);
    EXPECT_EQ(skipped.Articles, 0);
    EXPECT_THROW(ImportArticleList(Tmp / "fehlt.csv"), TSysDatabase::eMinor);
}

// One failed line is enough to undo the whole import, including the good article 300000. Of the 25
// failed lines, 24 have the group "ab" and the last repeats 300000.
TEST_F(ArticleImportTest, FailedLinesAreListedAndRolledBack) {
    // This row exists before the import and must come back with the rollback, as a committed
    // import would have removed it.
    InsertArticle("ALT", "ALT", "", 25);
    std::vector<std::string> lines = {ArticleListHeader, "300000;Qv;A;25;Gut;1;Stk;;;2;3;1;9;;;;"};
    std::string expectedList;
    for (int i = 1; i <= 25; ++i) {
        const std::string nr = "F" + PadLeftChar(IntToStr(i), 2, U'0');
        // a group that is no number, and one duplicate of the good article
        lines.push_back(i == 25 ? "300000;Qv;A;25;Doppelt;1;Stk;;;2;3;1;9;;;;"
                                : nr + ";Qv;A;25;Schlecht;1;Stk;;;2;3;1;ab;;;;");
        // The message names the first 20 failed articles, F01 to F20, and ends with ",..." for the
        // other five.
        if (i <= 20) {
            expectedList += (i > 1 ? "," : "") + nr;
        }
    }
    const TArticleImport r = ImportArticleList(WriteList("bad.csv", AnsiCsv(lines)));
    EXPECT_FALSE(r.Committed);
    EXPECT_EQ(r.FailedLines, 25);
    EXPECT_EQ(r.FailedList, expectedList + ",...");
    EXPECT_FALSE(GetSysDatabase().InTransaction());
    // PlainRows reads through its own connection, so it sees the state in the file and not changes
    // still pending in the application's connection.
    EXPECT_EQ(PlainRows(File, "select ArtNr from Artikel"), (TRows{{"ALT"}}));
    EXPECT_EQ(PlainValue(File, "select count(*) from Katalog"), "0");
}

// The command in an installation's folders: Tool/Binaries with Resources, Resources-Intern and
// AppData beside it.
class ImportCommandTest : public ArticleImportTest {
protected:
    // WithTables must be cleared before the base SetUp, which reads it when connecting. That first
    // database is closed again because the command works on the one in AppData; File can be set to
    // it after TSysWinDirs knows the folders, and Connect then opens the new File.
    void SetUp() override {
        WithTables = false;
        ArticleImportTest::SetUp();
        GetSysDatabase().Close();
        ForceFolderPath(Tmp / "Tool/Binaries");
        ForceFolderPath(Tmp / "Tool/Resources/db");
        TSysWinDirs::SetBinDir(Tmp / "Tool/Binaries");
        TSysWinDirs::Init("Halvor", "Qv-Tessaro-Import", "", 0);
        ForceFolderPath(Tmp / "Tool/Resources-Intern");
        WriteTextFile(Tmp / "Tool/Resources-Intern/ArtTabDE.csv", AnsiCsv(FixtureLines));
        File = AppDataFile("db/Qv-Tessaro.sqlite", true);
        Connect(true);
        // 201001 is also in the list and has a quantity and a price to carry over. 999999 is
        // missing from the list, so a successful import drops it together with its quantity.
        InsertArticle("201001", "ALT", "", 25);
        InsertArticle("999999", "WEG", "", 25);
        PlainExec(File, "update Artikel set Menge = 4, Preis = 9.5 where ArtNr = '201001'; update "
                        "Artikel set Menge = 1 where ArtNr = '999999'");
    }
    // The base class closes the database first, while the folder settings are still in place.
    void TearDown() override {
        ArticleImportTest::TearDown();
        TSysWinDirs::Release();
    }
    std::string Installed() { return Tmp / "Tool/Resources/db/Qv-Tessaro.sqlite"; }
};

TEST_F(ImportCommandTest, QuantitiesAndPricesSurviveAndTheInstalledCopyHasNone) {
    ImportArticleTable();
    ASSERT_TRUE(GetSysDatabase().Connected());
    // Rows with NULL in both columns do not match "<> 0" in SQL, so freshly imported articles
    // without a quantity or price stay out of the result.
    EXPECT_EQ(PlainRows(File, "select ArtNr, Menge, Preis from Artikel where Menge <> 0 or "
                              "Preis <> 0"),
              (TRows{{"201001", "4", "9.5"}}));
    EXPECT_EQ(PlainValue(Installed(), "select count(*) from Artikel"), "4");
    EXPECT_EQ(
        PlainValue(Installed(), "select count(*) from Artikel where Menge <> 0 or Preis <> 0"),
        "0");
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("4 Artikel/7 Gruppen-Ids importiert"), std::string::npos);
}

// The import and the copy into Resources are separate steps: a failed copy adds a second message,
// but the new articles and the carried-over quantity 4 remain in the data file.
TEST_F(ImportCommandTest, CopyThatCannotBeWrittenIsReportedAndTheDataCopyStays) {
    // "db" as a file: nothing can be written below it, whoever runs the test
    DeleteFolderContents(Tmp / "Tool/Resources/db", true);
    WriteTextFile(Tmp / "Tool/Resources/db", "");
    ImportArticleTable();
    ASSERT_TRUE(GetSysDatabase().Connected());
    ASSERT_EQ(Ui.Shown.size(), 2u);
    EXPECT_NE(Ui.Shown[1].Text.find("konnte nicht nach"), std::string::npos) << Ui.Shown[1].Text;
    EXPECT_EQ(PlainValue(File, "select Menge from Artikel where ArtNr = '201001'"), "4");
    EXPECT_TRUE(ArticleExists("201004"));
}

// Without the list the two articles from SetUp must remain, so the table may not be emptied before
// the file has been found.
TEST_F(ImportCommandTest, MissingListIsShownAndChangesNothing) {
    DeleteFileQuiet(Tmp / "Tool/Resources-Intern/ArtTabDE.csv");
    ImportArticleTable();
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("CSV-Datei \"" + Tmp.Path() +
                                    "/Tool/Resources-Intern/ArtTabDE.csv\" nicht gefunden!"),
              std::string::npos)
        << Ui.Shown[0].Text;
    EXPECT_EQ(PlainValue(File, "select count(*) from Artikel"), "2");
}

// The added line repeats 201001, which makes the import roll back. Both old articles and their
// quantities stay, and no copy is written to Resources.
TEST_F(ImportCommandTest, FailedLinesWarnAndKeepEverything) {
    std::vector<std::string> lines = FixtureLines;
    lines.push_back("201001;Qv;A;25;Doppelt;50;Stk;;;50;50;1;1;;;;");
    WriteTextFile(Tmp / "Tool/Resources-Intern/ArtTabDE.csv", AnsiCsv(lines));
    ImportArticleTable();
    ASSERT_EQ(Ui.Shown.size(), 1u);
    // The message separates its lines with a bare \r, so the expected text must do the same.
    EXPECT_NE(Ui.Shown[0].Text.find("Gruppen-Ids importiert\r1 doppelte oder fehlerhafte "
                                    "Artikel:\r201001"),
              std::string::npos)
        << Ui.Shown[0].Text;
    EXPECT_EQ(PlainValue(File, "select count(*) from Artikel"), "2");
    EXPECT_EQ(PlainValue(File, "select Menge from Artikel where ArtNr = '999999'"), "1");
    EXPECT_FALSE(FileExists(Installed()));
}
} // namespace
