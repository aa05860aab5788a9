// The catalogue configuration table: its rows by role, and a missing file, a missing section
// and a present row seen through the foot and the tuning block.
#include <gtest/gtest.h>

#include <algorithm>

#include "CatalogueModules.h"
#include "CatalogueTestSupport.h"
#include "QvCatalogueConfig.h"

namespace {
// Checks the global catalogue table, both directly by its lookups and through two parts that
// depend on it. A part reads the table while it is created, so each helper creates new parts and
// shows the table loaded at that moment. The last test restarts the catalogue modules and expects
// table and part kinds to be back.
class QvCatalogueConfig_ : public TCatalogueTest {
protected:
    // The foot's box and the tuning block's article under the current table.
    std::string FootTop() {
        // The X maximum is half the foot's size: the row 39 8 gives 19.5. Without a readable row
        // the fallback shows 12.
        return Num(CreatePart("TQvFuss", "N240205 Profil=apQv40D")->MaxVector()[0]) + " " +
               Num(CreatePart("TQvFuss", "N240205 Profil=apQv40D")->MaxVector()[2]);
    }
    // The row is found by the width B50, not by the height. Without a row the article is made of
    // length, width and height: 10-50-100.
    std::string BlockArticle() {
        return CreatePart("TQvAbstimmblockStd", "H100 B50 L10 Profil=apQv25D")->BaseArtNr();
    }
};

TEST_F(QvCatalogueConfig_, MissingFileSectionAndRow) {
    struct TCase {
        const char* Why;
        const char* Table;
        const char* Foot;
        const char* Block;
    } cases[] = {
        {"a present row", TestKitTables, "19.5 10", "222102"},
        {"no file: no article, the Parts' fallback", "", "12 6", "10-50-100"},
        {"no section", "[ScrewArticles]\nZS.M8x20=1\n", "12 6", "10-50-100"},
        {"the section without that row", "[Fuss]\n240201=24 4\n[Abstimmblock]\n80=1\n", "12 6",
         "10-50-100"},
        {"an unreadable foot row", "[Fuss]\n240205=groß\n", "12 6", "10-50-100"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        // Replaces the whole table, so no row of an earlier case is left to answer for a missing
        // one.
        UseKitTables(c.Table);
        EXPECT_EQ(FootTop(), c.Foot);
        EXPECT_EQ(BlockArticle(), c.Block);
    }
}

TEST_F(QvCatalogueConfig_, TheRowsByRole) {
    const TQvCatalogueConfig& t = QvCatalogueConfig();
    double s = 0, th = 0;
    EXPECT_TRUE(t.TryFootSize("240201", s, th));
    EXPECT_EQ(s, 24);
    EXPECT_EQ(th, 4);
    EXPECT_FALSE(t.TryFootSize("", s, th));
    EXPECT_TRUE(t.IsHighCraneEye("240211"));
    EXPECT_FALSE(t.IsHighCraneEye("240212"));
    EXPECT_EQ(t.TuningBlockArticle(80), "224102");
    // The width must match a row; 80.5 is not rounded to the row for 80.
    EXPECT_EQ(t.TuningBlockArticle(80.5), "");
    EXPECT_EQ(t.AdapterArticle(apSW100Qv40, apQv40D), "280131");
    EXPECT_EQ(t.AdapterArticle(apSW100Qv40, apQv25D), "") << "not one of the three pairs";
    EXPECT_EQ(t.AdapterArticle(apSW100Qv25, apQv25D), "") << "a pair without row";
    EXPECT_EQ(t.Value("Fuss", "240205"), "39 8");
}

TEST_F(QvCatalogueConfig_, TheModuleStartReadsTheResourcesTable) {
    // Shutting down first means that the table and the kinds found afterwards come from the new
    // start. The file read then is the one SetUp wrote.
    FinalizeCatalogueModules();
    InitializeCatalogueModules();
    EXPECT_EQ(QvCatalogueConfig().Value("Kranoese", "240211"), "80");
    EXPECT_FALSE(CatalogueKinds().empty()) << "the kinds registered again";
    for (const TRttiClass* c : CatalogueKinds()) {
        const TRttiClass* found = nullptr;
        // The lookup by name must return the very class object of the list, not just one with the
        // same name.
        EXPECT_TRUE(TSysClassMgr<TQvElement>::TryGetClass(c->Name(), found) && found == c)
            << c->Name() << " by its name";
    }
    const auto units = TSysClassMgr<>::RegisteredUnits();
    for (const char* u : {"QvParts1", "QvParts2", "QvAdapter"}) {
        EXPECT_NE(std::find(units.begin(), units.end(), u), units.end()) << u;
    }
}
} // namespace
