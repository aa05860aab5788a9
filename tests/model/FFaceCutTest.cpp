// The face-cut window's core: the editor's rules, showing and closing, the step list and its
// editing, the previews asked of the solid builder, solids, face cut and layers through
// face-cut tickets, FreeCAD and help.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "FChamFill.h"
#include "FFaceCut.h"
#include "ModelKernelTestSupport.h"
#include "QvGlobalUtils.FreeCad.h"
#include "QvPassStueck.h"
#include "QvTestSupport.h"
#include "SysLanguageMgr.h"
#include "SysWin.Files.h"
#include "TestAppFolders.h"

namespace {
namespace fs = std::filesystem;
using F = TFaceCutForm;

// Each row gives an object, its parameter text and whether the step may be built. The values
// needed depend on the object: a cylinder needs DA and H, a cube L, B and H. A zero counts as
// missing, so "DA0 H5" is incomplete, while psbFile and psbM6 are complete with empty text. The
// plane is incomplete even with three values.
TEST(FaceCutRules, StepCompleteness) {
    struct TCase {
        TPassStdBoolObj Obj;
        const char* Text;
        bool Complete;
    };
    for (const TCase& c :
         {TCase{psbPlane, "L10 B10 H10", false}, TCase{psbFile, "", true},
          TCase{psbCyl, "DA10 H5", true}, TCase{psbCyl, "DA10", false},
          TCase{psbCyl, "DA0 H5", false}, TCase{psbCyl, "", false},
          TCase{psbCube, "L10 B20 H0.5", true}, TCase{psbCube, "L10 B20", false},
          TCase{psbSphere, "D12", true},
          // "D" occurs inside "DA", but has no value of its own.
          TCase{psbSphere, "DA12", false}, TCase{psbOval, "L1 B1 H1 T0.5", true},
          TCase{psbRhomb, "DB10 C5 E2 L20", true}, TCase{psbRhomb, "DB10 C5", false},
          TCase{psbCross, "DB10 L20 C5 N4", true}, TCase{psbCross, "DB10 L20 C5", false},
          TCase{psbM6, "", true}}) {
        EXPECT_EQ(c.Complete, F::IsStepComplete(c.Obj, c.Text))
            << TPassStdBoolObjHelper::ToString(c.Obj) << " " << c.Text;
    }
}

// Covers the static tables behind the window's lists. Each item carries the ordinal of its enum
// value in Ord, so a list position can be turned into a command or object and back.
TEST(FaceCutRules, CommandsObjectsHintsAndKeys) {
    TFaceCutForm form;
    std::vector<std::string> cmds;
    for (const auto& item : form.CmdItems()) {
        cmds.push_back(item.Text);
        EXPECT_EQ(item.Text, TPassBoolCmdHelper::ShortName(static_cast<TPassBoolCmd>(item.Ord)));
    }
    EXPECT_EQ((std::vector<std::string>{"AddTop", "SubTop", "AddBot", "SubBot", "CutFace",
                                        "ChamFill", "AddPS"}),
              cmds);
    // Chamfer and fillet are the two objects of this command, in that order. The lookups below
    // rely on it.
    const auto objs = F::ObjectsFor(bcChamFill);
    ASSERT_EQ(2u, objs.size());
    EXPECT_EQ("Fase", objs[0].Text);
    EXPECT_EQ("Radius", objs[1].Text);
    for (const auto& o : F::ObjectsFor(bcAddTop)) {
        EXPECT_TRUE(TPassBoolCmdHelper::AllowedObjects(bcAddTop).Contains(
            static_cast<TPassStdBoolObj>(o.Ord)));
        EXPECT_LE(o.Ord, psbChamFill_End);
    }
    // OrdOf maps a list index to an ordinal and gives 0 for an index past either end, here 2 and
    // -1. IndexOfOrd goes the other way and gives -1 when the object is not in the list.
    EXPECT_EQ(psbFillet, F::OrdOf(objs, 1));
    EXPECT_EQ(0, F::OrdOf(objs, 2));
    EXPECT_EQ(0, F::OrdOf(objs, -1));
    EXPECT_EQ(0, F::IndexOfOrd(objs, psbChamfer));
    EXPECT_EQ(-1, F::IndexOfOrd(objs, psbCyl));
    EXPECT_EQ("Datei", F::ObjText(psbFile));
    EXPECT_EQ("Kugel D.., X.. Y.. Z.. = Position", F::ObjHint(psbSphere));
    EXPECT_NE(std::string::npos, F::ObjHint(psbFile).find("\"Userdata\\STEP\""));
    EXPECT_NE(std::string::npos, F::ObjHint(psbFile).find("bcCutTop"));
    EXPECT_EQ(F::ObjHint(psbM4), F::ObjHint(psbM12));
    EXPECT_EQ("", F::ObjHint(psbNone));
    EXPECT_EQ("D H X Y Z", F::DimKeys(psbSphere));
    EXPECT_EQ("", F::DimKeys(psbFile));
}

// Gives each test a form on an adaptation with three steps and plays the solid builder, so that
// the form's tickets get answers without any real building. Tests change Solids and PseudoModal to
// choose those answers.
class FaceCutForm : public ModelKernelTest {
protected:
    void SetUp() override {
        ModelKernelTest::SetUp();
        // A skip in the base SetUp just leaves that function, so this one must stop by itself
        // before it uses what the base did not prepare.
        if (IsSkipped()) {
            return;
        }
        Ada = &Model.Adaptations().CreateNew();
        // The indices used in the tests come from this order: 0 is the cylinder, 1 the cube, 2 the
        // chamfer with a configuration and an external operation.
        for (const char* line : {"bcAddTop psbCyl DA10 H5", "bcSubTop psbCube L10 B10 H10",
                                 "bcChamFill psbChamfer D2 cfg=\"Id=e001\" exop=\"x\""}) {
            Ada->FaceCutData.PassBoolIndiList.Add().AssignLegacy(line, true);
        }
        Ada->FaceCutData.CutFilenames.Add("faces.stp");
        Form = std::make_unique<TFaceCutForm>();
        // The form edits a working copy of these steps. The adaptation keeps its three until the
        // changes are applied or saved on closing.
        Form->Initialize(Ada);
        // The builder's answers.
        Tickets.OnTicket = [this](TSysTicket* T) {
            // Marking the ticket as done is how the state is granted. With PseudoModal false it
            // stays undone and Show gives up.
            if (T->Command() == "cmd.SetPseudoModal" && PseudoModal) {
                T->Done();
            }
            auto* fc = dynamic_cast<TFaceCutTicket*>(T);
            if (fc && (fc->Cmd() == fcLoadAllSolids || fc->Cmd() == fcBuildAllSolids)) {
                // The form passes its own string list as ticket data and reads the result from it
                // after sending. The static_cast holds because these commands carry a TStringList.
                // With Solids empty nothing is added, which the form treats as a failed load.
                auto* list = static_cast<TStringList*>(fc->Data());
                for (TQvOccElement* s : Solids) {
                    list->AddObject("/solids/" + s->Name() + ".stp", s);
                }
            }
            if (fc && fc->Cmd() == fcGetAllLayers) {
                auto* list = static_cast<TStringList*>(fc->Data());
                list->AddObject("L10", &Layer1);
                list->AddObject("L20", &Layer2);
            }
        };
    }
    void TearDown() override {
        // The form goes first, while the ticket handler and the base fixture it may still need are
        // in place.
        Form.reset();
        Tickets.OnTicket = nullptr;
        ModelKernelTest::TearDown();
    }
    // The commands of the tickets seen since the last call, "Params" and data kind added.
    std::string Sent() {
        // Joins the tickets with "|", for example
        // "cmd.UpdateSolidBuilder()|cmd.UpdateSolidBuilder(RebuildPartial)+step". "+step" is
        // decided by comparing with the step selected now, not when the ticket was sent, so call
        // this before changing the selection.
        std::string s;
        for (size_t i = FSeen; i < Tickets.Seen.size(); ++i) {
            const auto& t = Tickets.Seen[i];
            s += (s.empty() ? "" : "|") + t.Command + "(" + t.Params + ")" +
                 (t.Data == nullptr                ? ""
                  : t.Data == Form->SelectedStep() ? "+step"
                                                   : "+data");
        }
        // Moves the mark to the end, so a call whose result is ignored serves to discard
        // everything sent so far.
        FSeen = Tickets.Seen.size();
        return s;
    }
    std::string Texts() {
        std::string s;
        for (const auto& e : Form->Steps()) {
            s += (s.empty() ? "" : "|") + e.Text;
        }
        return s;
    }

    TTempFolder Tmp;
    TBaseModel Model;
    TBaseModel::TAdaptation* Ada = nullptr;
    std::unique_ptr<TFaceCutForm> Form;
    TTicketRecorder Tickets;
    bool PseudoModal = true;
    // Plain pointers that are not owned. A test fills this before Show or EnsureSolids, because
    // the handler reads it when the ticket arrives.
    std::vector<TQvOccElement*> Solids;
    TObject Layer1, Layer2;
    size_t FSeen = 0;
};

TEST_F(FaceCutForm, ShowNeedsThePseudoModalStateAndCloseGivesItBack) {
    PseudoModal = false;
    EXPECT_FALSE(Form->Show());
    EXPECT_FALSE(Form->Shown());
    // The request was sent although the window stayed closed, and no further ticket followed the
    // refusal.
    EXPECT_EQ("cmd.SetPseudoModal(True)+data", Sent());
    PseudoModal = true;
    Solids = {Solid.get()};
    ASSERT_TRUE(Form->Show());
    EXPECT_EQ(F::tsBoolCmds, Form->Page());
    EXPECT_TRUE(fs::is_directory(Form->FileDialogFolder()));
    EXPECT_EQ(3u, Form->Steps().size());
    EXPECT_EQ(Solid.get(), Form->CurrSolid());
    // Discards what Show sent, so the next comparison sees the tickets of closing alone.
    Sent();
    // An unchanged copy closes without a question.
    EXPECT_TRUE(Form->CloseQuery());
    EXPECT_TRUE(Hook.Shown.empty());
    EXPECT_EQ("cmd.SetPseudoModal(False)", Sent());
    EXPECT_FALSE(Form->Shown());
    EXPECT_TRUE(Form->SolidList().empty());
}

// Adds a step in each round and closes with a different answer: abort keeps the window open, no
// closes without saving, yes saves the copy.
TEST_F(FaceCutForm, CloseAsksAboutAChangedCopy) {
    ASSERT_TRUE(Form->Show());
    struct TCase {
        int Answer;
        bool Closes;
        // Counted in the adaptation, not in the working copy, so it shows whether the change was
        // saved.
        int StepsAfter;
    };
    // The saving row must come last, because it raises the stored count from 3 to 4 for good.
    for (const TCase& c : {TCase{IDABORT, false, 3}, TCase{IDNO, true, 3}, TCase{IDYES, true, 4}}) {
        SCOPED_TRACE(c.Answer);
        // Reopens the window after a round that closed it. After the abort it is still open, and
        // Show succeeds then as well.
        ASSERT_TRUE(Form->Show());
        Form->ClickAdd();
        Hook.Answers = {c.Answer};
        EXPECT_EQ(c.Closes, Form->CloseQuery());
        EXPECT_NE(std::string::npos,
                  Hook.Shown.back().Text.find("Passstück wurde geändert - Speichern ?"));
        EXPECT_EQ(c.StepsAfter, Ada->FaceCutData.PassBoolIndiList.Count());
        if (!c.Closes) {
            Form->ClickDiscard();
        }
    }
}

// A changed parameter text is handled when 1000 ms have passed, and the checks run in a fixed
// order: a selected step, then its command, then its object. Each stage below mends one missing
// part to reach the next message.
TEST_F(FaceCutForm, ParameterTimerChecksTheSelectionAndTheStep) {
    ASSERT_TRUE(Form->Show());
    Form->SelectStep(-1);
    Form->ChangeParams("DA5");
    // One millisecond before the limit nothing may have been shown yet.
    Advance(999);
    EXPECT_TRUE(Hook.Shown.empty());
    Advance(1);
    ASSERT_EQ(1u, Hook.Shown.size());
    EXPECT_NE(std::string::npos, Hook.Shown[0].Text.find("Kein Eintrag zum Ändern selektiert!"));
    Form->ClickAdd();
    Form->ChangeParams("x");
    Advance(1000);
    EXPECT_NE(std::string::npos,
              Hook.Shown.back().Text.find("Erst einen Kommando-Typen auswählen!"));
    // Index 0 is AddTop. Choosing it also fills the object list that the cylinder is looked up in
    // below.
    Form->ClickCmdType(0);
    Form->ChangeParams("x");
    Advance(1000);
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find("Erst ein Kommando auswählen!"));
    Form->ClickBoolObj(F::IndexOfOrd(Form->ObjItems(), psbCyl));
    EXPECT_EQ(F::ObjHint(psbCyl), Form->ObjHintText());
    // The text is trimmed and stored in the step even though H is missing. Incomplete values give
    // a status text, not a message box.
    Form->ChangeParams(" DA10 ");
    Advance(1000);
    EXPECT_EQ("Eingabewerte unvollständig oder fehlerhaft!", Form->StatusText());
    EXPECT_EQ("DA10", Form->SelectedStep()->Params);
    Form->ChangeParams("DA10 H5");
    Advance(1000);
    EXPECT_EQ("", Form->StatusText());
    // The shown text is made of the short command name, the object and the parameters.
    EXPECT_EQ("AddTop Cyl DA10 H5", Form->Steps().back().Text);
    EXPECT_EQ(F::ObjHint(psbCyl), Form->ParamsHint());
}

TEST_F(FaceCutForm, DragAndDropPlacesBeforeTheTarget) {
    const std::string a = "AddTop Cyl DA10 H5", b = "SubTop Cube L10 B10 H10";
    const std::string c = "ChamFill Chamfer D2 cfg=\"Id=e001\" exop=\"x\"";
    EXPECT_EQ(a + "|" + b + "|" + c, Texts());
    Form->SelectStep(0);
    Form->DragStart();
    // Over the dragged entry itself there is no target, so the index stays -1.
    Form->DragOver(0);
    EXPECT_EQ(-1, Form->DragToIndex());
    // The target is the third entry. Taking out the first moves it up to index 1, so the dragged
    // step lands at 2 - 1 = 1 and stays selected there.
    Form->DragOver(2);
    Form->DragDrop();
    EXPECT_EQ(b + "|" + a + "|" + c, Texts());
    EXPECT_EQ(1, Form->ItemIndex());
    EXPECT_EQ(-1, Form->DragFromIndex());
    Form->SelectStep(0);
    Form->DragStart();
    // An index equal to the count of three means the end. After removal the step becomes the last
    // one, index 2.
    Form->DragOver(3); // below the last entry
    Form->DragDrop();
    EXPECT_EQ(a + "|" + c + "|" + b, Texts());
    EXPECT_EQ(2, Form->ItemIndex());
}

TEST_F(FaceCutForm, InsertAddDeleteCopyAndPaste) {
    Form->SelectStep(-1);
    // Without a selection the new step goes to the top, and nothing gets selected. Deleting and
    // copying then have no row to work on and show their messages.
    Form->ClickInsert();
    EXPECT_EQ(4u, Form->Steps().size());
    EXPECT_EQ(-1, Form->ItemIndex());
    EXPECT_EQ(bcNone, Form->WorkingCopy().Items(0).Cmd);
    Form->ClickDelete();
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find("Keine Zeile selektiert"));
    Form->ClickCopySel();
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find("Kein Eintrag ausgewählt!"));
    Form->SelectStep(0);
    Sent();
    // Removes the empty step inserted above, which brings back the three original ones. Deleting
    // also asks the builder for a rebuild.
    Form->ClickDelete();
    EXPECT_EQ(3u, Form->Steps().size());
    EXPECT_NE(std::string::npos, Sent().find("cmd.UpdateSolidBuilder(Rebuild)"));
    // Two copied entries pasted with the third selected become the third and fourth.
    Form->SelectStep(1);
    // Drops the cube, so the cylinder and the chamfer remain as entries 0 and 1.
    Form->ClickDelete();
    const std::string a = Form->Steps()[0].Text, c = Form->Steps()[1].Text;
    Form->ClickCopyAll();
    ASSERT_EQ((std::vector<std::string>{a, c}), Form->CopyBuffer());
    // Two empty steps make four entries, so that the paste has rows behind it that must move down.
    Form->ClickAdd();
    Form->ClickAdd();
    Form->SelectStep(2);
    Form->ClickPaste();
    EXPECT_EQ(a + "|" + c + "|" + a + "|" + c + "|None None |None None ", Texts());
    // A pasted step keeps its configuration and external operation.
    const TPassBoolItem& pasted = Form->WorkingCopy().Items(3);
    EXPECT_EQ(bcChamFill, pasted.Cmd);
    EXPECT_EQ("Id=e001", pasted.Config);
    EXPECT_EQ("x", pasted.ExternalOp);
    EXPECT_TRUE(pasted.Enabled);
    Form->SelectStep(0);
    Form->ClickCopySel();
    EXPECT_EQ(std::vector<std::string>{a}, Form->CopyBuffer());
    // An empty list has nothing to copy.
    while (!Form->Steps().empty()) {
        // Deleting is done through the selection, so the first row is selected again in every
        // round.
        Form->SelectStep(0);
        Form->ClickDelete();
    }
    Form->ClickCopyAll();
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find("Keine Einträge vorhanden!"));
}

TEST_F(FaceCutForm, DimNeedsAStepWithAnObject) {
    std::string keys;
    // Stands in for the value dialog: it records the offered keys, changes the text and returns
    // true as if confirmed.
    Form->OpenValueDialog = [&](const std::string& K, std::string& Text) {
        keys = K;
        Text = "D7";
        return true;
    };
    Form->SelectStep(-1);
    Form->ClickDim();
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find("Kein Eintrag selektiert!"));
    Form->ClickAdd();
    Form->ClickDim();
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find("Erst ein Kommando auswählen!"));
    Form->ClickCmdType(0);
    Form->ClickBoolObj(F::IndexOfOrd(Form->ObjItems(), psbSphere));
    // The timer has not run for this text. Opening the dialog stores it first, trimmed to "D3", so
    // the step still has D3 while the dialog's D7 is just in the edit field.
    Form->ChangeParams(" D3 ");
    Form->ClickDim();
    EXPECT_EQ("D H X Y Z", keys);
    EXPECT_EQ("D3", Form->SelectedStep()->Params);
    EXPECT_EQ("D7", Form->ParamsText());
    // Just the last part of the path is appended, and no blank is put in between.
    Form->AppendFileName("/x/y/part.stp");
    EXPECT_EQ("D7part.stp", Form->ParamsText());
}

// A preview asks for a partial rebuild up to the chosen step and makes the fitting piece half
// transparent. Index -1 previews no step and makes the piece opaque again.
TEST_F(FaceCutForm, PreviewAsksTheBuilderAndShowsTheFittingPiece) {
    TQvCustomPassstueck piece;
    // The parent is what makes this solid the current fitting piece. Solids without such a parent
    // give no current pass solid, as the solids test shows.
    auto* pass = piece.Add(MakeSolid("passsolid"));
    Solids = {Solid.get(), pass};
    ASSERT_TRUE(Form->Show());
    EXPECT_EQ(pass, Form->CurrPassSolid());
    Form->SelectStep(0);
    Sent();
    // Three builder tickets come first. The refresh follows because the alpha value went from 1.0
    // to 0.5.
    Form->PreviewStep(0);
    EXPECT_EQ("cmd.UpdateSolidBuilder()|cmd.UpdateSolidBuilder(RebuildPartial)+step|"
              "cmd.UpdateSolidBuilder()+step|cmd.RefreshView()",
              Sent());
    EXPECT_EQ(0.5, pass->AlphaValue());
    EXPECT_FALSE(Form->ChamFillPageVisible());
    Form->SelectStep(2);
    Sent();
    Form->PreviewStep(2);
    // Same alpha: no refresh.
    EXPECT_EQ("cmd.UpdateSolidBuilder()|cmd.UpdateSolidBuilder(RebuildPartial)+step|"
              "cmd.UpdateSolidBuilder()+step",
              Sent());
    EXPECT_TRUE(Form->ChamFillPageVisible());
    Form->PreviewStep(-1);
    EXPECT_EQ("cmd.UpdateSolidBuilder()|cmd.UpdateSolidBuilder(RebuildPartial)|cmd.RefreshView()",
              Sent());
    EXPECT_EQ(1.0, pass->AlphaValue());
    // The preview job runs a second after the last restart.
    Form->SelectStep(1);
    // Selecting a step has started the delayed preview. Its earlier tickets are dropped so that
    // the wait shows just what the timer sends.
    Sent();
    Advance(999);
    EXPECT_EQ("", Sent());
    Advance(1);
    EXPECT_NE(std::string::npos, Sent().find("RebuildPartial"));
    // The job runs once per start, so even five more seconds bring no second preview.
    Advance(5000);
    EXPECT_EQ("", Sent());
    // piece and its solid are locals and die before the form does. Closing makes the form let go
    // of its solid list first.
    Form->CloseQuery();
}

TEST_F(FaceCutForm, ChamFillPageHostsTheDialogAndHoldsTheWindowOpen) {
    TQvCustomPassstueck piece;
    auto* pass = piece.Add(MakeSolid("passsolid"));
    Solids = {pass};
    ASSERT_TRUE(Form->Show());
    Form->SelectStep(2);
    // The chamfer page can be entered here because the selected step is the ChamFill one. The
    // shared dialog is then placed in the form's page and gets the current pass solid.
    ASSERT_TRUE(Form->TryChangePage(F::tsChamFill));
    EXPECT_EQ(Form->ChamFillPage(), ChamFillForm().PanelHost());
    EXPECT_EQ(pass, ChamFillForm().Solid());
    // The window refuses to close while the dialog is still hosted.
    EXPECT_FALSE(Form->CloseQuery());
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find("zunächst Runden/Fasen beenden"));
    // The dialog's "cmd.Close" takes the window back to the step page.
    ChamFillForm().ClickAbort();
    EXPECT_EQ(F::tsBoolCmds, Form->Page());
    EXPECT_EQ(nullptr, ChamFillForm().PanelHost());
    EXPECT_TRUE(Form->CloseQuery());
}

// Discard needs a confirmation and Apply does not. Both Apply and Ok write the working copy back,
// and Ok closes the window too.
TEST_F(FaceCutForm, ApplyDiscardAndOk) {
    Form->ClickAdd();
    Hook.Answers = {IDNO};
    Form->ClickDiscard();
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find("Änderungen wirklich verwerfen?"));
    EXPECT_EQ(4u, Form->Steps().size());
    Hook.Answers = {IDYES};
    Form->ClickDiscard();
    EXPECT_EQ(3u, Form->Steps().size());
    Form->ClickAdd();
    Sent();
    Form->ClickApply();
    EXPECT_EQ(4, Ada->FaceCutData.PassBoolIndiList.Count());
    // The check is restarted before the rebuild is requested. The selection is lost afterwards.
    EXPECT_EQ("cmd.RestartOkCheck(TimeOut=-1)|cmd.UpdateSolidBuilder(Rebuild)", Sent());
    EXPECT_EQ(-1, Form->ItemIndex());
    ASSERT_TRUE(Form->Show());
    Form->ClickAdd();
    Sent();
    Form->ClickOk();
    EXPECT_EQ(5, Ada->FaceCutData.PassBoolIndiList.Count());
    EXPECT_FALSE(Form->Shown());
    // Searched for instead of compared as a whole, since closing sends further tickets after these
    // two.
    EXPECT_NE(std::string::npos,
              Sent().find("cmd.RestartOkCheck(TimeOut=-1)|cmd.UpdateSolidBuilder(Rebuild)"));
}

// Follows one solid list through loading, a face cut, the layer page and the height cut. Each
// stage relies on the state the one before left behind, so the order matters.
TEST_F(FaceCutForm, SolidsFaceCutAndLayers) {
    // Solids is still empty, so the handler adds nothing to the list and the load counts as
    // failed.
    EXPECT_FALSE(Form->LoadSolids(fcLoadAllSolids, 0));
    EXPECT_EQ("fcLoadAllSolids failed", Form->OccFileNameText());
    EXPECT_FALSE(Form->EnsureSolids());
    EXPECT_FALSE(Form->HeightCutEnabled());
    auto second = MakeSolid("second");
    Solids = {Solid.get(), second.get()};
    ASSERT_TRUE(Form->EnsureSolids());
    EXPECT_EQ("fcLoadAllSolids: /solids/pass.stp (1 von 2)", Form->OccFileNameText());
    EXPECT_EQ(nullptr, Form->CurrPassSolid());
    // No changed sub-files: the face cut starts without a question.
    Form->ClickStartFaceCut();
    EXPECT_TRUE(Hook.Shown.empty());
    EXPECT_EQ("fcBuildAllSolids: /solids/pass.stp (1 von 2)", Form->OccFileNameText());
    ASSERT_EQ(2u, Form->Layers().size());
    EXPECT_EQ("L20", Form->Layers()[1].Text);
    // A chamfer/fillet file of the solid asks first.
    Solid->SetFileNameMask(Tmp.Path(), 1, false);
    std::ofstream(Solid->GetFN(TQvOccElement::fnChamFill)) << "x";
    Hook.Answers = {IDNO};
    Sent();
    Form->ClickStartFaceCut();
    EXPECT_NE(std::string::npos,
              Hook.Shown.back().Text.find("Es wurden bereits Veränderungen am Solid vorgenommen,\n"
                                          "die durch einen neuen Flächenschnitt verloren gehen!\n"
                                          "Trotzdem fortfahren?"));
    // Refusing leaves the builder alone: not one ticket was sent.
    EXPECT_EQ("", Sent());
    // The layer page.
    Form->TryChangePage(F::tsFaceCutLayers);
    EXPECT_EQ("fcLoadLayerView()+data", Sent());
    EXPECT_EQ(&Layer2, Tickets.Seen.back().Data);
    // No layer is checked yet, so the click ends with a message. The second click works on the
    // checked first layer.
    Form->ClickHeightCut();
    EXPECT_NE(std::string::npos,
              Hook.Shown.back().Text.find("zunächst mindestens eine Schnittebene selektieren"));
    Form->Layers()[0].Checked = true;
    Sent();
    Form->ClickHeightCut();
    // The cut changes the solids, so they are loaded again straight after. The form then returns
    // to the main page and empties its layers.
    EXPECT_EQ("fcExecHeightCut()+data|fcLoadAllSolids()+data", Sent());
    EXPECT_EQ(F::tsFaceCutMain, Form->Page());
    EXPECT_TRUE(Form->Layers().empty());
    // With no layers at all the message differs from the one for layers that are merely unchecked.
    Form->ClickHeightCut();
    EXPECT_NE(std::string::npos,
              Hook.Shown.back().Text.find("Flächenanlage hatte keine Schnittebenen"));
    Hook.Answers = {IDYES};
    Sent();
    Form->ClickClearHeightCut();
    EXPECT_EQ("fcClearHeightCut()|fcLoadAllSolids()+data", Sent());
    // Destroyed objects are forgotten.
    ASSERT_TRUE(Form->Show());
    TFaceCutTicket gone(nullptr, fcObjectsDestroyed, nullptr, 0);
    // The null sender stands for another object announcing the loss. The form must empty its list,
    // as its pointers would dangle.
    gone.Send();
    EXPECT_TRUE(Form->SolidList().empty());
    Form->CloseQuery();
}

TEST_F(FaceCutForm, FreeCadGetsTheSolidFileAsOneArgument) {
    Form->ClickFreeCad();
    EXPECT_NE(std::string::npos,
              Hook.Shown.back().Text.find("Kein Solid zum Bearbeiten vorhanden!"));
    // Blanks and both kinds of quotes would break a command line joined without care. The name
    // must arrive unchanged as a single argument.
    const std::string file = Tmp / "my solid \"quoted\" 'x'.stp";
    TQvOccElement* solid = Solid.get();
    // Replaces the fixture's handler so that the load returns this file name instead of the usual
    // "/solids/" one.
    Tickets.OnTicket = [&](TSysTicket* T) {
        auto* fc = dynamic_cast<TFaceCutTicket*>(T);
        if (fc && fc->Cmd() == fcLoadAllSolids) {
            static_cast<TStringList*>(fc->Data())->AddObject(file, solid);
        }
    };
    ASSERT_TRUE(Form->EnsureSolids());
    SetStepProg(Tmp / "missing freecad");
    Form->ClickFreeCad();
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find("FreeCad.exe nicht gefunden\n" +
                                                             (Tmp / "missing freecad")));
    // A fake program that writes each argument on a line of its own.
    const std::string prog = Tmp / "fake free cad";
    const std::string out = Tmp / "args.txt";
    // The script writes to a temporary name and renames it at the end. So once args.txt exists it
    // is complete, and the wait below cannot read half a file.
    std::ofstream(prog) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out
                        << ".tmp'\nmv '" << out << ".tmp' '" << out << "'\n";
    // The file was just created as plain text and cannot be started without the execute right.
    fs::permissions(prog, fs::perms::owner_all);
    SetStepProg(prog);
    Form->ClickFreeCad();
    // The program runs on its own, so the test polls for its result, 500 times 10 ms or about five
    // seconds at most. If it never appears, the comparison fails on an empty list.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(out);
    std::string line;
    std::vector<std::string> args;
    while (std::getline(in, line)) {
        args.push_back(line);
    }
    EXPECT_EQ(std::vector<std::string>{file}, args);
    // The program path is kept outside the fixture, so it is reset and later tests don't inherit a
    // path in a deleted folder.
    SetStepProg("");
}

// Overrides just the language, which is enough to switch the help file.
class TGermanLanguage : public TLanguageManagerInterfaceKernel {
public:
    TLanguage Language() override { return lmGerman; }
};

TEST_F(FaceCutForm, HelpFileByLanguage) {
    // Points the application folders at a test location without manuals, so each click names the
    // file it looked for.
    TTestAppFolders folders("Qv-Tessaro-Model");
    Form->ClickHelp();
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find(
                                     "pdf-eng/Qv_Tessaro_FaceCut_Manual_eng.pdf nicht gefunden!"));
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(std::make_unique<TGermanLanguage>());
    Form->ClickHelp();
    // The manager is global. It is replaced before the checks, which read the message already
    // recorded, so German does not leak into other tests.
    TLanguageManagerInterfaceKernel::RegisterAsGlobal(
        std::make_unique<TLanguageManagerInterfaceKernel>());
    EXPECT_NE(std::string::npos,
              Hook.Shown.back().Text.find("pdf-ger/Qv_Tessaro_FaceCut_Manual.pdf nicht gefunden!"));
    EXPECT_NE(std::string::npos, Hook.Shown.back().Text.find("Hilfedatei "));
}
} // namespace
