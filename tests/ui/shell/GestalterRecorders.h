// Recording companions of the main window's core: each call lands as one line in a shared log,
// so a test sees what the core asked of which window and in which order.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "FTrivexBuilderMain.h"
#include "GestalterMain.h"
#include "RtlClasses.h"

namespace GestalterTest {

using L = std::vector<std::string>;

// Holds the one log shared by the recorders, so lines from different companions land in true call
// order. The log is kept by reference: whoever owns the vector must outlive each recorder built on
// it. The recorders below inherit this privately, which keeps Add out of reach of the tests.
class TLogged {
public:
    explicit TLogged(L& Log) : FLog(Log) {}

protected:
    // Can be const because FLog is a reference: constness of the recorder does not extend to the
    // vector behind it.
    void Add(const std::string& S) const { FLog.push_back(S); }

private:
    L& FLog;
};

// Commands leave a line, while queries answer silently from the public fields below, so asking a
// question never shows up in an expected log.
class TRecToolbox : public THeadlessToolbox, TLogged {
public:
    using TLogged::TLogged;
    bool StrutDialogDown() const override { return StrutDown; }
    void StrutDialogClick() override { Add("Toolbox.StrutDialogClick"); }
    // The null check matters because StrutButton is null by default; without it a null sender
    // would count as the strut button.
    bool IsStrutDialogButton(const TObject* C) const override { return C && C == StrutButton; }
    void TakeOverGeneralPage() override { Add("Toolbox.TakeOverGeneralPage"); }
    bool ShowsGeneralPage() const override { return GeneralPage; }
    void ShowGeneralPage() override { Add("Toolbox.ShowGeneralPage"); }
    void ShowAdaptationTablePage() override { Add("Toolbox.ShowAdaptationTablePage"); }
    bool AdaptationTabVisible() const override { return AdaTab; }
    void ShowAdaptationPage() override { Add("Toolbox.ShowAdaptationPage"); }
    void SelectBuilderEntry() override { Add("Toolbox.SelectBuilderEntry"); }
    void RefreshAllStatus() override { Add("Toolbox.RefreshAllStatus"); }
    void SetDimPosEnabled(bool E) override { Add(On("Toolbox.DimPos", E)); }
    void TakeDimPos(const std::string& P) override { Add("Toolbox.TakeDimPos " + P); }
    // Logs the request first and then answers with AcceptPseudoModal, so a refused request is
    // visible too. The answer is false unless a test sets the field. The sender is not recorded.
    bool SetPseudoModal(bool O, TObject*) override {
        Add(On("Toolbox.PseudoModal", O));
        return AcceptPseudoModal;
    }
    std::vector<int> PseudoModalPages() const override { return Pages; }
    void SetPageTabVisible(int P, bool V) override {
        // The page number is part of the name: page 3 made visible gives "Toolbox.Tab3 on".
        Add(On("Toolbox.Tab" + std::to_string(P), V));
    }
    void SetSettingsButtonsEnabled(bool E) override { Add(On("Toolbox.Settings", E)); }
    void SetStrutDialogEnabled(bool E) override { Add(On("Toolbox.Strut", E)); }
    void RestoreMultiFrameControls() override { Add("Toolbox.RestoreMultiFrame"); }
    void SetStructurePageVisible(bool V) override { Add(On("Toolbox.StructurePage", V)); }
    void SwitchSystem(TSystem S) override {
        Add("Toolbox.SwitchSystem " + TEnum<TSystem>::Name(S));
    }
    void SetStandardMode(bool S) override { Add(On("Toolbox.StandardMode", S)); }
    void Print(int Mode) override { Add("Toolbox.Print " + std::to_string(Mode)); }
    void SetReadOnlyVisible(bool V) override { Add(On("Toolbox.ReadOnlyVisible", V)); }
    void SetDocked(bool D) override { Add(On("Toolbox.Docked", D)); }
    // The two widths are fixed and differ, so a width that shows up elsewhere, as in
    // "View.ToolboxWidth 321", tells which of them was used.
    int MinimumWidth() const override { return 280; }
    int ClientWidth() const override { return 321; }
    // Leaves no line, so the log cannot show whether this was called.
    void ForgetDesign() override {}

    // The answers to the queries above. With these defaults nothing is down or visible and a
    // pseudo-modal request is refused; a test sets what it needs before the call.
    bool StrutDown = false, GeneralPage = false, AdaTab = false, AcceptPseudoModal = false;
    const TObject* StrutButton = nullptr;
    std::vector<int> Pages;

private:
    // Appends the switch state, so On("Toolbox.Docked", false) gives "Toolbox.Docked off".
    // Expected logs in the tests depend on this exact wording.
    static std::string On(const std::string& S, bool B) { return S + (B ? " on" : " off"); }
};

// Serves two areas of one window, told apart by the prefixes "Console." and "Indibase.".
class TRecConsoleEditor : public THeadlessConsoleEditor, TLogged {
public:
    using TLogged::TLogged;
    void UnloadBuilderLink() override { Add("Console.UnloadBuilderLink"); }
    // Answers from PendingOk without a line. Set the field to false to play a pending edit that
    // could not be settled.
    bool CheckAndSavePending() override { return PendingOk; }
    void ClearFaceCut() override { Add("Console.ClearFaceCut"); }
    void LoadICBuilderOfAdaptation() override { Add("Console.LoadICBuilder"); }
    void Deactivate() override { Add("Console.Deactivate"); }
    void SelectConsoleItem(int I) override { Add("Console.SelectItem " + std::to_string(I)); }
    bool ConsoleTreeCanFocus() const override { return CanFocus; }
    void TakeConsoleLines(const TStringList& Lines, int RefId, int I) override {
        // The number of the adaptation comes before the index: RefId 7, index 2 and the lines a
        // and b give "Console.TakeLines 7 2 a,b".
        Add("Console.TakeLines " + std::to_string(RefId) + " " + std::to_string(I) + " " +
            Lines.CommaText());
    }
    void SelectIndibaseEntry(int I) override { Add("Indibase.Select " + std::to_string(I)); }
    void SetIndibaseActive(bool A) override { Add(A ? "Indibase.Active" : "Indibase.Inactive"); }
    void IndibaseTakeOver() override { Add("Indibase.TakeOver"); }
    void TakeIndibaseTemplate(int I, const std::string& V) override {
        Add("Indibase.Template " + std::to_string(I) + " " + V);
    }
    void TakeIndibaseItem(int I, const std::string& V) override {
        Add("Indibase.Item " + std::to_string(I) + " " + V);
    }
    bool PendingOk = true, CanFocus = false;
};

class TRecAdaptationTable : public THeadlessAdaTable, TLogged {
public:
    using TLogged::TLogged;
    void SelectAdaptation(int RefId) override { Add("Table.Select " + std::to_string(RefId)); }
};

// Takes the place of the builders' side of the shell. Objects are logged by the names in Names,
// because addresses change from run to run.
class TRecBuilders : public TGestalterBuilders, TLogged {
public:
    using TLogged::TLogged;
    // Stores the ticket's parameters as text at the time of the call, so later changes to the
    // ticket do not alter the line.
    void LoadICBuilder(TSysTicket& T) override { Add("IC.Load " + T.Params()); }
    void ExecFSBuilder(TFSBuilderCommand C, const std::string& Text, int P) override {
        // The free text comes last since it may hold spaces itself. An empty text still leaves the
        // space after the number.
        Add("FS." + TEnum<TFSBuilderCommand>::Name(C) + " " + std::to_string(P) + " " + Text);
    }
    void StartPreview(TObject* P) override { Add("Preview.Start " + Name(P)); }
    void StopPreview() override { Add("Preview.Stop"); }
    void ExecutePreview(const std::string& T) override { Add("Preview.Execute " + T); }
    void BreakIteration() override { Add("QB.Break"); }
    // Keeps the callback instead of logging it, so a test can invoke Callback and send commands
    // back the way a builder would.
    void SetFreestyleCallback(TSendFSCommandToGestalter C) override { Callback = std::move(C); }
    TSendFSCommandToGestalter Callback;
    bool DockRightPanelEnabled(TObject*) const override { return RightPanel; }
    void DockRightPanel(TObject*) override { Add("View.DockRightPanel"); }
    void UndockRightPanel(TObject*) override { Add("View.UndockRightPanel"); }
    bool RightPanel = true;
    // Filled by the test: pointer to the name wanted in the log.
    std::map<const TObject*, std::string> Names;

private:
    std::string Name(TObject* P) const {
        // Uses find because the method is const and must not add entries. A pointer that was not
        // registered, null included, is logged as "?".
        auto It = Names.find(P);
        return It == Names.end() ? "?" : It->second;
    }
};

// File operations are only logged and nothing is read or written. Those with a result report
// success, except the save question, which answers from SaveAnswer.
class TRecProjects : public TGestalterProjects, TLogged {
public:
    using TLogged::TLogged;
    void SpeichernDatei() override { Add("Projects.SpeichernDatei"); }
    bool LadenDatei(const std::string& F) override {
        Add("Projects.LadenDatei " + F);
        return true;
    }
    void Oeffnen(const std::string& F) override { Add("Projects.Oeffnen " + F); }
    void WechselnDatei(const std::string& F) override { Add("Projects.WechselnDatei " + F); }
    void NeuProjekt() override { Add("Projects.NeuProjekt"); }
    void OeffnenDialog() override { Add("Projects.OeffnenDialog"); }
    bool SpeichernProjekt() override {
        Add("Projects.SpeichernProjekt");
        return true;
    }
    bool SpeichernProjektUnter() override {
        Add("Projects.SpeichernProjektUnter");
        return true;
    }
    void ShowDesignText() override { Add("Projects.ShowDesignText"); }
    void DeleteInvalidNames() override { Add("Projects.DeleteInvalidNames"); }
    bool AskSaveChanges() override {
        Add("Projects.AskSaveChanges");
        return SaveAnswer;
    }
    void UpdateCaption() override { Add("Projects.UpdateCaption"); }
    void UpdateHistory() override { Add("Projects.UpdateHistory"); }
    void Clear() override { Add("Projects.Clear"); }
    TStatus StartStatus() const override { return Status; }
    // Setting statGo stores StatusAfterGo instead, which lets a test play checks that withdraw the
    // go. Any other status is stored as given. No line is logged.
    void SetStartStatus(TStatus S) override { Status = S == statGo ? StatusAfterGo : S; }
    // Only logs the signal; Status stays as it was.
    void SetSignal(TStatus S, const std::string& Sec, const std::string& Msg) override {
        Add("Projects.SetSignal " + TEnum<TStatus>::Name(S) + " " + Sec + " " + Msg);
    }
    void ActivateAdaptation(TBaseModel::TAdaptation* A, bool D) override {
        // A null adaptation is logged as 0. RefId 5 with D set gives "Projects.ActivateAdaptation
        // 5 delayed".
        Add("Projects.ActivateAdaptation " + std::to_string(A ? A->RefId() : 0) +
            (D ? " delayed" : ""));
    }
    TStatus Status = statGo;
    // What the checks leave after the start status was set to go.
    TStatus StatusAfterGo = statGo;
    bool SaveAnswer = true;
};

// Mostly keeps state instead of a log: control states, captions and hints go into maps where the
// last value wins. Only the preview text, the toolbox width and Close leave lines, so the order of
// control changes cannot be checked here.
class TRecView : public TGestalterView, TLogged {
public:
    using TLogged::TLogged;
    void SetPreviewText(const std::string& T) override { Add("View.Preview " + T); }
    void SetToolboxPanelWidth(int W) override { Add("View.ToolboxWidth " + std::to_string(W)); }
    // The same address for the life of the view, so a test can compare it or register it in a name
    // map.
    TObject* LeftPanel() override { return &Panel; }
    void SetEnabled(TGestalterControl C, bool E) override { Enabled[C] = E; }
    void SetVisible(TGestalterControl C, bool V) override { Visible[C] = V; }
    void SetChecked(TGestalterControl C, bool V) override { Checked[C] = V; }
    void SetCaption(TGestalterControl C, const std::string& T) override { Captions[C] = T; }
    void SetHint(TGestalterControl C, const std::string& T) override { Hints[C] = T; }
    void SetProgramTitle(const std::string& T) override { Title = T; }
    TFormRect ClientRect() const override { return {100, 50, 1000, 700}; }
    // Derives the first number from the control's enum value, so controls can be told apart by it:
    // value 3 gives 230. Reordering the enum moves these numbers.
    TFormRect ControlRect(TGestalterControl C) const override {
        return {200 + 10 * static_cast<int>(C), 60, 80, 40};
    }
    void SetHelpEntries(const std::vector<std::string>& N) override { Help = N; }
    TFormRect WindowRect() const override { return Rect; }
    bool Maximized() const override { return Max; }
    // Stores both values, so WindowRect and Maximized report from then on what was set last.
    void SetWindowRect(const TFormRect& R, bool M) override {
        Rect = R;
        Max = M;
    }
    void Close() override { Add("View.Close"); }
    // The projects' and checks' part of the view: only the modified marks matter here.
    void SetCaption(const std::string& T) override { Caption = T; }
    void ShowRecentFiles(const std::vector<TRecentFileItem>&) override {}
    void SetStatusPanel(int P, const std::string& T) override { Panels[P] = T; }
    void SetStatusBarColor(TColor) override {}
    // Both queries read the one Modified flag, so this view cannot show changed data in an
    // unchanged project or the reverse.
    bool DataModified() const override { return Modified; }
    bool ProjectModified() const override { return Modified; }
    // Clears the flag whatever the argument says.
    void ResetModified(bool) override { Modified = false; }
    void SetCncMenuEnabled(bool) override {}
    void ShowSystem(TSystem) override {}
    void ShowLamp(TLamp, bool) override {}
    bool LampBlinking() const override { return false; }
    void EnableWindow() override {}

    TObject Panel;
    // Holds only controls that were set at least once. Reading with operator[] inserts false for
    // an untouched control; use find or count to tell "set to false" from "not set".
    std::map<TGestalterControl, bool> Enabled, Visible, Checked;
    std::map<TGestalterControl, std::string> Captions, Hints;
    std::map<int, std::string> Panels;
    std::string Title, Caption;
    bool Modified = false;
    std::vector<std::string> Help;
    TFormRect Rect{10, 20, 1100, 800};
    bool Max = false;
};

// Both file dialogs return false and leave the output string untouched, so code that calls them
// takes the path without a chosen file. ShellOpen reports success and opens nothing.
class TRecDialogs : public TGestalterDialogs, TLogged {
public:
    using TLogged::TLogged;
    bool OpenProjectFile(const std::string& F, const std::string&, std::string&) override {
        Add("Dialogs.Open " + F);
        return false;
    }
    bool SaveProjectFile(const std::string& F, const std::string&, std::string&) override {
        Add("Dialogs.Save " + F);
        return false;
    }
    void SetProjectFolder(const std::string& F) override { Add("Dialogs.Folder " + F); }
    bool ShellOpen(const std::string& F) override {
        Add("Shell " + F);
        return true;
    }
};

// Carries a name because several windows may share one log and are told apart only by it.
class TRecWindow : public TGestalterWindow, TLogged {
public:
    TRecWindow(L& Log, std::string Name) : TLogged(Log), FName(std::move(Name)) {}
    bool Available() const override { return true; }
    void Show(const std::string& Mode, const TGestalterPlace& P) override {
        // The line holds only the mode; the place goes to Places. Entry n there belongs to this
        // window's n-th Show line.
        Add(FName + ".Show " + Mode);
        Places.push_back(P);
    }
    std::vector<TGestalterPlace> Places;

private:
    std::string FName;
};

// A builder of the host, recording what the host asks.
class TRecBuilder : public TQvBuilder, TLogged {
public:
    TRecBuilder(L& Log, std::string Name) : TLogged(Log), FName(std::move(Name)) {}
    void StartExecute(TObject*) override { Add(FName + ".Start"); }
    void StopExecute() override { Add(FName + ".Stop"); }
    void Execute(TQvBuilderCommand Cmd, TObject*, TBaseModel*) override {
        // Sender and model are dropped; only the command's enum name is logged.
        Add(FName + ".Execute " + TEnum<TQvBuilderCommand>::Name(Cmd));
    }
    void SetParameterPagesVisible(bool Visible) override {
        Add(FName + ".ParameterPages " + (Visible ? "on" : "off"));
    }
    void Select(const std::string& S) override { Add(FName + ".Select " + S); }
    bool PrepareExport(const std::string& FN, bool CalcVB) override {
        // Always succeeds. A request for "a.tfd" with CalcVB set ends in "PrepareExport a.tfd VB",
        // without it the suffix is absent.
        Add(FName + ".PrepareExport " + FN + (CalcVB ? " VB" : ""));
        return true;
    }
    void LoadTFD() override { Add(FName + ".LoadTFD"); }

private:
    std::string FName;
};

} // namespace GestalterTest
