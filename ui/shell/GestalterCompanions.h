// What the main window's core works with but does not own. The companions are the windows of
// other units: one interface per companion, set at construction; where one is not set the main
// window runs with its headless stand-in (its commands disabled), tests set recording ones. The
// view is what the core asks of the Qt window, the dialogs port gives file names; the window
// implements both, tests script them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "GestalterMain.Projects.h"
#include "GestalterMain.Controls.h"
#include "GestalterUtils.h"
#include "IAComm.h"
#include "SysColors.h"
#include "SysRegistry.h"

class TSysTicket;
class TQvBuilderMF;
class TStringList;

// ---- Companion windows of the tickets, the builder docking and the commands ----
// Each is abstract, so that a window that forgets a call does not compile; the headless ones
// beside them stand in where no window is (OrEmpty below).

// The toolbox beside the builder: its pages and tabs, its buttons, the frame panel.
class TGestalterToolbox {
public:
    virtual ~TGestalterToolbox() = default;
    // The strut dialog button, when it is down, runs its click action before a dock.
    virtual bool StrutDialogDown() const = 0;
    virtual void StrutDialogClick() = 0;
    virtual bool IsStrutDialogButton(const TObject* Control) const = 0;
    // The general page's controls into the base model.
    virtual void TakeOverGeneralPage() = 0;
    virtual bool ShowsGeneralPage() const = 0;
    virtual void ShowGeneralPage() = 0;
    virtual void ShowAdaptationTablePage() = 0;
    virtual bool AdaptationTabVisible() const = 0;
    virtual void ShowAdaptationPage() = 0;
    virtual void SelectBuilderEntry() = 0;
    virtual void SetDimPosEnabled(bool Enabled) = 0;
    // The frame parameters of "cmd.DimPosChanged".
    virtual void TakeDimPos(const std::string& Params) = 0;
    // The pseudo-modal switch of the face cut; true when accepted.
    virtual bool SetPseudoModal(bool On, TObject* Adaptation) = 0;
    // The pages whose tabs the pseudo-modal state hides: visible ones with a Tag of 0 or more.
    virtual std::vector<int> PseudoModalPages() const = 0;
    // Without change events.
    virtual void SetPageTabVisible(int Page, bool Visible) = 0;
    // The buttons for settings and add-ons.
    virtual void SetSettingsButtonsEnabled(bool Enabled) = 0;
    // "Rahmen bearbeiten": the settings button goes down and its action runs.
    virtual void ClickSettingsButton() = 0;
    virtual void SetStrutDialogEnabled(bool Enabled) = 0;
    virtual void RestoreMultiFrameControls() = 0;
    // The page "Baumansicht Aufbau" that takes a builder view's right panel.
    virtual void SetStructurePageVisible(bool Visible) = 0;
    virtual bool ShowsStructurePage() const = 0;
    virtual void SwitchSystem(TSystem System) = 0;
    virtual void SetStandardMode(bool Standard) = 0;
    virtual void RefreshOptionsStatus() = 0;
    virtual void RefreshAllStatus() = 0;
    virtual void Print(int Mode) = 0;
    // The general, frame, report and adaptation-table tabs follow the read-only state.
    virtual void SetReadOnlyVisible(bool Visible) = 0;
    virtual void SetTabsOnTop(bool OnTop) = 0;
    virtual void SetTranslucent(bool On) = 0;
    // Docking: the page control into the main window's right panel (and the toolbox window
    // hidden), or back into the toolbox window (shown).
    virtual void SetDocked(bool Docked) = 0;
    virtual int MinimumWidth() const = 0;
    virtual int ClientWidth() const = 0;
    // What the projects and checks ask. Project tree and overview, without change events.
    virtual void ClearProjectTree() = 0;
    // The design goes: no entry may point into it any longer.
    virtual void ForgetDesign() = 0;
    virtual void SelectProjectTreeItem(const std::string& FileName) = 0;
    virtual void RefreshProjectOverview() = 0;
    // The active page's controls into the base model.
    virtual void CtrlsToBaseModel() = 0;
    virtual void SwitchSystem(TSystem System, bool Initial) = 0;
    // Clears and refills the status information of all groups.
    virtual void RefreshStatusInfo() = 0;
    virtual void InitPageControl() = 0;
    // The report page: whether the design text tree fills it, whether it is visible.
    virtual bool ReportPageShowsDesignText() const = 0;
    virtual bool ReportPageVisible() const = 0;
    virtual void MakeReportPageCurrent() = 0;
    // The checks of the frame.
    virtual void CheckFrameDimensions() = 0;
    virtual void CheckFrameCuboids() = 0;
    // The information list and the report tab's highlight.
    virtual bool InfoListEmpty() const = 0;
    virtual void HighlightReportTab(bool On) = 0;
    virtual void AddInfo(const std::string& Section, const std::string& Message) = 0;
    // The adaptation tab, without change events.
    virtual void ShowAdaptationTab(bool MakeActive) = 0;
    virtual void HideAdaptationTab() = 0;
    // The remote mode: the tabs "Report", adaptation table, faces, "Allgemein", multi-frame,
    // DEA, CNC and "Baumansicht Aufbau" hidden; the design put into the controls.
    virtual void HideTabsForRemote() = 0;
    virtual void BaseModelToCtrls() = 0;
};

// A run without the toolbox window (the batch's information list, tests of other concerns):
// nothing is shown, so nothing is to be done; questions get the answer of an empty toolbox.
class THeadlessToolbox : public TGestalterToolbox {
public:
    bool StrutDialogDown() const override { return false; }
    void StrutDialogClick() override {}
    bool IsStrutDialogButton(const TObject* Control) const override { return false; }
    void TakeOverGeneralPage() override {}
    bool ShowsGeneralPage() const override { return false; }
    void ShowGeneralPage() override {}
    void ShowAdaptationTablePage() override {}
    bool AdaptationTabVisible() const override { return false; }
    void ShowAdaptationPage() override {}
    void SelectBuilderEntry() override {}
    void SetDimPosEnabled(bool Enabled) override {}
    void TakeDimPos(const std::string& Params) override {}
    bool SetPseudoModal(bool On, TObject* Adaptation) override { return false; }
    std::vector<int> PseudoModalPages() const override { return {}; }
    void SetPageTabVisible(int Page, bool Visible) override {}
    void SetSettingsButtonsEnabled(bool Enabled) override {}
    void ClickSettingsButton() override {}
    void SetStrutDialogEnabled(bool Enabled) override {}
    void RestoreMultiFrameControls() override {}
    void SetStructurePageVisible(bool Visible) override {}
    bool ShowsStructurePage() const override { return false; }
    void SwitchSystem(TSystem System) override {}
    void SetStandardMode(bool Standard) override {}
    void RefreshOptionsStatus() override {}
    void RefreshAllStatus() override {}
    void Print(int Mode) override {}
    void SetReadOnlyVisible(bool Visible) override {}
    void SetTabsOnTop(bool OnTop) override {}
    void SetTranslucent(bool On) override {}
    void SetDocked(bool Docked) override {}
    int MinimumWidth() const override { return 0; }
    int ClientWidth() const override { return 0; }
    void ClearProjectTree() override {}
    void SelectProjectTreeItem(const std::string& FileName) override {}
    void RefreshProjectOverview() override {}
    void CtrlsToBaseModel() override {}
    void SwitchSystem(TSystem System, bool Initial) override {}
    void RefreshStatusInfo() override {}
    void InitPageControl() override {}
    bool ReportPageShowsDesignText() const override { return false; }
    bool ReportPageVisible() const override { return false; }
    void MakeReportPageCurrent() override {}
    void CheckFrameDimensions() override {}
    void CheckFrameCuboids() override {}
    bool InfoListEmpty() const override { return true; }
    void HighlightReportTab(bool On) override {}
    void AddInfo(const std::string& Section, const std::string& Message) override {}
    void ShowAdaptationTab(bool MakeActive) override {}
    void HideAdaptationTab() override {}
    void HideTabsForRemote() override {}
    void BaseModelToCtrls() override {}
    void ForgetDesign() override {}
};
using TToolboxCompanion = TGestalterToolbox;

// The console editor and the individual-adaptation and individual-base windows.
class TGestalterConsoleEditor {
public:
    virtual ~TGestalterConsoleEditor() = default;
    virtual void UnloadBuilderLink() = 0;
    // Checks and saves a pending change; false when it refuses.
    virtual bool CheckAndSavePending() = 0;
    virtual void ClearFaceCut() = 0;
    // Loads the individual-console builder for the toolbox's adaptation.
    virtual void LoadICBuilderOfAdaptation() = 0;
    virtual void SetStandardMode(bool Standard) = 0;
    virtual void Deactivate() = 0;
    // Individual-adaptation window.
    virtual void SelectConsoleItem(int SelectIndex) = 0;
    virtual bool ConsoleTreeCanFocus() const = 0;
    virtual void TakeConsoleLines(const TStringList& Lines, int RefId, int SelectIndex) = 0;
    // Individual-base window.
    virtual void SelectIndibaseEntry(int Index) = 0;
    virtual void TakeIndibaseTemplate(int Index, const std::string& Value) = 0;
    virtual void TakeIndibaseItem(int Index, const std::string& Value) = 0;
    virtual void MarkTreesNotInitialised() = 0;
    // The base system chosen: the individual-base window prepared for the design.
    virtual void ShowIndibase() = 0;
    // The toolbox's page of the individual base shown (active) or left (inactive).
    virtual void SetIndibaseActive(bool Active) = 0;
    // The page of the individual base left: the window's construction tree taken over.
    virtual void IndibaseTakeOver() = 0;
    // What the projects and checks ask. Undo counter to 0, "  Undo  " and "  Redo  " disabled.
    virtual void ResetUndo() = 0;
    virtual void CheckAdaptations() = 0;
    virtual void Activate(TBaseModel::TAdaptation* Ada) = 0;
    // Multi-editing of the adaptation table's selection.
    virtual void MultiEdit(const TBaseModel::TAdaptationList& Selection) = 0;
    // The adaptation the editor shows; null for none.
    virtual TBaseModel::TAdaptation* CurrentAdaptation() const = 0;
    // The page "Adaption" shown again: the editor for its adaptations, or none.
    virtual void ActivateCurrent() = 0;
    // The page "Adaption" left: the check job off and the edited adaptations saved.
    virtual void Hide() = 0;
    // The display text of an enumeration value in one of the editor's selection lists ("FcbDir",
    // "FcbAnlage", ..., "cbStirnadapterKolbrin"); empty when the editor has no such list.
    virtual std::string ItemText(const std::string& List, int Value) const = 0;
    // Shows the text in the contact dimension field and restarts the check timer at once.
    virtual void ShowContactDimension(const std::string& Text) = 0;
    // The current adaptation's standard part list, one console item a line.
    virtual TStringList StandardPartList() const = 0;
    // The command line's template mode: the editor shown, item 18 of the contact-kind list,
    // item 10 of the clamp-kind list, the clamp dimension emptied and item 1 of the fitting
    // list selected; the editor closed at the end.
    virtual void ShowEditor() = 0;
    virtual void SelectTemplateDefaults() = 0;
    virtual void CloseEditor() = 0;
    // The remote mode: the face-cut status panel, the adaptation reference panel and the
    // forward/backward control hidden, the remote start and remote CAD buttons shown.
    virtual void ShowRemoteButtons() = 0;
};

// A run without the console editor: nothing is edited, so nothing is pending or to be shown.
class THeadlessConsoleEditor : public TGestalterConsoleEditor {
public:
    void UnloadBuilderLink() override {}
    bool CheckAndSavePending() override { return true; }
    void ClearFaceCut() override {}
    void LoadICBuilderOfAdaptation() override {}
    void SetStandardMode(bool Standard) override {}
    void Deactivate() override {}
    void SelectConsoleItem(int SelectIndex) override {}
    bool ConsoleTreeCanFocus() const override { return false; }
    void TakeConsoleLines(const TStringList& Lines, int RefId, int SelectIndex) override {}
    void SelectIndibaseEntry(int Index) override {}
    void TakeIndibaseTemplate(int Index, const std::string& Value) override {}
    void TakeIndibaseItem(int Index, const std::string& Value) override {}
    void MarkTreesNotInitialised() override {}
    void ShowIndibase() override {}
    void SetIndibaseActive(bool Active) override {}
    void IndibaseTakeOver() override {}
    void ResetUndo() override {}
    void CheckAdaptations() override {}
    void Activate(TBaseModel::TAdaptation* Ada) override {}
    void MultiEdit(const TBaseModel::TAdaptationList& Selection) override {}
    TBaseModel::TAdaptation* CurrentAdaptation() const override { return nullptr; }
    void ActivateCurrent() override {}
    void Hide() override {}
    std::string ItemText(const std::string& List, int Value) const override { return {}; }
    void ShowContactDimension(const std::string& Text) override {}
    TStringList StandardPartList() const override { return {}; }
    void ShowEditor() override {}
    void SelectTemplateDefaults() override {}
    void CloseEditor() override {}
    void ShowRemoteButtons() override {}
};
using TConsoleEditorCompanion = TGestalterConsoleEditor;

// The adaptation table's grid.
class TGestalterAdaptationTable {
public:
    virtual ~TGestalterAdaptationTable() = default;
    virtual void SelectAdaptation(int RefId) = 0;
    virtual void SetInfoHints(bool On) = 0;
    // What the projects and checks ask.
    virtual void RebuildGrid() = 0;
    virtual void AnalyseCoordinates() = 0;
    // May put another adaptation into Ada (asking the user when Ask is set); true when it did.
    virtual bool CheckAndChangeAda(TBaseModel::TAdaptation*& Ada, bool Ask) = 0;
};

// A run without the adaptation table: no grid to fill or select in.
class THeadlessAdaTable : public TGestalterAdaptationTable {
public:
    void SelectAdaptation(int RefId) override {}
    void SetInfoHints(bool On) override {}
    void RebuildGrid() override {}
    void AnalyseCoordinates() override {}
    bool CheckAndChangeAda(TBaseModel::TAdaptation*& Ada, bool Ask) override { return false; }
};

using TAdaTableCompanion = TGestalterAdaptationTable;

// The builders the host does not drive: the individual-console and the freestyle builder, the
// preview window and the standard builder's break.
class TGestalterBuilders {
public:
    virtual ~TGestalterBuilders() = default;
    virtual void LoadICBuilder(TSysTicket& Ticket) = 0;
    virtual void ExecFSBuilder(TFSBuilderCommand Cmd, const std::string& Text, int Param) = 0;
    virtual void StartPreview(TObject* Panel) = 0;
    virtual void StopPreview() = 0;
    virtual void ExecutePreview(const std::string& Text) = 0;
    virtual void BreakIteration() = 0;
    // How the freestyle builder reports back.
    virtual void SetFreestyleCallback(TSendFSCommandToGestalter Callback) = 0;
    // A builder 3D view's right panel onto the toolbox page, or back into the view.
    virtual bool DockRightPanelEnabled(TObject* View) const = 0;
    virtual void DockRightPanel(TObject* View) = 0;
    virtual void UndockRightPanel(TObject* View) = 0;
};

// Where a window opens on the screen: its top-left corner, or its top-right corner when
// RightAligned; a place not Given leaves the window where it places itself.
struct TGestalterPlace {
    bool Given = false;
    int X = 0, Y = 0;
    bool RightAligned = false;
    bool operator==(const TGestalterPlace&) const = default;
};

// A window opened by one command; Available says whether it has landed.
class TGestalterWindow : public TObject {
public:
    virtual ~TGestalterWindow() = default;
    virtual bool Available() const = 0;
    // Modal; Mode is the window's own argument (CAD extension, "start", ...).
    virtual void Show(const std::string& Mode, const TGestalterPlace& Place) = 0;
};

// What a command finds where the program made no window: it is not available, so its menu
// entry stays disabled and showing it does nothing.
class TNoWindow final : public TGestalterWindow {
public:
    bool Available() const override { return false; }
    void Show(const std::string&, const TGestalterPlace&) override {}
};

// The main window's projects as the tickets and commands use them; unset, the window's own.
class TGestalterProjects {
public:
    virtual ~TGestalterProjects() = default;
    virtual void SpeichernDatei() = 0;
    virtual bool LadenDatei(const std::string& FileName) = 0;
    virtual void Oeffnen(const std::string& FileName) = 0;
    virtual void WechselnDatei(const std::string& FileName) = 0;
    virtual void NeuProjekt() = 0;
    virtual void OeffnenDialog() = 0;
    virtual bool SpeichernProjekt() = 0;
    virtual bool SpeichernProjektUnter() = 0;
    virtual void ShowDesignText() = 0;
    virtual void DeleteInvalidNames() = 0;
    virtual bool AskSaveChanges() = 0;
    virtual void UpdateCaption() = 0;
    virtual void UpdateHistory() = 0;
    virtual void Clear() = 0;
    // Checks and lamp.
    virtual TStatus StartStatus() const = 0;
    virtual void SetStartStatus(TStatus Status) = 0;
    virtual void SetSignal(TStatus Status, const std::string& Section,
                           const std::string& Message) = 0;
    virtual void ActivateAdaptation(TBaseModel::TAdaptation* Ada, bool Delayed) = 0;
};

// What the core asks of the Qt window (captions, status panels, lamp, menu and tool states).
class TGestalterView {
public:
    virtual ~TGestalterView() = default;
    // Projects.
    virtual void SetCaption(const std::string& Caption) = 0;
    // The recent-file entries behind the fixed commands of the file menu, in menu order.
    virtual void ShowRecentFiles(const std::vector<TRecentFileItem>& Items) = 0;
    virtual void SetStatusPanel(int Panel, const std::string& Text) = 0;
    virtual void SetStatusBarColor(TColor Color) = 0;
    // The global status bar's data-modified and project-modified marks.
    virtual bool DataModified() const = 0;
    virtual bool ProjectModified() const = 0;
    // All: both marks, else the data-modified mark only.
    virtual void ResetModified(bool All) = 0;
    virtual void SetCncMenuEnabled(bool Enabled) = 0;
    // The system's picture on the system button (the menu's ticks are the core's).
    virtual void ShowSystem(TSystem System) = 0;

    // Tickets and builder docking.
    // Status panel 2: which builder preview runs.
    virtual void SetPreviewText(const std::string& Text) = 0;
    // The right panel that takes the docked toolbox.
    virtual void SetToolboxPanelWidth(int Width) = 0;
    // The panel builders dock into.
    virtual TObject* LeftPanel() = 0;

    // Construction, commands and settings.
    virtual void SetEnabled(TGestalterControl Control, bool Enabled) = 0;
    virtual void SetVisible(TGestalterControl Control, bool Visible) = 0;
    virtual void SetChecked(TGestalterControl Control, bool Checked) = 0;
    virtual void SetCaption(TGestalterControl Control, const std::string& Caption) = 0;
    virtual void SetHint(TGestalterControl Control, const std::string& Hint) = 0;
    virtual void SetProgramTitle(const std::string& Caption) = 0;
    // On the screen: the client area, and a tool button.
    virtual TFormRect ClientRect() const = 0;
    virtual TFormRect ControlRect(TGestalterControl Control) const = 0;
    // The help menu's manuals (captions), after "Allgemein" and a separator; none: no separator.
    virtual void SetHelpEntries(const std::vector<std::string>& Names) = 0;
    // The window's place and state.
    virtual TFormRect WindowRect() const = 0;
    virtual bool Maximized() const = 0;
    virtual void SetWindowRect(const TFormRect& Rect, bool Maximized) = 0;
    virtual void Close() = 0;

    // Check jobs and lamp.
    virtual void ShowLamp(TLamp Lamp, bool Lit) = 0;
    // The tick of "Ampel blinkend anzeigen".
    virtual bool LampBlinking() const = 0;
    virtual void EnableWindow() = 0;
};

// File names and the printer set-up.
class TGestalterDialogs {
public:
    virtual ~TGestalterDialogs() = default;
    // Projects.
    // The open dialog ("Trivex-Tessar-Datei|*.qvx") at the remembered main-window position.
    virtual bool OpenProjectFile(const std::string& StartFolder, const std::string& FileName,
                                 std::string& Chosen) = 0;
    // The save dialog ("TrivexTessaro-Datei|*.qvx", asking before it overwrites).
    virtual bool SaveProjectFile(const std::string& StartFolder, const std::string& Title,
                                 std::string& Chosen) = 0;

    // Construction, commands and settings.
    // Both project dialogs start in this folder.
    virtual void SetProjectFolder(const std::string& Folder) = 0;
    // Opens a file with the desktop's program; false when it could not.
    virtual bool ShellOpen(const std::string& FileName) = 0;
};

// What stands in for a companion that is not set (the batch, tests of other concerns): the
// interface itself where its defaults are right for a missing window, else the absent one below.
template <class T> struct TAbsentCompanion { using Type = T; };
template <class T> T& OrEmpty(T* Companion) {
    static typename TAbsentCompanion<T>::Type Empty;
    return Companion ? *Companion : Empty;
}

template <> struct TAbsentCompanion<TGestalterToolbox> { using Type = THeadlessToolbox; };

// Without these windows there are no controls to fill or reset: a design's sections of them
// stay as the file has them.
class TNoProfileAssi final : public TProfileAssiCompanion {
public:
    void ReadFromIniFile(TSysIniFile&) override {}
    void WriteToIniFile(TSysIniFile&) override {}
    void ResetForNewProject() override {}
};
template <> struct TAbsentCompanion<TProfileAssiCompanion> { using Type = TNoProfileAssi; };
class TNoSpecSheet final : public TSpecSheetCompanion {
public:
    void ReadPflichtForm(TSysIniFile&) override {}
    void WritePflichtForm(TSysIniFile&) override {}
    void ResetForNewProject() override {}
};
template <> struct TAbsentCompanion<TSpecSheetCompanion> { using Type = TNoSpecSheet; };
class TNoParamWindow final : public TParamWindowCompanion {
public:
    void DefaultsToControls() override {}
};
template <> struct TAbsentCompanion<TParamWindowCompanion> { using Type = TNoParamWindow; };
// Without the information window there is no tree to lend or take back.
class TNoInfoWindow final : public TInfoWindowCompanion {
public:
    void ShowTreeOnReportPage(const TStringList&) override {}
    void TakeBackFromReportPage() override {}
};
template <> struct TAbsentCompanion<TInfoWindowCompanion> { using Type = TNoInfoWindow; };
// The value input's templates are the program's, with a window or without.
template <> struct TAbsentCompanion<TValueInputCompanion> { using Type = TValueInputTemplates; };
template <> struct TAbsentCompanion<TGestalterConsoleEditor> {
    using Type = THeadlessConsoleEditor;
};
template <> struct TAbsentCompanion<TGestalterAdaptationTable> { using Type = THeadlessAdaTable; };

// Without builder windows there is nothing to load, preview, break or dock (the batch builds
// through the host alone).
class TNoBuilders final : public TGestalterBuilders {
public:
    void LoadICBuilder(TSysTicket&) override {}
    void ExecFSBuilder(TFSBuilderCommand, const std::string&, int) override {}
    void StartPreview(TObject*) override {}
    void StopPreview() override {}
    void ExecutePreview(const std::string&) override {}
    void BreakIteration() override {}
    void SetFreestyleCallback(TSendFSCommandToGestalter) override {}
    bool DockRightPanelEnabled(TObject*) const override { return false; }
    void DockRightPanel(TObject*) override {}
    void UndockRightPanel(TObject*) override {}
};
template <> struct TAbsentCompanion<TGestalterBuilders> { using Type = TNoBuilders; };

// Without the output windows there is nothing in them to clear.
class TNoOutputWindows final : public TOutputWindowsCompanion {
public:
    void ClearBillOfMaterials() override {}
    void ClearCadOutput() override {}
};
template <> struct TAbsentCompanion<TOutputWindowsCompanion> { using Type = TNoOutputWindows; };

// The companion windows, each null until it is set.
struct TGestalterCompanions {
    // Projects.
    TProfileAssiCompanion* ProfileAssi = nullptr;
    TSpecSheetCompanion* SpecSheet = nullptr;
    TParamWindowCompanion* ParamWindow = nullptr;
    TValueInputCompanion* ValueInput = nullptr;
    TOutputWindowsCompanion* OutputWindows = nullptr;
    TInfoWindowCompanion* InfoWindow = nullptr;
    // Tickets and builder docking.
    TQvBuilderMF* BuilderHost = nullptr;
    TGestalterProjects* Projects = nullptr;
    TGestalterToolbox* Toolbox = nullptr;
    TGestalterConsoleEditor* ConsoleEditor = nullptr;
    TGestalterAdaptationTable* AdaptationTable = nullptr;
    TGestalterBuilders* Builders = nullptr;

    // Construction, commands and settings.
    TGestalterWindow* StartMenu = nullptr;
    TGestalterWindow* ProfileAssistant = nullptr;
    TGestalterWindow* ParameterWindow = nullptr;
    TGestalterWindow* CommandLineModes = nullptr;
    TGestalterWindow* ConsoleEditors = nullptr;
    TGestalterWindow* RequirementsSheet = nullptr;
    TGestalterWindow* BillOfMaterials = nullptr;
    TGestalterWindow* CadOutput = nullptr;
    TGestalterWindow* CsvImport = nullptr;
    TGestalterWindow* CncOutput = nullptr;
    TGestalterWindow* RibWindows = nullptr;
    TGestalterWindow* LathePreview = nullptr;
    TGestalterWindow* Folders = nullptr;
    TGestalterWindow* LanguageChange = nullptr;
    TGestalterWindow* LanguageManager = nullptr;
    TGestalterWindow* ProgramInfo = nullptr;
    TGestalterWindow* AdaptationImport = nullptr;
    TGestalterWindow* AdaptationExport = nullptr;

    // Start-up and form registration.
};
