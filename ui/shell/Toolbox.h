// The toolbox beside the main window, without a widget: its pages as plain state (values,
// enabled and visible flags, captions, grid rows), the system switch, the exchange between the
// pages and the base model, the enabling rules, the frame checks, the information list, the
// project tree and the printout lines. The Qt window (gui/Toolbox.Gui.h) maps its widgets to
// this state and forwards its events.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "BaseModelObjects.h"
#include "FViewer.Pick.h"
#include "GestalterToolbox.h"
#include "GestalterUtils.h"

namespace Toolbox {
// The pages of the page control, in tab order.
enum TPage : int {
    tabNone = -1,
    tabCommon,
    tabCNC,
    tabDEA,
    tabRobot,
    tabIndiBase,
    tabRPS,
    tabAda,
    tabFaces,
    tabMultiFr,
    tabProjekt,
    tabReport,
    tabBuilderResTV,
    PageCount
};

// The controls whose enabled and visible states the rules set.
enum TCtrl : int {
    spFrame,
    ComboFROrg,
    ComboFrAlOrg,
    GPPanel,
    RPanel,
    Ima,
    PVImage,
    FRPanel,
    BRPanel,
    pnDimPos,
    pnCalcMode,
    cbDoppel,
    cbDreiZwei,
    cbSproFuss,
    ComboLGOrg,
    lbLG,
    ComboVBOrg,
    ComboSPOrg,
    ComboCalcDimPosOrg,
    ComboKolbrinVB,
    ComboFootplate,
    spL,
    spB,
    spH,
    spX,
    spY,
    spZ,
    bCnc,
    pMF,
    mAddOns,
    bEinstellung,
    bAddOns,
    bStrutDialog,
    spLeftPlus,
    spRightMinus,
    spRightPlus,
    spLeftMinus,
    pcToolbox,
    pnAda,
    pnRahmen,
    pnSprossenStreben,
    bFacesAdd,
    CtrlCount
};

constexpr int CncRows = 20;   // slide rows below the header row
constexpr int DeaColumns = 9; // value columns right of the row caption
constexpr int PrintLinesPerPage = 59;
constexpr int InfoAddOnDelayMs = 1000;
constexpr int MinHeight = 800;

// The controls of "Allgemein". Enumeration boxes hold the value of their selected item; the
// enumeration's first value (undefined) is "no selection".
struct TCommonPage {
    TBauart Frame = frUndefined;
    TProfilClass ProfileClass = pcNone;
    std::vector<TProfil> ProfileItems; // what the profile box lists
    TProfil Profile = pfUndefined;
    // The texts of the size and position edits; Red marks an edit whose text is no number.
    std::array<std::string, 6> Dim; // spL, spB, spH, spX, spY, spZ
    std::array<bool, 6> DimRed{};
    int DimStep = 1; // step of spL, spB, spH: the raster of the profile
    TRahmenCalc CalcMode = BaseModelObjects::cUndefined;
    bool DblFrame = false, OrgPosAda = false;
    bool LeftPlus = false, RightMinus = false, RightPlus = false, LeftMinus = false;
    TAusrichtungAmRahmen AdaMainAlign = amaUndefined;
    int FrameDirIndex = -1;
    TGPRaster GPGrid = gprUndefined;
    TGPSystem GPSystem = gpsUndefined;
    int FootplateIndex = -1;
    TVerbindung ConnType = vbUndefined;
    TLenMode LengthMode = lgUndefined;
    TSprossenMode Rungs = spUndefined;
    int KolbrinIndex = -1;
    bool DreiZwei = false, SproFuss = false;
    std::string Options;
    bool Black = false;
    std::vector<std::string> AddOns;
    int AddOnsCaretLine = 0;
    bool Oben = false, Unten = false, Vorne = false, Hinten = false;
    // The frame pictures: the frame-shape button's image list entry (-1 none) and the picture
    // of the images folder (empty: none), shown when its file exists.
    int FrameButtonImage = -1;
    std::string FramePicture;
};

struct TListEntry {
    std::string Text;
    bool Checked = false;
    TObject* Object = nullptr;
};

struct TProjectNode {
    std::string Text;
    int Parent = -1;
    std::string Hint; // the resolved path
    bool Opened = false;
};

struct TToolboxState {
    std::array<bool, PageCount> TabVisible{};
    std::array<std::string, PageCount> TabCaption{};
    int CommonImage = 13;
    TPage Active = tabNone;
    std::array<bool, CtrlCount> Enabled{};
    std::array<bool, CtrlCount> Visible{};
    std::array<bool, CtrlCount> Down{}; // toggle buttons
    std::string Caption;
    std::string MFAddCaption;
    std::string StrutCaption;
    bool StrutBold = false;
    int Height = 800;

    TCommonPage Common;
    // CNC: 21 rows of 6 cells, row 0 the header; DEA: 2 rows of 10 cells.
    std::array<std::array<std::string, 6>, CncRows + 1> CNC;
    bool CNCGridPos = false, CNCMinimizeHeight = false;
    std::array<std::array<std::string, DeaColumns + 1>, 2> DEA;
    bool DeaX = false, DeaY = false, DeaGridPos = false;
    TDeaAdapterTyp DeaType = deaUndefined;
    std::string RobotLabel, RobotMemo;
    TMultiFrameMode MultiType = mfUndefined;
    std::vector<TListEntry> Frames; // lbFrame
    int FrameSelected = -1;
    std::vector<TListEntry> Faces; // lbFaces, Object the face record
    int FaceSelected = -1;
    TColor FaceColor = 0;
    std::string FaceDialogFolder, FaceDialogFile;
    std::vector<std::string> Info; // lbInfo
    bool ReportHighlighted = false;
    std::vector<TProjectNode> Tree;
    int TreeSelected = -1;
    bool TabsOnTop = false;
};

// What the toolbox asks of the main window and of the windows beside it.
class TToolboxHost {
public:
    virtual ~TToolboxHost() = default;
    virtual void SetButtonStates() = 0;
    virtual void CheckPlausi(int DelayMs) = 0;
    virtual void Check(TCheckJob Job) = 0;
    virtual void SetSignal(TStatus Status, const std::string& Section, const std::string& Msg) {
        TGestalterUtils::SetSignal(Status, Section, Msg);
    }
    virtual void ExecQvBuilder(TQvBuilderCommand Cmd) = 0;
    virtual void ExecMFBuilder() = 0;
    virtual void ExecFSBuilder(TFSBuilderCommand Cmd, const TStringList* Text, int Param) = 0;
    virtual void FreestyleToGestalter(TFSBuilderCommand Cmd, int Param, const std::string& V) = 0;
    virtual void PseudoModalStart(TObject* Button) = 0;
    virtual void PseudoModalStop() = 0;
    virtual void SetRebuildEnabled(bool Enabled) = 0;
    virtual void SetCncMenuEnabled(bool Enabled) = 0;
    virtual void ApplyVisReadOnly(bool Visible) = 0;
    virtual void OpenICBuilder(int RefId) = 0;
    virtual void SpeichernDatei() = 0;
    virtual void LadenDatei(const std::string& FileName, int SubIndex) = 0;
    virtual bool OnlyStandardParts() const = 0;
    virtual void OpenCnc() = 0;
    // The windows on the pages: adaptation table, individual base, console editor.
    virtual void RebuildAdaptationTable() = 0;
    virtual void ShowIndibase() = 0;
    virtual void IndibaseTakeOver() = 0;
    virtual void SetIndibaseActive(bool Active) = 0;
    virtual void ActivateCurrentAdaptation() = 0;
    virtual void HideConsoleEditor() = 0;
    // The console editor's individual-console form and current adaptation (none: no editor).
    virtual const TObject* IndividualConsoleForm() const = 0;
    virtual const TObject* ConsoleEditorAdaptation() const = 0;
    // The console editor's base panel back into pnAda.
    virtual void ConsoleBasePanelBack() = 0;
    // The console editor after its form closed: its console tree refilled for the current
    // adaptation without selection, its individual-console builder state reloaded (not editing).
    virtual void ConsoleEditorBack() = 0;
    // The open dialogs of the multi-frame, external-frame and face pages.
    virtual bool OpenFile(const std::string& Filter, const std::string& DefaultExt,
                          const std::string& StartFolder, const std::string& FileName,
                          std::string& Chosen) = 0;
    virtual bool ChooseColor(TColor& Color) = 0;
    virtual void SetStatusPanel(int Panel, const std::string& Text) = 0;
    // The printer set-up at the toolbox's dialog point; false when cancelled.
    virtual bool PrinterSetup() = 0;
    // One print job of lines, pages of PrintLinesPerPage.
    virtual void PrintLines(const std::vector<std::vector<std::string>>& Pages) = 0;
    virtual void PrintAdaptationTable() = 0;
    virtual std::string PrintDate() const = 0;
};

class TToolboxForm : public TObject, public TGestalterToolbox {
    QV_CLASS(TToolboxForm, TObject)
public:
    using TPage = Toolbox::TPage;
    using TClock = std::function<std::chrono::steady_clock::time_point()>;
    explicit TToolboxForm(TToolboxHost& Host);
    ~TToolboxForm() override;

    TToolboxState State;
    // The Qt window sets it to show a change of State; each call is one repaint.
    std::function<void()> OnStateChanged;
    TToolboxHost& Host() const { return FHost; }

    // System switch and pages.
    void ChangeSys(TSystem Sys, bool Silent);
    TPage SetFrameTabs(TSystem Sys);
    static TPage GetFrameTabFromSys(TSystem Sys);
    TPage CurrBasePage() const { return FCurrBasePage; }
    void SetCurrPage(TPage Page);
    TPage CurrPage() const { return State.Active; }
    // A page made active by the user: the old one is hidden, the new one shown.
    void ActivatePage(TPage Page);
    void PageShow(TPage Page);
    void PageHide(TPage Page);

    // Data exchange; tabNone as in the window's calls.
    void BaseModelToCtrls(TPage TS);
    // The companion's call (a remote import): the system's base page chosen again and shown.
    void BaseModelToCtrls() override { BaseModelToCtrls(tabNone); }
    void CtrlsToBaseModel(TPage TS);
    void FrameParamsToControlsAndBaseModel(const std::string& S);
    static TFrameSideMode SideModeOfButtons(bool LeftPlus, bool RightMinus, bool RightPlus,
                                            bool LeftMinus);
    void SideModeToButtons(TFrameSideMode Mode);

    // User changes of "Allgemein".
    void CheckLBHXYZEnable();
    void ComboFROrgChange();
    void ComboVBOrgChange();
    void ComboSPOrgChange();
    void ComboGPSOrgChange();
    void ComboPCOrgChange(bool WithSender);
    void ComboPFOrgChange(bool WithSender);
    void ComboCalcChange();
    void ComboFrameDirChange();
    void BlackClick();
    // "Oben", "Unten", "Vorne", "Hinten" (in this order 0 to 3) after a click.
    void SideBoxClick(int Box);
    void SizeEditChange(int Edit);
    void PlausiChange();

    // Frame checks.
    void DoCheckRahmenMasse();
    void DoCheckRahmenQuader();

    // Pseudo-modal buttons.
    void bEinstellungClick(bool WithSender);
    void BeforeRebuildFromMF();
    void bAddOnsClick();
    void AddOnsChanged();
    // Runs the add-on notifier when its delay has passed.
    void AddOnsTimerTick();
    void SetClock(TClock Clock) { FClock = std::move(Clock); }
    bool AddOnsNotifierEnabled() const { return FAddOnsEnabled; }
    void bStrutDialogClick(TObject* Sender, bool Shift, bool Ctrl);
    bool SetStrutMode(TViewerEditMode Mode);
    void SetPanelsEnabled(bool Enabled);
    TObject* SettingsButton() { return &FSettingsButton; }
    TObject* AddOnsButton() { return &FAddOnsButton; }
    TObject* StrutButton() { return &FStrutButton; }

    // Multi-frame and faces.
    void MFHinzufuegenClick();
    void MFLoeschenClick();
    void FrameCheckClick(int Index);
    void FacesClick(int Index);
    void FaceCheckClick(int Index);
    void bFacesAddClick();
    void bFacesDeleteClick();
    void PnColorClick();

    // Information list.
    void AddToInfo(const std::string& Section, const std::string& InfoStr);
    void AddStatusToInfo(char SC);
    void ClearStatusInfo(char SC);
    void InfoClick(int Line, bool Ctrl);

    // Project tree.
    void RefreshProjektUebersicht(bool Silent);
    void ClearProjectTreeViewSilent();
    void SelectProjectInTreeViewSilent(const std::string& FNNeu);
    void TreeNodeChanged(int Node);
    bool IsMultiProject() const { return State.Tree.size() > 1; }
    void SelectBuilder();

    // Printout.
    void Drucken(int Mode);
    std::vector<std::string> PrintLines() const;
    static std::vector<std::vector<std::string>> PrintPages(const std::vector<std::string>& Lines);

    void HandleTicket(TSysTicket* Ticket);
    // The window's place in the settings store: written on hide, read on show (default 50).
    static void WritePosition(TSysRegistry& Settings, int Left, int Top);
    static void ReadPosition(TSysRegistry& Settings, int& Left, int& Top);

    // The companion's side for the main window.
    bool StrutDialogDown() const override { return State.Down[bStrutDialog]; }
    void StrutDialogClick() override { bStrutDialogClick(&FStrutButton, false, false); }
    bool IsStrutDialogButton(const TObject* Control) const override {
        return Control == &FStrutButton;
    }
    void TakeOverGeneralPage() override { CtrlsToBaseModel(Toolbox::tabCommon); }
    bool ShowsGeneralPage() const override { return State.Active == Toolbox::tabCommon; }
    void ShowGeneralPage() override { SetCurrPage(Toolbox::tabCommon); }
    void ShowAdaptationTablePage() override { SetCurrPage(Toolbox::tabRPS); }
    bool AdaptationTabVisible() const override { return State.TabVisible[Toolbox::tabAda]; }
    void ShowAdaptationPage() override { SetCurrPage(Toolbox::tabAda); }
    void SelectBuilderEntry() override { SelectBuilder(); }
    void SetDimPosEnabled(bool Enabled) override;
    void TakeDimPos(const std::string& Params) override {
        FrameParamsToControlsAndBaseModel(Params);
    }
    bool SetPseudoModal(bool On, TObject* Adaptation) override;
    std::vector<int> PseudoModalPages() const override;
    void SetPageTabVisible(int Page, bool Visible) override;
    void SetSettingsButtonsEnabled(bool Enabled) override;
    void ClickSettingsButton() override;
    void SetStrutDialogEnabled(bool Enabled) override;
    // The main window ends its pseudo-modal state.
    void RestoreMultiFrameControls() override { BeforeRebuildFromMF(); }
    void SetStructurePageVisible(bool Visible) override;
    bool ShowsStructurePage() const override { return State.Active == Toolbox::tabBuilderResTV; }
    void SwitchSystem(TSystem System) override { ChangeSys(System, false); }
    void SwitchSystem(TSystem System, bool Initial) override { ChangeSys(System, Initial); }
    void SetStandardMode(bool Standard) override;
    void RefreshOptionsStatus() override;
    void RefreshAllStatus() override { RefreshStatusInfo(); }
    void Print(int Mode) override { Drucken(Mode); }
    void ClearProjectTree() override { ClearProjectTreeViewSilent(); }
    void ForgetDesign() override;
    void SelectProjectTreeItem(const std::string& FileName) override {
        SelectProjectInTreeViewSilent(FileName);
    }
    void RefreshProjectOverview() override { RefreshProjektUebersicht(false); }
    void CtrlsToBaseModel() override { CtrlsToBaseModel(Toolbox::tabNone); }
    void RefreshStatusInfo() override;
    void InitPageControl() override;
    bool ReportPageVisible() const override { return State.TabVisible[Toolbox::tabReport]; }
    // Whether the information window's tree fills the page "Report"; the program sets it.
    std::function<bool()> OnReportShowsDesignText;
    bool ReportPageShowsDesignText() const override {
        return OnReportShowsDesignText && OnReportShowsDesignText();
    }
    void MakeReportPageCurrent() override { SetCurrPage(Toolbox::tabReport); }
    void CheckFrameDimensions() override { DoCheckRahmenMasse(); }
    void CheckFrameCuboids() override { DoCheckRahmenQuader(); }
    bool InfoListEmpty() const override { return State.Info.empty(); }
    void HighlightReportTab(bool On) override { State.ReportHighlighted = On; }
    void AddInfo(const std::string& Section, const std::string& Message) override {
        AddToInfo(Section, Message);
    }
    void ShowAdaptationTab(bool MakeActive) override;
    void HideAdaptationTab() override;
    void SetTranslucent(bool On) override {
        if (OnSetTranslucent) {
            OnSetTranslucent(On);
        }
    }
    std::function<void(bool On)> OnSetTranslucent;
    void SetReadOnlyVisible(bool Visible) override;
    // The window's height; the Qt window follows OnSetHeight.
    void SetHeight(int Height);
    std::function<void(int Height)> OnSetHeight;
    void SetDocked(bool Docked) override {
        if (OnSetDocked) {
            OnSetDocked(Docked);
        }
    }
    std::function<void(bool Docked)> OnSetDocked;
    // The tab bar above the pages or below them.
    void SetTabsOnTop(bool OnTop) override {
        State.TabsOnTop = OnTop;
        Changed();
    }
    // The window's widths, as the Qt window tells them.
    int MinimumWidth() const override { return OnMinimumWidth ? OnMinimumWidth() : 0; }
    int ClientWidth() const override { return OnClientWidth ? OnClientWidth() : 0; }
    std::function<int()> OnMinimumWidth, OnClientWidth;
    void HideTabsForRemote() override;

    // Captions of the enumeration boxes (value 1 first) and of the plain lists.
    static const std::vector<std::string>& FrameCaptions();
    static const std::vector<std::string>& CalcCaptions();
    static const std::vector<std::string>& AlignCaptions();
    static const std::vector<std::string>& FrameDirCaptions();
    static const std::vector<std::string>& RasterCaptions();
    static const std::vector<std::string>& PlateSystemCaptions();
    static const std::vector<std::string>& ProfileClassCaptions();
    static const std::vector<std::string>& ProfileCaptions();
    static const std::vector<std::string>& ConnCaptions();
    static const std::vector<std::string>& LengthCaptions();
    static const std::vector<std::string>& RungCaptions();
    static const std::vector<std::string>& DeaAdapterCaptions();
    static const std::vector<std::string>& MultiCaptions();
    static std::string CaptionOf(const std::vector<std::string>& Captions, int Value);

private:
    void Changed();
    void ApplyFramePanels();
    void ApplyFramePicture();
    void ApplyCommonEnabling();
    void FillProfileItems(TProfilClass C);
    void ShowTab(TPage Page, bool Visible) { State.TabVisible[Page] = Visible; }
    void CommonToCtrls(TBaseModel& M);
    void CommonToModel(TBaseModel& M);
    void CncToCtrls(TBaseModel& M);
    void DeaToCtrls(TBaseModel& M);
    void RobotToCtrls(TBaseModel& M);
    void FacesToCtrls(TBaseModel& M);
    void MultiToCtrls(TBaseModel& M);
    bool ReadDimInt(int Edit, int& Value);
    bool ReadDimFloat(int Edit, double& Value);
    void AddTreeNode(const std::string& Name, int Parent, TSysProjectManager* PM);
    void AddListBlock(const std::string& Section, const TStringList& Lines,
                      const std::string& Word);
    void SetDown(Toolbox::TCtrl Button, bool Down) { State.Down[Button] = Down; }

    TToolboxHost& FHost;
    TPage FCurrBasePage = Toolbox::tabNone;
    bool FTreeEvents = true;
    bool FAddOnsEnabled = false;
    std::chrono::steady_clock::time_point FAddOnsDue{};
    bool FAddOnsPending = false;
    TClock FClock = [] { return std::chrono::steady_clock::now(); };
    TObject FSettingsButton, FAddOnsButton, FStrutButton;
};
} // namespace Toolbox

using TToolboxForm = Toolbox::TToolboxForm;
