// The main window's core: every rule of the main window without a widget in it. The Qt window
// (GestalterMain.Gui.h) builds the widgets and forwards its events here; questions and messages
// go through the UI hook, file names through the dialogs port, and the companion windows are
// reached through their interfaces (GestalterCompanions.h).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GestalterCompanions.h"
#include "SysKernel.h"
#include "SysLanguageMgr.h"
#include "SysRegistry.h"
#include "SysTicket.h"

// The builder module docked in the left panel (in a namespace: the draw modes have a dmNone).
namespace GestalterMain {
QV_ENUM(TDockedModule, dmNone, dmImport, dmInternExtern, dmQB, dmIC, dmMF, dmFB)
}
using TDockedModule = GestalterMain::TDockedModule;

// The parameter that switches the internal use on (setting "InternalUseSwitch" of section
// "Gestalter"); the start-up masks it in the log.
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

    // Tickets and builder docking, start checks, results of the builders.
    void HandleTicket(TSysTicket* Ticket);
    void Run(TDockedModule Module, TQvBuilderCommand Command);
    void ExecQvBuilder(TQvBuilderCommand C);
    void ExecMFBuilder();
    void ExecuteStart(TQvBuilderCommand Cmd);
    // The button "Start"; Shift gives the full rebuild.
    void StartClick(bool Shift) { ExecuteStart(Shift ? qvbBuildNormal : qvbBuildQuick); }
    void StartBuilderAfterOpen();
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
    void PrepareExport(bool CalcVB);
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
    void FormDestroy();
    bool Checked(TGestalterControl Control) const;
    bool Enabled(TGestalterControl Control) const;
    bool Visible(TGestalterControl Control) const;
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

private:
    TGestalterView& FView;
    TGestalterDialogs& FDialogs;
    TGestalterCompanions FCompanions;

    // Projects.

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
    void StartLanguageManager();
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
    bool FToolboxTabsOnTop = true;
    bool FTicketsRegistered = false;

    // Check jobs and lamp.
};
