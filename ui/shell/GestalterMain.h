// The main window's core: every rule of the main window without a widget in it. The Qt window
// (GestalterMain.Gui.h) builds the widgets and forwards its events here; questions and messages
// go through the UI hook, file names through the dialogs port, and the companion windows are
// reached through their interfaces (GestalterCompanions.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GestalterCompanions.h"
#include "GestalterUtils.h"
#include "SysBroadcast.h"
#include "SysKernel.h"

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
    bool SpeichernProjektUnter(bool SavePreview);
    // False when the user cancels or saving fails: the caller must then stop.
    bool AskSaveChanges();
    void WechselnDatei(const std::string& FNNeu);
    bool WriteDesignForms(TSysIniFile& Ini);
    void ReadDesignForms(const std::string& FileName);
    void ResetForms();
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

    // Construction, delayed calls, tool bar, menus, settings, system switch, language, help,
    // outputs and closing.

    // Check jobs, status messages, lamp and adaptation timer.
    void Check(TCheckJob Job1, TCheckJob Job2 = cjNone, TCheckJob Job3 = cjNone);
    void CheckPlausi(int Delay);
    void SetSignal(TStatus Status, const std::string& Section, const std::string& Message);
    void SetStartStatus(TStatus Value) { FStartStatus = Value; }
    void SetLEDStatus(TStatus Value) { FLEDStatus = Value; }
    void StartAdaptTimer(TBaseModel::TAdaptation* Ada, bool Delayed);
    // From the delayed creation on: start status statGo, the lamp timer running, and
    // CheckPlausi no longer ignored.
    void StartChecks();
    void OnUserIdle();
    void PlausiTimerTimer();
    void LEDTimerTimer();
    void AdaptTimerTimer();

    std::uint16_t CheckJobs() const { return FCheckJobs; }
    bool IsCheckJobSet(TCheckJob Job) const { return (FCheckJobs & JobBit(Job)) != 0; }
    TStatus StartStatus() const { return FStartStatus; }
    TStatus LEDStatus() const { return FLEDStatus; }
    int LEDOn() const { return FLEDOn; }

private:
    TGestalterView& FView;
    TGestalterDialogs& FDialogs;
    TGestalterCompanions FCompanions;

    // Projects.
    TToolboxCompanion& Toolbox() const;
    TAdaTableCompanion& AdaTable() const;
    TConsoleEditorCompanion& ConsoleEditor() const;
    TInfoWindowCompanion& InfoWindow() const;
    void BuilderBeforeLoad() const;
    void BuilderAfterLoad() const;
    void SaveHistoryLine();
    bool InSystemOrTempFolder(const std::string& FileName) const;
    void ShowDesignText();
    void WriteHistoryItems(const std::vector<std::string>& Names);
    std::string FOpenDialogFolder;
    std::string FOpenDialogFileName;
    std::vector<TRecentFileItem> FHistoryItems;

    // Tickets and builder docking.

    // Construction, commands and settings.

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
    std::unique_ptr<TUserIdle> CreateUserIdle();
    std::uint16_t FCheckJobs = 0;
    TStatus FStartStatus = statGo;
    TStatus FLEDStatus = statNone;
    int FLEDOn = 0;
    bool FChecksStarted = false;
    // The error text of the last failed job pass; shown once until a pass succeeds.
    std::string FLastCheckError;
    TBaseModel::TAdaptation* FAdaptTimerAda = nullptr;
    bool FAdaptTimerAsk = false;
    TTimer FPlausiTimer, FLEDTimer, FAdaptTimer;
    std::unique_ptr<TUserIdle> FUserIdle = CreateUserIdle();
};
