// The 3D viewer's headless core: user colours and fonts, the global graphic settings, the job
// slot with its refresh tick, the drawing pass with draw events and grids, the busy count and
// the detail during view changes. The window shell (FViewer.Gui.h) puts controls on top.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DrawKernel.h"
#include "FSpaceMouseControlCenter.h"
#include "FViewer.Print.h"
#include "FViewer.Pick.h"
#include "OpenGrid.h"
#include "SysBase.h"
#include "SysColors.h"
#include "SysEvent.h"
#include "SysMath.h"
#include "SysObj.h"
#include "SysTypes.h"
#include "ViewChange.h"

class TSysIniFile;
class TSysRegistry;
class TSysTicket;
class TDebugTicket;
// Filled by the part object's picking; the viewer only owns it.
class TOccPickResult;
class TOccDrawContext;
class TOccDrawContextOpenglFaces;
class TOccObject;
class TOccTessItem;
class TOccTessFace;
class TOccTessEdge;

// ---- User colours and fonts ----

class TUserAttributeList {
public:
    QV_EXCEPTIONS(TUserAttributeList);
    enum TName : std::uint8_t {
        uaPrim,
        uaLabel,
        uaNoShow,
        uaComments,
        uaSec1,
        uaSec2,
        uaSec3,
        uaSec4
    };

    class TAttr {
    public:
        TAttr(TName Name, TColor Color, const TSysFontParams& Font)
            : FName(Name), FColor(Color), FFont(Font) {}
        TName Name() const { return FName; }
        TColor Color() const { return FColor; }
        void SetColor(TColor Value);
        // The font in its text form.
        std::string Font() const { return FFont.Text(); }
        const TSysFontParams& FontParams() const { return FFont; }
        // Parts missing from Value keep their current value; an empty text changes nothing.
        void SetFont(const std::string& Value);
        void SaveSettings();
        void RestoreSettings();
        // The window shell repaints the colour panel and the label here.
        std::function<void(const TAttr&)> OnChange;

    private:
        TName FName;
        TColor FColor;
        TSysFontParams FFont;
        TColor FSavedColor = 0;
        std::string FSavedFont;
    };

    // A name added twice raises eMinor.
    TAttr& Add(TName Name, TColor Color, const TSysFontParams& Font = {});
    // A missing name raises eMinor.
    TAttr& GetAttr(TName Name);
    const TAttr& GetAttr(TName Name) const;
    auto begin() { return FDict.begin(); }
    auto end() { return FDict.end(); }
    void SaveSettings();
    void RestoreSettings();

    // The eight attributes of a new viewer with their panel colours; LabelFont is the font of
    // the grid and triad labels, CommentFont the comments'.
    static std::unique_ptr<TUserAttributeList> CreateStandard(const TSysFontParams& LabelFont,
                                                              const TSysFontParams& CommentFont);

private:
    std::map<TName, std::unique_ptr<TAttr>> FDict;
};

// ---- Global graphic settings (section "Graphic3D") ----

enum TCheckState : std::uint8_t { cbUnchecked, cbChecked, cbGrayed };

struct TViewerGraphicParams {
    int LightAmbient = 70; // "Ambient" %
    int LightDiffuse = 40; // "Diffus" %
    int LightOpaque = 100; // "Deckung" %
    int RefreshLimitMSec = 750;
    int CircleResolution = 10;
    int BWEdgeWidth = 2;
    int ShadeEdgeIntensity = 5;
    int DoubleBufferMode = 2;
    bool DrawLightOnMove = false;
    bool PickOnMove = false;
    bool DrawTriads = true;
    bool SharedViewerTM = true;
    bool Multithreading = false;
    int MouseMode = 0;
    bool ShowLog = false;
};

// The texts beside the three track bars.
struct TGraphicParamLabels {
    std::string Ambient, Diffuse, Opaque;
};

// Passes the settings to the kernel and the visual settings; returns the labels' texts.
TGraphicParamLabels ApplyGraphicParams(const TViewerGraphicParams& P, TDrawKernel& Kernel,
                                       TSysVisuSettings& Visu);
void SaveGlobalViewParams(TSysRegistry& Reg, const TViewerGraphicParams& P,
                          const TUserAttributeList& Attrs);
// Each value read with the current one as default.
void LoadGlobalViewParams(const TSysRegistry& Reg, TViewerGraphicParams& P,
                          TUserAttributeList& Attrs);

// ---- The viewer ----

enum TDrawStatus : std::uint8_t {
    dsIdle,
    dsDrawing,
    dsPicking,
    dsColorPicking,
    dsPrinting,
    dsClicking
};
enum TDrawJob : std::uint8_t { djNone, djDraw, djPick, djColorPick, djClick };
enum TCenterChangedMode : std::uint8_t { ccIdle, ccWait, ccApply };

enum TStandardViewMode : std::uint8_t {
    svmUnchanged,
    svmAuto,
    svmX,
    svmY,
    svmZ,
    svmP,
    svmXMinus,
    svmYMinus,
    svmZMinus,
    svmPMinus,
    svmLathe
};

// Set when the form classes are registered for translation, never reset: from then on the
// viewers run no jobs.
bool& ViewerJobsSuspended();
bool& ApplicationRunning();

class TViewerForm : public TObject {
public:
    QV_EXCEPTIONS(TViewerForm);
    using TAfterPickEvent = std::function<void(const TPickResult& Res)>;
    // Milliseconds of a steady clock.
    using TTickCount = std::function<std::uint32_t()>;
    static constexpr int RefreshInterval = 10;

    // Kernel: the drawing interface (owned); its paint and draw callbacks are bound here.
    TViewerForm(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount);
    ~TViewerForm() override;
    // The viewers that live now, in creation order.
    static const std::vector<TViewerForm*>& Viewers();

    // ---- Showing, hiding, activation ----
    // Loads the settings, starts the tick, tells the ticket receivers "cmd.AfterShow".
    void FormShow();
    void FormHide();
    void FormActivate();
    void FormDeactivate();
    // The shell calls it first when a docked viewer goes back into its own window.
    virtual void BeforeNoApplication() {}
    // The shell runs the refresh tick while this says so.
    std::function<void(bool Run)> OnRefreshTimer;

    // ---- Global settings (section "Graphic3D") ----
    void LoadGlobalViewParams();
    void SaveGlobalViewParams();
    // Applies and saves the settings, loads them into every other viewer, redraws them all.
    void SaveAndRefreshAll();
    TGraphicParamLabels ApplyGraphicParams();
    // The shell shows the loaded values in its controls.
    std::function<void()> OnGlobalParamsLoaded;
    TViewerForm(const TViewerForm&) = delete;
    TViewerForm& operator=(const TViewerForm&) = delete;

    // ---- Job slot and tick ----
    virtual void RefreshView();
    // Fills the slot only when it is empty.
    void QueuePick(bool Color, TAfterPickEvent AfterPick);
    // True when the viewer is idle; during a drawing the click is queued for replay.
    bool DeferClickWhileDrawing(const void* Sender);
    bool ContinueDrawing();
    void ChangeBusy(bool Up);
    bool IsBusy() const { return FBusy > 0; }
    // The refresh tick, every RefreshInterval ms while the viewer is shown.
    void Tick();
    TDrawStatus DrawStatus() const { return FDrawStatus; }
    void SetDrawStatus(TDrawStatus Value);
    TDrawJob DrawJob() const { return FDrawJob; }
    int RefreshTime() const { return FRefreshTime; }
    bool DrawInvalid() const { return FDrawInvalid; }
    void SetDrawInvalid(bool Value) { FDrawInvalid = Value; }

    // ---- Drawing ----
    // Events compared by method and object; registering twice or an unknown delete asserts.
    void RegisterDrawEvent(const TSysEvent& Event);
    void UnregisterDrawEvent(const TSysEvent& Event);
    TSysEventHandler& DrawEventHandler() { return FDrawEventHandler; }
    TSysEventHandler& SetViewCenterEvents() { return FSetViewCenterEvents; }
    TDrawKernel& DrawKernel() { return *FDrawKernel; }
    // Kernel tessellations of the module scenes draw through it; each pass gives it the view
    // scale and the picking flag.
    TOccDrawContext* DrawContext() const;
    TOccPickResult* OccPickResult() const { return FOccPickResult.get(); }
    TUserAttributeList& UserAttributes() { return *FUserAttributeList; }
    TViewerGraphicParams& Params() { return FParams; }

    TGrid& GitterX() { return FGitterX; }
    TGrid& GitterY() { return FGitterY; }
    TGrid& GitterZ() { return FGitterZ; }
    void SetGitterAbstand(double Value);
    double GitterAbstand() const { return FGitterAbstand; }
    void GitterInvalidate() { FGitterValid = false; }
    bool DrawTriads() const { return FDrawTriads; }
    void SetDrawTriads(bool Value) { FDrawTriads = Value; }

    // ---- Colours and edges ----
    TColor GetUserColor(TUserAttributeList::TName UA) const;
    void SetUserColor(TUserAttributeList::TName UA, TColor Value);
    TColor GetBackgroundColor() const;
    void SetBackgroundColor(TColor Value);
    void SetEdgeMode(TEdgeDrawMode Value);
    TEdgeDrawMode GetEdgeMode() const { return FDrawKernel->DrawEdges(); }
    TUserAttributeList::TName ShowColorIndex = TUserAttributeList::uaPrim;
    TColor CommentColor() const { return GetUserColor(TUserAttributeList::uaComments); }
    void SetCommentColor(TColor Value) { SetUserColor(TUserAttributeList::uaComments, Value); }
    std::string GetCommentFont(TUserAttributeList::TName UA) const;
    void SetCommentFont(TUserAttributeList::TName UA, const std::string& Value);
    // "globale Ansichts-TM": module viewers that show one model in several windows share
    // the view matrix while it is set.
    bool SharedViewMatrix() const { return FParams.SharedViewerTM; }
    // For module viewers with a right panel; the base viewer does not read it.
    bool DockRightPanelEnabled = false;

    // ---- Navigation ----
    // The style of "Ansicht einstellen" (0 Standard, 1 CATIA V4, 2 CATIA V5), bound to the
    // viewer; what the style needs of the panel comes from ViewChangeEnv.
    void CreateViewChange(int MouseMode);
    TViewChange* ViewChange() const { return FViewChange.get(); }
    TViewChangeEnv ViewChangeEnv;
    void PrepareCV(int X, int Y);
    void DoCV(int X, int Y);
    // The wheel over the drawing panel.
    void MouseWheel(bool Up);
    // The 3D mouse: events while this viewer is the active one.
    void AttachSpaceMouse();
    void DetachSpaceMouse();
    bool SpaceMouseEvent(TSiappEventData& Data);
    // One axis step: both values through the dead zone T and the sensitivity S (percent).
    void ApplyAxis(int A, int B, TKShift Kind, int T, int S);
    static int SiappAxisValue(int V, int T, int S);
    // The one-second timer after the last motion: the shell runs it, Tick ends the change.
    std::function<void(bool Run)> OnSiappTimer;
    bool SiappTimerRunning() const { return FSiappTimerRunning; }
    void SiappTimer();
    // Keys typed during a drag: C, X, Y and Z are dropped.
    static char FilterChangeViewKeys(char Key);

    // ---- Detail during view changes ----
    void BeginCV();
    void EndCV();
    void ApplyDetail();
    // A click on "Detail": the new state with Shift held or not; the state it ends in.
    TCheckState DetailClick(TCheckState Clicked, bool Shift);
    TCheckState Detail = cbChecked;
    const TStatRec& RefreshTimeStat() const { return FRefreshTimeStat; }
    const std::string& RefreshTimeStatText() const { return FRefreshTimeStatText; }

    // ---- View ----
    const TMatrix& ViewMatrix() const { return FViewMatrix; }
    // No redraw.
    void SetViewMatrix(const TMatrix& Value);
    double GetViewScale() const { return FDrawKernel->ViewScale(); }
    TVector3D GetViewCenter() const { return FDrawKernel->ViewCenter(); }
    // Tells the centre handlers.
    void SetViewCenter(const TVector3D& V);
    double GetViewDepth(const TVector3D& P) const { return FDrawKernel->R3ToView(P)[2]; }
    TVector2D GetViewPoint2D(const TVector3D& P) const;
    void IncViewScale(double F);
    void SetCenter(const TVector3D& V);
    // V becomes the centre of rotations without the picture moving.
    void SetCenterWithoutMove(const TVector3D& V);
    void AutoSize(const TVector3D& Center, double Radius);
    void SetMaxVisibleSize(const TVector3D& PMin, const TVector3D& PMax);
    void ShiftView(int DX, int DY);
    void SetCenterToRelativeScreenCoords(const TVector3D& C3, double RelX, double RelY);
    // With a file name the view is drawn and written to the file (twice: the second stays)
    // instead of being queued for the tick.
    void SetStandardView(TStandardViewMode Mode, const std::string& FileName = {});
    void SetStandardViewMode(TStandardViewMode Mode) { FStandardViewMode = Mode; }
    TStandardViewMode StandardViewMode() const { return FStandardViewMode; }
    void ResetView();
    // A click on "X", "Y", "Z" or "P" (Mode svmX … svmP): toggles the button, applies the view.
    void AxisButtonClick(TStandardViewMode Mode);
    // A click on "+": toggles it, then the pressed axis button's view.
    void MirrorButtonClick();
    // The grid menu: spacing 100, 200, 500 or 0.
    void GitterNClick(double Spacing);
    bool BtnP = false, BtnPM = false;
    std::string BtnPMCaption = "+";
    bool FixedViewCenter = false;
    TCenterChangedMode CenterChangedMode = ccIdle;

    // ---- View parameters in an ini section ----
    void SetSectionViewName(const std::string& Name) { FSectionViewName = Name; }
    const std::string& SectionViewName() const { return FSectionViewName; }
    void SaveViewParams(TSysIniFile& IniF);
    void SaveViewParams(const std::string& FileName);
    void LoadViewParams(TSysIniFile& IniF);
    void LoadViewParams(const std::string& FileName);
    bool ParameterPanelVisible = false;
    int ParameterPanelHeight = 200;
    std::string CurrPageName;
    // The shell selects the page.
    std::function<void(const std::string& Name)> OnSelectParameterPage;

    // ---- Undo ----
    void AddUndoEntry(const std::string& Text, const void* Obj);
    void ClearUndo();
    void ReplaceUndoObject(const void* Obj, const void* Other);
    void Undo();
    void Redo();
    int UndoIndex() const { return FUndoIndex; }
    int UndoCount() const { return static_cast<int>(FUndoList.size()); }
    const std::string& UndoText(int I) const { return FUndoList.at(I).Text; }
    bool UndoEnabled = false, RedoEnabled = false;

    // ---- Tickets and the step debugger ----
    virtual void HandleTicket(TSysTicket& Ticket);
    virtual void HandleDebugTicket(TDebugTicket& Ticket);
    // Shows Msg and waits, processing messages, for "Step", "Group" or "Finish".
    void DebugStep(const std::string& Msg);
    bool IsDebugStepping() const { return DoDebug == 2; }
    void DebugStepClick() { DoNextStep = true; }
    // The rest of the group runs without stops until it is continued.
    void DebugGroupClick() {
        DoNextStep = true;
        DoDebug = 1;
    }
    void DebugFinishClick() { DoDebug = 0; }
    // 0 off, 1 suspended, 2 stepping.
    std::uint8_t DoDebug = 0;
    bool DoNextStep = false;
    std::string DebugId1 = "Id=0", DebugId2 = "KRes=0";
    // The shell shows the debug panel (and the waiting cursor) while a step waits.
    std::function<void(bool Waiting)> OnDebugWait;
    std::function<std::string(int I)> OnGetStatusFeld;
    // The rendering context does not exist while Exec runs and is new afterwards.
    void ExecuteModal(const std::function<void()>& Exec);

    // The states of the toolbar and menu controls that the drawing pass reads.
    bool BtnX = false, BtnY = false, BtnZ = false;
    bool NoShowChecked = false;

    // ---- Printing and view bitmaps (FViewer.Print.cpp) ----
    // The picture of the view; during a running job the panel's present content.
    void PrintView(TBitmap24& Bitmap);
    // The picture as a JPEG file.
    void PrintView(const std::string& FileName);
    // The ticket's data is the TViewBitmap to fill; other data raises EInvalidCast.
    void GetViewAsBitmap(TSysTicket& Ticket);
    void GetViewAsBitmapBW(TSysTicket& Ticket);
    // PaperSize: 8 A3, 9 A4.
    void PrintCurrentView(int PaperSize, const std::string& PrintName);
    void BtnDruckA3Click(const void* Sender);
    void BtnDruckA4Click(const void* Sender, bool Shift);
    void BtnJPEGClick();
    // The callback of the PDF writer's four-view pages.
    void GetPrintBitmaps(const TSysPrintPageParams& Params, const std::string& FN,
                         const std::string& FNX, const std::string& FNY, const std::string& FNZ);
    void SaveViewState();
    void RestoreViewState();
    void PrepareForPrint(bool BlackWhite);
    bool IsLandscape() const;
    virtual bool GetPrintBlackWhite(const std::string& PrintName) {
        return GetEdgeMode() == ecBlackWhite;
    }
    void AssignLogo(const TBitmap24& Source);
    // The logo is kept but not printed.
    void BurnLogo() {}
    const TBitmap24& Logo() const { return FLogo; }
    // Filled while GetPrintBitmaps runs: module viewers draw only these objects then.
    const TStringList& SpecialViewList() const { return FSpecialViewList; }
    bool PrintViewCanceled = false;
    TViewerPrintShell PrintShell;

    // ---- Picking, preselection and edit modes (FViewer.Pick.cpp) ----
    void PickView(TPickResult& Res);
    void ColorPickView(TPickResult& Res);
    void ObjectPicked(TOccObject* Obj, const TVertex3D& V, bool Select);
    // The face of the part objects that the ray V meets nearest to the eye is picked; false
    // when the ray meets none. For objects a view leaves out of its select buffer.
    bool FacePickedAlongRay(const std::vector<TOccObject*>& Objects, const TVertex3D& V,
                            bool Select);
    // Item: a tessellation item of a part object; V: the pick ray in world coordinates.
    void TessItemPicked(TObject* Item, const TVertex3D& V, bool Select);
    // The placement of the part object's workpiece followed by its own location; identity
    // for an object that no workpiece owns.
    static TMatrix PickPlacement(const TOccObject* Obj);
    // Moves an element pick onto the point under the mouse: an edge's segment, a fan.
    void RefinePickObjectResult(TPickObjectResult& Res);
    TVector3D GetSegmentPickPoint(const TVector3D& A, const TVector3D& B);
    bool GetFanPickPoint(const std::vector<TVector3D>& Fan, TVector3D& Res);
    TPreselectGroup& PreselectGroup() { return FPreselectGroup; }
    TDrawClass DrawClassForPicking = dcNormal;
    // Bits 1 << TOccTessItem::TDynamicAttr; with aSelected a selecting click toggles it.
    std::uint32_t SelectAttr = 0;
    // The comment window's core, when a module viewer has one.
    TObject* CommentForm = nullptr;

    void SetEditMode(TViewerEditMode Mode, bool Shift, bool FromButton);
    TViewerEditMode ViewerEditMode() const { return FViewerEditMode; }
    void SetViewerEditMode(TViewerEditMode Value) { SetEditMode(Value, false, false); }
    bool ViewerEditModeShift() const { return FViewerEditModeShift; }
    // The four mode buttons by their tags 1 to 4.
    void btnEditModeClick(int Tag, bool Shift);
    bool EditButtonDown(TViewerEditMode Mode) const;
    // "Alle" 0, "Show" 1, "NoShow" 2.
    void ShowModeClick(int Tag);
    TViewerShowMode ShowMode() const { return FShowMode; }
    // The shell follows the buttons' state and the checked show-mode item.
    std::function<void(TViewerEditMode Mode, bool Down)> OnEditButtonDown;
    std::function<void(TViewerShowMode Mode)> OnShowModeChecked;
    // Shows or hides the application's measuring window or the comment window; the shell
    // places the measuring window beside the drawing panel the first time.
    std::function<void(TViewerEditMode Mode, bool Show)> OnShowModeWindow;

    // ---- Form controls (FViewerParams.cpp) ----
    // "Parameter" in the context menu carries the panel's visibility as its check mark.
    void SetParameterPanelVisible(bool Visible);
    // An edge button: tag 0 no edges, 1 edges, 2 black and white.
    void EdgeButtonClick(int Tag);
    // Tag of the edge button that is down, -1 for none: the edge buttons share their group
    // with "+", so pressing one releases the other.
    int EdgeButton = ecOff;
    // Shows the context menu at the screen point.
    std::function<void(int X, int Y)> OnPopupContextMenu;
    // The active viewer borrows the 3D mouse's settings page (true) and gives it back.
    std::function<void(bool Attach)> OnSpaceMousePage;

    // ---- What the shell provides ----
    // Status panel I of the global status bar.
    std::function<void(int I, const std::string& Value)> OnSetStatusFeld;
    // The frame states ("Drawing", "Idle"), shown without a log line; OnSetStatusFeld serves
    // where the shell sets no such hook.
    std::function<void(int I, const std::string& Value)> OnShowStatusFeld;
    enum TStatusFeld : int { xProgress, xTest, xShortInfo, xLongInfo };
    // Through the two hooks; empty text and no change without them.
    std::string GetStatusFeld(int I) const;
    void SetStatusFeld(int I, const std::string& Value);
    // Replays a deferred click of Sender.
    std::function<void(const void* Sender)> OnReplayClick;
    // After a drawing: repaint the window without erasing.
    std::function<void()> OnAfterDraw;

protected:
    // The screen tripod, turned like the view.
    virtual void StaticDraw();
    virtual void OriginDraw();
    virtual void DynamicDraw();
    virtual void OnDraw();
    virtual void ChangeGitter(TGrid& Gitter, char Axis, double Spacing) {}
    // Runs a pick job; the base picks through the kernel and hands the result on.
    virtual void ExecutePickJob(bool Color);
    virtual void FitViewToModel() {}
    virtual void LeftClick();
    virtual void MiddleClick();
    virtual void DblClick() {}
    virtual void MouseMovePreselect();
    virtual void PopupContextMenu(int X, int Y) {
        if (OnPopupContextMenu) {
            OnPopupContextMenu(X, Y);
        }
    }
    // The result of a pick started by a click; Select: the click selects.
    virtual void OnPickResult(const TPickResult& Res, bool Select);
    virtual void EditModeChanged(TViewerEditMode Mode, bool On);
    virtual void ShowModeChanged(int Mode) {}
    // Applies Text to Obj; returns the text that reverses it.
    virtual std::string ApplyUndoEntry(const std::string& Text, const void* Obj) { return {}; }

private:
    void DrawView();
    // A tripod with 45 S pixel axes at window point (55 S, 55 S).
    void DrawScreenTriad(double S);
    void GitterValidate();
    void BindKernel();
    bool TriadsOn() const { return FDrawTriads && FParams.DrawTriads; }

    std::unique_ptr<TDrawKernel> FDrawKernel;
    std::unique_ptr<TOccDrawContextOpenglFaces> FDrawContext;
    TTickCount FTickCount;
    TDrawStatus FDrawStatus = dsIdle;
    TDrawJob FDrawJob = djNone;
    // A pick asked for while a drawing waited: it runs once that drawing is done.
    TDrawJob FPickAfterDraw = djNone;
    bool FDrawInvalid = false;
    const void* FSender = nullptr;
    TAfterPickEvent FAfterPick;
    int FRefreshTime = 0;
    TSysEventHandler FDrawEventHandler{seLowToHigh, seLastComeFirstServed};
    TSysEventHandler FSetViewCenterEvents{seLowToHigh, seLastComeFirstServed};
    std::uint32_t FBeginDrawViewTime = 0;
    std::uint32_t FEndDrawViewTime = 0;
    TStatRec FRefreshTimeStat;
    std::string FRefreshTimeStatText;
    bool FDrawTriads = true;
    double FGitterAbstand = 0;
    bool FGitterValid = false;
    TGrid FGitterX, FGitterY, FGitterZ;
    int FBusy = 0;
    std::unique_ptr<TUserAttributeList> FUserAttributeList;
    TViewerGraphicParams FParams;
    std::vector<TSysEvent> FDrawEventList;
    std::shared_ptr<TOccPickResult> FOccPickResult;
    TPreselectGroup FPreselectGroup;
    TViewerEditMode FViewerEditMode = vemSelect;
    bool FViewerEditModeShift = false;
    bool FEditButtonDown[vemManipulate + 1] = {};
    TViewerShowMode FShowMode = smShow;
    // Ctrl: colour picking.
    bool PickWithColor() const;
    void SetEditButtonDown(TViewerEditMode Mode, bool Down);
    TOccPickResult& OccPickResultForPick();
    bool SnapToStraightEdgeEnd(TOccTessEdge* Edge, const TMatrix& TM, TVertex3D& R);
    void NearestEdgeOfFace(TOccTessFace* Face, const TVector3D& P, const TMatrix& TM);
    void NearestTessVertex(TOccTessItem* Item, const TVector3D& P, const TMatrix& TM);
    // A failing drawing is shown once, until a pass succeeds.
    bool FDrawErrorShown = false;
    void TicketHandler(TSysTicket* Ticket) { HandleTicket(*Ticket); }
    bool FTicketRegistered = false;
    TMatrix FViewMatrix = IdentityMatrix;
    TStandardViewMode FStandardViewMode = svmP;
    std::string FSectionViewName;
    struct TUndoEntry {
        std::string Text;
        const void* Obj;
    };
    std::vector<TUndoEntry> FUndoList;
    std::unique_ptr<TViewChange> FViewChange;
    bool SiappEventActive = false;
    bool FSiappTimerRunning = false;
    void RunSiappTimer(bool Run);
    int FUndoIndex = 0;
    void PrintViewTwice(const std::string& FileName);
    TViewerSavedState FSavedState;
    TStringList FSpecialViewList;
    TBitmap24 FLogo;
};
