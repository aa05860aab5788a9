// The price import: the price texts, lines written into table Artikel, lines without an
// article, the missing or empty file and the progress the form shows.
#include <gtest/gtest.h>

#include "ArticleTestSupport.h"
#include "Preiseladen.h"
#include "SysDatabase.h"

namespace {
// The first test checks the parsing alone, from text to number. The others run a TPreise form
// against a small price file and judge it by three things: the prices then stored in table
// Artikel, the messages shown and ModalResult. Loading happens in LoadAndClose, or in OnDelay
// after Show.
TEST(PriceText, Table) {
    struct {
        const char* Text;
        double Price;
    } cases[] = {
        {"7", 7},        {"7,5", 7.5},         {"7,05", 7.05},    {"7,055", 7055}, {"12,50", 12.5},
        {"1.234", 1234}, {"1.234,50", 1234.5}, {"EUR 3.9 ", 3.9}, {"", 0},         {"abc", 0},
    };
    // In these cases a separator before three digits groups thousands, so "7,055" is 7055, while
    // one or two digits after it are decimals, as in "7,05". Text without digits gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_DOUBLE_EQ(ParsePriceText(c.Text), c.Price);
    }
    // Only the first two fields count; whatever follows the price is ignored.
    const TPriceLine l = ParsePriceLine("100200;12,5;weiter;9");
    EXPECT_EQ(l.ArtNr, "100200");
    EXPECT_DOUBLE_EQ(l.Price, 12.5);
    EXPECT_DOUBLE_EQ(ParsePriceLine("100200").Price, 0);
}

class PreiseTest : public TArticleDbTest {
protected:
    // Reads the stored price back from the table. It takes the first row without testing for one,
    // so call it only for an article the test has added.
    double Price(const std::string& ArtNr) {
        auto q = GetSysDatabase().CreateQuery("select Preis from Artikel where ArtNr = ?");
        q->SetParams({ArtNr});
        q->Open();
        return q->Fields(0).AsFloat();
    }
};

TEST_F(PreiseTest, PricesWrittenUnknownSkippedProgressShown) {
    AddArticle("100200", "Winkel", "50", 25);
    AddArticle("100300", "Platte", "20", 25);
    TPreise p;
    p.File = Tmp / "PLIST.csv";
    // The middle line names an article that was not added, and the last has a surplus field.
    // Neither may stop the import.
    WriteTextFile(p.File, "100200;12,5\r\n999999;1\r\n100300;1.234,50;x\r\n");
    std::vector<std::string> seen;
    // Position and text are noted at the moment of each callback, since both change with the next
    // line.
    p.OnProgress = [&] { seen.push_back(std::to_string(p.GaugePos) + " " + p.Satz); };
    p.LoadAndClose();
    EXPECT_EQ(p.ModalResult, TPreise::mrOk);
    EXPECT_DOUBLE_EQ(Price("100200"), 12.5);
    EXPECT_DOUBLE_EQ(Price("100300"), 1234.5);
    EXPECT_EQ(p.GaugeMax, 3);
    // The position counts the lines already done, so it runs from 0 to 2 with a maximum of 3. The
    // unknown article takes its step as well.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"0 100200;12,5", "1 999999;1", "2 100300;1.234,50;x"}));
    EXPECT_EQ(p.Datei, p.File);
    EXPECT_TRUE(Ui.Shown.empty());
}

TEST_F(PreiseTest, MissingOrEmptyFile) {
    for (bool exists : {false, true}) {
        SCOPED_TRACE(exists);
        TPreise p;
        p.File = Tmp / "PLIST.csv";
        if (exists) {
            WriteTextFile(p.File, "");
        }
        p.LoadAndClose();
        EXPECT_EQ(p.ModalResult, TPreise::mrCancel);
        // Must be an ASSERT: back() on an empty list is undefined.
        ASSERT_FALSE(Ui.Shown.empty());
        EXPECT_NE(Ui.Shown.back().Text.find("Datei \"" + p.File + "\" fehlt oder nicht zugreifbar"),
                  std::string::npos);
    }
}

TEST_F(PreiseTest, ShowRunsAfterTheDelay) {
    TPreise p;
    p.File = Tmp / "PLIST.csv";
    WriteTextFile(p.File, "1;1\n");
    p.Show();
    // Show alone loads nothing and leaves the result open; the import runs in OnDelay, which the
    // test calls itself.
    EXPECT_EQ(p.ModalResult, TPreise::mrNone);
    p.OnDelay();
    EXPECT_EQ(p.ModalResult, TPreise::mrOk);
}
} // namespace
