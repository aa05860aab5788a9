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
#include "SysWin.h"

class TFreeCadInstance;
class TFreeCadScript;
class TMeasureForm;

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
    // A face or line rest made from its dimensions needs its length and width (a face rest
    // its diameter instead): the text of another kind (a pin's "DA20 DB10 L20") builds no rest.
    // An article or a variant ("V3" of the positioning kit) names the rest itself.
    static bool DimOk(TAnlage Anlage, const std::string& DimAn, bool IsRovedid, std::string& Res);
    static bool ArtikelOk(const std::string& DimAn, std::string& Res);
    // Res holds the contact dimension text on entry.
    static bool SpannerOk(TAnlage Anlage, TSpann Spann, std::string& Res);
    static bool SpannerConnOk(TSpann Spann, TSpConn Conn, std::string& Res);
    // Contact kinds that carry no clamp: they skip the dimension and clamp checks.
    static bool SkipsClampChecks(TAnlage Anlage);
};

// What the editor needs of the windows around it (main window, toolbox, adaptation table,
// builder windows, face-cut and lathe windows). The shell fills them in; THeadlessKonsolenMultiHost
// answers for a run without them.
class TKonsolenMultiHost {
public:
    using TAdaptation = TBaseModel::TAdaptation;
    virtual ~TKonsolenMultiHost() = default;
    // main window
    virtual bool OnlyStndChecked() = 0;
    // The control-event lock returns at once in this program.
    virtual void SetControlEvents(bool /*Locked*/) {}
    virtual void Check(TCheckJob /*Job*/) = 0;
    virtual void SetStatusBarPanel(int /*Panel*/, const std::string& /*Text*/) = 0;
    // toolbox
    virtual bool AdaTabVisible() = 0;
    virtual void SetAdaTabCaption(const std::string& /*Caption*/) = 0;
    virtual void ToolboxMinHeight() = 0;
    virtual void ToolboxMaxHeight() = 0;
    // Moves the console editor's main panel into the toolbox's adaptation panel.
    virtual void ShowRerovazoInToolbox() = 0;
    // adaptation table
    virtual void BuildStndSLForMeasure(TAdaptation* /*Ada*/) = 0;
    // builder windows: 0 frame, 1 consoles, 2 adaptations
    virtual bool BuilderShowState(int /*Which*/) = 0;
    virtual void SetBuilderShowState(int /*Which*/, bool /*Value*/) = 0;
    virtual void RefreshBuilderView() = 0;
    virtual void AdaMeasureShow(TAdaptation* /*Ada*/) = 0;
    // face-cut window
    virtual void FaceCutInitialize(TAdaptation* /*Ada*/) = 0;
    virtual void ShowFaceCutWindow() = 0;
    virtual bool HasWorkpieceFaces() = 0;
    // lathe programs: true when the contact text names a lathe definition with STEP and wire
    virtual bool HasLatheStepAndWire(const std::string& /*DimAn*/) = 0;
    virtual void OpenLatheWindow(TAdaptation* /*Ada*/) = 0;
    // the status bar's information text
    virtual void SetInfo(const std::string& /*Text*/) = 0;
    // ---- inputs and commands ----
    // the main window's menu entry "Vorgabewerte bei Neu"
    virtual bool DefaultsForNewChecked() = 0;
    // the start menu: its folder and the project file last opened from it
    virtual std::string StartMenuFolder() = 0;
    virtual std::string StartMenuProjectFile() = 0;
    // The value dialog, modal for the kind's caption; it writes its result into Text.
    virtual void ShowValInput(int /*Mode*/, const std::string& /*Mask*/,
                              const std::string& /*KindCaption*/, std::string& /*Text*/) = 0;
    // The catalogue picker, run inside the console builder window's modal frame; true on OK
    // with the picked text in Result.
    virtual bool ExecArtSel(int /*Group*/, TProfil /*Profile*/, const std::string& /*Text*/,
                            std::string& /*Result*/) = 0;
    // A file dialog for pattern files at the main window's button panel, starting in Folder;
    // empty when cancelled.
    virtual std::string PatternFileDialog(bool /*Save*/, const std::string& /*Folder*/) = 0;
    // adaptation table
    virtual void RebuildAdaTable() = 0;
    virtual void CheckAndChangeAda(TAdaptation* /*Ada*/) = 0;
    // the table's hint for an adaptation's row, or its general hint for none
    virtual void ShowRPSHint(TAdaptation* /*Ada*/) = 0;
    virtual void AdaMeasureClear() = 0;
    // main window commands; SaveIntoProject answers false when saving failed
    virtual bool SaveIntoProject() = 0;
    virtual void ExecQvBuilder(int /*Cmd*/) = 0;
    virtual void ExportCatia5() = 0;
    // lathe projects: xLeft for a STEP file, xBoth for STEP and wire file
    virtual TxBool LatheStepOrWire(const std::string& DimAn) {
        return HasLatheStepAndWire(DimAn) ? xBoth : xNone;
    }
    // The FreeCAD instance of the analysis jobs, started when needed; raises the instance's
    // own error when it cannot start.
    virtual TFreeCadInstance* FreeCadInstance();
    virtual void ExecFreeCad(TFreeCadInstance& Instance, const TFreeCadScript& Script);
};

// An editor without windows around it: nothing to show, check, reach or save into, so every
// question gets the answer that lets the editor go on alone.
class THeadlessKonsolenMultiHost : public TKonsolenMultiHost {
public:
    bool OnlyStndChecked() override { return false; }
    void Check(TCheckJob) override {}
    void SetStatusBarPanel(int, const std::string&) override {}
    bool AdaTabVisible() override { return true; }
    void SetAdaTabCaption(const std::string&) override {}
    void ToolboxMinHeight() override {}
    void ToolboxMaxHeight() override {}
    void ShowRerovazoInToolbox() override {}
    void BuildStndSLForMeasure(TAdaptation*) override {}
    bool BuilderShowState(int) override { return true; }
    void SetBuilderShowState(int, bool) override {}
    void RefreshBuilderView() override {}
    void AdaMeasureShow(TAdaptation*) override {}
    void FaceCutInitialize(TAdaptation*) override {}
    void ShowFaceCutWindow() override {}
    bool HasWorkpieceFaces() override { return false; }
    bool HasLatheStepAndWire(const std::string&) override { return false; }
    void OpenLatheWindow(TAdaptation*) override {}
    void SetInfo(const std::string&) override {}
    bool DefaultsForNewChecked() override { return false; }
    std::string StartMenuFolder() override { return {}; }
    std::string StartMenuProjectFile() override { return {}; }
    void ShowValInput(int, const std::string&, const std::string&, std::string&) override {}
    bool ExecArtSel(int, TProfil, const std::string&, std::string&) override { return false; }
    std::string PatternFileDialog(bool, const std::string&) override { return {}; }
    void RebuildAdaTable() override {}
    void CheckAndChangeAda(TAdaptation*) override {}
    void ShowRPSHint(TAdaptation*) override {}
    void AdaMeasureClear() override {}
    bool SaveIntoProject() override { return true; }
    void ExecQvBuilder(int) override {}
    void ExportCatia5() override {}
};

class TRerovazoForm;

// Data of the ticket "cmd.OnShowHint": the control under the mouse and the hint to be shown,
// which the editor may replace.
class TFieldHintData : public TObject {
    QV_CLASS(TFieldHintData, TObject)
public:
    std::string Control;
    std::string HintStr;
};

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
    // Whether the adaptation is still one of the current design's.
    static bool InCurrentDesign(const TAdaptation* Ada);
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
    // Runs a change the form makes for the designer over several fields (a point taken over
    // from the measuring window) as one step of the field undo; without one it just runs.
    std::function<void(const std::function<void()>& Change)> OnOneUndoStep;
    void AsOneUndoStep(const std::function<void()>& Change) {
        if (OnOneUndoStep) {
            OnOneUndoStep(Change);
        } else {
            Change();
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

    // Shows a combo's item by its ordinal without running the change handler.
    static void ShowItem(TControl& C, int Ordinal);
    // The item text of an enumeration value in the selection list of that name ("FcbDir",
    // "FcbkProfil1", ..., "cbStirnadapterKolbrin"); empty for another name or a value without
    // an item.
    std::string ItemText(const std::string& List, int Value) const;

    // ---- kinds, modes and defaults ----
    TProfil GetProfile() const;
    // The profile combos offer the toolbox's profiles in its order and "- auto -" last.
    void FillProfileCombos(const std::vector<TProfil>& ToolboxProfiles);
    void SetProfiMode();
    void SetStndMode();
    void SetNewAdaDefaults();
    // "Neue Adaption": a new adaptation after the others, made the edited one.
    void NewAdaptation();
    void LoadDefaultForNew();
    void CbAnlageOrgChange();
    void CbSpannOrgChange();
    void MeDimAnChange();
    void MeDimSpChange();
    void CbDirOrgChange();
    void MeUVWChange();
    // The profiles of the profile combos in their order, pfUndefined ("- auto -") last.
    std::vector<TProfil> ProfileComboOrder;
    // The value dialog's masks: 1 contact, 4 clamp, and the three fixed ones.
    std::map<int, std::string> ValInputMasks;
    int ValInputMode = 0;

    // ---- pickers, key filters and field hints ----
    void BDimArtClick();
    void BDimSpannClick();
    void BArtDBClick();
    void BSpannDBClick();
    void AssignKonsolenArtSelResult(int Group, const std::string& Result);
    // The key a control's filter lets through: the key itself, its replacement, or 0.
    char32_t KeyPress(const std::string& Control, char32_t Key) const;
    static char32_t FilterNumberKey(char32_t Key, bool IntegerOnly, bool AllowNegative);
    static char32_t FilterDimKey(char32_t Key, bool AllowPlus);
    static char32_t FilterDirKey(char32_t Key);
    // The hint of the control under the mouse; true when the hint was handled.
    bool ShowFieldHint(const std::string& Control, std::string& HintStr);
    void ClearFieldHint();
    bool MmHintParentColor = true;

    // ---- position, direction and rotation ----
    void SetUVWFromDir();
    void SetDirFromUVW();
    // A double click on U, V or W.
    void NegUVW(const std::string& Name);
    void CbDirOrgDblClick();
    void SpParentAdaChange();
    void SpRotChange(const std::string& Spin);
    void SpRotKeyDown(const std::string& Spin);
    void SnapSpinToIncrement(const std::string& Spin);
    void AdaptSpinIncrement(const std::string& Spin);
    void BtnFaceLineSecClick();
    void ShowCheckedMark(const std::string& Box);
    void CheckedImageClick();
    void AcceptMeasuredPoint(const TMeasureForm& Form, bool NewAda);
    // The point and direction of the measuring window into the shown adaptation.
    void TakeMeasuredPoint(const TMeasureForm& Form, bool NewAda, const TBaseModel* Model);
    void AcceptMeasuredDirection(const TMeasureForm& Form);
    void PnAdaRefIdMouseMove();
    void PosPanelMouseMove();
    // Spin edits' arrow increments; the checked mark's place and tag.
    std::map<std::string, int> SpinIncrement{{"spRotAnlage", 5}, {"spRotVerstellXY", 90}};
    // Font colours that differ from the window text's.
    std::map<std::string, TColor> FontColor;
    struct TCheckedMark {
        bool Visible = false;
        std::string Panel;
        int Tag = 0;
        int Left = 0, Top = 0;
    } CheckedMark;

    // ---- pattern files and default templates ----
    // Empty for an adaptation without any profile (its default template has no name).
    static std::string DefaultTemplateFile(const TAdaptation& A, bool UserCopy);
    // The base profile belongs to the positioning kit; false without any profile.
    static bool IsKitAdaptation(const TAdaptation* A);
    // The user's copy when it exists, else the shipped file when it exists, else none.
    static std::string FindDefaultTemplate(const TAdaptation& A);
    static std::string SavedTemplateFile(const TAdaptation& A);
    void MiSaveMusterClick();
    void LoadPattern(bool Insert);
    void LoadDefaultTemplate();
    void SaveAsDefaultTemplate();
    bool SwapKindTemplate(TAnlage OldKind, TAnlage NewKind);

    // ---- navigation, search and further commands ----
    struct TMenuItem {
        std::string Caption, Hint;
        int Tag = 0;
        bool Enabled = true;
        bool Visible = true;
    };
    // KonPop in order, its adaptation entries included once it opened.
    std::vector<TMenuItem> KonPop;
    void FillPopupMenu();
    void KonPopClick(int Index);
    void AdaDrombelClick(const std::string& Caption);
    void SetFwdBwdInfo();
    void FwdBwdClick(bool Up);
    struct TFwdBwd {
        int Position = 0;
        bool Enabled = false;
        std::string Hint;
    } FwdBwd;
    // Focus inside KonBasePanel: the control that has it, empty for none.
    std::string FocusedControl;
    void SearchAdaptations(bool Equal);
    void BtnRemoteStartClick();
    void BtnRemoteCatOutClick();
    void PmAnlagePopup();
    TMenuItem MiAnlageVisualisierung{"FreeCAD-Basisanalyse und Visualisierung", "", 0, true, true};
    TMenuItem MiDrehprogramm{"Drehprogramm konfigurieren und erzeugen", "", 0, true, true};
    void MiAnlageVisualisierungClick();
    void MiDrehprogrammClick();
    void ShowLatheProgramIfReady();
    // The FreeCAD job of the contact analysis; texts go in as Python literals.
    static std::unique_ptr<TFreeCadScript> AnalysisJob(int Counter, const std::string& Contact,
                                                       const std::string& StepFile);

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

    // inputs and commands
    bool HandleInputTicket(TSysTicket* Ticket);
    bool InputChangeHandler(const std::string& Name);
    void InputClick(const std::string& Name);
    void AnlageKindDefaults(TAnlage NewKind, bool Shift);
    int DimAnVariant() const;
    void SetDimTextSilent(const std::string& Name, const std::string& Text);
    bool DimPicker(bool Clamp);
    void AfterPicker();
    TJobItem* SpinJob(const std::string& Spin, bool Adapt);
    std::map<std::string, TJobItem*> FSpinJobs; // the scheduler owns them
    std::string FieldHintLine(const std::string& Text) const;
    std::string FIgnoredHint;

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
