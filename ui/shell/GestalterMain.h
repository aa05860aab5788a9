// The main window's core: every rule of the main window without a widget in it. The Qt window
// (GestalterMain.Gui.h) builds the widgets and forwards its events here; questions and messages
// go through the UI hook, file names through the dialogs port, and the companion windows are
// reached through their interfaces (GestalterCompanions.h).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DesignLock.h"
#include "GestalterCompanions.h"
#include "GestalterUtils.h"
#include "SysBroadcast.h"
#include "SysKernel.h"
#include "SysLanguageMgr.h"
#include "SysMessageBus.h"
#include "SysRegistry.h"
#include "SysTicket.h"

// The builder module docked in the left panel (in a namespace: the draw modes have a dmNone).
namespace GestalterMain {
QV_ENUM(TDockedModule, dmNone, dmImport, dmInternExtern, dmQB, dmIC, dmMF, dmFB)
}
using TDockedModule = GestalterMain::TDockedModule;

// The parameter that switches the internal use on (setting "InternalModeSwitch" of section
// "Gestalter", so that no built-in word opens it); the start-up masks it in the log.
std::string InternalUseSwitch();

// The hint of "cmd.OnShowHint": a receiver that marks the ticket done may change text and flag.
class TGestalterHint : public TObject {
public:
    std::string Text;
    bool CanShow = true;
    std::string Info;
};

class TGestalterMF : public TObject {
public:
    TGestalterMF(TGestalterView& View, TGestalterDialogs& Dialogs,
                 const TGestalterCompanions& Companions);
    ~TGestalterMF() override;

    TGestalterView& View() const { return FView; }
    TGestalterDialogs& Dialogs() const { return FDialogs; }
    const TGestalterCompanions& Companions() const { return FCompanions; }

    // Projects: new, open, load, fill, change question, save, recent files, caption.
    void NeuProjekt(bool InterActive);
    void Oeffnen(const std::string& FileName);
    void LadenProjekt(const std::string& ProjName);
    bool LadenProjektIntern(const std::string& Params);
    // SubIndex is the toolbox tree's node (-1 from the main window); it selects nothing here.
    void LadenDatei(const std::string& FileName, int SubIndex);
    bool SpeichernDatei();
    // Save As for projects of the "System" and the temporary folder.
    bool SpeichernProjekt(bool SavePreview);
    bool SpeichernProjektIntern();
    // The open design's lock: another instance on it is named; a save over a file changed on
    // disk since it was read or written asks first.
    void TakeDesignLock();
    bool MaySaveOverDisk();
    // A run that never saves the design (the batch) takes no lock and warns of none, and
    // writes no design but the copy it is told to save.
    bool SavesDesign = true;
    bool SpeichernProjektUnter(bool SavePreview);
    // False when the user cancels or saving fails: the caller must then stop.
    bool AskSaveChanges();
    void WechselnDatei(const std::string& FNNeu);
    bool WriteDesignForms(TSysIniFile& Ini);
    void ReadDesignForms(const std::string& FileName);
    void SignalFailedAdaptations(const TBaseModel& Model);
    void ResetForms();
    // "Standard-Basis" checked; "Ampel blinkend anzeigen", "Adaptions-Info anzeigen",
    // "Vorgabewerte bei neuer Adaption" and "Unigraphics NX" shown.
    void ResetProjectMenus();
    void UpdateHistory(const std::string& FileName);
    void UpdateCaption();
    void ShowProjectItem(TSysProjectManager::TItem* Item);
    void SelectProjectItem(TSysProjectManager::TItem* Item);
    // False (and logged) while no system folder is set.
    bool WriteConsoleTemplate(int N);
    // A recent-file entry clicked (its Tag), "Ungültige Dateinamen löschen", "QVX-Text zeigen".
    void NClick(int Tag);
    void miDelFilesNotExistsClick();
    void miQVXTextZeigenClick();
    // The design file's lines as the design text view shows them.
    static TStringList DesignTextLines(const TStringList& Lines);

    const std::vector<TRecentFileItem>& HistoryItems() const { return FHistoryItems; }
    const std::string& OpenDialogFolder() const { return FOpenDialogFolder; }
    void SetOpenDialogFolder(const std::string& Folder) { FOpenDialogFolder = Folder; }
    // The template file last opened from the start menu.
    std::string StartMenuTemplateName;

    // What the projects take from the docking and command concerns of this window; each is
    // skipped while unset.
    struct TProjectHooks {
        std::function<void(TQvBuilderCommand Cmd)> ExecQvBuilder;
        std::function<void()> StartBuilderAfterOpen;
        std::function<void()> StopPseudoModal;
        std::function<std::string()> ProgramTitle;
        // Set in the command-line mode RemoteV5: runs once 500 ms after each project load.
        std::function<void()> RemoteConsoleImport;
    } ProjectHooks;

    // Tickets and builder docking, start checks, results of the builders.
    void HandleTicket(TSysTicket* Ticket);
    void Run(TDockedModule Module, TQvBuilderCommand Command);
    void ExecQvBuilder(TQvBuilderCommand C);
    void ExecMFBuilder();
    // False when the start checks refused the rebuild (their message was shown).
    bool ExecuteStart(TQvBuilderCommand Cmd);
    // The button "Start"; Shift gives the full rebuild.
    void StartClick(bool Shift) { ExecuteStart(Shift ? qvbBuildNormal : qvbBuildQuick); }
    void StartBuilderAfterOpen();
    // The first start's sample: the window shows it first and builds it right after, the lamp
    // yellow and the status bar saying so meanwhile; OnStartBuilt follows the build.
    void BuildAfterShow(TQvBuilderCommand Cmd);
    bool StartBuildPending() const { return FStartBuild.Enabled(); }
    std::function<void()> OnStartBuilt;
    void ExecICLoadAda(TSysTicket& Ticket);
    void ExecFSBuilder(TFSBuilderCommand Cmd, const std::string& Text, int Param);
    void IndiconsToGestalter(TICGestalterCommand Ics, int RefId, int SelectIndex,
                             const TStringList& IndiconsText);
    void QvBuilderICLoad(const std::string& FN, int RefId);
    void OpenICBuilder(int RefId);
    void FreestyleToGestalter(TFSBuilderCommand FSCmd, int FSParam, const std::string& FSValue);
    void ExecPreviewer(TObject* Panel, const std::string& Text);
    void bPseudoModalStart(TObject* Control);
    void bPseudoModalStop();
    bool PrepareExport(bool CalcVB);
    void ModellChangedFromBuilder();
    void DockRightPanel(TObject* View);
    void UndockRightPanel(TObject* View);
    TDockedModule DockedModule() const { return FDockedModule; }
    TObject* CurrVF() const { return FCurrVF; }
    TObject* PseudoModalControl() const { return FPseudoModalControl; }
    bool MFCanceled() const { return FMFCanceled; }
    TObject* PreviewPanel() const { return FPreview; }

    // Construction, delayed calls, tool bar, menus, settings, system switch, language, help,
    // outputs and closing.
    static constexpr const char* SettingsSection = "Gestalter";
    void AfterConstruction(const std::vector<std::string>& Params);
    void BeforeDestruction();
    void DelayedCreate();
    void FormShow();
    void DelayedShow();
    // A click on a tool button or menu entry; the keys held come as arguments.
    void Click(TGestalterControl Control, bool Shift = false, bool Ctrl = false);
    // F9 in the main window.
    void KeyF9(bool Shift);
    void ClickHelpEntry(const std::string& Name);
    void SwitchSystem(TSystem System);
    void ShowSystem(TSystem System);
    void SetOnlyStandardParts(bool On);
    void SetButtonStates(bool On);
    void ApplyVisReadOnly(bool Visible);
    void DockToolbox();
    void FillHelpMenu();
    void LanguageChanged();
    void ExportData(const std::string& Format, const std::string& Mode, bool Shift);
    // Who asks for the CAD output decides where its window opens.
    enum class TCadSender { Menu, ToolButton, ConsoleRemote, Other };
    void ShowCADOutput(TCadSender Sender, const std::string& Extension);
    // The application's hint handler: Text and CanShow as the receivers leave them.
    void ApplicationShowHint(std::string& Text, bool& CanShow, const std::string& Info);
    // False when closing is refused.
    bool FormCloseQuery();
    // A build or another run with its progress window is going on; the window's close waits
    // for its end (BreakRun breaks it off), so that nothing it holds is freed under it.
    bool RunGoing() const;
    void BreakRun();
    void FormDestroy();
    bool Checked(TGestalterControl Control) const;
    bool Enabled(TGestalterControl Control) const;
    bool Visible(TGestalterControl Control) const;
    // What the field undo can do: Bearbeiten's two entries and the hidden undo tool buttons.
    void ShowUndoState(bool CanUndo, bool CanRedo);
    const std::string& ProgramTitle() const { return FProgramTitle; }
    const std::string& Caption() const { return FCaption; }
    const std::string& ParamString() const { return FParamString; }
    int Initialized() const { return FInitialized; }
    bool InternalUse() const { return FInternalUse; }
    bool VrmlProtos() const { return Checked(miVRMLProtos); }
    const std::string& CadOutputExtension() const { return FCadExtension; }
    const std::vector<std::string>& HelpEntries() const { return FHelpEntries; }
    // The settings store; the program's own unless set (tests).
    void SetSettings(TSysRegistry* Settings) { FSettings = Settings; }
    // The language the help follows; the language manager's unless set.
    void SetLanguage(TLanguage Language) { FLanguage = Language; }
    TLanguage Language() const;
    // Connects the article database at the delayed creation (the program sets it); a failure
    // ends the program.
    std::function<void()> ConnectDatabase;
    // The version texts of the title.
    void SetVersion(const std::string& FirstNumber, int BuildNumber);

    // Check jobs, status messages, lamp and adaptation timer.
    void Check(TCheckJob Job1, TCheckJob Job2 = cjNone, TCheckJob Job3 = cjNone);
    void CheckPlausi(int Delay);
    void SetSignal(TStatus Status, const std::string& Section, const std::string& Message);
    // Going back to statGo (a build's start) forgets the reasons of the status.
    void SetStartStatus(TStatus Value);
    // The messages that raised the status above statGo since then, oldest first.
    const std::vector<std::string>& StatusReasons() const { return FStatusReasons; }
    void SetLEDStatus(TStatus Value) { FLEDStatus = Value; }
    void StartAdaptTimer(TBaseModel::TAdaptation* Ada, bool Delayed);
    // From the delayed creation on: start status statGo, the lamp timer running, and
    // CheckPlausi no longer ignored.
    void StartChecks();
    // The language of the settings ("Language", German on a first start), also for the batch
    // build, whose bill of materials names the articles as the window's does.
    void StartLanguageManager();
    void OnUserIdle();
    void PlausiTimerTimer();
    void LEDTimerTimer();
    void AdaptTimerTimer();

    std::uint16_t CheckJobs() const { return FCheckJobs; }
    bool IsCheckJobSet(TCheckJob Job) const { return (FCheckJobs & JobBit(Job)) != 0; }
    TStatus StartStatus() const { return FStartStatus; }
    TStatus LEDStatus() const { return FLEDStatus; }
    int LEDOn() const { return FLEDOn; }

    // Start-up and form registration: the window on the message bus (copy-data blocks to the
    // communicator, the help tool's component shot), the closing note to the catalogue program
    // and the ready line once the delayed show has ended.
    static constexpr std::uint32_t WM_CatalogueClosing = 1567;
    TWindowHandle OpenMessageWindow();
    void CloseMessageWindow();
    TWindowHandle MessageWindow() const { return FMessageWindow; }
    void HandleWindowMessage(TMessage& Msg);
    void TellCatalogueClosing();
    // Says once that the main window is ready (OnMainWindowReady).
    void MainWindowReady();
    std::function<void()> OnComponentShot;
    std::function<void()> OnMainWindowReady;

private:
    TGestalterView& FView;
    TGestalterDialogs& FDialogs;
    TGestalterCompanions FCompanions;

    // Projects.
    TGestalterAdaptationTable& AdaTable() const { return AdaptationTable(); }
    TInfoWindowCompanion& InfoWindow() const;
    // The projects of this window as the tickets and commands reach them.
    TGestalterProjects& OwnProjects() const;
    mutable std::unique_ptr<TGestalterProjects> FOwnProjects;
    void BuilderBeforeLoad() const;
    void BuilderAfterLoad() const;
    void SaveHistoryLine();
    bool InSystemOrTempFolder(const std::string& FileName) const;
    // Where the file dialogs start for a project of the program's own folders: the folder last
    // opened or saved into, else the user's documents.
    std::string DialogFolder() const;
    void ShowDesignText();
    void WriteHistoryItems(const std::vector<std::string>& Names);
    std::string FOpenDialogFolder;
    std::string FOpenDialogFileName;
    std::vector<TRecentFileItem> FHistoryItems;

    // Tickets and builder docking.
    TGestalterProjects& Projects() const;
    TGestalterToolbox& Toolbox() const;
    TGestalterConsoleEditor& ConsoleEditor() const;
    TGestalterAdaptationTable& AdaptationTable() const;
    TGestalterBuilders& Builders() const;
    bool HandleSenderTicket(TSysTicket& Ticket);
    bool HandleCommandTicket(TSysTicket& Ticket);
    void SetPseudoModalFromTicket(TSysTicket& Ticket);
    void UnloadLeavingModule(TDockedModule Leaving);
    TDockedModule FDockedModule = GestalterMain::dmNone;
    TFSBuilderCommand FLastFBCmd = fsbNone;
    int FLastFBParam = -1;
    std::string FLastFBText;
    TObject* FPreview = nullptr;
    bool FMFCanceled = false;
    // ExecQvBuilder runs: the build and the fault it shows after it.
    bool FBuilding = false;
    TObject* FCurrVF = nullptr;
    TObject* FPseudoModalControl = nullptr;
    std::unique_ptr<std::vector<int>> FDisabledTabSheets;

    // Construction, commands and settings.
    TSysRegistry& Settings() const;
    TGestalterWindow& Window(TGestalterWindow* TGestalterCompanions::*Field) const;
    void SetState(TGestalterControl Control, bool Enabled, bool Visible);
    void SetEnabledOf(TGestalterControl Control, bool Enabled);
    void SetVisibleOf(TGestalterControl Control, bool Visible);
    void SetCheckedOf(TGestalterControl Control, bool Checked);
    void ToggleChecked(TGestalterControl Control);
    bool TryConnectDatabase();
    void ReadSettings();
    void WriteSettings();
    void DisableMissingWindows();
    void OpenWindow(TGestalterWindow* TGestalterCompanions::*Field, const std::string& Mode = "",
                    const TGestalterPlace& Place = {});
    TGestalterPlace BelowClientOrigin(int DX, int DY) const;
    TGestalterPlace UnderButton(TGestalterControl Button, bool RightAligned) const;
    struct TCommand {
        TGestalterControl Control;
        void (*Run)(TGestalterMF& Main, bool Shift, bool Ctrl);
    };
    static const std::vector<TCommand>& Commands();
    void ClickCadButton();
    void ClickSystemEntry(TGestalterControl Control);
    void ShowLanguageManager(bool Ctrl);
    void ChangeLanguage();
    void OpenHelpGeneral();
    void OpenCnc();
    std::string HelpFolder(TLanguage Language) const;
    bool ExportEntry(TGestalterControl Control, bool Shift);
    TSysRegistry* FSettings = nullptr;
    std::optional<TLanguage> FLanguage;
    std::map<TGestalterControl, bool> FChecked, FEnabled, FVisible;
    std::string FCaption = "@Trivex-Tessaro Pro";
    std::string FProgramTitle;
    std::string FParamString;
    std::string FVersionFirst = "0";
    int FBuildNumber = 0;
    std::string FCadExtension = ".ct5";
    std::vector<std::string> FHelpEntries;
    int FInitialized = 0;
    int FIndiTabInit = 0, FFreeStyleInit = 0;
    bool FInternalUse = false;
    bool FOnlyStnd = false;
    bool FToolboxTabsOnTop = false;
    bool FTicketsRegistered = false;

    TDesignLock FDesignLock;

    // Check jobs and lamp.
    // A window timer of the UI hook, stopped when it goes.
    class TTimer {
    public:
        ~TTimer() { Stop(); }
        void Start(int IntervalMs, std::function<void()> OnTimer);
        void Stop();
        bool Enabled() const { return FId != 0; }

    private:
        int FId = 0;
    };
    static std::uint16_t JobBit(TCheckJob Job) { return std::uint16_t(1u << int(Job)); }
    bool RunJob(TCheckJob Job);
    void ResetCheckDisplay();
    void ArmStatusLamp();
    void ShowCheckError(const std::exception& E);
    void ShowStatusReasons();
    // The worst fault of the last build in the status bar while it holds the lamp.
    void ShowBuildFault();
    std::unique_ptr<TUserIdle> CreateUserIdle();
    std::uint16_t FCheckJobs = 0;
    TStatus FStartStatus = statGo;
    TStatus FLEDStatus = statNone;
    std::vector<std::string> FStatusReasons;
    TStatus FWorstReasonStatus = statGo;
    std::string FWorstReason;
    int FLEDOn = 0;
    bool FChecksStarted = false;
    // The error text of the last failed job pass; shown once until a pass succeeds.
    std::string FLastCheckError;
    TBaseModel::TAdaptation* FAdaptTimerAda = nullptr;
    bool FAdaptTimerAsk = false;
    TTimer FPlausiTimer, FLEDTimer, FAdaptTimer, FStartBuild;
    std::unique_ptr<TUserIdle> FUserIdle = CreateUserIdle();

    // Start-up and form registration.
    TWindowHandle FMessageWindow = 0;
    bool FReadyReported = false;
};
