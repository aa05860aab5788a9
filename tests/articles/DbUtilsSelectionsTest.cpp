// The catalogue tree's article groups and the console picker's element kinds on a small
// article table.
#include <algorithm>

#include "ArticleTestSupport.h"
#include "DbUtils.Selections.h"
#include "DbUtils.h"

namespace {
using TTexts = std::vector<std::string>;

// The articles are chosen so that each rule of the selections has one that passes and one that
// must not.
class ArticleSelectionTest : public TArticleDbTest {
protected:
    void SetUp() override {
        // Must come first: it connects the file and makes the tables AddArticle writes to.
        TArticleDbTest::SetUp();
        AddArticle("110202", "Quader", " 25x  50x 100", 25);
        AddArticle("110201", "Quader", " 25x  25x  50", 25);
        // Raster -1 stands for an article that fits every raster. The blanks before the
        // description must not show in the node text.
        AddArticle("900001", "  Quader", " 10x  10x  10", -1);
        AddArticle("150202", "Quader", " 50x 100x 200", 50);
        // These three test the size limit: one within it, one too long with its sizes separated by
        // x, and one too long with only a blank between them.
        AddArticle("150203", "Quader", " 50x 100x1200", 50);
        AddArticle("150204", "Quader", "1200 50", 50);
        AddArticle("110301", "Quader light", " 25x  25x  50", 25);
        AddArticle("400101", "Strivonprofil SV 40", "40x40x500", 40);
        // Cover cap and slot nut begin with the same words as the profile above, so a match on the
        // beginning alone would wrongly take them as well.
        AddArticle("400102", "Strivonprofil SV Abdeckkappe", "40", 40);
        AddArticle("400103", "Strivonprofil SV Nutenstein", "M8", 40);
        AddArticle("100401", "Schraubbock m. Feingewinde", "M12", 25);
        AddArticle("100402", "Schraubbock m. Feingewinde", "M16", 40);
        AddArticle("100501", "Einfach-Rollenschlitten", "100", 25);
        AddArticle("100502", "Einfach-Rollenschlitten", "100", 40);
        AddArticle("100503", "Hubelement", "60", 40);
        AddArticle("100601", "Spanneinheit Kolbrin 40", "", 40);
        AddArticle("100602", "Standard-Hauptaufnahme Kolbrin", "", 40);
        AddArticle("100603", "Spanneinheit hor. 25", "", 25);
        AddArticle("100701", "Paßstück", " 25x  25x  10", 25);
    }
    // Fills a bare root node and returns the texts of its children in order. On the way it checks
    // that no node gets an image.
    TTexts Fill(int Group, int Raster, int MaxSize) {
        TArticleTreeView tree;
        TPlainArticleNode root;
        FillArticleTree(Group, tree, root, Raster, MaxSize, false);
        for (const auto& c : root.Children) {
            EXPECT_EQ(c->ImageIndex, -1);
            EXPECT_EQ(c->SelectedIndex, -1);
        }
        return root.ChildTexts();
    }
    // Returns the article numbers in the order of the query. The query must be open even when
    // nothing was found, and the answer must be true exactly when there are rows.
    TTexts Kind(int Kind, int Raster, bool Kit) {
        auto q = GetSysDatabase().CreateQuery(false);
        const bool found = QueryArticlesOfKind(*q, Kind, Raster, Kit);
        TTexts r;
        EXPECT_TRUE(q->Active());
        for (q->First(); !q->Eof(); q->Next()) {
            r.push_back(q->FieldByName("ArtNr").AsString());
        }
        EXPECT_EQ(found, !r.empty());
        return r;
    }
};

// A node's text is number, raster, description and dimensions; for an article of raster -1 the
// raster is left out. The order of the nodes is compared too.
TEST_F(ArticleSelectionTest, GroupNodesByRasterSizeAndExclusions) {
    struct TCase {
        const char* Why;
        int Group, Raster, MaxSize;
        TTexts Nodes;
    };
    // The limit is the raster times MaxSize, and 0 means no limit. With raster 50 and MaxSize 20
    // it is 1000, so the two articles with a size of 1200 drop out while 50x 100x 200 stays.
    const TCase cases[] = {
        {"raster 25: ordered by dimensions, the all-raster cuboid without raster number",
         9,
         25,
         0,
         {"900001 Quader 10x  10x  10", "110201 25 Quader 25x  25x  50",
          "110202 25 Quader 25x  50x 100"}},
        {"raster -1 takes only the all-raster articles", 9, -1, 0, {"900001 Quader 10x  10x  10"}},
        {"no size limit in the base editor",
         9,
         50,
         0,
         {"900001 Quader 10x  10x  10", "150202 50 Quader 50x 100x 200",
          "150203 50 Quader 50x 100x1200", "150204 50 Quader 1200 50"}},
        {"above 50 * 20 left out, split at x or else at blanks",
         9,
         50,
         20,
         {"900001 Quader 10x  10x  10", "150202 50 Quader 50x 100x 200"}},
        {"equality: a light cuboid is not a cuboid",
         10,
         25,
         20,
         {"110301 25 Quader light 25x  25x  50"}},
        {"cover caps and slot nuts are no profiles",
         45,
         40,
         0,
         {"400101 40 Strivonprofil SV 40 40x40x500"}},
        {"screw jacks of every raster",
         6,
         25,
         0,
         {"100401 25 Schraubbock m. Feingewinde M12", "100402 40 Schraubbock m. Feingewinde M16"}},
        {"umlauts and sharp s match the normalised description",
         1,
         25,
         0,
         {"100701 25 Paßstück 25x  25x  10"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(Fill(c.Group, c.Raster, c.MaxSize), c.Nodes);
    }
}

// A group without a definition is no error for the user: the tree stays empty, no message box
// appears, and a single log entry names the group.
TEST_F(ArticleSelectionTest, UnknownGroupAddsNothingAndIsLogged) {
    TLogRecorder log;
    EXPECT_FALSE(HasArticleGroup(37));
    EXPECT_TRUE(Fill(37, 25, 0).empty());
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("37"), std::string::npos);
    EXPECT_TRUE(Ui.Shown.empty());
}

// The tree passes the exception on and shows nothing itself, unlike the picker's query, which
// shows the message and answers false.
TEST_F(ArticleSelectionTest, FillRaisesDatabaseErrorsToTheEditor) {
    GetSysDatabase().DropTable("Artikel");
    EXPECT_ANY_THROW(Fill(9, 25, 0));
    EXPECT_TRUE(Ui.Shown.empty());
}

TEST_F(ArticleSelectionTest, PickerKindsByProfile) {
    struct TCase {
        const char* Why;
        int Kind, Raster;
        bool Kit;
        TTexts ArtNrs;
    };
    // For kind 40 with raster 25 the slide 100501 is taken and 100502, of raster 40, is not, while
    // both screw jacks come whatever their raster. With raster 40 the slide changes and the
    // lifting element joins.
    const TCase cases[] = {
        {"positioning kit: its two clamping units only", 16, 40, true, {"100601", "100602"}},
        {"other profiles: the horizontal and vertical units", 16, 25, false, {"100603"}},
        {"slides of the raster only, screw jacks of every raster",
         40,
         25,
         false,
         {"100401", "100402", "100501"}},
        {"lifting elements in their raster",
         40,
         40,
         false,
         {"100401", "100402", "100502", "100503"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TTexts got = Kind(c.Kind, c.Raster, c.Kit);
        // Only the set of articles counts here, so both sides are compared in ascending order.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.ArtNrs);
    }
    EXPECT_TRUE(Ui.Shown.empty());
}

TEST_F(ArticleSelectionTest, PickerLogsTheCountAndBindsItsValues) {
    TLogRecorder log;
    EXPECT_EQ(Kind(40, 40, false).size(), 4u);
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("id=\"SQL-DBUtils-5\""), std::string::npos);
    EXPECT_NE(log.Lines[0].find("res=\"Count=4\""), std::string::npos);
    // no pattern or raster is part of the statement text
    const std::string& line = log.Lines[0];
    // Cuts out the part between sql= and the result, because the count in the result is no concern
    // of this check. The raster 40 and the search words must reach the query as bound values.
    const size_t sql = line.find("sql=");
    const std::string statement = line.substr(sql, line.find(";res=") - sql);
    EXPECT_EQ(statement.find("ROLLEN"), std::string::npos) << statement;
    EXPECT_EQ(statement.find("40"), std::string::npos) << statement;
}

// The query still opens, with no rows, so a caller can walk through it as usual. Even this is
// logged, with a count of 0.
TEST_F(ArticleSelectionTest, UnknownKindIsAnEmptyListWithoutError) {
    TLogRecorder log;
    EXPECT_FALSE(HasArticleKind(99, false));
    EXPECT_TRUE(Kind(99, 25, false).empty());
    EXPECT_TRUE(Ui.Shown.empty());
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_NE(log.Lines[0].find("res=\"Count=0\""), std::string::npos);
}

// With the table gone the query cannot open. False therefore covers both an empty result and an
// error; the message box makes the difference.
TEST_F(ArticleSelectionTest, PickerShowsDatabaseErrorsAndAnswersFalse) {
    GetSysDatabase().DropTable("Artikel");
    auto q = GetSysDatabase().CreateQuery(false);
    EXPECT_FALSE(QueryArticlesOfKind(*q, 11, 25, false));
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("no such table"), std::string::npos);
}
} // namespace
