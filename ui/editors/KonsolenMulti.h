// The adaptation editor: the plausibility checks of one adaptation, and the editor itself as a
// widget-free form model (the control map as one table of value holders, the check modes, the
// delayed check job, the console builder hand-over and the tickets it answers).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "GestalterUtils.h"
#include "SysColors.h"
#include "SysJobScheduler.h"
#include "SysTicket.h"

// Stateless checks; each answers false with one translated message in Res.
class TAdaUtils {
public:
    using TAdaptation = TBaseModel::TAdaptation;
    TAdaUtils() = delete;

    static bool CompleteOk(const TAdaptation& A, std::string& Res);
    static bool PosOk(const std::string& X, const std::string& Y, const std::string& Z,
                      std::string& Res);
    static bool DirOk(TDir Dir, std::string& Res);
    static bool DirTOk(const std::string& Dir, std::string& Res);
    static bool DimOk(const std::string& DimAn, bool IsRovedid, std::string& Res);
    static bool ArtikelOk(const std::string& DimAn, std::string& Res);
    // Res holds the contact dimension text on entry.
    static bool SpannerOk(TAnlage Anlage, TSpann Spann, std::string& Res);
    static bool SpannerConnOk(TSpann Spann, TSpConn Conn, std::string& Res);
    // Contact kinds that carry no clamp: they skip the dimension and clamp checks.
    static bool SkipsClampChecks(TAnlage Anlage);
};

// What the editor needs of the windows around it (main window, toolbox, adaptation table,
// builder windows, face-cut and lathe windows). The defaults are those of a run without them;
// the shell fills them in.
class TKonsolenMultiHost {
public:
    using TAdaptation = TBaseModel::TAdaptation;
    virtual ~TKonsolenMultiHost() = default;
    // main window
    virtual bool OnlyStndChecked() { return false; }
    virtual void SetControlEvents(bool /*Locked*/) {}
    virtual void Check(TCheckJob /*Job*/) {}
    virtual void SetStatusBarPanel(int /*Panel*/, const std::string& /*Text*/) {}
    // toolbox
    virtual bool AdaTabVisible() { return true; }
    virtual void SetAdaTabCaption(const std::string& /*Caption*/) {}
    virtual void ToolboxMinHeight() {}
    virtual void ToolboxMaxHeight() {}
    // Moves the console editor's main panel into the toolbox's adaptation panel.
    virtual void ShowRerovazoInToolbox() {}
    // adaptation table
    virtual void BuildStndSLForMeasure(TAdaptation* /*Ada*/) {}
    // builder windows: 0 frame, 1 consoles, 2 adaptations
    virtual bool BuilderShowState(int /*Which*/) { return true; }
    virtual void SetBuilderShowState(int /*Which*/, bool /*Value*/) {}
    virtual void RefreshBuilderView() {}
    virtual void AdaMeasureShow(TAdaptation* /*Ada*/) {}
    // face-cut window
    virtual void FaceCutInitialize(TAdaptation* /*Ada*/) {}
    virtual void ShowFaceCutWindow() {}
    virtual bool HasWorkpieceFaces() { return false; }
    // lathe programs: true when the contact text names a lathe definition with STEP and wire
    virtual bool HasLatheStepAndWire(const std::string& /*DimAn*/) { return false; }
    virtual void OpenLatheWindow(TAdaptation* /*Ada*/) {}
    // the status bar's information text
    virtual void SetInfo(const std::string& /*Text*/) {}
};

class TRerovazoForm;

class TKonsolenMultiForm : public TObject {
    QV_CLASS(TKonsolenMultiForm, TObject)
public:
    using TAdaptation = TBaseModel::TAdaptation;
    using TAdaptationList = TBaseModel::TAdaptationList;
    QV_EXCEPTIONS(TKonsolenMultiForm);
    QV_NESTED_ENUM(TKonsolenMultiForm, TDialogOkCheckMode, docDisabled, docPaused, docEnabled)

    enum TCtrlKind { ckCheck, ckText, ckInt, ckCombo, ckButton, ckPanel, ckLabel };

    // One control's state: what a widget shows and what the core reads back.
    struct TControl {
        std::string Name;
        TCtrlKind Kind = ckText;
        std::string Text;   // edits, spin edits (their text), combos (the shown item), captions
        int ItemIndex = -1; // combos: the enumeration ordinal or item index
        bool Checked = false;
        bool Grayed = false;      // check boxes: the third state
        bool AllowGrayed = false; // check boxes
        TColor Color = 0;
        bool Enabled = true;
        bool Visible = true;
        std::string Hint;
        std::vector<std::string> Items; // combo items, from ordinal Offset
        int Offset = 0;                 // ordinal of the first item
    };

    // One row of the control map: the control and how it reads and writes its field.
    struct TMapRow {
        const char* Control;
        TCtrlKind Kind;
        std::function<std::string(const TAdaptation&)> GetText; // text and integer rows
        std::function<void(TAdaptation&, const std::string&)> SetText;
        std::function<int(const TAdaptation&)> GetInt; // combo and check rows
        std::function<void(TAdaptation&, int)> SetInt;
    };
    static const std::vector<TMapRow>& ControlMap();

    explicit TKonsolenMultiForm(TKonsolenMultiHost& Host,
                                TJobScheduler& Scheduler = JobScheduler());
    ~TKonsolenMultiForm() override;
    TKonsolenMultiForm(const TKonsolenMultiForm&) = delete;
    TKonsolenMultiForm& operator=(const TKonsolenMultiForm&) = delete;

    void SetRerovazo(TRerovazoForm* R) { FRerovazo = R; }

    // ---- activation ----
    void DoActivate(const std::vector<TAdaptation*>& List);
    void DoActivate(TAdaptation* Ada, bool Silent);
    void DoActivateCurrent();
    void DoDeactivate();
    void FormHide();
    void FormShow();
    void RefreshCaption();
    void ShowAdaStatus();
    void ShowAdaStatus(const TAdaptation* A);
    static TColor StatusColor(const TAdaptation& A);

    // ---- checking and saving ----
    bool CheckAndSaveOne(TAdaptation* Ada);
    bool CheckAndSaveAda();
    bool CheckAndSaveCurrAda() { return CheckAndSaveOne(FCurrAda); }
    bool CheckAndSaveChanged();
    void SetCurrAdaModified();
    void RestartOkCheckTimer(int Delay);
    void OkCheckExecute();
    void DoAdaOkCheck();
    void SetDialogOkCheckMode(TDialogOkCheckMode Mode, const std::string& Caller);

    // ---- builder hand-over, panels, face cut, tickets ----
    void ICBuilderLoad(bool Edit);
    void ICBuilderUnload();
    void ClearFaceCut();
    void SetFaceCutStat(TAdaptation* A, TFaceCutStatus Status);
    void SetIndiPanels();
    void SetStandardPanels(bool WithoutBuilderLoad);
    void HandleTicket(TSysTicket* Ticket);
    // The toolbox's part of "cmd.Close" from the console editor: the panel is back in its tab.
    void RerovazoClosed();
    void CopyFixName(const std::string& Name);

    // ---- user actions (the widgets forward to these) ----
    // Sets a value as typed or chosen and runs the control's change handler.
    void UserSetText(const std::string& Name, const std::string& Text);
    void UserSetItem(const std::string& Name, int ItemIndex);
    void UserSetChecked(const std::string& Name, bool Checked);
    void Click(const std::string& Name);
    void GrayClick(const std::string& Name);
    void StatusLampMouseDown(bool LeftButton);
    void IndiTVClick(int AbsIndex);
    bool IndiTVCollapsing() const { return false; }
    void MiStandardAlsVorlage();
    // Called by the widget layer after a control changed, with the control's name.
    std::function<void(const std::string&)> OnControlChanged;
    // Called when the form changed its controls on its own (activation, tickets, the job), so
    // that the widgets show the new state.
    std::function<void()> OnStateChanged;
    void StateChanged() {
        if (OnStateChanged) {
            OnStateChanged();
        }
    }

    // ---- state ----
    TControl& Ctrl(const std::string& Name);
    const TControl& Ctrl(const std::string& Name) const;
    bool HasCtrl(const std::string& Name) const { return FControls.count(Name) > 0; }
    const std::map<std::string, TControl>& Controls() const { return FControls; }
    bool IsGrey(const std::string& Name) const;
    TAdaptation* CurrAda() const { return FCurrAda; }
    bool MultiEditing() const { return FMultiEditing; }
    bool IsCurrAdaModified() const { return FIsCurrAdaModified; }
    TDialogOkCheckMode DialogOkCheckMode() const { return FDialogOkCheckMode; }
    TJobItem* OkCheckJob() const { return FOkCheckJob; }
    const std::vector<TAdaptation*>& MultiList() const { return FMultiList; }
    std::string MultiListCaption() const;
    bool OnlyStnd() const { return FOnlyStnd; }
    bool KonBasePanelDocked = true; // false while the console editor uses the toolbox
    int FaceCutPicture() const { return FFaceCutPicture; }
    // The console tree IndiTV: its nodes and the selected node.
    std::vector<TConsoleTreeNode> IndiTVNodes;
    int IndiTVSelected = -1;
    bool IndiTVCanFocus = true;
    std::map<std::string, int> FDefIncrement; // designed increments of spin edits

    TAnlage CurrAnlageIndex = anUndefined;
    TSpann CurrSpannIndex = AdaptationObjects::clUndefined;
    TSpann CurrSpanner = AdaptationObjects::clUndefined;
    std::string CurrSpannerDim;
    bool NewSelA = false, NewSelS = false;

private:
    void ActivateList();
    void ActivateListTail();
    void InitForm();
    void FillControls(const TAdaptation& A);
    void MarkDifferences(const TAdaptation& A);
    void ResetControlMarks();
    void ClearCurrAda();
    void ReportAdaError(const TAdaptation& A, const std::string& Msg);
    bool CheckControls(const TAdaptation& Ada, std::string& Res) const;
    std::string EffectiveText(const std::string& Name, const TAdaptation& Ada) const;
    int EffectiveItem(const std::string& Name, const TAdaptation& Ada) const;
    void TakeOver(TAdaptation& Ada);
    void RefillIndiTV(int SelIdx);
    void ChangeHandler(const std::string& Name);
    void CbkRerovazoClick();
    void BRerovazoClick();
    void BSolidPSClick();
    void ViewOptionClick(const std::string& Name);
    void AddControl(const std::string& Name, TCtrlKind Kind);
    void BuildControls();
    TAnlage ShownAnlage() const;
    TSpann ShownSpann() const;
    void SetTextSilent(const std::string& Name, const std::string& Text);

    TKonsolenMultiHost& FHost;
    TJobScheduler& FScheduler;
    TRerovazoForm* FRerovazo = nullptr;
    std::map<std::string, TControl> FControls;
    std::vector<TAdaptation*> FMultiList; // never owns
    TAdaptation* FCurrAda = nullptr;
    bool FMultiEditing = false;
    bool FIsCurrAdaModified = false;
    TDialogOkCheckMode FDialogOkCheckMode = docDisabled;
    bool OkCheckBusy = false;
    TJobItem* FOkCheckJob = nullptr; // the scheduler owns it
    bool FOnlyStnd = false;
    bool FICBuilderLoadActive = false;
    bool FICBuilderNoCheck = false;
    bool FFilling = false; // change handlers stay silent while the form fills its controls
    int FFaceCutPicture = 0;
    TColor FDefaultDimColor = 0;
};
