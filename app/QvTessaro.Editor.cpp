// The editors of the toolbox's pages and what links them to the main window.
#include "QvTessaro.Editor.h"

#include <QAction>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "AdaMeasure.h"
#include "FFaceCut.Gui.h"
#include "FFaceCut.h"
#include "FFreeCadLathe.Gui.h"
#include "FreeCadLatheModel.h"
#include "FChamFill.h"
#include "FICMain.Gui.h"
#include "FQBMain.Gui.h"
#include "FViewer.Form.Gui.h"
#include "GestalterMain.Gui.h"
#include "GestalterMain.h"
#include "GestalterStartup.Gui.h"
#include "Indibase.Gui.h"
#include "Indibase.h"
#include "KonsolenArtSel.Gui.h"
#include "KonsolenMulti.Gui.Inputs.h"
#include "KonsolenMulti.Gui.h"
#include "KonsolenMulti.h"
#include "KonsolenValInput.Gui.h"
#include "KonsolenValInput.h"
#include "Pathes.h"
#include "RPS.Gui.h"
#include "RPS.h"
#include "Rerovazo.Gui.h"
#include "Rerovazo.h"
#include "SysIAComm.Gui.h"
#include "SysUndo.Gui.h"
#include "Toolbox.Gui.h"
#include "Toolbox.h"

namespace {
// A QVBoxLayout built with a parent installs itself as that widget's layout. A second call for the
// same page therefore gets the first layout back, which is how Attach puts two panels into one
// column.
QLayout& PageLayout(QWidget& Page) {
    return Page.layout() ? *Page.layout() : *new QVBoxLayout(&Page);
}
} // namespace

// The editor's calls into the main window; until Attach they find nothing to reach.
class TProgramEditor::THost : public TKonsolenMultiHost {
public:
    explicit THost(TProgramEditor& Owner) : FOwner(Owner) {}
    // Set by Attach and cleared again when the window is destroyed or the editor goes. Methods
    // here test it before they reach the window, as the form can call at a time when there is
    // none.
    TMainWindowParts* Main = nullptr;

    bool OnlyStndChecked() override { return Main && Main->Core().Checked(miOnlyStnd); }
    void Check(TCheckJob Job) override {
        if (Main) {
            Main->Core().Check(Job);
        }
    }
    void SetStatusBarPanel(int Panel, const std::string& Text) override {
        if (Main) {
            Main->Core().View().SetStatusPanel(Panel, Text);
        }
    }
    void SetInfo(const std::string& Text) override { TGlobalStatusBar::SetInfo(Text, Text); }
    // Without a main window the tab counts as visible. The defaults differ by question: this one,
    // BuilderShowState and SaveIntoProject answer true, OnlyStndChecked and DefaultsForNewChecked
    // answer false.
    bool AdaTabVisible() override { return !Main || Toolbox().AdaptationTabVisible(); }
    void SetAdaTabCaption(const std::string& Caption) override {
        if (Main) {
            TToolboxForm& tb = Toolbox();
            tb.State.TabCaption[Toolbox::tabAda] = Caption;
            // The caption is plain state in the toolbox core; the callback tells whoever displays
            // it and may be unset.
            if (tb.OnStateChanged) {
                tb.OnStateChanged();
            }
        }
    }
    void ToolboxMinHeight() override {
        if (Main) {
            Toolbox().SetHeight(Toolbox::MinHeight);
        }
    }
    // The console editor wants the screen's height.
    void ToolboxMaxHeight() override {
        if (Main) {
            // Qt gives nullptr when no screen is connected. The available geometry leaves out the
            // space reserved for task bars and the like.
            if (const QScreen* screen = QGuiApplication::primaryScreen()) {
                Toolbox().SetHeight(screen->availableGeometry().height());
            }
        }
    }
    // The console editor takes the page's place until its "cmd.Close".
    void ShowRerovazoInToolbox() override {
        // The two panels share one page, so one is hidden before the other is shown; otherwise the
        // layout would divide the page between them. The way back is the close handler that Attach
        // gives to the toolbox.
        if (FOwner.FPanel && FOwner.FConsolePanel) {
            FOwner.FPanel->hide();
            FOwner.FConsolePanel->Sync();
            FOwner.FConsolePanel->show();
        }
    }
    bool BuilderShowState(int Which) override {
        return !Main || IndividualBuilderShows(*Main, Which);
    }
    void SetBuilderShowState(int Which, bool Value) override {
        if (Main) {
            SetIndividualBuilderShows(*Main, Which, Value);
        }
    }
    void RefreshBuilderView() override {
        if (Main) {
            RefreshIndividualBuilder(*Main);
        }
    }
    TxBool LatheStepOrWire(const std::string& DimAn) override {
        return TFreeCadLatheModel::GetHasStepOrWire(DimAn);
    }
    bool HasLatheStepAndWire(const std::string& DimAn) override {
        // The answer has more than two values, and xBoth alone counts here: a part with just a
        // step or just a wire gives false.
        return LatheStepOrWire(DimAn) == xBoth;
    }
    void OpenLatheWindow(TAdaptation* Ada) override {
        if (Ada) {
            TFreeCadLatheFormGui::ShowModal(Ada->DimAn);
        }
    }
    void BuildStndSLForMeasure(TAdaptation* Ada) override {
        if (Main && Ada) {
            Main->AdaTable().Form().BuildStndSLForMeasure(*Ada);
        }
    }
    void AdaMeasureShow(TAdaptation* Ada) override {
        // When there is no measuring form the request is dropped.
        if (TAdaMeasureForm* form = TAdaMeasureForm::Instance()) {
            form->AdaMeasureShow(Ada);
        }
    }
    void AdaMeasureClear() override { TAdaMeasureForm::AdaMeasureClear(); }
    void FaceCutInitialize(TAdaptation* Ada) override { FOwner.FFaceCut->Initialize(Ada); }
    void ShowFaceCutWindow() override {
        // The form decides first whether there is something to show; when it returns false the
        // window stays as it is. raise() is needed because show() does not bring an already
        // visible window to the front.
        if (FOwner.FFaceCut->Show()) {
            FOwner.FFaceCutWindow->show();
            FOwner.FFaceCutWindow->raise();
        }
    }
    bool HasWorkpieceFaces() override {
        // CurrentBaseModel is asked for only after HasCurrentBaseModel has confirmed one, an order
        // kept throughout these classes. No model gives the same answer as a model without faces:
        // false.
        const TBaseModel* model = HasCurrentBaseModel() ? CurrentBaseModel() : nullptr;
        return model && model->FacePropList.Count() > 0;
    }
    bool DefaultsForNewChecked() override { return Main && Main->Core().Checked(miVorgabewerte); }
    // The start menu offers the templates of the system folder.
    std::string StartMenuFolder() override { return PathSettings().SystemPath; }
    std::string StartMenuProjectFile() override {
        return Main ? Main->Core().StartMenuTemplateName : std::string();
    }
    void ShowValInput(int Mode, const std::string& /*Mask*/, const std::string& KindCaption,
                      std::string& Text) override {
        // Mode 4 is the clamp's dimension, every other one the contact's.
        TKonsolenMultiForm& f = *FOwner.FForm;
        // Text goes to the dialog by reference, so it carries the starting value in and can bring
        // the entered one back. In either branch the item index of the box is cast to the
        // enumeration as it stands, so the numbering of the box and of the enumeration must agree.
        if (Mode == 4) {
            TKonsolenValInputForm::ShowModalSpann(
                static_cast<TSpann>(f.Ctrl("cbSpannOrg").ItemIndex), KindCaption, Text);
        } else {
            TKonsolenValInputForm::ShowModalAnlage(
                static_cast<TAnlage>(f.Ctrl("cbAnlageOrg").ItemIndex), KindCaption, Text);
        }
    }
    bool ExecArtSel(int Group, TProfil Profile, const std::string& Text,
                    std::string& Result) override {
        TKonsolenArtSel& sel = TKonsolenArtSelForm::Instance().Model();
        // Group and profile must be in the shared model before the modal call, since ExecModal is
        // given only the text.
        sel.ArtSelGroup = Group;
        sel.ArtSelProfile = Profile;
        if (!TKonsolenArtSelForm::ExecModal(Text)) {
            return false;
        }
        // Read only after the dialog was confirmed. On a cancel the function has already returned
        // false and the caller's Result is untouched.
        Result = sel.ArtSelResult;
        return true;
    }
    std::string PatternFileDialog(bool Save, const std::string& Folder) override {
        return ExecPatternFileDialog(Main ? &Main->Window() : nullptr, Save, Folder);
    }
    void RebuildAdaTable() override {
        if (Main) {
            Main->AdaTable().Form().RebuildRPSAdaGrid();
        }
    }
    void CheckAndChangeAda(TAdaptation* Ada) override {
        if (Main && Ada) {
            Main->AdaTable().Form().CheckAndChangeAda(Ada, false);
        }
    }
    void ShowRPSHint(TAdaptation* Ada) override {
        if (!Main) {
            return;
        }
        const TBaseModel* model = HasCurrentBaseModel() ? CurrentBaseModel() : nullptr;
        // Rows count one higher than list positions: the first adaptation, at index 0, gives row
        // 1. Without an adaptation or a model the row is -1, and the hint call is still made with
        // it.
        const int row = Ada && model ? model->Adaptations().IndexOf(Ada) + 1 : -1;
        Main->AdaTable().Form().ShowRPSHint(nullptr, "pnAdaRefId", row, true);
    }
    // Without a main window nothing is written and the answer is true, so the caller carries on as
    // after a successful save.
    bool SaveIntoProject() override { return !Main || Main->Core().SpeichernDatei(); }
    void ExecQvBuilder(int Cmd) override {
        if (Main) {
            Main->Core().ExecQvBuilder(static_cast<TQvBuilderCommand>(Cmd));
        }
    }
    void ExportCatia5() override {
        if (Main) {
            Main->Core().Click(miCatiaV5);
        }
    }

private:
    // Dereferences Main without a test, so a caller must have checked it first, as the methods
    // above do.
    TToolboxForm& Toolbox() { return Main->Toolbox().Core(); }
    TProgramEditor& FOwner;
};

// What the main window asks of its console editor.
class TProgramEditor::TCompanion : public TGestalterConsoleEditor {
public:
    explicit TCompanion(TProgramEditor& Owner) : FOwner(Owner) {}

    void UnloadBuilderLink() override { Form().ICBuilderUnload(); }
    bool CheckAndSavePending() override { return Form().CheckAndSaveChanged(); }
    void ClearFaceCut() override { Form().ClearFaceCut(); }
    void LoadICBuilderOfAdaptation() override { Form().ICBuilderLoad(false); }
    void SetStandardMode(bool Standard) override {
        if (Standard) {
            Form().SetStndMode();
        } else {
            Form().SetProfiMode();
        }
        // The mode change is followed by one state notification, whichever branch was taken.
        Form().StateChanged();
    }
    void Deactivate() override { Form().DoDeactivate(); }
    // A design loaded: no step of the one before may be undone into it.
    void ResetUndo() override {
        if (FOwner.FUndo) {
            // FUndo is null before AttachUndo has run and again once the main window is gone;
            // there are no steps to forget then.
            FOwner.FUndo->Core().Reset(nullptr);
        }
    }
    // The selection tree is filled again in the new language when it shows next.
    void MarkTreesNotInitialised() override { FOwner.FRerovazo->TVAuswahlInitialized = false; }
    void SelectConsoleItem(int SelectIndex) override {
        FOwner.FRerovazo->TVKonsoleChangeSelByICBuilder(SelectIndex);
    }
    bool ConsoleTreeCanFocus() const override {
        // isVisible() is true only when the parents are shown as well, so a console panel on a
        // hidden toolbox page cannot take the focus.
        return FOwner.FConsolePanel && FOwner.FConsolePanel->isVisible();
    }
    void TakeConsoleLines(const TStringList& Lines, int RefId, int SelectIndex) override {
        FOwner.FRerovazo->TVKonsoleFromICBuilder(Lines.Text(), RefId, SelectIndex);
    }
    void SelectIndibaseEntry(int Index) override {
        // The panel exists only if the toolbox had a page for it when Attach ran. Otherwise this
        // call and the ones like it below do nothing.
        if (FOwner.FIndibase) {
            FOwner.FIndibase->Model().SelektionVomBuilder(Index);
        }
    }
    void TakeIndibaseTemplate(int Index, const std::string& Value) override {
        if (FOwner.FIndibase) {
            // The model takes the value first and the index second, the reverse of this interface.
            FOwner.FIndibase->Model().VorlageVomBuilder(Value, Index);
        }
    }
    void TakeIndibaseItem(int Index, const std::string& Value) override {
        if (FOwner.FIndibase) {
            FOwner.FIndibase->Model().ItemVomBuilder(Value, Index);
        }
    }
    void ShowIndibase() override {
        if (FOwner.FIndibase) {
            FOwner.FIndibase->DoActivate();
        }
    }
    void SetIndibaseActive(bool Active) override {
        if (FOwner.FIndibase) {
            FOwner.FIndibase->Model().SetIsActive(Active);
        }
    }
    // Every change was handed to the builder as it was made; the tree is drawn again from the
    // list, keeping its selection.
    void IndibaseTakeOver() override {
        if (FOwner.FIndibase) {
            FOwner.FIndibase->Model().Refresh(-1);
        }
    }
    void CheckAdaptations() override { Form().DoAdaOkCheck(); }
    void Activate(TBaseModel::TAdaptation* Ada) override { Form().DoActivate(Ada, false); }
    void MultiEdit(const TBaseModel::TAdaptationList& Selection) override {
        std::vector<TBaseModel::TAdaptation*> list;
        for (int i = 0; i < Selection.Count(); ++i) {
            // The list holds pointers to the selected adaptations, not copies, so the edit reaches
            // the originals.
            list.push_back(&Selection.Items(i));
        }
        // An empty selection leaves the editor on the adaptation it had.
        if (!list.empty()) {
            Form().DoActivate(list);
        }
    }
    TBaseModel::TAdaptation* CurrentAdaptation() const override { return Form().CurrAda(); }
    void ActivateCurrent() override { Form().DoActivateCurrent(); }
    void Hide() override { Form().FormHide(); }
    std::string ItemText(const std::string& List, int Value) const override {
        return Form().ItemText(List, Value);
    }
    void ShowContactDimension(const std::string& Text) override {
        Form().UserSetText("meDimAn", Text);
        Form().RestartOkCheckTimer(-1);
    }
    TStringList StandardPartList() const override {
        const TBaseModel::TAdaptation* a = Form().CurrAda();
        // Returned by value: the caller gets its own list, and an empty one when no adaptation is
        // being edited.
        return a ? a->StndSL : TStringList();
    }
    // Shown without an adaptation, the editor takes the design's first one.
    void ShowEditor() override {
        TBaseModel* model = HasCurrentBaseModel() ? CurrentBaseModel() : nullptr;
        // An adaptation already being edited is kept. With no model, or a model without
        // adaptations, the panel is still shown, just without activating one.
        if (!Form().CurrAda() && model && model->Adaptations().Count() > 0) {
            Form().DoActivate(&model->Adaptations().Items(0), false);
        }
        if (FOwner.FPanel) {
            FOwner.FPanel->show();
        }
    }
    void SelectTemplateDefaults() override {
        TKonsolenMultiForm& f = Form();
        // The numbers are positions in the lists, which ListOrdinal turns into the ordinals
        // UserSetItem expects. Reordering one of these lists changes which default is picked.
        f.UserSetItem("cbAnlageOrg", ListOrdinal(f, "cbAnlageOrg", 18));
        f.UserSetItem("cbSpannOrg", ListOrdinal(f, "cbSpannOrg", 10));
        f.UserSetText("meDimSp", "");
        f.UserSetItem("cbPassOrg", ListOrdinal(f, "cbPassOrg", 1));
    }
    void CloseEditor() override { Form().FormHide(); }
    void ShowRemoteButtons() override {
        TKonsolenMultiForm& f = Form();
        // Each name is tested with HasCtrl before Ctrl is called, so a form lacking one of these
        // controls is served too. Here the controls are hidden; the next loop shows the remote
        // ones, and a single StateChanged at the end covers both.
        for (const char* n : {"pFaceCutStat", "pnAdaRefId", "FwdBwd"}) {
            if (f.HasCtrl(n)) {
                f.Ctrl(n).Visible = false;
            }
        }
        for (const char* n : {"btnRemoteStart", "btnRemoteCatOut"}) {
            if (f.HasCtrl(n)) {
                f.Ctrl(n).Visible = true;
            }
        }
        f.StateChanged();
    }

private:
    // Const, yet it hands out a modifiable form: the form hangs on a pointer of the owner, so the
    // const queries of this class can use it as well.
    TKonsolenMultiForm& Form() const { return *FOwner.FForm; }
    // The ordinal of a list's item Index, as the boxes are addressed by ordinal.
    static int ListOrdinal(const TKonsolenMultiForm& F, const char* Name, int Index) {
        // Offset is the ordinal of the list's first item. With an Offset of 2, for example, index
        // 18 becomes ordinal 20; with 0 the two are equal.
        return F.Ctrl(Name).Offset + Index;
    }
    TProgramEditor& FOwner;
};

// Builds what can exist without a main window; the panels and the undo manager wait for Attach.
// Members are initialised in the order the class declares them, not in the order of this list, so
// FHost must be declared before FForm, which is built on *FHost.
TProgramEditor::TProgramEditor()
    : FHost(std::make_unique<THost>(*this)), FRerovazo(std::make_unique<TRerovazoForm>()),
      FForm(std::make_unique<TKonsolenMultiForm>(*FHost)),
      FCompanion(std::make_unique<TCompanion>(*this)), FChamFill(std::make_unique<TChamFillForm>()),
      FFaceCut(std::make_unique<TFaceCutForm>()) {
    // The form gets a bare pointer; FRerovazo stays owned by the editor.
    FForm->SetRerovazo(FRerovazo.get());
    FFaceCutWindow = std::make_unique<TFaceCutFormGui>(*FFaceCut, *FChamFill);
    // The value dialog of the dimension buttons is a window of the builders' layer.
    InstallKonsolenValInputDialog();
}

// Undo or redo as the main window shows it: its Bearbeiten entry and hidden tool button, and
// the standard view's arrow, which serves it while the view has no step of its own.
class TProgramEditor::TUndoEntry : public TUndoButton {
public:
    TUndoEntry(TMainWindowParts& Main, bool Redo, const TUndoEntry* Other)
        : FMain(&Main), FRedo(Redo), FOther(Other) {
        // Each direction listens to two actions, the menu entry and the tool button, and both end
        // in the same Step.
        for (TGestalterControl c :
             Redo ? std::vector{miRedo, tbRedo} : std::vector{miUndo, tbUndo}) {
            QObject::connect(Main.Window().Action(c), &QAction::triggered, &Main.Window(),
                             [this] { Step(); });
        }
    }
    void SetEnabled(bool Enabled) override {
        // Stored before the window is tested, so Enabled() keeps answering correctly after Forget.
        // It must also precede the ShowState calls below, because the views ask for this value
        // through OuterUndo.
        FEnabled = Enabled;
        if (!FMain) {
            return;
        }
        const bool other = FOther && FOther->Enabled();
        // ShowUndoState takes the undo state first and the redo state second, so each entry must
        // supply the other's as well. If redo becomes enabled while undo is not, FRedo is true and
        // the call is (false, true).
        FMain->Core().ShowUndoState(FRedo ? other : Enabled, FRedo ? Enabled : other);
        FMain->StandardBuilder().Form().ShowState();
        FMain->IndividualBuilder().Form().ShowState();
    }
    void SetOther(const TUndoEntry* Other) { FOther = Other; }
    bool Enabled() const { return FEnabled; }
    void Step() {
        if (OnClick) {
            // The handler runs from a local copy, so the function stays alive even if OnClick is
            // replaced while it is running.
            auto call = OnClick;
            call();
        }
    }
    // Called when the main window goes. From then on SetEnabled just records the state and touches
    // no window.
    void Forget() { FMain = nullptr; }

private:
    TMainWindowParts* FMain;
    bool FRedo;
    // the other direction, whose entries keep their state
    const TUndoEntry* FOther;
    bool FEnabled = false;
};

// Needs FPanel, whose fields are the ones recorded, so Attach calls it after the panels are made.
void TProgramEditor::AttachUndo(TMainWindowParts& Main) {
    // Owned by the toolbox window that holds the fields; freed with the main window, while
    // the fields still live.
    FUndo = new TUndoManagerGui(&Main.Toolbox());
    FUndo->Core().ButtonsFollowLastPanel = true;
    TUndoPanel* fields = &FUndo->Add(FPanel);
    // The undo entry starts without a partner because the redo entry does not exist yet. The pair
    // is linked before the manager receives it, so a state change coming from the manager finds
    // both directions.
    FUndoEntry = std::make_unique<TUndoEntry>(Main, false, nullptr);
    FRedoEntry = std::make_unique<TUndoEntry>(Main, true, FUndoEntry.get());
    FUndoEntry->SetOther(FRedoEntry.get());
    FUndo->Core().SetUndoButton(FUndoEntry.get());
    FUndo->Core().SetRedoButton(FRedoEntry.get());
    // Undo uses the platform's standard keys, while redo gets two fixed combinations that work
    // side by side.
    Main.Window().Action(miUndo)->setShortcut(QKeySequence::Undo);
    Main.Window().Action(miRedo)->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (TGestalterControl c : {miUndo, miRedo}) {
        // An application shortcut works whichever window of the program is active. Qt needs the
        // action on a widget for its shortcut to fire, hence the addAction that follows.
        Main.Window().Action(c)->setShortcutContext(Qt::ApplicationShortcut);
        Main.Window().addAction(Main.Window().Action(c));
    }
    // the arrows of the views that show the design and the edited adaptation
    for (TViewerFormResource* view :
         {&Main.StandardBuilder().Form(), &Main.IndividualBuilder().Form()}) {
        // The first function tells whether a step is possible, the second takes it; Redo picks the
        // entry. The entries are looked up at the time of the call, not stored in the view.
        view->OuterUndo = {
            [this](bool Redo) { return (Redo ? FRedoEntry : FUndoEntry)->Enabled(); },
            [this](bool Redo) { (Redo ? FRedoEntry : FUndoEntry)->Step(); }};
    }
    FForm->OnOneUndoStep = [this, fields](const std::function<void()>& Change) {
        // The panel reference belongs to the undo manager, so FUndo must be tested before fields
        // is used. Once the manager is gone the change is still made, just not recorded.
        if (FUndo) {
            fields->RecordCommand(Change);
        } else {
            Change();
        }
    };
    // The steps name fields, not adaptations: another adaptation filled in forgets them.
    FUndoAdaptation = FForm->CurrAda();
    // The handler set so far is kept and called first. Simply assigning a new one would cut off
    // whoever was listening to the form before.
    auto sync = FForm->OnStateChanged;
    FForm->OnStateChanged = [this, sync] {
        if (sync) {
            sync();
        }
        if (FUndo && FForm->CurrAda() != FUndoAdaptation) {
            // Updated before the reset, so a state change set off by the reset itself finds the
            // adaptations equal and does not reset again. Going from one adaptation to another
            // thus clears the steps once, and further changes within the new one leave them alone.
            FUndoAdaptation = FForm->CurrAda();
            FUndo->Core().Reset(nullptr);
        }
    };
}

TProgramEditor::~TProgramEditor() {
    // This connection has no receiver object that would end it, and its function uses this editor.
    // Left in place, a window destroyed later would call into freed memory.
    QObject::disconnect(FMainGone);
    // Cleared before the windows go, so calls they cause while closing no longer reach the main
    // window.
    FHost->Main = nullptr;
    // The windows refer to the forms held by this object, so they are destroyed here, before the
    // members are. A panel already deleted with its toolbox page has left its pointer null, and
    // deleting null does nothing.
    FFaceCutWindow.reset();
    delete FPanel.data();
    delete FConsolePanel.data();
    delete FIndibase.data();
}

TGestalterConsoleEditor* TProgramEditor::Companion() const {
    return FCompanion.get();
}

TKonBasePanel* TProgramEditor::Panel() const {
    return FPanel.data();
}
TRerovazoPanel* TProgramEditor::ConsolePanel() const {
    return FConsolePanel.data();
}
TIndibaseForm* TProgramEditor::IndibasePanel() const {
    return FIndibase.data();
}

// Links the editor to a running main window. The host is set first, since the panels and forms
// created below may already ask it something. Each toolbox page is optional: a missing one leaves
// its panels null, which the rest of the code allows for.
void TProgramEditor::Attach(TMainWindowParts& Main) {
    FHost->Main = &Main;
    // The main window goes first; what the editor asks afterwards finds nothing.
    FMainGone = QObject::connect(&Main.Window(), &QObject::destroyed, [this] {
        FHost->Main = nullptr;
        // The entries let go of the window before the undo manager is deleted, so a button update
        // during its teardown cannot reach a window that is half destroyed.
        for (TUndoEntry* e : {FUndoEntry.get(), FRedoEntry.get()}) {
            if (e) {
                e->Forget();
            }
        }
        // Deleting it here, ahead of the toolbox that owns it, also turns the guarded pointer
        // null, which is what the tests of FUndo elsewhere rely on.
        delete FUndo.data();
    });
    if (QWidget* page = Main.Toolbox().Page(Toolbox::tabAda)) {
        FPanel = new TKonBasePanel(*FForm, page);
        FConsolePanel = new TRerovazoPanel(*FRerovazo, page);
        // The page starts with the base panel; the console panel waits hidden until
        // ShowRerovazoInToolbox swaps them.
        FConsolePanel->hide();
        PageLayout(*page).addWidget(FPanel);
        PageLayout(*page).addWidget(FConsolePanel);
        FConsolePanel->PrepareLM();
        // The individual-console form's "cmd.Close" gives the page back to the base panel.
        Main.Toolbox().ConsoleEditor = {
            [this] { return static_cast<const TObject*>(FRerovazo.get()); },
            [this] { return static_cast<const TObject*>(FForm->CurrAda()); }, FPanel.data(),
            [this] {
                // The panel may already be gone when the close arrives; the form is told in either
                // case.
                if (FConsolePanel) {
                    FConsolePanel->hide();
                }
                FForm->RerovazoClosed();
            }};
        // Comes after the panels because it records FPanel's fields and wraps the state handler
        // the form has by then. Without this toolbox page there is no undo.
        AttachUndo(Main);
    }
    if (QWidget* page = Main.Toolbox().Page(Toolbox::tabIndiBase)) {
        FIndibase = new TIndibaseForm(page);
        PageLayout(*page).addWidget(FIndibase);
        FIndibase->PrepareLM();
    }
}
