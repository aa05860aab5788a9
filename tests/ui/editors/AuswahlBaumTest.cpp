// The selection tree of the item editors on a small article table: layouts, fills per raster,
// templates, favourites, the search by article number and the raster exchange.
#include <algorithm>
#include <fstream>

#include "ArticleTestSupport.h"
#include "AuswahlBaum.h"
#include "DbUtils.h"
#include "SysIniFile.h"

namespace {
using TTexts = std::vector<std::string>;

// Five articles in two categories: rasters 25 and 40 in both, and one "Quader" with raster -1,
// which stands for an article without a raster.
class AuswahlBaumTest : public TArticleDbTest {
protected:
    void SetUp() override {
        // The override replaces the base fixture's SetUp, so it has to be called explicitly, and
        // before articles are added.
        TArticleDbTest::SetUp();
        AddArticle("102101", "Quader", " 25x  25x  50", 25);
        AddArticle("104101", "Quader", " 40x  40x  80", 40);
        AddArticle("900001", "Quader", " 10x  10x  10", -1);
        AddArticle("102201", "Paßstück", " 25x  25x  10", 25);
        AddArticle("104201", "Paßstück", " 40x  40x  10", 40);
    }
};

// A missing node yields a marker text, so a comparison fails with a readable message instead of
// dereferencing null.
TTexts Texts(const TAuswahlNode* Node) {
    return Node ? Node->ChildTexts() : TTexts{"<no node>"};
}

// Sorts a copy of the texts so that equal ones become neighbours; the order in the tree stays as
// it is.
testing::AssertionResult HasNoDuplicates(const TAuswahlNode& Node) {
    TTexts t = Node.ChildTexts();
    std::sort(t.begin(), t.end());
    auto d = std::adjacent_find(t.begin(), t.end());
    if (d != t.end()) {
        return testing::AssertionFailure() << "'" << Node.Text << "' holds '" << *d << "' twice";
    }
    return testing::AssertionSuccess();
}

TEST(AuswahlLayoutTest, TopGroupsOfBothEditors) {
    TAuswahlBaum base(TAuswahlParams::ForIndibase());
    TAuswahlBaum console(TAuswahlParams::ForKonsole());
    EXPECT_EQ(base.Root().ChildTexts(),
              (TTexts{"Verstellelemente", "Bauteiladaptionen", "Basis-Elemente", "Spanner",
                      "Merovin", "Hilfs-Elemente", "Gruppen", "Muster", "Favoriten"}));
    EXPECT_EQ(console.Root().ChildTexts(),
              (TTexts{"Verstellelemente", "Bauteiladaptionen", "Basis-Elemente", "Spanner",
                      "Merovin", "Hilfs-Elemente", "Muster", "Favoriten"}));
    EXPECT_EQ(Texts(base.Root().Children[2].get()),
              (TTexts{"Quader", "Quader Light", "Quader YBQ", "Quader XL", "Torbal", "Strivon",
                      "Grundplatten", "Reduzierplatten", "Streben, Winkel", "Universalstreben",
                      "Kolbrin"}));
    EXPECT_EQ(Texts(console.Root().Children[2].get()),
              (TTexts{"Quader", "Quader Light", "Kolbrin", "Quader YBQ", "Quader XL", "Strivon",
                      "Grundplatten", "Reduzierpl., Schnelllkuppl.", "Streben, Winkel",
                      "Universalstreben"}));
    // "Strivon" and "Kolbrin" share number 45; the index in the tree tells them apart
    EXPECT_EQ(base.Category(45, 0)->Text, "Strivon");
    EXPECT_EQ(base.Category(45, 1)->Text, "Kolbrin");
    // The console tree has no "Gruppen", so "Muster" is child 6 here and child 7 in the base tree.
    // The same group also carries a different index: -2 here, 37 there.
    EXPECT_EQ(console.Root().Children[6]->SelectedIndex, -2);
    EXPECT_EQ(console.Root().Children[7]->SelectedIndex, -3);
    EXPECT_EQ(base.Root().Children[7]->SelectedIndex, 37);
    const TAuswahlNode& aux = *base.Root().Children[5];
    EXPECT_EQ(aux.Children[0]->Text, " Referenzpunkt");
    EXPECT_EQ(aux.Children[0]->SelectedIndex, 997);
}

// Kind entries begin with blanks where an article entry begins with its number. The raster
// argument is not printed by every kind: 115 shows the 40 it is given, 121 shows 50 although it is
// given 25, and codes 2 and 200 show none. Code 2 gets index 502, the others keep their code.
TEST(AuswahlLayoutTest, KindEntryTexts) {
    struct TCase {
        int Code, Raster;
        const char* Text;
        int Index;
    } cases[] = {
        {2, 25, " Punktanlage", 502},
        {121, 25, "      50  Sonder-Quader-XL", 121},
        {200, 25, "       Sonder-Kniehebelspanner", 200},
        {115, 40, "      40 Sonder-Quader", 115},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        EXPECT_EQ(AuswahlKindText(c.Code, c.Raster), c.Text);
        EXPECT_EQ(AuswahlKindIndex(c.Code), c.Index);
    }
}

TEST_F(AuswahlBaumTest, RasterSwitchKeepsOnlyTheCurrentRasterAndTheFavourites) {
    TAuswahlBaum tree(TAuswahlParams::ForIndibase());
    EXPECT_TRUE(tree.SwitchRaster(25));
    EXPECT_TRUE(tree.Initialized());
    // The article without a raster comes first although its number is the highest, and its text
    // has no raster after the number. The leading blank of the dimensions is dropped, the inner
    // ones stay. The kind entry with the current raster closes the list.
    EXPECT_EQ(Texts(tree.Category(15)),
              (TTexts{"900001 Quader 10x  10x  10", "102101 25 Quader 25x  25x  50",
                      "      25 Sonder-Quader"}));
    // Child 1 is article 102101. The second attempt is refused because the same text is already a
    // favourite.
    EXPECT_TRUE(tree.AddFavorite(*tree.Category(15)->Children[1]));
    EXPECT_FALSE(tree.AddFavorite(*tree.Category(15)->Children[1]));
    ASSERT_EQ(tree.FavoritesNode()->Children.size(), 1u);
    // The favourite takes the number of its category, 15, as its image, while -3 is the index of
    // the favourites.
    EXPECT_EQ(tree.FavoritesNode()->Children[0]->ImageIndex, 15);
    EXPECT_EQ(tree.FavoritesNode()->Children[0]->SelectedIndex, -3);

    EXPECT_TRUE(tree.SwitchRaster(40));
    EXPECT_EQ(Texts(tree.Category(11)),
              (TTexts{"104201 40 Paßstück 40x  40x  10", "      40 Sonder-Paßstück"}));
    // A switch to the raster already loaded does nothing and says so with false.
    EXPECT_FALSE(tree.SwitchRaster(40));
    // Going back to a raster loaded before must empty the categories first, or the entries would
    // appear twice. The favourite of raster 25 outlasts both switches and is still there only
    // once.
    EXPECT_TRUE(tree.SwitchRaster(25));
    EXPECT_EQ(Texts(tree.Category(11)),
              (TTexts{"102201 25 Paßstück 25x  25x  10", "      25 Sonder-Paßstück"}));
    EXPECT_TRUE(HasNoDuplicates(*tree.Category(15)));
    EXPECT_EQ(tree.FavoritesNode()->ChildTexts(), (TTexts{"102101 25 Quader 25x  25x  50"}));
    // Favourites live in the tree and in a list beside it; both have to be emptied.
    tree.ClearFavorites();
    EXPECT_TRUE(tree.FavoritesNode()->Children.empty());
    EXPECT_TRUE(tree.FavoritesList().empty());
}

TEST_F(AuswahlBaumTest, ConsoleFavouritesIgnoreCase) {
    TAuswahlBaum tree(TAuswahlParams::ForKonsole());
    tree.SwitchRaster(25);
    // The two texts differ in case only, so the second counts as a duplicate.
    TAuswahlNode a("102101 25 Quader", -1, -1), b("102101 25 QUADER", -1, -1);
    EXPECT_TRUE(tree.AddFavorite(a));
    EXPECT_FALSE(tree.AddFavorite(b));
}

TEST_F(AuswahlBaumTest, TemplatesListedAndANewOneShownAtOnce) {
    TStringList lines;
    lines.Add("A;25;;L;P;");
    TAuswahlBaum::SaveTemplate(Tmp / "erste.tpl", lines);
    // A file with another extension in the same folder must not be listed.
    std::ofstream(Tmp / "keine.txt") << "x";
    TAuswahlBaum tree(TAuswahlParams::ForIndibase());
    // The folder has to be set before the switch, since the templates are read during the fill.
    tree.TemplateFolder = Tmp.Path();
    tree.SwitchRaster(25);
    EXPECT_EQ(tree.MusterNode()->ChildTexts(), TTexts{"erste.tpl"});
    EXPECT_EQ(tree.MusterNode()->Children[0]->ImageIndex, 37);

    TAuswahlBaum::SaveTemplate(Tmp / "zweite.tpl", lines);
    TAuswahlNode& added = tree.AddTemplateEntry(Tmp / "zweite.tpl");
    // The new entry goes to the end of the top level, not below the templates node. The reference
    // points into the tree and is valid only as long as that node is.
    EXPECT_EQ(tree.Root().Children.back().get(), &added);
    EXPECT_EQ(added.Text, "zweite.tpl");
    EXPECT_EQ(added.SelectedIndex, -2);
    TSysIniFile ini(Tmp / "zweite.tpl", TSysIniFile::iReadOnly);
    // N holds the number of lines and the keys count from 0, so a single line gives N=1 and the
    // key 0. The semicolons come back unchanged.
    EXPECT_EQ(ini.ReadString("INDITPL", "N"), "1");
    EXPECT_EQ(ini.ReadString("INDITPL", "0"), "A;25;;L;P;");
}

TEST_F(AuswahlBaumTest, SearchFindsTheFirstNodeOfTheArticleNumber) {
    TAuswahlBaum tree(TAuswahlParams::ForKonsole());
    tree.SwitchRaster(25);
    TAuswahlNode* n = tree.FindByArtNr("102201");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Parent, tree.Category(11));
    // "1022" is the beginning of 102201, but only a whole article number matches.
    EXPECT_EQ(tree.FindByArtNr("1022"), nullptr);
}

TEST_F(AuswahlBaumTest, FailedFillIsShownOnceAndRestoresTheForm) {
    TAuswahlBaum tree(TAuswahlParams::ForIndibase());
    std::string caption = "Individual-Basis";
    // Counts the menu as attached at 1. Each detach during the fill needs its attach, also when
    // the fill fails, so it has to end at 1 again.
    int attached = 1;
    tree.Hooks.Caption = [&] { return caption; };
    tree.Hooks.SetCaption = [&](const std::string& c) { caption = c; };
    tree.Hooks.DetachMenu = [&] { --attached; };
    tree.Hooks.AttachMenu = [&] { ++attached; };
    // Without the article table the fill's query fails, and the database's own error text reaches
    // the message.
    GetSysDatabase().DropTable("Artikel");
    tree.SwitchRaster(25);
    EXPECT_FALSE(tree.Initialized());
    EXPECT_EQ(caption, "Individual-Basis");
    EXPECT_EQ(attached, 1);
    // One message for the whole fill, not one for each category.
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_NE(Ui.Shown[0].Text.find("no such table"), std::string::npos);
}

// The tree stands at raster 25, the target of the exchange. The list holds two lines of raster 40,
// the second a child of the first, and one line already at 25.
class RasterExchangeTest : public AuswahlBaumTest {
protected:
    void SetUp() override {
        AuswahlBaumTest::SetUp();
        Tree.SwitchRaster(25);
        List.Add(std::make_unique<TIndiData>("104101", "40", "", "L", "P1", "V1"));
        List.Add(std::make_unique<TIndiData>("104201", "40", "", "L", "P2", ""));
        List.Items(1)->SetParent(List.Items(0));
        List.Items(1)->SetParentIndex(0);
        List.Add(std::make_unique<TIndiData>("102101", "25", "", "L", "", ""));
    }
    int Exchange(int SearchRaster) {
        // The callback makes the replacement line and notes each number asked for. A null result
        // plays the article that cannot be found.
        return Tree.ExchangeRaster(List, SearchRaster, Table, [this](auto& N, auto& P, auto& V) {
            Asked.push_back(N);
            return N == "missing" ? nullptr : std::make_unique<TIndiData>(N, "25", "", "", P, V);
        });
    }
    TAuswahlBaum Tree{TAuswahlParams::ForIndibase()};
    TIndiData::TList List{true};
    // A row lists the partners of one article with a column for each raster: 102101 of raster 25
    // stands in the second column, 104101 of raster 40 in the third.
    TRasterExchangeTable Table = {{"", "102101", "104101", ""}, {"", "missing", "104201", ""}};
    TTexts Asked;
};

// The searched raster equals the tree's own, so the exchange ends with a message before any
// question or lookup.
TEST_F(RasterExchangeTest, EqualRastersChangeNothing) {
    EXPECT_EQ(Exchange(25), 0);
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_EQ(Ui.Shown[0].Text, "Keine unterschiedlichen Raster ausgewählt!");
    EXPECT_TRUE(Asked.empty());
}

TEST_F(RasterExchangeTest, NoMatchStillReportsZero) {
    // The first box asks for consent and gets this answer; the second reports the count, even when
    // no line has raster 50.
    Ui.Answers = {IDYES};
    EXPECT_EQ(Exchange(50), 0);
    ASSERT_EQ(Ui.Shown.size(), 2u);
    EXPECT_EQ(Ui.Shown[1].Text, "Anzahl der geänderten Einträge: 0");
}

TEST_F(RasterExchangeTest, MatchReplacesTheLineAndAMissingPartnerKeepsIt) {
    Ui.Answers = {IDYES};
    TIndiData* child = List.Items(1);
    // 104101 finds its partner 102101 and is replaced. 104201 leads to "missing", for which the
    // callback returns null, so the line stays and does not count. The third line is not of raster
    // 40 and is never asked for.
    EXPECT_EQ(Exchange(40), 1);
    EXPECT_EQ(Asked, (TTexts{"102101", "missing"}));
    EXPECT_EQ(List.Count(), 3);
    EXPECT_EQ(List.Items(0)->ArtNr(), "102101");
    EXPECT_EQ(List.Items(0)->Para(), "P1");
    EXPECT_EQ(List.Items(0)->Vari(), "V1");
    EXPECT_EQ(List.Items(1), child);
    // The parent line is a new object now, so the child must be linked to it; its old pointer
    // would refer to the line taken out.
    EXPECT_EQ(child->Parent(), List.Items(0));
    EXPECT_EQ(child->ArtNr(), "104201");
    EXPECT_EQ(Ui.Shown.back().Text, "Anzahl der geänderten Einträge: 1");
}

// Without consent the count is 0 and the list keeps its old numbers.
TEST_F(RasterExchangeTest, NoConsentNoChange) {
    Ui.Answers = {IDNO};
    EXPECT_EQ(Exchange(40), 0);
    EXPECT_EQ(List.Items(0)->ArtNr(), "104101");
}

TEST(RasterExchangeTable, ReadFromTheKitTables) {
    TTempFolder tmp;
    // Every semicolon separates columns, also at the ends: the first row starts with an empty
    // column and the second ends with two. Keys of other sections are left out.
    std::ofstream(tmp / "kit.ini") << "[RasterExchange]\nRow001=;102101;104101;105101\n"
                                      "Row002=101102;102102;;\n[Other]\nx=1\n";
    const TRasterExchangeTable t = LoadRasterExchangeTable(tmp / "kit.ini");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], (TRasterExchangeRow{"", "102101", "104101", "105101"}));
    EXPECT_EQ(t[1], (TRasterExchangeRow{"101102", "102102", "", ""}));
    // A missing file gives an empty table, not an error.
    EXPECT_TRUE(LoadRasterExchangeTable(tmp / "none.ini").empty());
}
} // namespace
