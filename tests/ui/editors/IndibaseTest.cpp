// The base editor's model on the current base model's individual-base list: node texts, the
// builder's reports, drag and drop, the commands to the freestyle builder, activation and the
// exchanges of profile parts and rasters.
#include "ArticleTestSupport.h"
#include "BaseModelObjects.h"
#include "EditorsTestSupport.h"
#include "GestalterUtils.h"
#include "Indibase.h"

namespace {
using TTexts = std::vector<std::string>;

// In an item line the eighth field is the parent's index, -1 for a root, and the ninth is the
// image index. The filled positioning and variator fields show whether an exchange keeps them.
const char* const QuaderLine = "102101;25;QUADER;50X50X300;X0;VA0;;-1;15;;;";
// Its parent is 0, so in a list it hangs under the line at index 0.
const char* const PassLine = "102201;25;PASSSTUECK;50X50X25;;;;0;11;;;";

// Connects an editor to a current base model, records the commands to the builder and the searches
// for profile parts, and counts how often the project is marked as modified.
class IndibaseTest : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        InsertArticle("102101", "TQVQUADER", "50X50X300", 25);
        InsertArticle("102201", "PASSSTUECK", "50X50X25", 25);
        InsertArticle("105001", "STRIVONPROFIL SV25 MIT RASTER", "50X50X250", 25);
        InsertArticle("106001", "TORBALSAEULE TYP C1", "64X64X300", -1);
        SetCurrentBaseModel(&Model);
        SetMarkProjectModifiedHandler([this] { ++Modified; });
        Editor.Tree.TemplateFolder = Tmp.Path();
        // The list is a pointer here, and a command without one is recorded without the trailing
        // blank. This tells "fsbMakeTemplate -1" (no list) from "fsbLoadEdit -1 " (an empty list).
        Editor.SendFS = [this](TFSBuilderCommand C, const TStringList* L, int P) {
            Sent.push_back(TFSBuilderCommandHelper::ToString(C) + " " + IntToStr(P) +
                           (L ? " " + Joined(*L) : std::string()));
        };
        // Stands in for the article search and finds HitArticle only at the length HitLength. The
        // default of -1 matches no real length, so a test sees each length tried until it sets a
        // hit.
        Editor.FindByNameAndDims = [this](const std::string& D, int R, double A, double B,
                                          double C) {
            Searched.push_back(D + " " + IntToStr(R) + " " + FloatToStrTrim(A, 0) + "x" +
                               FloatToStrTrim(B, 0) + "x" + FloatToStrTrim(C, 0));
            return C == HitLength ? std::string(HitArticle) : std::string();
        };
    }
    // The handler captures this fixture and the current model points at its member, so both are
    // withdrawn before the fixture is destroyed.
    void TearDown() override {
        SetMarkProjectModifiedHandler(nullptr);
        SetCurrentBaseModel(nullptr);
        TArticleDbTest::TearDown();
    }
    // The lines go straight into the model, bypassing the editor, so Refresh is needed to rebuild
    // the nodes from them.
    void SetList(const TTexts& Lines) {
        Model.IndibaseSL.Clear();
        for (const std::string& l : Lines) {
            Model.IndibaseSL.Add(l);
        }
        Editor.Refresh(-1);
    }
    TTexts NodeTexts() const {
        TTexts res;
        for (const TConstructionNode& n : Editor.Nodes()) {
            res.push_back(n.Text);
        }
        return res;
    }
    TBaseModel Model;
    TIndibaseEditor Editor;
    TTexts Sent, Searched;
    int Modified = 0;
    double HitLength = -1;
    const char* HitArticle = "105001";
};

// A node text is made of number, raster, designation and the dimensions before the bar, so
// "10X10|M5" shows 10X10. For a known article the designation is the database's: TQVQUADER is
// stored and QUADER is shown.
TEST_F(IndibaseTest, NodeTextsOfArticleAndKindLines) {
    struct TCase {
        const char* Why;
        const char* Line;
        const char* Text;
    } cases[] = {
        {"the database's description without its TQv", QuaderLine, "102101 25 QUADER 50X50X300"},
        {"an unknown article shows its designation", "777777;25;Sonder;10X10|M5;;;;-1;0;;;",
         "777777 25 Sonder 10X10"},
        {"or its number without one", "777777;25;;10X10;;;;-1;0;;;", "777777 25 777777 10X10"},
        {"a number that is not whole is left out", "N123;25;Halter;;;;;-1;0;;;", "25 Halter"},
        {"a kind shows its caption and name", ";25;115;L50 B50 H100|Name=\"Sockel\";;;;-1;15;;;",
         "25 Sonder-Quader Sockel L50 B50 H100"},
        {"a kind without name", ";;996 REF0;;;;;-1;23;;;", "Bezugspunkt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        EXPECT_EQ(Editor.NodeText(c.Line), c.Text);
    }
    // Handing the editor its own query back is a programming error and raises an assertion.
    EXPECT_THROW(Editor.SetArtQuery(&Editor.ArtQuery()), EAssertionFailed);
}

// These calls come from the builder, so the editor updates its list and nodes without sending a
// command; an echo would go back to where the change came from.
TEST_F(IndibaseTest, ReportsOfTheBuilder) {
    int focused = 0;
    Editor.FocusConstruction = [&] { ++focused; };
    SetList({QuaderLine, PassLine});
    EXPECT_EQ(Editor.Nodes()[1].Parent, 0);
    EXPECT_EQ(Editor.Nodes()[1].ImageIndex, 11);
    Editor.SelektionVomBuilder(1);
    EXPECT_EQ(Editor.Selected(), 1);
    // With two nodes the valid indexes are 0 and 1, so 2 is the first one out of range.
    Editor.SelektionVomBuilder(2);
    EXPECT_EQ(Editor.Selected(), -1) << "out of range clears the selection";

    // Both sides of the range are tried. Unlike a selection report, an item report with a bad
    // index changes nothing.
    Editor.ItemVomBuilder(PassLine, 2);
    Editor.ItemVomBuilder(PassLine, -1);
    EXPECT_EQ(Model.IndibaseSL[1], PassLine) << "out of range is ignored";
    Editor.ItemVomBuilder("777777;25;Sonder;;;;;0;11;;;", 1);
    EXPECT_EQ(Model.IndibaseSL[1], "777777;25;Sonder;;;;;0;11;;;");
    EXPECT_EQ(NodeTexts(), (TTexts{"102101 25 QUADER 50X50X300", "777777 25 Sonder"}));

    // A template report replaces the whole list, moves the focus to the construction and selects
    // the given index. The next one has a single line, so index 5 leaves nothing selected.
    Editor.VorlageVomBuilder(std::string(PassLine) + "\n", 0);
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(NodeTexts(), (TTexts{"102201 25 PASSSTUECK 50X50X25"}));
    EXPECT_EQ(Editor.Selected(), 0);
    Editor.VorlageVomBuilder(QuaderLine, 5);
    EXPECT_EQ(Editor.Selected(), -1);
    EXPECT_TRUE(Sent.empty()) << "reports send nothing back";
}

// Shift takes precedence: with Shift and Ctrl together the mode is the same as with Shift alone.
TEST_F(IndibaseTest, DragModesCursorsAndThePackedParameter) {
    SetList({QuaderLine, PassLine, PassLine});
    struct TCase {
        bool Shift, Ctrl;
        TFSBuilderCommand Mode;
        int Cursor;
    } cases[] = {
        {false, false, fsbDragDropAsSibbling, 3},
        {true, false, fsbDragDropAsChild, 2},
        {true, true, fsbDragDropAsChild, 2},
        {false, true, fsbDragDropAsChildEx, 1},
    };
    // Node 2 is the one dragged, which is why the drag over index 2 is refused below.
    Editor.SetSelected(2);
    Editor.StartDrag();
    for (const TCase& c : cases) {
        SCOPED_TRACE(TFSBuilderCommandHelper::ToString(c.Mode));
        ASSERT_TRUE(Editor.DragOver(1, c.Shift, c.Ctrl));
        EXPECT_EQ(Editor.DragDropCmd(), c.Mode);
        EXPECT_EQ(TIndibaseEditor::DragCursor(Editor.DragDropCmd(), true), c.Cursor);
    }
    EXPECT_FALSE(Editor.DragOver(2, false, false)) << "a node onto itself";
    EXPECT_FALSE(Editor.DragOver(3, false, false)) << "no node there";
    EXPECT_EQ(TIndibaseEditor::DragCursor(fsbDragDropAsSibbling, false), -13);
    // The last two drags were refused, so a valid target is set again before the drop. Ctrl alone
    // selects the third mode.
    Editor.DragOver(1, false, true);
    Editor.Drop();
    // The target index goes into the high word and the dragged node into the low word, so target 1
    // and node 2 give 65538.
    EXPECT_EQ(Sent, TTexts{"fsbDragDropAsChildEx 65538"}) << "1 * 65536 + 2";
    EXPECT_EQ(Modified, 1);
}

// Runs the commands in sequence and compares the whole record at the end, so the order of the
// calls matters.
TEST_F(IndibaseTest, ResetDeleteAndStandardTemplate) {
    SetList({QuaderLine});
    // Activation keeps the list as the state Reset returns to. The line added afterwards is
    // therefore gone again, and the builder is sent the single remaining one.
    Editor.DoActivate();
    Model.IndibaseSL.Add(PassLine);
    Editor.Reset();
    EXPECT_EQ(Model.IndibaseSL.Count(), 1);
    // The answers belong to the first two template calls. The third runs on an empty list and asks
    // nothing, so only two questions are shown in all.
    Ui.Answers = {IDNO, IDYES};
    Editor.StandardAlsVorlage();
    Editor.StandardAlsVorlage();
    Editor.AllesLoeschen();
    EXPECT_TRUE(Editor.Nodes().empty());
    Editor.StandardAlsVorlage();
    Editor.EinzelnLoeschen();
    EXPECT_EQ(Sent,
              (TTexts{"fsbLoadEdit -1 " + std::string(QuaderLine) + "\n", "fsbMakeTemplate -1",
                      "fsbLoadEdit -1 ", "fsbMakeTemplate -1", "fsbDelete -1"}))
        << "No keeps the list; an empty list is not asked about";
    ASSERT_EQ(Ui.Shown.size(), 2u);
    EXPECT_EQ(Ui.Shown[0].Text, "Vorhandene Einträge überschreiben? ");
    EXPECT_EQ(Modified, 3);
}

// The tree starts on raster 40 to prove that activation brings it back to 25.
TEST_F(IndibaseTest, ActivationResetsTheRasterAndActiveStateShowsThePreview) {
    Editor.Tree.SwitchRaster(40);
    Editor.DoActivate();
    EXPECT_EQ(Editor.Tree.Raster(), 25);
    EXPECT_TRUE(Editor.Tree.Initialized());

    TTexts shown;
    Editor.ExecPreviewer = [&](const std::string& T) { shown.push_back(T); };
    SetList({QuaderLine, PassLine});
    Editor.SetSelected(1);
    Editor.PreviewPageActive = true;
    // The second call finds the editor already active and does nothing, so just one fsbLoadEdit is
    // sent. Its parameter 1 is the selected node.
    Editor.SetIsActive(true);
    Editor.SetIsActive(true);
    Editor.AcceptEntry(-1, "tvAuswahl", Editor.Tree.Category(11)->Children[0].get());
    Editor.SetIsActive(false);
    EXPECT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].substr(0, 14), "fsbLoadEdit 1 ");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "");
    EXPECT_EQ(shown[1].substr(0, 7), "102201;");
    // Hiding is signalled by a string holding one zero character, which differs from the empty
    // string that entering the page sends.
    EXPECT_EQ(shown[2], std::string(1, '\0')) << "leaving hides the preview";
    EXPECT_TRUE(Editor.PreviewEnabled);
    EXPECT_EQ(Editor.PreviewImage, 11);
}

// The cross-section stays at 50x50 while the length drops by the raster of 25 until something is
// found. From 300 down to 25 that makes 12 searches.
TEST_F(IndibaseTest, StrivonExchangeShortensTheLengthByTheRaster) {
    SetList({QuaderLine});
    EXPECT_EQ(Editor.ExchangeProfiles(ptStrivon), 0);
    ASSERT_EQ(Searched.size(), 12u) << "300 down to 25";
    EXPECT_EQ(Searched.front(), "Strivonprofil SV25 mit Raster 25 50x50x300");
    EXPECT_EQ(Searched.back(), "Strivonprofil SV25 mit Raster 25 50x50x25");
    Searched.clear();
    // A hit at 250 ends the search after 300, 275 and 250.
    HitLength = 250;
    EXPECT_EQ(Editor.ExchangeProfiles(ptStrivon), 1);
    EXPECT_EQ(Searched.size(), 3u) << "stops at the first hit";
    // The line takes number, designation and dimensions from the article found and its new image
    // index 45, but keeps its positioning X0, its variator VA0 and its parent.
    EXPECT_EQ(Model.IndibaseSL[0],
              "105001;25;STRIVONPROFIL SV25 MIT RASTER;50X50X250;X0;VA0;;-1;45;;;");
    // Sent is not cleared between the two exchanges, so this one command covers both of them.
    EXPECT_EQ(Sent.size(), 1u) << "handed over";
    EXPECT_EQ(Ui.Shown.back().Text, "Anzahl der geänderten Einträge: 1");
}

// Two routes are tested: the cuboid is replaced through the search by name and dimensions, the
// fitting piece through the ProfileExchange table. Its row names a Torbal partner in the fourth
// column and the QEM partner in the second.
TEST_F(IndibaseTest, TorbalQemAndTableExchanges) {
    SetList({QuaderLine, PassLine});
    Editor.ProfileExchange = {{"102201", "102101", "", "999999"}};
    // The very first length, 300, already matches, so a single search is recorded. The fitting
    // piece adds none.
    HitLength = 300;
    HitArticle = "106001";
    EXPECT_EQ(Editor.ExchangeProfiles(ptTorbal), 1) << "the missing table partner keeps its line";
    EXPECT_EQ(Searched, TTexts{"Torbalsäule Typ C1 0 64x64x300"});
    EXPECT_EQ(Model.IndibaseSL[1], PassLine);
    EXPECT_EQ(TIndiData(Model.IndibaseSL[0]).ImageIndex(), 44);

    // The first exchange has rewritten the list, so it is set up afresh for the QEM part.
    SetList({QuaderLine, PassLine});
    Searched.clear();
    Editor.ProfileExchange = {};
    EXPECT_EQ(Editor.ExchangeProfiles(ptQem), 0);
    EXPECT_TRUE(Searched.empty()) << "QEM searches no profile part";
    Editor.ProfileExchange = {{"102201", "102101", "", ""}};
    EXPECT_EQ(Editor.ExchangeProfiles(ptQem), 1);
    // A table exchange keeps the parent 0 but resets the image index from 11 to 0, and the
    // designation is the stored one with its TQV.
    EXPECT_EQ(Model.IndibaseSL[1], "102101;25;TQVQUADER;50X50X300;;;;0;0;;;");
}

// With the tree on raster 25 and 40 as the argument, the raster-40 article in the third column
// gives way to the raster-25 article in the second.
TEST_F(IndibaseTest, RasterExchangeHandsTheListOver) {
    InsertArticle("104101", "TQVQUADER", "80X80X300", 40);
    SetList({"104101;40;TQVQUADER;80X80X300;;;;-1;15;;;"});
    Editor.Tree.SwitchRaster(25);
    Editor.RasterExchange = {{"", "102101", "104101", ""}};
    Ui.Answers = {IDYES};
    EXPECT_EQ(Editor.ExchangeRaster(40), 1);
    EXPECT_EQ(Model.IndibaseSL[0].substr(0, 10), "102101;25;");
    // The dimensions change with the article: 50X50X300 replaces the 80X80X300 of the old line.
    EXPECT_EQ(NodeTexts(), TTexts{"102101 25 QUADER 50X50X300"});
    EXPECT_EQ(Sent.size(), 1u);
}
} // namespace
