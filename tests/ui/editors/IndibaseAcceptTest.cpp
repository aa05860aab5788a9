// The base editor's accept with a scripted value dialog and a spy on the builder commands: the
// item lines of kind entries, articles, favourites and templates, delete and preview.
#include "ArticleTestSupport.h"
#include "EditorsTestSupport.h"
#include "IndiAccept.Base.h"

namespace {
using TTexts = std::vector<std::string>;

// Runs the accept object on a real tree and article table, with everything it would show or send
// caught in Sent and Previews. A test scripts the dialog, accepts a node with a tag (1 insert, 4
// replace, 5 delete, -1 a click in the tree) and compares the recorded strings.
class IndibaseAcceptTest : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        InsertArticle("102201", "PASSSTUECK", "50X50X25", 25);
        InsertArticle("102101", "QUADER", "25X25X50", 25);
        Tree.TemplateFolder = Tmp.Path();
        Tree.SwitchRaster(25);
        Accept.Dialog = &Dialog;
        // A command is recorded as name, parameter and item lines, each line ending in a line
        // feed. An empty list therefore leaves a trailing blank, as in "fsbDelete -1 ".
        Accept.SendFS = [this](TFSBuilderCommand C, const TStringList& L, int P) {
            Sent.push_back(TFSBuilderCommandHelper::ToString(C) + " " + IntToStr(P) + " " +
                           Joined(L));
        };
        Accept.ShowPreview = [this](const std::string& T, int I) {
            Previews.push_back(IntToStr(I) + " " + T);
        };
    }
    TAuswahlNode& Entry(int Category, int Code) { return EntryOf(Tree.Category(Category), Code); }
    // The auxiliary entries are found by position, as children of the sixth top group, so a change
    // in the order of the groups breaks this lookup.
    TAuswahlNode& Aux(int Code) { return EntryOf(Tree.Root().Children[5].get(), Code); }
    TAuswahlBaum Tree{TAuswahlParams::ForIndibase()};
    // Accept is bound to Tree in its initialiser, so Tree must stay declared before it.
    TIndibaseAccept Accept{Tree};
    TScriptedDialog Dialog;
    TTexts Sent, Previews;
};

// Cuboid and fitting piece become siblings, but the datum points 996 go in as children although
// the tag is the same. Their REF number counts up with each accept, from REF0 to REF1.
TEST_F(IndibaseAcceptTest, KindEntriesAsItemLines) {
    Dialog.Answers = {"L50 B50 H100 "};
    Accept.Accept(1, "bIns1", &Entry(15, 115));
    // With an empty script the dialog returns the text it was opened on, so the next line is built
    // from the preset. It is shown as "L50 B50 H25 M7.5" and reaches the builder reordered as "H25
    // B50 L50|M7.5".
    Dialog.Answers = {};
    Accept.Accept(1, "bIns1", &Entry(11, 111));
    Accept.Accept(1, "bIns1", &Aux(996));
    Accept.Accept(1, "bIns1", &Aux(996));
    EXPECT_EQ(Dialog.Seen[1], "L50 B50 H25 M7.5");
    EXPECT_EQ(
        Sent,
        (TTexts{
            "fsbInsertAsSibbling -1 ;25;115;L50 B50 H100;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;15;;;\n",
            "fsbInsertAsSibbling -1 ;25;111;H25 B50 L50|M7.5;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;11;;;\n",
            "fsbInsertAsChild -1 ;;996 REF0;;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;23;;;\n",
            "fsbInsertAsChild -1 ;;996 REF1;;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;23;;;\n"}));
    EXPECT_TRUE(Accept.Modified);
}

// For entry 997 the dialog's answer lands in the fifth field, the positioning, and the dimensions
// stay empty.
TEST_F(IndibaseAcceptTest, ReferencePointTakesTheEditedPositioning) {
    Dialog.Answers = {"X10 Y20 Z0 RX0 RY0 RZ0 "};
    Accept.Accept(1, "bIns1", &Aux(997));
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_NE(Sent[0].find(";997;;X10 Y20 Z0"), std::string::npos) << Sent[0];
}

TEST_F(IndibaseAcceptTest, AbortedDialogInsertsNothing) {
    // A modal result other than 1 drops the entry silently: no command is sent and no message
    // appears.
    Dialog.Result = 3;
    Accept.Accept(1, "bIns1", &Entry(15, 115));
    EXPECT_TRUE(Sent.empty());
    EXPECT_TRUE(Ui.Shown.empty());
}

// The same article goes through preview, replace and a second insert from the favourites, and its
// item line must be identical each time. Delete needs no entry, hence the nullptr.
TEST_F(IndibaseAcceptTest, ArticleFavouriteDeleteAndPreview) {
    TAuswahlNode& article = *Tree.Category(11)->Children[0];
    Accept.Accept(-1, "tvAuswahl", &article);
    // A click only previews. The article becomes a favourite once it is really sent, here by the
    // replace.
    EXPECT_TRUE(Tree.FavoritesList().empty());
    Accept.Accept(4, "bRep", &article);
    ASSERT_EQ(Tree.FavoritesNode()->Children.size(), 1u);
    Accept.Accept(1, "bIns1", Tree.FavoritesNode()->Children[0].get());
    Accept.Accept(5, "bDel", nullptr);
    EXPECT_EQ(Previews,
              (TTexts{"11 102201;25;PASSSTUECK;50X50X25|M8;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;11;;;"}));
    EXPECT_EQ(
        Sent,
        (TTexts{"fsbReplace -1 102201;25;PASSSTUECK;50X50X25|M8;X0 Y0 Z0 RX0 RY0 RZ0 ;;;-1;11;;;\n",
                "fsbInsertAsSibbling -1 102201;25;PASSSTUECK;50X50X25|M8;X0 Y0 Z0 RX0 RY0 RZ0 "
                ";;;-1;11;;;\n",
                "fsbDelete -1 "}));
    // A category is not an article, so clicking it empties the preview: no text and the image
    // index -1.
    Accept.Accept(-1, "tvAuswahl", Tree.Category(11));
    EXPECT_EQ(Previews.back(), "-1 ");
}

// Tag 4 would replace the selected element, but a template is inserted beside it instead, with its
// stored lines passed on unchanged.
TEST_F(IndibaseAcceptTest, TemplateWithReplaceIsInsertedAsSiblings) {
    TStringList lines;
    lines.Add("102101;25;QUADER;;;;;-1;15;;;");
    TAuswahlBaum::SaveTemplate(Tmp / "neu.tpl", lines);
    TAuswahlNode& entry = Tree.AddTemplateEntry(Tmp / "neu.tpl");
    Accept.Accept(4, "bRep", &entry);
    EXPECT_EQ(Sent, (TTexts{"fsbInsertAsSibbling -1 102101;25;QUADER;;;;;-1;15;;;\n"}));
    EXPECT_TRUE(Ui.Shown.empty());
}

TEST_F(IndibaseAcceptTest, MissingArticleReportsNoElement) {
    TAuswahlNode& cat = *Tree.Category(11);
    // The text has the form of an article entry, but 999999 is not in the table, so no item can be
    // built and the user is told so.
    TAuswahlNode& ghost = cat.Add("999999 25 Nichts", -1, -1);
    Accept.Accept(1, "bIns1", &ghost);
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_EQ(Ui.Shown[0].Text, "Kein Element ausgewählt!");
}
} // namespace
