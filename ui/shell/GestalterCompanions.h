// What the main window's core works with but does not own. The companions are the windows of
// other units: one interface per companion, set at construction; until a companion lands the
// main window runs with an empty one (its commands disabled), tests set recording ones. The
// view is what the core asks of the Qt window, the dialogs port gives file names and the
// printer set-up; the window implements both, tests script them.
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
// Each holds no-op defaults, so that a missing window is an empty one.

// The toolbox beside the builder: its pages and tabs, its buttons, the frame panel.
class TGestalterToolbox {
public:
    virtual ~TGestalterToolbox() = default;
    // The strut dialog button, when it is down, runs its click action before a dock.
    virtual bool StrutDialogDown() const { return false; }
    virtual void StrutDialogClick() {}
    virtual bool IsStrutDialogButton(const TObject* Control) const { return false; }
    // The general page's controls into the base model.
    virtual void TakeOverGeneralPage() {}
    virtual bool ShowsGeneralPage() const { return false; }
    virtual void ShowGeneralPage() {}
    virtual void ShowAdaptationTablePage() {}
    virtual bool AdaptationTabVisible() const { return false; }
    virtual void ShowAdaptationPage() {}
    virtual void SelectBuilderEntry() {}
    virtual void SetDimPosEnabled(bool Enabled) {}
    // The frame parameters of "cmd.DimPosChanged".
    virtual void TakeDimPos(const std::string& Params) {}
    // The pseudo-modal switch of the face cut; true when accepted.
    virtual bool SetPseudoModal(bool On, TObject* Adaptation) { return false; }
    // The pages whose tabs the pseudo-modal state hides: visible ones with a Tag of 0 or more.
    virtual std::vector<int> PseudoModalPages() const { return {}; }
    // Without change events.
    virtual void SetPageTabVisible(int Page, bool Visible) {}
    // The buttons for settings and add-ons.
    virtual void SetSettingsButtonsEnabled(bool Enabled) {}
    // "Rahmen bearbeiten": the settings button goes down and its action runs.
    virtual void ClickSettingsButton() {}
    virtual void SetStrutDialogEnabled(bool Enabled) {}
    virtual void RestoreMultiFrameControls() {}
    // The page "Baumansicht Aufbau" that takes a builder view's right panel.
    virtual void SetStructurePageVisible(bool Visible) {}
    virtual bool ShowsStructurePage() const { return false; }
    virtual void SwitchSystem(TSystem System) {}
    virtual void SetStandardMode(bool Standard) {}
    virtual void RefreshOptionsStatus() {}
    virtual void RefreshAllStatus() {}
    virtual void Print(int Mode) {}
    // The general, frame, report and adaptation-table tabs follow the read-only state.
    virtual void SetReadOnlyVisible(bool Visible) {}
    virtual void SetTabsOnTop(bool OnTop) {}
    virtual void SetTranslucent(bool On) {}
    // Docking: the page control into the main window's right panel (and the toolbox window
    // hidden), or back into the toolbox window (shown).
    virtual void SetDocked(bool Docked) {}
    virtual int MinimumWidth() const { return 0; }
    virtual int ClientWidth() const { return 0; }
    // What the projects and checks ask. Project tree and overview, without change events.
    virtual void ClearProjectTree() {}
    virtual void SelectProjectTreeItem(const std::string& FileName) {}
    virtual void RefreshProjectOverview() {}
    // The active page's controls into the base model.
    virtual void CtrlsToBaseModel() {}
    virtual void SwitchSystem(TSystem System, bool Initial) {}
    // Clears and refills the status information of all groups.
    virtual void RefreshStatusInfo() {}
    virtual void InitPageControl() {}
    // The report page: whether the design text tree fills it, whether it is visible.
    virtual bool ReportPageShowsDesignText() const { return false; }
    virtual bool ReportPageVisible() const { return false; }
    virtual void MakeReportPageCurrent() {}
    // The checks of the frame.
    virtual void CheckFrameDimensions() {}
    virtual void CheckFrameCuboids() {}
    // The information list and the report tab's highlight.
    virtual bool InfoListEmpty() const { return true; }
    virtual void HighlightReportTab(bool On) {}
    virtual void AddInfo(const std::string& Section, const std::string& Message) {}
    // The adaptation tab, without change events.
    virtual void ShowAdaptationTab(bool MakeActive) {}
    virtual void HideAdaptationTab() {}
    // The remote mode: the tabs "Report", adaptation table, faces, "Allgemein", multi-frame,
    // DEA, CNC and "Baumansicht Aufbau" hidden; the design put into the controls.
    virtual void HideTabsForRemote() {}
    virtual void BaseModelToCtrls() {}
};
using TToolboxCompanion = TGestalterToolbox;

// The console editor and the individual-adaptation and individual-base windows.
class TGestalterConsoleEditor {
public:
    virtual ~TGestalterConsoleEditor() = default;
    virtual void UnloadBuilderLink() {}
    // Checks and saves a pending change; false when it refuses.
    virtual bool CheckAndSavePending() { return true; }
    virtual void ClearFaceCut() {}
    // Loads the individual-console builder for the toolbox's adaptation.
    virtual void LoadICBuilderOfAdaptation() {}
    virtual void SetStandardMode(bool Standard) {}
    virtual void Deactivate() {}
    // Individual-adaptation window.
    virtual void SelectConsoleItem(int SelectIndex) {}
    virtual bool ConsoleTreeCanFocus() const { return false; }
    virtual void TakeConsoleLines(const TStringList& Lines, int RefId, int SelectIndex) {}
    // Individual-base window.
    virtual void SelectIndibaseEntry(int Index) {}
    virtual void TakeIndibaseTemplate(int Index, const std::string& Value) {}
    virtual void TakeIndibaseItem(int Index, const std::string& Value) {}
    virtual void MarkTreesNotInitialised() {}
    // The base system chosen: the individual-base window prepared for the design.
    virtual void ShowIndibase() {}
    // What the projects and checks ask. Undo counter to 0, "  Undo  " and "  Redo  " disabled.
    virtual void ResetUndo() {}
    virtual void CheckAdaptations() {}
    virtual void Activate(TBaseModel::TAdaptation* Ada) {}
    // Multi-editing of the adaptation table's selection.
    virtual void MultiEdit(const TBaseModel::TAdaptationList& Selection) {}
    // The adaptation the editor shows; null for none.
    virtual TBaseModel::TAdaptation* CurrentAdaptation() const { return nullptr; }
    // The page "Adaption" shown again: the editor for its adaptations, or none.
    virtual void ActivateCurrent() {}
    // The page "Adaption" left: the check job off and the edited adaptations saved.
    virtual void Hide() {}
    // The display text of an enumeration value in one of the editor's selection lists ("FcbDir",
    // "FcbAnlage", ..., "cbStirnadapterKolbrin"); empty when the editor has no such list.
    virtual std::string ItemText(const std::string& List, int Value) const { return {}; }
    // Shows the text in the contact dimension field and restarts the check timer at once.
    virtual void ShowContactDimension(const std::string& Text) {}
    // The current adaptation's standard part list, one console item a line.
    virtual TStringList StandardPartList() const { return {}; }
    // The command line's template mode: the editor shown, item 18 of the contact-kind list,
    // item 10 of the clamp-kind list, the clamp dimension emptied and item 1 of the fitting
    // list selected; the editor closed at the end.
    virtual void ShowEditor() {}
    virtual void SelectTemplateDefaults() {}
    virtual void CloseEditor() {}
    // The remote mode: the face-cut status panel, the adaptation reference panel and the
    // forward/backward control hidden, the remote start and remote CAD buttons shown.
    virtual void ShowRemoteButtons() {}
};
using TConsoleEditorCompanion = TGestalterConsoleEditor;

// The adaptation table's grid.
class TGestalterAdaptationTable {
public:
    virtual ~TGestalterAdaptationTable() = default;
    virtual void SelectAdaptation(int RefId) {}
    virtual void SetInfoHints(bool On) {}
    // What the projects and checks ask.
    virtual void RebuildGrid() {}
    virtual void AnalyseCoordinates() {}
    // May put another adaptation into Ada (asking the user when Ask is set); true when it did.
    virtual bool CheckAndChangeAda(TBaseModel::TAdaptation*& Ada, bool Ask) { return false; }
};
using TAdaTableCompanion = TGestalterAdaptationTable;

// The builders the landed host does not drive yet: the individual-console and the freestyle
// builder, the preview window and the standard builder's break.
class TGestalterBuilders {
public:
    virtual ~TGestalterBuilders() = default;
    virtual void LoadICBuilder(TSysTicket& Ticket) {}
    virtual void ExecFSBuilder(TFSBuilderCommand Cmd, const std::string& Text, int Param) {}
    virtual void StartPreview(TObject* Panel) {}
    virtual void StopPreview() {}
    virtual void ExecutePreview(const std::string& Text) {}
    virtual void BreakIteration() {}
    // How the freestyle builder reports back.
    virtual void SetFreestyleCallback(TSendFSCommandToGestalter Callback) {}
    // A builder 3D view's right panel onto the toolbox page, or back into the view.
    virtual bool DockRightPanelEnabled(TObject* View) const { return false; }
    virtual void DockRightPanel(TObject* View) {}
    virtual void UndockRightPanel(TObject* View) {}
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
    virtual bool Available() const { return false; }
    // Modal; Mode is the window's own argument (CAD extension, "start", ...).
    virtual void Show(const std::string& Mode, const TGestalterPlace& Place) {}
};

// The main window's projects as the tickets and commands use them; unset, the window's own.
class TGestalterProjects {
public:
    virtual ~TGestalterProjects() = default;
    virtual void SpeichernDatei() {}
    virtual bool LadenDatei(const std::string& FileName) { return false; }
    virtual void Oeffnen(const std::string& FileName) {}
    virtual void WechselnDatei(const std::string& FileName) {}
    virtual void NeuProjekt() {}
    virtual void OeffnenDialog() {}
    virtual bool SpeichernProjekt() { return false; }
    virtual bool SpeichernProjektUnter() { return false; }
    virtual void ShowDesignText() {}
    virtual void DeleteInvalidNames() {}
    virtual bool AskSaveChanges() { return true; }
    virtual void UpdateCaption() {}
    virtual void UpdateHistory() {}
    virtual void Clear() {}
    // Checks and lamp.
    virtual TStatus StartStatus() const { return statGo; }
    virtual void SetStartStatus(TStatus Status) {}
    virtual void SetSignal(TStatus Status, const std::string& Section, const std::string& Message) {
    }
    virtual void ActivateAdaptation(TBaseModel::TAdaptation* Ada, bool Delayed) {}
};

// What the core asks of the Qt window (captions, status panels, lamp, menu and tool states).
class TGestalterView {
public:
    virtual ~TGestalterView() = default;
    // Projects.
    virtual void SetCaption(const std::string& Caption) {}
    // The recent-file entries behind the fixed commands of the file menu, in menu order.
    virtual void ShowRecentFiles(const std::vector<TRecentFileItem>& Items) {}
    virtual void SetStatusPanel(int Panel, const std::string& Text) {}
    virtual void SetStatusBarColor(TColor Color) {}
    // The global status bar's data-modified and project-modified marks.
    virtual bool DataModified() const { return false; }
    virtual bool ProjectModified() const { return false; }
    // All: both marks, else the data-modified mark only.
    virtual void ResetModified(bool All) {}
    virtual void SetCncMenuEnabled(bool Enabled) {}
    // The design's system in the system menu and on its button.
    virtual void ShowSystem(TSystem System) {}
    // "Standard-Basis" checked; "Ampel blinkend anzeigen", "Adaptions-Info anzeigen",
    // "Vorgabewerte bei neuer Adaption" and "Unigraphics NX" shown.
    virtual void ResetProjectMenus() {}

    // Tickets and builder docking.
    // Status panel 2: which builder preview runs.
    virtual void SetPreviewText(const std::string& Text) {}
    // The right panel that takes the docked toolbox.
    virtual void SetToolboxPanelWidth(int Width) {}
    // The panel builders dock into.
    virtual TObject* LeftPanel() { return nullptr; }

    // Construction, commands and settings.
    virtual void SetEnabled(TGestalterControl Control, bool Enabled) {}
    virtual void SetVisible(TGestalterControl Control, bool Visible) {}
    virtual void SetChecked(TGestalterControl Control, bool Checked) {}
    virtual void SetCaption(TGestalterControl Control, const std::string& Caption) {}
    virtual void SetHint(TGestalterControl Control, const std::string& Hint) {}
    virtual void SetProgramTitle(const std::string& Caption) {}
    // On the screen: the client area, and a tool button.
    virtual TFormRect ClientRect() const { return {}; }
    virtual TFormRect ControlRect(TGestalterControl Control) const { return {}; }
    // The help menu's manuals (captions), after "Allgemein" and a separator; none: no separator.
    virtual void SetHelpEntries(const std::vector<std::string>& Names) {}
    // The window's place and state.
    virtual TFormRect WindowRect() const { return {}; }
    virtual bool Maximized() const { return false; }
    virtual void SetWindowRect(const TFormRect& Rect, bool Maximized) {}
    virtual void Close() {}

    // Check jobs and lamp.
    virtual void ShowLamp(TLamp Lamp, bool Lit) {}
    // The tick of "Ampel blinkend anzeigen".
    virtual bool LampBlinking() const { return false; }
    virtual void EnableWindow() {}
};

// File names and the printer set-up.
class TGestalterDialogs {
public:
    virtual ~TGestalterDialogs() = default;
    // Projects.
    // The open dialog ("Trivex-Tessar-Datei|*.qvx") at the remembered main-window position.
    virtual bool OpenProjectFile(const std::string& StartFolder, const std::string& FileName,
                                 std::string& Chosen) {
        return false;
    }
    // The save dialog ("TrivexTessaro-Datei|*.qvx", asking before it overwrites).
    virtual bool SaveProjectFile(const std::string& StartFolder, const std::string& Title,
                                 std::string& Chosen) {
        return false;
    }

    // Construction, commands and settings.
    // Both project dialogs start in this folder.
    virtual void SetProjectFolder(const std::string& Folder) {}
    // Opens a file with the desktop's program; false when it could not.
    virtual bool ShellOpen(const std::string& FileName) { return false; }
};

// An unset companion is an empty one: the interface's own no-op defaults.
template <class T> T& OrEmpty(T* Companion) {
    static T Empty;
    return Companion ? *Companion : Empty;
}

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
