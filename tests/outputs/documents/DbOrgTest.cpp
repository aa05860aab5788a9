// The article management in both database forms (column Menge in Artikel, or table Mengen):
// booking, the quantity file exported and imported, the skipped and emptied lines and the
// messages.
#include <gtest/gtest.h>

#include "ArticleTestSupport.h"
#include "DbOrg.h"
#include "SysDatabase.h"

namespace {
// Runs the article management on two database layouts, selected by the test parameter: quantities
// in a column of Artikel, or in a table of their own when that column is absent. Articles 100, 200
// and 300 start without a quantity; the tests change stock through Org by booking, posting or
// importing and read it back with Q. Booking adds to the stock, while posting and importing
// replace it, and an import first asks through the user interface hook, whose answers the test
// sets beforehand.
class DbOrgTest : public TArticleDbTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        TSysDatabase& db = GetSysDatabase();
        if (GetParam()) {
            // Artikel is created again without the column Menge, which is what makes Org turn to
            // the table Mengen.
            db.DropTable("Artikel");
            db.ExecuteQuery(
                "create table Artikel (ArtNr Text Not Null, DBezeichnung Text, "
                "DDims Text, EBezeichnung Text, EDims Text, Preis Real, Primary Key (ArtNr))");
        }
        for (const char* nr : {"100", "200", "300"}) {
            auto q = db.CreateQuery("insert into Artikel (ArtNr, DBezeichnung, DDims) "
                                    "values (?, 'Teil', '10')");
            q->SetParams({std::string(nr)});
            q->ExecSQL();
        }
    }
    // Keeps an empty quantity apart from a stock of 0: the first reads "leer", the second "0".
    std::string Q(const char* ArtNr) {
        auto v = Org.Quantity(ArtNr);
        return v ? std::to_string(*v) : "leer";
    }
    TDBOrg Org;
};

TEST_P(DbOrgTest, BookingInAndOut) {
    Org.GetArtTable();
    EXPECT_EQ(Org.UsesMengen(), GetParam());
    Org.BookQuantity("100", 3);
    Org.BookQuantity("100", 4); // the same article on a second row
    Org.BookQuantity("200", -5);
    Org.BookQuantity("999", 1); // unknown: nothing
    EXPECT_EQ(Q("100"), "7");
    EXPECT_EQ(Q("200"), "-5") << "stock may go below zero";
    EXPECT_EQ(Q("300"), "leer");
}

TEST_P(DbOrgTest, BillOfMaterialsBookedInAndOut) {
    // Row 0 holds the headings and the last row is blank, as in a displayed list; the counts carry
    // leading blanks that must not disturb the reading.
    const std::vector<std::vector<std::string>> grid = {
        {"Pos", "Stck", "Artikel"}, {"  1", "  3", "100"},  {"  2", "  4", "100"},
        {"  3", "  5", "200"},      {"  4", "drei", "300"}, {"", "", ""}};
    const TDBOrg::TGridCell cell = [&](int R, int C) { return grid[R][C]; };
    const int rows = static_cast<int>(grid.size());
    // Column 2 is the article and column 1 the count. Article 100 stands on two rows with 3 and 4,
    // which makes 7.
    ASSERT_TRUE(Org.BookList(rows, cell, 2, 1, true));
    EXPECT_EQ(Q("100"), "7") << "one article on two rows adds both";
    EXPECT_EQ(Q("200"), "5");
    EXPECT_EQ(Q("300"), "0") << "a count that is no integer books 0 onto an empty stock";
    ASSERT_TRUE(Org.BookList(rows, cell, 2, 1, false));
    // Booked out twice: 100 goes from 7 to 0 to -7, and 200 from 5 to 0 to -5.
    ASSERT_TRUE(Org.BookList(rows, cell, 2, 1, false));
    EXPECT_EQ(Q("100"), "-7");
    EXPECT_EQ(Q("200"), "-5") << "booking out below zero";
    const size_t shown = Ui.Shown.size();
    // One row means headings only, so the list is refused with a message.
    EXPECT_FALSE(Org.BookList(1, cell, 2, 1, true));
    ASSERT_EQ(Ui.Shown.size(), shown + 1);
    EXPECT_EQ(Ui.Shown.back().Text, "keine Stückliste zum Einbuchen vorhanden");
    EXPECT_FALSE(Org.BookList(0, cell, 2, 1, false));
    EXPECT_EQ(Ui.Shown.back().Text, "keine Stückliste zum Ausbuchen vorhanden");
    EXPECT_EQ(Q("100"), "-7") << "a refused list books nothing";
}

TEST_P(DbOrgTest, ExportThenImportReproduces) {
    Org.PostQuantity("100", 12);
    Org.PostQuantity("300", -2);
    const std::string file = Tmp / "Artikelmengen.dat";
    Org.ExportQuantities(file);
    // An article without a quantity is exported too, with nothing after the blank; on import this
    // line empties the stock again.
    EXPECT_EQ(ReadTextFile(file), "100 12\r\n200 \r\n300 -2\r\n");
    // Both stocks are changed after the export, so the values checked below can only come from the
    // file.
    Org.PostQuantity("100", 1);
    Org.PostQuantity("200", 5);
    Ui.Answers = {IDYES};
    EXPECT_TRUE(Org.ImportQuantities(file));
    EXPECT_EQ(Q("100"), "12");
    EXPECT_EQ(Q("200"), "leer") << "a line with only an article number empties it";
    EXPECT_EQ(Q("300"), "-2");
}

TEST_P(DbOrgTest, ImportSkipsUnknownAndAsks) {
    const std::string file = Tmp / "m.dat";
    // 999 is not in the database, and the line for 100 has extra blanks and a tab around its
    // values.
    WriteTextFile(file, "999 5\n  100\t 8 \n200 acht\n");
    Ui.Answers = {IDNO};
    EXPECT_FALSE(Org.ImportQuantities(file));
    EXPECT_EQ(Q("100"), "leer") << "No changes nothing";
    Ui.Answers = {IDYES};
    EXPECT_TRUE(Org.ImportQuantities(file));
    EXPECT_EQ(Q("100"), "8");
    EXPECT_EQ(Q("200"), "0") << "no integer reads as 0";
    EXPECT_FALSE(Org.ImportQuantities(Tmp / "fehlt.dat"));
    EXPECT_NE(Ui.Shown.back().Text.find("Datei \"" + Tmp / "fehlt.dat" + "\" nicht vorhanden!"),
              std::string::npos);
}

// Names the two runs after the place of the quantity, so a failure shows its layout.
INSTANTIATE_TEST_SUITE_P(BothForms, DbOrgTest, testing::Bool(),
                         [](const auto& I) { return I.param ? "Mengen" : "Menge"; });
} // namespace
