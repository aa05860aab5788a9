// The ticket router, the docking of the builder modules, the start checks and the results that
// come back from the builders.
#include <algorithm>
#include <filesystem>

#include "FQvViewer.h"
#include "FTrivexBuilderMain.h"
#include "GestalterMain.h"
#include "Pathes.h"
#include "RtlStrings.h"
#include "SysLogger.h"
#include "SysRtti.Base.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWinDirs.h"

namespace {

const char* const MainClassName = "TGestalterMF";

// The fallback comes back both when the item is absent and when its text names no value of T, so a
// ticket with a bad parameter runs with the caller's default. Params come first here, while
// ScanIntDef takes the item first.
template <typename T> T ScanEnumDef(const std::string& Params, const char* Item, T Default) {
    T Value = Default;
    return TScan::TryScanEnum(Params, Item, Value) ? Value : Default;
}

int ScanIntDef(const std::string& Item, const std::string& Params, int Default) {
    int Value = Default;
    TryScanIntDef(Item, Params, Value, Default);
    return Value;
}

// Ticket data that is null or no TStringList gives an empty text, because the cast yields null in
// both cases.
std::string TextOfList(TObject* Data) {
    const auto* List = dynamic_cast<TStringList*>(Data);
    return List ? List->Text() : std::string();
}

} // namespace

TGestalterProjects& TGestalterMF::Projects() const {
    return FCompanions.Projects ? *FCompanions.Projects : OwnProjects();
}
TGestalterToolbox& TGestalterMF::Toolbox() const {
    return OrEmpty(FCompanions.Toolbox);
}
TGestalterConsoleEditor& TGestalterMF::ConsoleEditor() const {
    return OrEmpty(FCompanions.ConsoleEditor);
}
TGestalterAdaptationTable& TGestalterMF::AdaptationTable() const {
    return OrEmpty(FCompanions.AdaptationTable);
}
TGestalterBuilders& TGestalterMF::Builders() const {
    return OrEmpty(FCompanions.Builders);
}

// ---- The router ----

void TGestalterMF::HandleTicket(TSysTicket* Ticket) {
    // The sender rows go first and can end the routing. A command reaches the second table only
    // when its sender is not bound there, or is a viewer sending something other than its show and
    // hide notes.
    if (!Ticket || HandleSenderTicket(*Ticket))
        return;
    HandleCommandTicket(*Ticket);
}

// The rows bound to a sender; true when the ticket goes no further.
bool TGestalterMF::HandleSenderTicket(TSysTicket& Ticket) {
    TObject* Sender = Ticket.Sender();
    const std::string& Cmd = Ticket.Command();
    if (dynamic_cast<TQvViewerForm*>(Sender)) {
        if (Cmd == "cmd.AfterShow") {
            // Docking depends on the menu entry, but the current viewer is remembered either way,
            // so CurrVF follows the viewer even with an undocked toolbox.
            if (Checked(miToolboxDocked))
                DockRightPanel(Sender);
            FCurrVF = Sender;
            return true;
        }
        if (Cmd == "cmd.BeforeHide") {
            if (Checked(miToolboxDocked))
                UndockRightPanel(Sender);
            FCurrVF = nullptr;
            return true;
        }
        return false;
    }
    // A path form's tickets all end here, whatever their command; only a data change has an effect
    // and moves the project folder of the dialogs.
    if (dynamic_cast<TPathFormParams*>(Sender)) {
        if (SameText(Cmd, "cmd.DataChanged"))
            Dialogs().SetProjectFolder(PathSettings().DataPath);
        return true;
    }
    // As with the path form, nothing a base model sends reaches the command table, even a command
    // that has a row there.
    if (dynamic_cast<TBaseModel*>(Sender)) {
        if (SameText(Cmd, "cmd.DimPosChanged"))
            Toolbox().TakeDimPos(Ticket.Params());
        else if (SameText(Cmd, "cmd.DataChanged"))
            ModellChangedFromBuilder();
        return true;
    }
    return false;
}

bool TGestalterMF::HandleCommandTicket(TSysTicket& Ticket) {
    const std::string& Cmd = Ticket.Command();
    const std::string& P = Ticket.Params();
    // Status tickets are recognised by their type, not by their command text, so this test stands
    // before the text comparisons.
    if (auto* Status = dynamic_cast<TSysEnumTicketBase<TStatus>*>(&Ticket)) {
        Projects().SetSignal(Status->Cmd(), ScanString("Section", P), ScanString("Message", P));
    } else if (SameText(Cmd, "cmd.IndiconsToGestalter")) {
        const auto* Lines = dynamic_cast<TStringList*>(Ticket.Data());
        // Missing parameters become icsNone, adaptation 0 and index 0, and data that is no string
        // list becomes an empty list.
        IndiconsToGestalter(ScanEnumDef(P, "ChangedStatus", icsNone), ScanIntDef("CurrAdaId", P, 0),
                            ScanIntDef("SelIndex", P, 0), Lines ? *Lines : TStringList());
    } else if (SameText(Cmd, "cmd.ExecPreviewer")) {
        ExecPreviewer(Ticket.Data(), P);
    } else if (SameText(Cmd, "cmd.ExecICLoadAda")) {
        ExecICLoadAda(Ticket);
    } else if (SameText(Cmd, "cmd.ExecFSBuilder")) {
        // The default -1 is also the initial value of FLastFBParam and what the window's own calls
        // pass for "no parameter", so the repeat check in ExecFSBuilder treats them alike.
        ExecFSBuilder(ScanEnumDef(P, "FBCmd", fsbNone), TextOfList(Ticket.Data()),
                      ScanIntDef("FBParam", P, -1));
    } else if (SameText(Cmd, "cmd.ActivateSubModel")) {
        if (TQvBuilderMF* Host = FCompanions.BuilderHost)
            Host->SelectBuilder(P);
    } else if (SameText(Cmd, "cmd.ActivateAdaptation")) {
        Projects().ActivateAdaptation(dynamic_cast<TBaseModel::TAdaptation*>(Ticket.Data()),
                                      ScanBool("Delayed", P, false));
    } else if (SameText(Cmd, "cmd.Open")) {
        Projects().Oeffnen(P);
    } else if (SameText(Cmd, "cmd.SetPseudoModal")) {
        SetPseudoModalFromTicket(Ticket);
    } else if (Cmd == "cmd.LoadIC") {
        QvBuilderICLoad(ScanString("Filename", P), ScanIntDef("RefId", P, 0));
    } else if (SameText(Cmd, "cmd.PrepareExport")) {
        const bool Written = PrepareExport(ScanBool("CalcVB", P, false));
        // The outcome travels in the ticket's data, if that has the right type. The ticket is
        // marked done even when nothing was written, so the sender has to read Written rather than
        // rely on the mark.
        if (auto* R = dynamic_cast<TPrepareExportResult*>(Ticket.Data()))
            R->Written = Written;
        Ticket.Done(this);
    } else if (SameText(Cmd, "cmd.BuilderFacesLoad")) {
        if (TQvBuilderMF* Host = FCompanions.BuilderHost)
            Host->BuilderFacesLoad();
    } else if (SameText(Cmd, "cmd.SetSubModel")) {
        Projects().WechselnDatei(P);
    } else {
        return false;
    }
    return true;
}

void TGestalterMF::SetPseudoModalFromTicket(TSysTicket& Ticket) {
    // Tickets this window sent itself are dropped before the sender check, which admits only
    // classes with "FaceCut" in their name.
    if (Ticket.Sender() == this)
        return;
    QV_ASSERT_MSG(ObjectClassName(Ticket.Sender()).find("FaceCut") != std::string::npos,
                  "cmd.SetPseudoModal: sender is no face cut");
    bool On = false;
    TScan::TryTextToBool(Ticket.Params(), On);
    const bool Accepted = Toolbox().SetPseudoModal(On, Ticket.Data());
    // The tool button is the reverse of the toolbox's answer: locked when the request is accepted,
    // free when it is refused. Only an accepted ticket is marked done, which is how the sender can
    // tell the two apart.
    SetEnabledOf(tbMain, !Accepted);
    if (Accepted)
        Ticket.Done(this);
}

// ---- Docking ----

void TGestalterMF::Run(TDockedModule Module, TQvBuilderCommand Command) {
    if (Toolbox().StrutDialogDown())
        Toolbox().StrutDialogClick();
    GlobalLogger().Info("%s.%s.begin Module=%s", {std::string(MainClassName), std::string("Run"),
                                                  TEnum<TDockedModule>::Name(Module)});
    const TDockedModule Docked = FDockedModule;
    TQvBuilderMF* Host = FCompanions.BuilderHost;
    if (Module != Docked) {
        // The comparisons rest on the order of TDockedModule. Going from dmIC to dmQB unloads the
        // console link and hides the builder; going from dmFB to dmNone or dmImport only hides the
        // builder, without fsbUnload. Inserting or reordering enum values changes these paths.
        if (Module > GestalterMain::dmImport || Docked < GestalterMain::dmQB)
            UnloadLeavingModule(Docked);
        else if (Host)
            Host->HideBuilder();
    }
    // The faces are loaded before the builder is shown, and again on each call for these three
    // modules, even if the module is docked already.
    if (Host && (Module == GestalterMain::dmQB || Module == GestalterMain::dmIC ||
                 Module == GestalterMain::dmMF))
        Host->BuilderFacesLoad();
    if (Host) {
        // dmQB and dmMF are shown on every call because Command has to reach the builder also when
        // it is docked, as in a second rebuild. dmIC and dmFB take no command here and are shown
        // only when newly docked.
        switch (Module) {
        case GestalterMain::dmQB:
            Host->ShowQvBuilder(Command, View().LeftPanel(), CurrentBaseModel());
            break;
        case GestalterMain::dmIC:
            if (Docked != GestalterMain::dmIC)
                Host->ShowICBuilder(View().LeftPanel());
            break;
        case GestalterMain::dmMF:
            Host->ShowQvBuilder(Command, View().LeftPanel(), CurrentBaseModel());
            break;
        case GestalterMain::dmFB:
            if (Docked != GestalterMain::dmFB)
                Host->ShowFSBuilder(View().LeftPanel());
            break;
        default:
            break;
        }
    }
    if (Module == GestalterMain::dmMF) {
        Toolbox().SetDimPosEnabled(false);
        FMFCanceled = false;
    }
    // Asked after the switch, since the host's current form may have changed with the module just
    // shown. Without a host the collision check stays disabled.
    SetEnabledOf(miCollisionCheck, Host && Host->CurrForm() == mfQBMain);
    SetEnabledOf(tbStkl, Module != GestalterMain::dmIC);
    SetEnabledOf(tbOutCAD, Module != GestalterMain::dmIC);
    // Stored only now: ExecFSBuilder, called while leaving dmFB, still has to see the old module
    // as docked.
    FDockedModule = Module;
    GlobalLogger().Info("%s.%s.end", {std::string(MainClassName), std::string("Run")});
}

// Only dmIC and dmFB have something to unload; for any other module this does nothing. fsbUnload
// does not lead back into Run, because ExecFSBuilder calls Run for fsbLoadEdit alone.
void TGestalterMF::UnloadLeavingModule(TDockedModule Leaving) {
    if (Leaving == GestalterMain::dmIC) {
        ConsoleEditor().UnloadBuilderLink();
        if (TQvBuilderMF* Host = FCompanions.BuilderHost)
            Host->HideBuilder();
    } else if (Leaving == GestalterMain::dmFB) {
        ExecFSBuilder(fsbUnload, std::string(), -1);
    }
}

void TGestalterMF::ExecQvBuilder(TQvBuilderCommand C) {
    // Puts FBuilding back to its former value on every way out, exceptions included. A nested call
    // therefore leaves the flag true for the outer one, and the flag still holds while the fault
    // is shown at the end.
    struct TBuilding {
        bool& Flag;
        const bool Was = Flag;
        ~TBuilding() { Flag = Was; }
    } Building{FBuilding};
    FBuilding = true;
    Projects().SpeichernDatei();
    Run(GestalterMain::dmQB, C);
    Toolbox().SelectBuilderEntry();
    // a build that left adaptations short has raised the status meanwhile; its progress
    // texts have since overwritten the status bar
    ArmStatusLamp();
    ShowBuildFault();
}

void TGestalterMF::ExecMFBuilder() {
    Projects().SpeichernDatei();
    View().SetPreviewText(TranslateText("Rahmen-Vorschau"));
    Run(GestalterMain::dmMF, qvbFrame);
    Toolbox().SelectBuilderEntry();
}

// ---- Start checks ----

bool TGestalterMF::ExecuteStart(TQvBuilderCommand Cmd) {
    // Resetting first discards the reasons of earlier runs, so the status read further down
    // reflects what has been raised since, including by taking over the general page and saving
    // the pending console.
    Projects().SetStartStatus(statGo);
    GlobalLogger().Info("%s.%s: Build=%d", {std::string(MainClassName), std::string("ExecuteStart"),
                                            static_cast<int>(Cmd)});
    Toolbox().TakeOverGeneralPage();
    if (!ConsoleEditor().CheckAndSavePending()) {
        ShowWarning(TranslateText("Konsoleneinstellungen überprüfen"));
        return false;
    }
    const TStatus Status = Projects().StartStatus();
    // Relies on the order of TStatus: statStopR and everything above it refuses the start, while
    // lower values let it go on.
    if (Status >= statStopR) {
        ShowWarningFmt("Einstellungen überprüfen (Status=%s)", {StatusName(Status)});
        return false;
    }
    TBaseModel* Model = CurrentBaseModel();
    // A missing model passes this and the following model checks and counts no adaptations, so the
    // start is then not refused on their account.
    if (Model && Model->System == sysMultiFr && Model->MultiFrSL.Count() == 0) {
        ShowWarning(TranslateText("Keine Datei(en) für Mehrfach-Rahmen gewählt!"));
        return false;
    }
    if (Model && Model->System == sysExtFr && Model->ExtRahmenName.empty()) {
        ShowWarning(TranslateText("Keine Datei für externen Rahmen gewählt!"));
        return false;
    }
    int Uninitialised = 0;
    for (int I = 0; Model && I < Model->Adaptations().Count(); ++I) {
        const TBaseModel::TAdaptation& A = Model->Adaptations().Items(I);
        // Only adaptations that are both active and still astNone block the build. With one active
        // and changed, one active and astNone, and one inactive and astNone, the count is 1 and
        // the start is refused.
        if (A.Aktiv() && A.Status() == astNone)
            ++Uninitialised;
    }
    if (Uninitialised == 0) {
        QV_ASSERT_MSG(Cmd == qvbBuildQuick || Cmd == qvbBuildNormal,
                      "ExecuteStart: no rebuild command");
        // the report's status groups name what this build takes: adaptations added since the
        // design was opened are counted
        Toolbox().RefreshAllStatus();
        ExecQvBuilder(Cmd);
        return true;
    }
    // Leads the user from the general page to the table where the adaptations can be handled; on
    // other pages the view stays as it is.
    if (Toolbox().ShowsGeneralPage())
        Toolbox().ShowAdaptationTablePage();
    ShowWarningFmt("Es sind eine oder mehrere (n=%d) nicht initialisierte,\raber aktive Adaptionen "
                   "vorhanden. Diese müssen zunächst\rim Adaptionsdialog bearbeitet oder "
                   "deaktiviert werden",
                   {Uninitialised});
    return false;
}

void TGestalterMF::StartBuilderAfterOpen() {
    TBaseModel* Model = CurrentBaseModel();
    if (Model && Model->System == sysIndiBase) {
        // The quick succession is deliberate in its order: the silent load docks dmQB, then
        // fsbLoadEdit docks dmFB in its place, so such a design ends in the freestyle builder.
        ExecQvBuilder(qvbLoadSilent);
        ExecFSBuilder(fsbLoadEdit, Model->IndibaseSL.Text(), -1);
        return;
    }
    ExecQvBuilder(qvbLoad);
    // A design without a frame goes straight on to its adaptation, provided the adaptation tab is
    // shown. All others stop after the load.
    if (Model && Model->Frame() == frNone && Toolbox().AdaptationTabVisible()) {
        Toolbox().ShowAdaptationPage();
        ConsoleEditor().LoadICBuilderOfAdaptation();
    }
}

// ---- The individual-console and the freestyle builder ----

void TGestalterMF::ExecICLoadAda(TSysTicket& Ticket) {
    View().SetPreviewText(TranslateText("Adaptions-Vorschau"));
    // The builder is docked before the ticket's adaptation is loaded into it. With dmIC docked
    // already, Run does not show it again, but the load still happens.
    Run(GestalterMain::dmIC, qvbNone);
    Builders().LoadICBuilder(Ticket);
}

void TGestalterMF::ExecFSBuilder(TFSBuilderCommand Cmd, const std::string& Text, int Param) {
    // Drops an exact repeat of the last command, but only while the freestyle builder is docked.
    // If it was merely hidden by a change to dmNone, the same fsbLoadEdit with the same text
    // passes and docks it again.
    if (FDockedModule == GestalterMain::dmFB && Cmd == FLastFBCmd && Param == FLastFBParam &&
        Text == FLastFBText)
        return;
    if (Cmd == fsbLoadEdit) {
        View().SetPreviewText(TranslateText("FreeStyle-Vorschau"));
        Run(GestalterMain::dmFB, qvbNone);
    }
    Builders().ExecFSBuilder(Cmd, Text, Param);
    // Remembered after the call, so a command that throws can be repeated, and anything
    // FreestyleToGestalter stored during the call is replaced.
    FLastFBCmd = Cmd;
    FLastFBParam = Param;
    FLastFBText = Text;
}

void TGestalterMF::IndiconsToGestalter(TICGestalterCommand Ics, int RefId, int SelectIndex,
                                       const TStringList& IndiconsText) {
    TBaseModel* Model = CurrentBaseModel();
    // No model or an unknown RefId leaves Ada null; a change is then still marked in the project,
    // only without a status to set.
    TBaseModel::TAdaptation* Ada = Model ? Model->Adaptations().GetByRefId(RefId) : nullptr;
    switch (Ics) {
    case icsNone:
    case icsReset:
    case icsSelect:
        if (Toolbox().AdaptationTabVisible())
            TGestalterUtils::RefreshTV(Ada, SelectIndex);
        ConsoleEditor().SelectConsoleItem(SelectIndex);
        break;
    case icsChanged:
        // The lines are taken over only while the console tree can get the focus; clearing the
        // face cut and marking the project happen regardless.
        if (ConsoleEditor().ConsoleTreeCanFocus())
            ConsoleEditor().TakeConsoleLines(IndiconsText, RefId, SelectIndex);
        ConsoleEditor().ClearFaceCut();
        ModellChangedFromBuilder();
        if (Ada)
            Ada->SetStatus(astChanged);
        break;
    default:
        QV_ASSERT_MSG(false, "IndiconsToGestalter: unknown command");
    }
}

void TGestalterMF::QvBuilderICLoad(const std::string& FN, int RefId) {
    TSysProjectManager* Manager = GlobalProjectManager();
    // Loads the file only if it is not the current project item, which spares a reload of the open
    // design. Without a project manager it is always loaded.
    if (!Manager || !Manager->IsCurrItem(FN))
        Projects().LadenDatei(FN);
    OpenICBuilder(RefId);
}

void TGestalterMF::OpenICBuilder(int RefId) {
    // Adaptation numbers start at 1 here; 0 is what a "cmd.LoadIC" ticket without RefId delivers.
    QV_ASSERT_MSG(RefId > 0, "OpenICBuilder: no adaptation");
    AdaptationTable().SelectAdaptation(RefId);
    Toolbox().ShowAdaptationPage();
    SetEnabledOf(tbShift, true);
}

void TGestalterMF::FreestyleToGestalter(TFSBuilderCommand FSCmd, int FSParam,
                                        const std::string& FSValue) {
    // The first group only moves the selection and leaves the project unmodified; fsbSelect and
    // fsbReplace write into the console and mark it modified.
    switch (FSCmd) {
    case fsbNone:
    case fsbLoadEdit:
    case fsbAddAdaption:
        ConsoleEditor().SelectIndibaseEntry(FSParam);
        break;
    case fsbSelect:
        ConsoleEditor().TakeIndibaseTemplate(FSParam, FSValue);
        ModellChangedFromBuilder();
        break;
    case fsbReplace:
        ConsoleEditor().TakeIndibaseItem(FSParam, FSValue);
        ModellChangedFromBuilder();
        break;
    default:
        QV_ASSERT_MSG(false, "FreestyleToGestalter: unknown command");
    }
    // Records the builder's own report as the last command, so that sending the same selection
    // back with the remembered text is dropped by ExecFSBuilder. An fsbLoadEdit differs from it
    // and goes through again.
    FLastFBCmd = fsbSelect;
    FLastFBParam = FSParam;
}

// ---- Preview, pseudo-modal state, outputs, right panel ----

void TGestalterMF::ExecPreviewer(TObject* Panel, const std::string& Text) {
    // Stops the preview for a null panel, for an empty text from the panel that owns it, or when
    // another panel brings a text. With the preview on panel A, an empty text from B changes
    // nothing, so a panel that is late in clearing up cannot end the preview of its successor; a
    // text from B stops A and starts B.
    if (!Panel || (Text.empty() && Panel == FPreview) ||
        (!Text.empty() && FPreview && FPreview != Panel)) {
        Builders().StopPreview();
        FPreview = nullptr;
    }
    if (Panel && Panel != FPreview && !Text.empty()) {
        Builders().StartPreview(Panel);
        FPreview = Panel;
    }
    // A null panel has cleared FPreview above, so its text is not executed.
    if (FPreview && !Text.empty())
        Builders().ExecutePreview(Text);
}

void TGestalterMF::bPseudoModalStart(TObject* Control) {
    // Ends a running pseudo-modal state first. Otherwise the list of hidden pages would be
    // overwritten and those pages would not come back.
    bPseudoModalStop();
    QV_ASSERT_MSG(!FDisabledTabSheets, "bPseudoModalStart: tabs hidden already");
    FDisabledTabSheets = std::make_unique<std::vector<int>>(Toolbox().PseudoModalPages());
    for (int Page : *FDisabledTabSheets)
        Toolbox().SetPageTabVisible(Page, false);
    FPseudoModalControl = Control;
    Toolbox().SetSettingsButtonsEnabled(false);
    // The strut dialog locks the main tool button; any other control locks the strut dialog
    // instead, so the two states exclude each other.
    if (Toolbox().IsStrutDialogButton(Control))
        SetEnabledOf(tbMain, false);
    else
        Toolbox().SetStrutDialogEnabled(false);
    SetEnabledOf(tbRebuild, false);
}

void TGestalterMF::bPseudoModalStop() {
    // Either mark is enough to go on, since a start with a null control still leaves a page list.
    // With neither, nothing is touched, which lets bPseudoModalStart call this each time.
    if (!FPseudoModalControl && !FDisabledTabSheets)
        return;
    FPseudoModalControl = nullptr;
    if (FDisabledTabSheets) {
        for (int Page : *FDisabledTabSheets)
            Toolbox().SetPageTabVisible(Page, true);
        FDisabledTabSheets.reset();
    }
    // Undoes both branches of the start without asking which one was taken.
    Toolbox().SetSettingsButtonsEnabled(true);
    Toolbox().SetStrutDialogEnabled(true);
    Toolbox().RestoreMultiFrameControls();
    SetState(tbMain, true, true);
    SetEnabledOf(tbRebuild, true);
}

bool TGestalterMF::PrepareExport(bool CalcVB) {
    TQvBuilderMF* Host = FCompanions.BuilderHost;
    // Without a builder host the result is false and no export is attempted.
    return Host &&
           Host->PrepareExport((std::filesystem::path(AppTempDir()) / "Qv.txt").string(), CalcVB);
}

void TGestalterMF::ModellChangedFromBuilder() {
    MarkProjectModified();
}

void TGestalterMF::DockRightPanel(TObject* View) {
    if (!Builders().DockRightPanelEnabled(View))
        return;
    GlobalLogger().Info(
        "%s.%s: ViewerForm=%s",
        {std::string(MainClassName), std::string("DockRightPanel"), ObjectClassName(View)});
    // The structure page is made visible before the viewer's panel is docked.
    Toolbox().SetStructurePageVisible(true);
    Builders().DockRightPanel(View);
}

void TGestalterMF::UndockRightPanel(TObject* View) {
    if (!Builders().DockRightPanelEnabled(View))
        return;
    GlobalLogger().Info(
        "%s.%s: ViewerForm=%s",
        {std::string(MainClassName), std::string("UndockRightPanel"), ObjectClassName(View)});
    // Leaves the structure page, if it is in front, before the panel is taken away.
    if (Toolbox().ShowsStructurePage())
        Toolbox().ShowGeneralPage();
    Builders().UndockRightPanel(View);
}
