// The prepared article lists on a small database: keys, the searches, the conditions of each
// article kind, the log line, failed preparations and the cache.
#include "ArticleTestSupport.h"
#include "DbUtils.h"
#include "QvQueryList.h"

namespace {
struct TRow {
    const char* ArtNr;
    const char* NBez;
    // Height, width and length in this order, separated by X. The keys read them from the back,
    // length first.
    const char* NDims;
    const char* DDims;
    int Raster;
};

class QvQueryListTest : public TArticleDbTest {
protected:
    // Inserts through bound parameters. Columns not named here are left to the table's defaults.
    void Add(const std::vector<TRow>& Rows) {
        for (const TRow& r : Rows) {
            auto q = GetSysDatabase().CreateQuery(
                "insert into Artikel (ArtNr, NBezeichnung, NDims, DDims, Raster) values (?, ?, ?, "
                "?, ?)");
            q->SetParams({r.ArtNr, r.NBez, r.NDims, r.DDims, static_cast<std::int64_t>(r.Raster)});
            q->ExecSQL();
        }
    }
    // The article numbers of the current list in its order.
    static std::vector<std::string> Numbers(const TArtikelQueryListe& L) {
        std::vector<std::string> r;
        // Without a current list the loop does not run. An empty result can therefore mean an
        // empty list or none at all, and tests that care check Current() directly.
        for (int i = 0; L.Current() && i < L.Current()->Count(); ++i) {
            r.push_back(L.Current()->Items(i).FArtNr);
        }
        return r;
    }
};

TEST(QvQueryEntry, KeyLayoutAndReading) {
    const std::string key = TQEntry::MakeKey(100, 25, 12.5, 'M', "110201");
    // Three right-aligned columns of six characters with a blank between them, then the type
    // letter and the article number. The alignment makes text order agree with numeric order.
    EXPECT_EQ(key, "   100     25   12.5M110201");
    TQEntry e;
    // Writing and reading are not symmetric: MakeKey accepts 12.5, but Initialize takes whole
    // numbers only.
    EXPECT_THROW(e.Initialize(key), EConvertError);
    e.Initialize(TQEntry::MakeKey(100, 25, 50, 'L', "100201"));
    EXPECT_EQ(e.FL0, 100);
    EXPECT_EQ(e.FB0, 25);
    EXPECT_EQ(e.FH0, 50);
    EXPECT_EQ(e.FSubTyp, 'L');
    // The type letter becomes part of the article number, which is why the expected numbers in the
    // other tests start with M, L, Q and so on.
    EXPECT_EQ(e.FArtNr, "L100201");
    EXPECT_THROW(e.Initialize("kurz"), EConvertError);
}

TEST(QvQueryEntry, ListStatesAndOrder) {
    TQList list;
    // Entries are accepted between Open and Close. Calling either one in the wrong state asserts.
    EXPECT_THROW(list.Add(TQEntry::MakeKey(1, 1, 1, 'M', "1")), EAssertionFailed);
    list.Open();
    EXPECT_THROW(list.Open(), EAssertionFailed);
    // Added out of order on purpose. By length 50 comes first, then the two of 200, where width 25
    // precedes 50. 1000 comes last because its padding is shorter; as plain text it would stand
    // before 200.
    list.Add(TQEntry::MakeKey(200, 50, 50, 'M', "3"));
    list.Add(TQEntry::MakeKey(1000, 50, 50, 'M', "4"));
    list.Add(TQEntry::MakeKey(200, 25, 50, 'm', "2"));
    list.Add(TQEntry::MakeKey(50, 50, 50, 'M', "1"));
    list.Close();
    EXPECT_THROW(list.Close(), EAssertionFailed);
    std::string order;
    for (int i = 0; i < list.Count(); ++i) {
        order += list.Items(i).FArtNr + " ";
    }
    EXPECT_EQ(order, "M1 m2 M3 M4 ");
}

TEST(QvQueryList, KeysOfRows) {
    struct TCase {
        const char* Why;
        TQvProfile Profile;
        const char* NBez;
        const char* NDims;
        // Permits the exchange of length and height. A light cuboid 25X50X50 then has the key 25,
        // 50, 50 with the letter F in place of 50, 50, 25 with L.
        bool Orientation;
        // The letter after the numbers is the article kind, with @ for names that match none. In
        // "1,5X2X" the comma is read as a decimal point and the missing length as 0.
        const char* Key;
    } cases[] = {
        {"length, width and height from the back", apQv25D, "QUADER", "50X50X300", true,
         "   300     50     50M1"},
        {"a turned light cuboid on a flat profile", apQv25F, "QUADER LIGHT", "25X25X50", true,
         "    25     25     50E1"},
        {"a light cuboid wider than high elsewhere", apQv25D, "QUADER LIGHT", "25X50X50", true,
         "    25     50     50F1"},
        {"nothing turns on a rectangle profile", apQv25R, "QUADER LIGHT", "25X50X50", true,
         "    50     50     25L1"},
        {"nothing turns without orientation", apQv25D, "QUADER LIGHT", "25X50X50", false,
         "    50     50     25L1"},
        {"XL before light before plain", apQv25D, "QUADER XL RAST.50/M8", "100X100X500", false,
         "   500    100    100X1"},
        {"struts", apQv25D, "STREBE", "25X25X400", false, "   400     25     25S1"},
        {"fitting pieces", apQv25D, "PASSSTUECK", "5X50X50", false, "    50     50      5P1"},
        {"raster plates before plates", apQv25D, "RASTERGRUNDPLATTE", "20X200X300", false,
         "   300    200     20R1"},
        {"plates", apQv25D, "GRUNDPLATTE", "20X200X300", false, "   300    200     20Q1"},
        {"anything else", apQv25D, "WINKEL", "1,5X2X", false, "     0      2    1.5@1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(ArticleListKey(c.Profile, "1", c.NBez, c.NDims, c.Orientation), c.Key);
    }
}

TEST_F(QvQueryListTest, Search1TakesTheShortestBelowTwiceTheLength) {
    Add({{"90", "QUADER", "50X50X90", "", 25},
         {"150", "QUADER", "50X50X150", "", 25},
         {"199", "QUADER", "50X50X199", "", 25},
         {"200", "QUADER", "50X50X200", "", 25},
         {"250", "QUADER", "50X50X250", "", 25},
         {"120", "QUADER LIGHT", "50X50X120", "", 25},
         {"G", "GRUNDPLATTE", "25X50X50", "", 25},
         {"other", "QUADER", "50X50X150", "", 40},
         {"180", "QUADER", "80X80X180", "", 40},
         {"200b", "QUADER", "80X80X200", "", 40},
         {"250b", "QUADER", "80X80X250", "", 40}});
    TArtQuaderQv list;
    std::string art;
    double l = 0;
    // Before any Prepare there is no list. The search fails and hands the requested length back in
    // l.
    EXPECT_FALSE(list.Search1(100, "", art, l));
    EXPECT_EQ(l, 100);
    list.Prepare(apQv25D);
    EXPECT_EQ(Numbers(list),
              (std::vector<std::string>{"QG", "M90", "L120", "M150", "M199", "M200", "M250"}));
    // From 100 upwards the first entry is the light cuboid of 120. Asking for type M skips it and
    // leads to 150.
    EXPECT_TRUE(list.Search1(100, "", art, l));
    EXPECT_EQ(art + " " + DoubleToText(l), "L120 120");
    EXPECT_TRUE(list.Search1(100, "M", art, l));
    EXPECT_EQ(art + " " + DoubleToText(l), "M150 150");
    // the plate was turned like a cuboid: its width exceeds its height
    EXPECT_TRUE(list.Search(25, 50, 50, art));
    EXPECT_EQ(art, "QG");
    list.Prepare(apQv40D);
    // The article "other" has raster 40 too and would be shorter with 150. Its 50X50 section keeps
    // it out of this list, so 180 is found.
    EXPECT_TRUE(list.Search1(100, "", art, l));
    EXPECT_EQ(art, "M180");
    // The upper bound is exclusive: 180 is exactly twice 90 and no longer counts. The article
    // number is cleared on failure.
    EXPECT_FALSE(list.Search1(90, "", art, l));
    EXPECT_EQ(art, "");
}

TEST_F(QvQueryListTest, TurnedLightCuboidsCarryAHash) {
    Add({{"S1", "QUADER LIGHT", "25X25X50", "", 25}, {"S2", "QUADER LIGHT", "25X50X300", "", 25}});
    TArtQuaderQv list;
    list.Prepare(apQv25F);
    std::string art;
    double l = 0;
    // S1 was turned, so its height 25 serves as the length and the # marks the number. 25 lies
    // between 20 and 40. S2 has a width of 50 and a height of 25 and keeps its length of 300.
    EXPECT_TRUE(list.Search1(20, "", art, l));
    EXPECT_EQ(art + " " + DoubleToText(l), "ES1# 25");
    EXPECT_TRUE(list.Search1(200, "", art, l));
    EXPECT_EQ(art + " " + DoubleToText(l), "LS2 300");
}

TEST_F(QvQueryListTest, Search2TakesTheSmallestCoveringArea) {
    Add({{"P33", "GRUNDPLATTE", "10X300X300", "", 25},
         {"P42", "GRUNDPLATTE", "10X200X400", "", 25},
         {"P64", "GRUNDPLATTE", "10X400X600", "", 25},
         {"P64b", "GRUNDPLATTE", "10X400X600", "", 40}});
    TArtPlatten plates("GRUNDPLATTE");
    plates.Prepare(apQv25D, 25);
    std::string art;
    double l = 0, b = 0;
    // P42 covers 400 * 200 = 80000 and beats P33 with 300 * 300 = 90000, although P33 is shorter.
    EXPECT_TRUE(plates.Search2(300, 200, art, l, b));
    EXPECT_EQ(art + " " + DoubleToText(l) + "x" + DoubleToText(b), "QP42 400x200");
    plates.Prepare(apQv25D, 40);
    // The one plate with raster 40 measures 600x400, exactly twice the request on both sides, and
    // is not accepted. Length and width then come back as requested.
    EXPECT_FALSE(plates.Search2(300, 200, art, l, b));
    EXPECT_EQ(l, 300);
    EXPECT_EQ(b, 200);
}

TEST_F(QvQueryListTest, TwoRastersUnderOneProfileGetTheirOwnLists) {
    Add({{"R25", "GRUNDPLATTE", "10X200X300", "", 25},
         {"R40", "RASTERGRUNDPLATTE", "10X200X300", "", 40}});
    TArtPlatten plates;
    TLogRecorder log;
    // The raster is part of what identifies a cached list. With the profile alone, the second call
    // would return the list for 25 again.
    plates.Prepare(apQv25D, 25);
    EXPECT_EQ(Numbers(plates), (std::vector<std::string>{"QR25"}));
    plates.Prepare(apQv25D, 40);
    EXPECT_EQ(Numbers(plates), (std::vector<std::string>{"RR40"}));
    plates.Prepare(apQv25D, 25);
    EXPECT_EQ(Numbers(plates), (std::vector<std::string>{"QR25"}));
    EXPECT_EQ(plates.CachedLists(), 2);
    // Two lines for three calls: the return to raster 25 is served from the cache without a query.
    EXPECT_EQ(log.Lines.size(), 2u);
}

TEST_F(QvQueryListTest, EachKindSelectsItsArticles) {
    Add({{"XL1", "QUADER XL RAST.50/M8", "100X100X500", " 100x 100x 500", 100},
         {"XL2", "QUADER XL RAST.25/M8", "100X100X500", " 100x 100x 500", 100},
         {"XL3", "QUADER XL RAST.50/M8", "150X150X500", " 150x 150x 500", 150},
         {"PS1", "PASSSTUECK", "5X50X50", "  5x  50x  50", 25},
         {"PS2", "PASSSTUECK", "5X50X50", "  5x  50x  50", 40},
         {"ST1", "STREBE", "50X50X400", " 50x  50x 400", 25},
         {"ST2", "STREBE", "25X25X400", " 25x  25x 400", 25},
         {"FX1", "STREBE SV40 FLEX", "40X40X300", "", 40},
         {"FX2", "STREBE", "40X40X300", "", 40}});
    TArtQuaderXL xl;
    // XL2 is excluded by the RAST.25 in its name and XL3 by its size of 150.
    xl.Prepare(apQv50D, 50, 100);
    EXPECT_EQ(Numbers(xl), (std::vector<std::string>{"XXL1"}));
    // the grid alone loads nothing, and a preparation for the stored values then neither
    TArtQuaderXL grid;
    grid.PrepareGrid(apQv25D, 25, 100);
    grid.Prepare(apQv25D, 25, 100);
    EXPECT_EQ(grid.Current(), nullptr);
    // Other values than the stored ones end the shortcut and cause a real load. No article matches
    // 25 and 150, so the list exists but is empty, and the following call with 100 now loads as
    // well.
    grid.Prepare(apQv25D, 25, 150);
    EXPECT_EQ(Numbers(grid), std::vector<std::string>{});
    grid.Prepare(apQv25D, 25, 100);
    EXPECT_EQ(Numbers(grid), (std::vector<std::string>{"XXL2"}));
    TArtPassStueck ps;
    ps.Prepare(apQv25D, 25);
    EXPECT_EQ(Numbers(ps), (std::vector<std::string>{"PPS1"}));
    TArtStrebenListeQv st;
    // Both struts have raster 25, so the last argument, 50, tells them apart by their section.
    st.xPrepare(apQv25D, 25, 50);
    EXPECT_EQ(Numbers(st), (std::vector<std::string>{"SST1"}));
    TArtStrebenListeFlex flex;
    TLogRecorder log;
    flex.Prepare();
    // The repeated call finds its list in place, hence the single log line below. FX2 is left out
    // because its name lacks the FLEX part.
    flex.Prepare();
    EXPECT_EQ(Numbers(flex), (std::vector<std::string>{"SFX1"}));
    ASSERT_EQ(log.Lines.size(), 1u);
    // The statement is logged with its placeholders, not with the bound values.
    EXPECT_EQ(log.Lines[0], "LogQuery;id=\"SQL-QvQueryList-apKB40D\";sql=\"select * from Artikel "
                            "where NBezeichnung like ?\";res=\"Count=1\"");
}

TEST_F(QvQueryListTest, LogLineOfAPreparation) {
    Add({{"1", "QUADER", "50X50X100", "", 25}, {"2", "QUADER", "50X50X200", "", 25}});
    TLogRecorder log;
    TArtQuaderQv list;
    list.Prepare(apQv25D);
    list.Prepare(apQv25D);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_EQ(
        log.Lines[0],
        "LogQuery;id=\"SQL-QvQueryList-apQv25D\";sql=\"select * from Artikel where Raster = ? "
        "and (((NDims like ? or NDims like ?) and (NBezeichnung = ? or NBezeichnung = ?)) "
        "or (NDims like ? and (NBezeichnung = ? or NBezeichnung = ?))) order by Dim1, Dim3, "
        "Gewicht\";res=\"Count=2\"");
}

TEST_F(QvQueryListTest, KeyWithDecimalsFailsWithAnErrorShownAndKeepsThePartialList) {
    Add({{"1", "QUADER", "50X50X100", "", 25},
         {"2", "QUADER", "50X50X100.5", "", 25},
         {"3", "QUADER", "50X50X300", "", 25}});
    TLogRecorder log;
    TArtQuaderQv list;
    // A bad row does not make Prepare throw. The error is shown to the user and written to the log
    // in place of the count.
    list.Prepare(apQv25D);
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("100.5"), std::string::npos) << Ui.Shown[0].Text;
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find(";res=Error=EConvertError=\""), std::string::npos) << log.Lines[0];
    ASSERT_NE(list.Current(), nullptr);
    // Loading stops at the bad row: article 1 is already in the list, article 3 is never reached.
    // Close is not called, so the list remains in the open state.
    EXPECT_EQ(list.Current()->Count(), 1);
    EXPECT_EQ(list.Current()->State(), TQList::stOpen);
    EXPECT_FALSE(GetSysDatabase().CreateQuery("select 1")->Active());
}
} // namespace
