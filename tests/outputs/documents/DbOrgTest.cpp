// The article management in both database forms (column Menge in Artikel, or table Mengen):
// booking, the quantity file exported and imported, the skipped and emptied lines and the
// messages.
#include <gtest/gtest.h>

#include "ArticleTestSupport.h"
#include "DbOrg.h"
#include "SysDatabase.h"

namespace {
class DbOrgTest : public TArticleDbTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        TSysDatabase& db = GetSysDatabase();
        if (GetParam()) {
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

TEST_P(DbOrgTest, ExportThenImportReproduces) {
    Org.PostQuantity("100", 12);
    Org.PostQuantity("300", -2);
    const std::string file = Tmp / "Artikelmengen.dat";
    Org.ExportQuantities(file);
    EXPECT_EQ(ReadTextFile(file), "100 12\r\n200 \r\n300 -2\r\n");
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

INSTANTIATE_TEST_SUITE_P(BothForms, DbOrgTest, testing::Bool(),
                         [](const auto& I) { return I.param ? "Mengen" : "Menge"; });
} // namespace
