// The individual console editor: activation with the standard list or the start template, the
// commands on the console list, the tree click and inline edit, drag and drop, the builder's
// list coming back, "Back" and the preview, with a spy on the builder commands.
#include "ArticleTestSupport.h"
#include "Rerovazo.h"
#include "SysIniFile.h"
#include "SysTicket.h"

namespace {
using TAda = TBaseModel::TAdaptation;
using TTexts = std::vector<std::string>;

// The builder commands and string tickets sent while it lives, as "command params".
class TBuilderSpy : public TObject {
public:
    // The handler is registered under this object's address, so the destructor has to take back
    // the same pair; otherwise the controller would call into a destroyed spy once the test is
    // over.
    TBuilderSpy() { TicketController().RegisterTicketHandler(this, &TBuilderSpy::Handle); }
    ~TBuilderSpy() override {
        TicketController().UnregisterTicketHandler(this, &TBuilderSpy::Handle);
    }
    void Handle(TSysTicket* T) {
        // rfind with position 0 matches only at the start, so commands beginning with "stat" are
        // dropped and the tests can compare Seen exactly.
        if (T->Command().rfind("stat", 0) != 0) {
            // The blank is put in even when Params is empty, so a command without parameters is
            // recorded with a trailing blank, as in "cmd.Close ".
            Seen.push_back(T->Command() + " " + T->Params());
            Data.push_back(T->Data());
        }
    }
    TTexts Seen;
    // Grows in step with Seen but does not own its objects. Tests that clear Seen leave this list
    // alone, so equal indexes belong together only while nothing has been cut from Seen.
    std::vector<TObject*> Data;
};

class Rerovazo : public TArticleDbTest {
protected:
    void SetUp() override {
        TArticleDbTest::SetUp();
        Ada.X = "10";
        Ada.Y = "20";
        Ada.Z = "30";
        Ada.Dir = dirZP;
        Ada.Anlage = anBmB;
        // The eighth field is the index of the parent: -1 makes this entry a root, and the 0 in
        // the next one hangs it below this entry.
        Ada.StndSL.Add("A1;25;Quader;L50;;;;-1;1;;;");
        Ada.StndSL.Add(";;2;DA12 L30;;;;0;2;;;");
        Form.SelectAda(&Ada);
        // Reads StartFile at the moment of the call, so a test can still set it after SetUp; left
        // empty, there is no start project.
        Form.StartMenuProjectFile = [this] { return StartFile; };
        Form.RebuildSelectionTree = [this](int R) { Rebuilt.push_back(R); };
    }
    TBaseModel Model;
    // Refers to an object created in Model, so Model has to stay declared before it. Form comes
    // later and is therefore destroyed before the adaptation it works on.
    TAda& Ada = Model.Adaptations().CreateNew();
    TRerovazoForm Form;
    TBuilderSpy Spy;
    std::string StartFile;
    std::vector<int> Rebuilt;
};

TEST_F(Rerovazo, EmptyConsoleTakesTheStandardListWithoutAsking) {
    Form.DoActivateX();
    EXPECT_TRUE(Ui.Shown.empty());
    EXPECT_EQ(Ada.IndiSL.Text(), Ada.StndSL.Text());
    // The activation also keeps a copy of the list it took, which Reset goes back to later.
    EXPECT_EQ(Form.ResetSL().Text(), Ada.StndSL.Text());
    EXPECT_EQ(Form.TreeNodes.size(), 2u);
    EXPECT_EQ(Rebuilt, (std::vector<int>{25}));
    EXPECT_EQ(Spy.Seen.back(), "cmd.RefreshTV SelIdx=-1");
    Form.DoActivateX();
    EXPECT_EQ(Rebuilt.size(), 1u) << "the selection tree is built once per raster";
}

TEST_F(Rerovazo, EmptyConsoleTakesTheStartTemplate) {
    // Only the project name is given; the form swaps the extension, so start.qvx leads to
    // start.tpl in the same folder.
    StartFile = Tmp / "start.qvx";
    {
        // The inner block ends the life of the ini object before DoActivateX looks for the
        // template on disk.
        TSysIniFile ini(Tmp / "start.tpl", TSysIniFile::iReadWrite);
        TStringList l;
        l.Add("T1;25;Tpl;L1;;;;-1;0;;;");
        ini.WriteStringList("INDITPL", l);
    }
    Form.DoActivateX();
    EXPECT_EQ(Form.StartTemplateName, Tmp / "start.tpl");
    // The standard list has two entries, so a count of one shows that the template took
    // precedence.
    ASSERT_EQ(Ada.IndiSL.Count(), 1);
    EXPECT_EQ(Ada.IndiSL[0], "T1;25;Tpl;L1;;;;-1;0;;;");
}

TEST_F(Rerovazo, StandardAsTemplateAnsweredNoKeepsTheConsole) {
    Ada.IndiSL.Add("X;25;Mine;L1;;;;-1;0;;;");
    // The answer is queued before the call that asks. The question comes up here because the
    // console already has an entry; the activation of an empty one asks nothing.
    Ui.Answers.push_back(IDNO);
    Form.StandardAlsVorlage();
    ASSERT_EQ(Ui.Shown.size(), 1u);
    EXPECT_EQ(Ui.Shown[0].Text, "Vorhandene Einträge überschreiben?");
    EXPECT_EQ(Ada.IndiSL.Count(), 1);
    Ui.Answers.push_back(IDYES);
    Form.StandardAlsVorlage();
    EXPECT_EQ(Ada.IndiSL.Text(), Ada.StndSL.Text());
}

TEST_F(Rerovazo, ResetAndTheDeleteCommands) {
    Form.DoActivateX();
    int marks = 0;
    // Installed after the activation, so marks counts only what the commands below cause. The
    // handler holds a reference to a local variable and is taken out again at the end of the test.
    SetMarkProjectModifiedHandler([&] { ++marks; });
    Form.AllesLoeschen();
    // "Delete all" does not leave an empty list: one root entry remains, a reference point built
    // from the adaptation's direction and its X, Y and Z of 10, 20 and 30.
    ASSERT_EQ(Ada.IndiSL.Count(), 1);
    const TIndiData ref(Ada.IndiSL[0]);
    EXPECT_EQ(ref.Bez(), "997");
    EXPECT_EQ(ref.ArtNr(), "");
    EXPECT_EQ(ref.Para(), "|" + Ada.RefTransDirSeq() + " X10 Y20 Z30");
    EXPECT_EQ(ref.ParentIndex(), -1);
    EXPECT_EQ(ref.ImageIndex(), 23);

    Form.Reset();
    EXPECT_EQ(Ada.IndiSL.Text(), Ada.StndSL.Text()) << "back to the list of the activation";
    // One mark for AllesLoeschen and Reset together, not one for each.
    EXPECT_EQ(marks, 1);
    Spy.Seen.clear();
    Form.EinzelnLoeschen();
    // A single deletion is passed to the builder as a command and still marks the project. Idx=-1
    // says that no node is selected after the reset.
    EXPECT_EQ(Spy.Seen, (TTexts{"icbDelete Idx=-1 NoCheck=False"}));
    EXPECT_EQ(marks, 2);
    SetMarkProjectModifiedHandler(nullptr);
}

TEST_F(Rerovazo, TreeClickAndInlineEditOfABolt) {
    // The list is replaced before the activation, because that is when it is copied into IndiSL.
    Ada.StndSL.Clear();
    Ada.StndSL.Add("A1;25;992;L50;;;;-1;1;;;");
    Ada.StndSL.Add("N7;25;Bolzen mit Bund;DA12 L30;;;;0;2;;;");
    Form.DoActivateX();
    Spy.Seen.clear();
    Form.TreeClick(0);
    EXPECT_TRUE(Form.DimArtVisible);
    EXPECT_FALSE(Form.EdIndiTVVisible);
    // One click sends two commands, the selection first and then the refresh for the same node.
    EXPECT_EQ(Spy.Seen,
              (TTexts{"icbSelect Idx=0 NoCheck=False", "icbRefresh Idx=0 NoCheck=False"}));
    Form.TreeClick(1);
    EXPECT_FALSE(Form.DimArtVisible);
    ASSERT_TRUE(Form.EdIndiTVVisible) << Form.TreeNodes[1].Text;
    // The edit field opens with the parameters of the bolt, not with its whole caption.
    EXPECT_EQ(Form.EdIndiTVText.rfind("DA", 0), 0u) << Form.EdIndiTVText;
    Form.EdIndiTVText = "DA16 L40";
    Form.EdIndiTVDblClick();
    EXPECT_FALSE(Form.EdIndiTVVisible);
    // The double click writes the text back into the fourth field only: "DA12 L30" becomes "DA16
    // L40", while the number, the name and the parent stay as they were.
    EXPECT_EQ(Ada.IndiSL[1], "N7;25;Bolzen mit Bund;DA16 L40;;;;0;2;;;");
    Spy.Seen.clear();
    Form.TreeClick(-1);
    EXPECT_TRUE(Spy.Seen.empty()) << "no node, nothing sent";
}

TEST_F(Rerovazo, DragAndDropParameters) {
    Form.DoActivateX();
    // Without a drag in progress the target does not matter; the same call after DragStart is
    // accepted as a target further down.
    EXPECT_EQ(Form.DragOver(1, false), -13) << "no drag started";
    Form.DragStart(1);
    EXPECT_EQ(Form.DragOver(0, true), -12);
    EXPECT_EQ(Form.DragOver(0, false), -16);
    Spy.Seen.clear();
    Form.DragDrop();
    // No new DragStart is needed: the dragged node 1 is still remembered after the first drop, and
    // DragOver only sets the new target.
    Form.DragOver(1, false);
    Form.DragDrop();
    // Idx packs both nodes into one number, the target in the upper 16 bits and the dragged node
    // in the lower. Node 1 onto node 0 gives 0 * 65536 + 1 = 1; node 1 onto itself gives 1 * 65536
    // + 1 = 65537.
    EXPECT_EQ(Spy.Seen,
              (TTexts{"icbDragDrop Idx=1 NoCheck=False", "icbDragDrop Idx=65537 NoCheck=False"}))
        << "onto itself: equal halves";
    EXPECT_FALSE(Form.TreeCollapsing());
}

TEST_F(Rerovazo, TranslationRebuildsTheSelectionTreeAndTheCatalogueSwitchesTo25) {
    Form.DoActivateX();
    Form.TreeClick(1);
    Spy.Seen.clear();
    Rebuilt.clear();
    // Rebuilds although the raster is still 25, unlike a second activation, since the captions
    // have to be read in the new language.
    Form.AfterTranslation();
    EXPECT_EQ(Rebuilt, (std::vector<int>{25}));
    EXPECT_EQ(Form.Selected, 1) << "the selection stays";
    EXPECT_EQ(Spy.Seen.back(), "cmd.RefreshTV SelIdx=1");

    EXPECT_FALSE(Form.SpB25Click()) << "the tree has raster 25 already";
    EXPECT_EQ(Rebuilt.size(), 1u);
    // Set directly to stand for a tree showing another raster; the click then has to rebuild,
    // returns true and puts the raster back to 25.
    Form.TVAuswahlRaster = 40;
    EXPECT_TRUE(Form.SpB25Click());
    EXPECT_EQ(Rebuilt, (std::vector<int>{25, 25}));
    EXPECT_EQ(Form.TVAuswahlRaster, 25);

    // This form never gets SelectAda. Its hook writes into the same Rebuilt, hence the third
    // entry, and the spy would catch its tickets too.
    TRerovazoForm catalogue;
    catalogue.RebuildSelectionTree = [this](int R) { Rebuilt.push_back(R); };
    Spy.Seen.clear();
    catalogue.AfterTranslation();
    EXPECT_EQ(Rebuilt.size(), 3u);
    EXPECT_TRUE(Spy.Seen.empty()) << "no adaptation, nothing to refresh";
}

TEST_F(Rerovazo, ListFromTheBuilderOnlyForTheCurrentAdaptation) {
    Form.DoActivateX();
    auto logged = std::make_unique<TLogRecorder>();
    // A list meant for another RefId is ignored, so the two standard entries remain; the same text
    // with the right RefId replaces them by one.
    Form.TVKonsoleFromICBuilder("B;25;New;L1;;;;-1;0;;;", Ada.RefId() + 1, 0);
    EXPECT_EQ(Ada.IndiSL.Count(), 2);
    Form.TVKonsoleFromICBuilder("B;25;New;L1;;;;-1;0;;;", Ada.RefId(), 0);
    EXPECT_EQ(Ada.IndiSL.Count(), 1);
    EXPECT_EQ(Form.Selected, 0);
    int found = 0;
    for (const std::string& l : logged->Lines) {
        found += l.find("TVKonsoleFromICBuilder 2 0") != std::string::npos;
        found += l.find("TVKonsoleFromICBuilder 1 0") != std::string::npos;
    }
    EXPECT_EQ(found, 2);
    // Index 5 lies beyond the single entry, so the selection stays at 0.
    Form.TVKonsoleChangeSelByICBuilder(5);
    EXPECT_EQ(Form.Selected, 0);
}

TEST_F(Rerovazo, BackSendsCloseAndThePreviewFollowsIsActive) {
    Form.ShowFirstPage();
    EXPECT_FALSE(Form.PnMainInForm);
    Spy.Seen.clear();
    Form.Back();
    EXPECT_TRUE(Form.PnMainInForm);
    ASSERT_EQ(Spy.Seen, (TTexts{"cmd.Close "}));
    // The adaptation travels as the data of the ticket, since the parameters are empty.
    EXPECT_EQ(Spy.Data[0], &Ada);

    Spy.Seen.clear();
    Form.SetPreviewText("N7");
    Form.SetIsActive(true);
    EXPECT_TRUE(Spy.Seen.empty()) << "the preview page is not shown";
    // Three commands come from four calls: showing the page sends the text, the first false sends
    // a lone zero character, the second false changes nothing and is silent, and true sends the
    // text again.
    Form.PreviewPageShown(true);
    Form.SetIsActive(false);
    Form.SetIsActive(false);
    Form.SetIsActive(true);
    // The zero character is appended separately because a string built from a plain literal would
    // end before it.
    EXPECT_EQ(Spy.Seen, (TTexts{"cmd.ExecPreviewer N7", std::string("cmd.ExecPreviewer ") + '\0',
                                "cmd.ExecPreviewer N7"}));
}

} // namespace
