// The console editor's accept with a scripted value dialog and a spy on the console-builder
// commands, with and without an edited adaptation (the catalogue use has none).
#include "ArticleTestSupport.h"
#include "BaseModelObjects.h"
#include "EditorsTestSupport.h"
#include "GestalterUtils.h"
#include "IndiAccept.Konsole.h"

namespace {
using TTexts = std::vector<std::string>;

// Drives the console accept as the base editor's tests do theirs, but can also set an adaptation
// on it. Each test decides whether Accept.Ada points to Ada; left null, entries get a zero
// positioning and no contact dimensions.
class KonsoleAcceptTest : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        // The names are given in mixed case with special letters, while the accepted lines show
        // PASSSTUECK and QUADER.
        AddArticle("102201", "Paßstück", "50X50X25", 25);
        AddArticle("102101", "Quader", "25X25X50", 25);
        Tree.TemplateFolder = Tmp.Path();
        Tree.SwitchRaster(25);
        // Each value can be recognised in a sent line: the offset 5 as Z5 for a kind entry, DA20
        // behind an article's dimensions and pfQv40D as the profile of a frame link, where the
        // tree's raster alone would give pfQv25D.
        Ada.Anlage = anBoB;
        Ada.Offset = "5";
        Ada.DimAn = "DA20";
        Ada.KPF1 = pfQv40D;
        Accept.Dialog = &Dialog;
        Accept.SendIC = [this](TICBuilderCommand C, const TStringList& L, int P) {
            Sent.push_back(TICBuilderCommandHelper::ToString(C) + " " + IntToStr(P) + " " +
                           Joined(L));
        };
        Accept.ShowPreview = [this](const std::string& T) { Previews.push_back(T); };
        // Delete depends on this callback. The flag starts as false, so a test must set it before
        // a delete goes through.
        Accept.ConsoleHasSelection = [this] { return ConsoleSelected; };
    }
    TAuswahlNode& Entry(int Category, int Code) { return EntryOf(Tree.Category(Category), Code); }
    TAuswahlNode& Aux(int Code) { return EntryOf(Tree.Root().Children[5].get(), Code); }

    TBaseModel Model;
    // The adaptation is given the address of Model, which is therefore declared first.
    TBaseModel::TAdaptation Ada{1, nullptr, &Model};
    TAuswahlBaum Tree{TAuswahlParams::ForKonsole()};
    TRerovazoAccept Accept{Tree};
    TScriptedDialog Dialog;
    TTexts Sent, Previews;
    bool ConsoleSelected = false;
};

// Every row is accepted with tag 3, although the table spells its lines with the sibling command.
TEST_F(KonsoleAcceptTest, KindEntriesWithAndWithoutAdaptation) {
    struct TCase {
        const char* Why;
        bool WithAda;
        int Category, Code;
        const char* Answer;
        const char* Line;
    } cases[] = {
        {"a cuboid in the order L B H", false, 15, 115, "L50 B50 H100 ",
         "icbInsertAsSibbling -1 ;25;115;L50 B50 H100;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;15;;;\n"},
        {"a fitting piece keeps the preset the dialog left", false, 11, 111, nullptr,
         "icbInsertAsSibbling -1 ;25;111;H25 B50 L50|M7.5;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;11;;;\n"},
        {"with an adaptation the offset goes into the parameters", true, 15, 115, "L50 B50 H100 ",
         "icbInsertAsSibbling -1 ;25;115;L50 B50 H100;Z5;;;-1;15;;;\n"},
        {"a frame link without adaptation takes the tree raster's double profile", false, 23, 999,
         nullptr, "icbInsertAsSibbling -1 ;pfQv25D;999;;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;23;;;\n"},
        {"a frame link with adaptation takes its base profile", true, 23, 999, nullptr,
         "icbInsertAsSibbling -1 ;pfQv40D;999;;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;23;;;\n"},
        {"an element link goes beside the selection", false, 23, 998, nullptr,
         "icbInsertAsSibbling -1 ;;998;;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;23;;;\n"},
        {"a sheet opens on its own letters and carries no profile", false, 23, 995, nullptr,
         "icbInsertAsSibbling -1 ;;995;DD0 DF0 DK0 NX0 NY0 NZ0;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;23;;;\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        Sent.clear();
        Accept.Ada = c.WithAda ? &Ada : nullptr;
        // A row without an answer gets an empty script, so the dialog confirms the preset it was
        // opened with.
        Dialog.Answers = c.Answer ? TTexts{c.Answer} : TTexts{};
        // The entries of category 23 are found in the auxiliary group, the others under their own
        // category.
        TAuswahlNode& node = c.Category == 23 ? Aux(c.Code) : Entry(c.Category, c.Code);
        Accept.Accept(3, "bIns", &node);
        // Tag 3 inserts as parent; an element link always goes beside the selection
        const std::string line = std::string(c.Line);
        // The first 19 characters are the command name "icbInsertAsSibbling". They are swapped for
        // the parent command except for code 998, whose row must match as written.
        EXPECT_EQ(Sent, TTexts{c.Code == 998 ? line : "icbInsertAsParent" + line.substr(19)});
    }
}

// Here both tags insert the datum points as siblings, whereas the base editor adds them as
// children. The REF counter runs on across the two tags.
TEST_F(KonsoleAcceptTest, DatumPointsShimAndReferencePoint) {
    Accept.Accept(1, "bApp", &Aux(996));
    Accept.Accept(3, "bIns", &Aux(996));
    // The entry is added by hand to get "shim" in lower case. M is then the raster 25 instead of
    // 0.3 times it, 7.5.
    TAuswahlNode& shim = Tree.Category(11)->Add("      25 sonder-shim", -1, 111);
    Accept.Accept(1, "bApp", &shim);
    EXPECT_EQ(Dialog.Seen.back(), "L50 B50 H25 M25") << "the console editor finds Shim in any case";
    Accept.Ada = &Ada;
    // Although an adaptation with the offset 5 is set, the dialog opens on the positioning (mask
    // vmP) and its answer is sent as entered.
    Ada.Anlage = anPkt;
    Dialog.Answers = {"X10 Y20 Z0 RX0 RY0 RZ0 "};
    Accept.Accept(1, "bApp", &Aux(997));
    EXPECT_EQ(Dialog.Masks.back(), TIndiValueDialog::vmP);
    ASSERT_EQ(Sent.size(), 4u);
    EXPECT_EQ(Sent[0], "icbInsertAsSibbling -1 ;;996 REF0;;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;23;;;\n");
    EXPECT_EQ(Sent[1], "icbInsertAsSibbling -1 ;;996 REF1;;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;23;;;\n");
    EXPECT_EQ(Sent[3], "icbInsertAsSibbling -1 ;;997;;X10 Y20 Z0 RX0 RY0 RZ0 ;;;-1;23;;;\n")
        << "the positioning entered is kept";
}

// The same article is sent twice, first without and then with the adaptation. Only the second line
// has the DA20 of DimAn, added after M8.
TEST_F(KonsoleAcceptTest, ArticlesCarryTheContactDimensionsOfTheAdaptation) {
    TAuswahlNode& article = *Tree.Category(11)->Children[0];
    Accept.Accept(1, "bApp", &article);
    Accept.Ada = &Ada;
    Accept.Accept(4, "bRep", &article);
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_NE(Sent[0].find(";50X50X25|M8;"), std::string::npos) << Sent[0];
    EXPECT_NE(Sent[1].find("icbReplace -1 102201;25;PASSSTUECK;50X50X25|M8 DA20;"),
              std::string::npos)
        << Sent[1];
    // Two accepts of one article must not leave two favourites.
    ASSERT_EQ(Tree.FavoritesList().size(), 1u) << "the same article once";
    EXPECT_TRUE(Accept.Modified);
}

// The three accepts build on each other: the first one creates the favourite that the second
// replaces with.
TEST_F(KonsoleAcceptTest, VariatorLettersFavouritesAndTemplates) {
    // an adjusting cuboid's article carries the variator letters of its category
    TAuswahlNode& adjusting = Tree.Category(4)->Add("102101 25 QUADER 25X25X50", -1, -1);
    // Category 4 fills the sixth field with "VA0 VB0 " and gives the image index 4. The favourite
    // keeps that image but loses the variators.
    Accept.Accept(1, "bApp", &adjusting);
    Accept.Accept(4, "bRep", Tree.FavoritesNode()->Children[0].get());
    TStringList lines;
    lines.Add("102101;25;QUADER;;;;;-1;15;;;");
    TAuswahlBaum::SaveTemplate(Tmp / "neu.tpl", lines);
    // As in the base editor, a template accepted with the replace tag is inserted beside the
    // selection.
    Accept.Accept(4, "bRep", &Tree.AddTemplateEntry(Tmp / "neu.tpl"));
    EXPECT_EQ(Sent,
              (TTexts{"icbInsertAsSibbling -1 102101;25;QUADER;25X25X50;X0 Y0 Z0 RX0 RY0 "
                      "RZ0 ;VA0 VB0 ;;-1;4;;;\n",
                      "icbReplace -1 102101;25;QUADER;25X25X50;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;4;;;\n",
                      "icbInsertAsSibbling -1 102101;25;QUADER;;;;;-1;15;;;\n"}))
        << "a favourite has no variators; a template goes beside the selection";
    EXPECT_TRUE(Ui.Shown.empty());
}

// Covers the accepts that must send nothing, next to the one delete that does.
TEST_F(KonsoleAcceptTest, ClicksDeleteAndWrongTag) {
    Accept.Accept(-1, "tvAuswahl", &Entry(15, 115));
    EXPECT_TRUE(Dialog.Seen.empty()) << "a click on a kind entry does nothing";
    Accept.Accept(-1, "tvAuswahl", Tree.Category(11)->Children[0].get());
    ASSERT_EQ(Previews.size(), 1u);
    EXPECT_EQ(Previews[0].substr(0, 7), "102201;");
    EXPECT_TRUE(Tree.FavoritesList().empty()) << "a preview adds no favourite";

    // Nothing is selected in the console yet, so the delete ends in a message. The same call goes
    // through once the flag is set.
    Accept.Accept(5, "bDel", nullptr);
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_EQ(Ui.Shown[0].Text, "Kein Element ausgewählt!");
    ConsoleSelected = true;
    Accept.Accept(5, "bDel", nullptr);
    EXPECT_EQ(Sent, TTexts{"icbDelete -1 "});
    // A tag outside the known ones is a programming error and raises an assertion instead of being
    // ignored.
    EXPECT_THROW(Accept.Accept(7, "bOther", nullptr), EAssertionFailed);
    Sent.clear();
    Accept.Accept(1, "bApp", Tree.MusterNode());
    EXPECT_TRUE(Sent.empty()) << "an empty \"Muster\" is no template";
    EXPECT_EQ(Ui.Shown.back().Text, "Kein Element ausgewählt!");
}

// An article listed in ConsoleTemplateFixed is previewed by the template named after its number,
// here 102101.tpl, and not by its own item line. The preview therefore shows 102201, ending in a
// carriage return and line feed.
TEST_F(KonsoleAcceptTest, PreviewOfAnArticleWithATemplate) {
    TArticleGroups groups;
    groups.ConsoleTemplateFixed = {"102101"};
    SetArticleGroups(&groups);
    TStringList lines;
    lines.Add("102201;25;PASSSTUECK;;;;;-1;11;;;");
    TAuswahlBaum::SaveTemplate(Tmp / "102101.tpl", lines);
    Accept.Accept(-1, "tvAuswahl", Tree.Category(15)->Children[0].get());
    // The groups are a local object registered by address, so the registration is withdrawn before
    // the test returns.
    SetArticleGroups(nullptr);
    EXPECT_EQ(Previews, TTexts{"102201;25;PASSSTUECK;;;;;-1;11;;;\r\n"});
}
} // namespace
