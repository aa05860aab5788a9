// Console items against a small article database: creation from an article, the lookups,
// tree captions of part classes with their attributes, and article numbers that hold quotes.
#include <gtest/gtest.h>

#include "GestalterUtils.IndiData.h"
#include "GestalterUtils.h"
#include "QvAttributes.h"
#include "QvBase.h"
#include "ShellCoreTestSupport.h"
#include "DbUtils.h"
#include "SysDatabase.h"

namespace IndiDataDbTest {
// The four part classes cover the combinations of the two attributes: number and caption, number
// alone, caption alone, neither. The tree test addresses them by class name without the leading
// TQv, so "KTRX_Both_25D" has to stay in step with TQvKTRX_Both_25D.
class TQvKTRX_Both_25D : public TQvElement {
    QV_CLASS(TQvKTRX_Both_25D, TQvElement)
};
class TQvKTRX_Base_25D : public TQvElement {
    QV_CLASS(TQvKTRX_Base_25D, TQvElement)
};
class TQvKTRX_Info_25D : public TQvElement {
    QV_CLASS(TQvKTRX_Info_25D, TQvElement)
};
class TQvKTRX_Plain_25D : public TQvElement {
    QV_CLASS(TQvKTRX_Plain_25D, TQvElement)
};
// The %s in "5619%s" stays open in the attribute. TreeInfo fills it from the Aufsatz parameter,
// while BaseArtNr returns the text with the placeholder still in it.
QV_RTTI_CLASS(IndiDataDbTest, TQvKTRX_Both_25D) {
    QV_CLASS_ATTRIBUTE(KTRXAttribute("5619%s", apKB25D));
    QV_CLASS_ATTRIBUTE(InfoAttribute("Aufsatzkörper"));
}
QV_RTTI_CLASS(IndiDataDbTest, TQvKTRX_Base_25D) {
    QV_CLASS_ATTRIBUTE(KTRXAttribute("4711", apKB25D));
}
QV_RTTI_CLASS(IndiDataDbTest, TQvKTRX_Info_25D) {
    QV_CLASS_ATTRIBUTE(InfoAttribute("Nur Text"));
}
// The empty body registers the class without attributes, which is what sends TreeInfo down its
// last fallback.
QV_RTTI_CLASS(IndiDataDbTest, TQvKTRX_Plain_25D) {}
} // namespace IndiDataDbTest

namespace {
class IndiDataDb : public TShellDbTest {
protected:
    // Runs once, ahead of the first SetUp, so the part classes are registered before a test looks
    // one up by name.
    static void SetUpTestSuite() {
        using namespace IndiDataDbTest;
        RegisterRttiTypes<TQvKTRX_Both_25D, TQvKTRX_Base_25D, TQvKTRX_Info_25D,
                          TQvKTRX_Plain_25D>();
        TSysClassMgr<>::RegisterUnit("IndiDataDbTest");
    }
    void SetUp() override {
        TShellDbTest::SetUp();
        // The columns are read below as ArtNr, a descriptive text, Bez, Dim and Profil. The
        // leading blanks in "  L25 B25" and " QUADER" are deliberate: the created items are
        // expected to hold both texts trimmed. The quote test counts on exactly these seven rows.
        Insert({
            {"100200", "Bolzen Standard", "BOLZEN D20", "D20 L30", "25"},
            {"100300", "Bolzen Standard", "BOLZEN D16", "D16,5 L30", "25"},
            {"100400", "Rhombusbolzen Standard", "RHOMBUS", "D30 L30", "25"},
            {"100500", "Anschlag", "ANSCHLAG", "D30", "25"},
            {"300100", "Passstück", "PASSSTUECK 25", "  L25 B25", "40"},
            {"300200", "Shim", "PASSSTUECK SHIM", "L1", "25"},
            {"400100", "Quader", " QUADER", "L50", ""},
        });
    }
    static int Rows() { return GetSysDatabase().CountRecords("select ArtNr from Artikel"); }
};
} // namespace

TEST_F(IndiDataDb, ItemsFromArticles) {
    struct TCase {
        const char* Why;
        const char* N;
        const char* D;
        const char* Profil;
        const char* Bez;
        const char* Dim;
    };
    // Additional dimensions stand behind a '|'. Row 300100 has raster 40, so its Dim becomes "L25
    // B25|M12", and a further "H3" follows after a blank. Article 400100 gets no height, so there
    // "M8" opens the '|' part itself. An empty Profil column is expected back as two blanks.
    const TCase cases[] = {
        {"fitting piece: minimum height of its raster", "300100", "", "40", "PASSSTUECK 25",
         "L25 B25|M12"},
        {"fitting piece with extra dimensions, suffix kept in ArtNr", "300100-7", "H3", "40",
         "PASSSTUECK 25", "L25 B25|M12 H3"},
        {"shim: the raster itself", " 300200 ", "", "25", "PASSSTUECK SHIM", "L1|25"},
        {"shim with extra dimensions", "300200", "X", "25", "PASSSTUECK SHIM", "L1|25 X"},
        {"other article without raster", "400100", "", "  ", "QUADER", "L50"},
        {"other article with extra dimensions", "400100", "M8", "  ", "QUADER", "L50|M8"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        const auto i = TIndiData::CreateFromDBData(c.N, "Z5", "V1", c.D);
        ASSERT_TRUE(i);
        // The item keeps the number as it was passed in, with blanks or the "-7" suffix, although
        // the row found is that of the bare number.
        EXPECT_EQ(i->ArtNr(), c.N);
        EXPECT_EQ(i->Profil(), c.Profil);
        EXPECT_EQ(i->Bez(), c.Bez);
        EXPECT_EQ(i->Dim(), c.Dim);
        EXPECT_EQ(i->Para() + i->Vari(), "Z5V1");
        EXPECT_FALSE(ArticleQuery().Active()) << "the dataset is closed";
    }
}

TEST_F(IndiDataDb, UnknownArticlesAndQuotesFindNothing) {
    // The log collector has to exist before the first lookup, otherwise the line checked below
    // would not be caught.
    TLogLines log;
    EXPECT_FALSE(TIndiData::CreateFromDBData("999999", "", "", ""));
    ASSERT_FALSE(log.Lines.empty());
    EXPECT_NE(log.Lines.back().find("id=\"GetDBData\""), std::string::npos) << log.Lines.back();
    EXPECT_NE(log.Lines.back().find("res=\"Result=False\""), std::string::npos) << log.Lines.back();
    // Each text holds a quote character. Pasted unescaped into a statement, the first could make
    // the condition true for every row and the last could end the statement and start a delete.
    // Each has to be treated as a plain number that matches nothing.
    for (const char* n :
         {"300100' or '1'='1", "30'0100", "300100\"", "'; delete from Artikel;--"}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(TIndiData::CreateFromDBData(n, "", "", ""));
        EXPECT_EQ(TIndiData::FindArtBez(n), "");
        // Starting at -1 shows that a failing call still writes the size: the 0 expected below can
        // come only from the method.
        int size = -1;
        EXPECT_FALSE(TryGetStandardBoltPinSize(n, size));
        EXPECT_EQ(size, 0);
    }
    EXPECT_EQ(Rows(), 7) << "nothing changed";
    EXPECT_TRUE(Ui.Shown.empty());
    // Counter-check with a plain number: the lookup succeeds on the same table, so the misses
    // above are due to the texts and not to missing rows.
    const auto found = TIndiData::CreateFromDBData("300100", "", "", "");
    EXPECT_NE(log.Lines.back().find("res=\"Result=True\""), std::string::npos) << log.Lines.back();
}

TEST_F(IndiDataDb, LookupsAndBoltPinSizes) {
    // The item's own text "x" plays no part here; FindArtDim looks up the number it is given.
    const TIndiData i("x");
    EXPECT_EQ(i.FindArtDim("100300"), "D16,5 L30");
    EXPECT_EQ(TIndiData::FindArtBez("100300"), "BOLZEN D16");
    EXPECT_EQ(i.FindArtDim("1"), "");
    struct TCase {
        const char* Text;
        bool Ok;
        int Size;
    };
    // The number may sit inside a longer text: "N100200 Bolzen" finds 100200 and its size 12.
    // Article 100500 is in the table and is refused all the same, with the size set to 0.
    const TCase cases[] = {
        {"N100200 Bolzen", true, 12}, {"100300", true, 10}, {"100400", true, 10},
        {"100500", false, 0},         {"999999", false, 0}, {"Bolzen", false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        int size = -1;
        EXPECT_EQ(TryGetStandardBoltPinSize(c.Text, size), c.Ok);
        EXPECT_EQ(size, c.Size);
        EXPECT_FALSE(ArticleQuery().Active());
    }
}

TEST_F(IndiDataDb, TreeCaptionsOfPartClassesAndArticles) {
    struct TCase {
        const char* Why;
        const char* ArtNr;
        const char* Para;
        const char* Tree;
        const char* Base;
    };
    const TCase cases[] = {
        {"both attributes, attachment Standard", "KTRX_Both_25D", "Aufsatz=Standard",
         "5619007 Aufsatzkörper pfKB25D L30", "5619%s"},
        {"attachment Shim after another item", "KTRX_Both_25D", "X=1 Aufsatz=Shim",
         "5619008 Aufsatzkörper pfKB25D L30", "5619%s"},
        {"attachment Horizontal", "KTRX_Both_25D", "Aufsatz=Horizontal",
         "5619019 Aufsatzkörper pfKB25D L30", "5619%s"},
        {"attachment Dreh", "KTRX_Both_25D", "Aufsatz=Dreh", "5619064 Aufsatzkörper pfKB25D L30",
         "5619%s"},
        {"unknown attachment", "KTRX_Both_25D", "", "5619??? Aufsatzkörper pfKB25D L30", "5619%s"},
        {"only the base number: the class name as caption", "KTRX_Base_25D", "",
         "4711 Kolbrin_Base_25D pfKB25D L30", "4711"},
        {"only the caption: no number", "KTRX_Info_25D", "", "Kolbrin_Info_25D pfKB25D L30",
         "KTRX_Info_25D"},
        {"a class without attributes: the database's description", "KTRX_Plain_25D", "",
         "KTRX_Plain_25D pfKB25D L30", "KTRX_Plain_25D"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Bez is passed empty on purpose: a description of its own would keep TreeInfo from taking
        // the caption from the attribute, the class name or the database.
        const TIndiData i(c.ArtNr, "pfKB25D", "", "L30", c.Para, "");
        EXPECT_EQ(i.TreeInfo(), c.Tree);
        EXPECT_EQ(i.BaseArtNr(), c.Base);
    }
    // TreeInfo joins number, description, profile and dimensions with blanks and drops the '|', so
    // "D20 L30|M8" ends as "D20 L30M8".
    const TIndiData article("100200", "25", "", "D20 L30|M8", "", "");
    EXPECT_EQ(article.TreeInfo(), "100200 BOLZEN D20 25 D20 L30M8")
        << "an empty description comes from the database";
}

TEST_F(IndiDataDb, KitAttributeOfAnElementsClass) {
    const IndiDataDbTest::TQvKTRX_Base_25D base;
    const IndiDataDbTest::TQvKTRX_Info_25D info;
    const TKTRXAttribute* attr = nullptr;
    ASSERT_TRUE(TryGetKTRXAttribute(&base, attr));
    EXPECT_EQ(attr->BaseArtNr(), "4711");
    // attr still points to the attribute found before, so this also checks that a miss resets it
    // to nullptr. A caller must not use the pointer after a false result.
    EXPECT_FALSE(TryGetKTRXAttribute(&info, attr));
    EXPECT_EQ(attr, nullptr);
    EXPECT_FALSE(TryGetKTRXAttribute(nullptr, attr));
    EXPECT_TRUE(TryGetKTRXAttributeOfClass(IndiDataDbTest::TQvKTRX_Both_25D::StaticClass(), attr));
    EXPECT_EQ(attr->BaseArtNr(), "5619%s");
}
