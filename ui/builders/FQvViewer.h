// The builders' common 3D view without its widgets: the elements collected by dialogs, the move
// tool's transformation, the pick marker sizes, the print-view rotation and the guard that
// stops long solver runs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "AdaMeasureObjects.h"
#include "CollisionChecker.h"
#include "FQvViewer.Export.h"
#include "FQvViewer.Options.h"
#include "FViewer.h"
#include "IAComm.h"
#include "QvBase.h"
#include "SysMath.h"
#include "SysTMS.h"

class TFaceDataForm;
class TJobItem;
class TJobScheduler;
class TProgress;
class TProgressView;

// The elements a dialog has collected by picking; each carries its dialog mark exactly while it
// is a member. Never owns them.
class TDialogSelectedList : public TQvElement::TListX {
public:
    bool Contains(const TQvElement* Element) const;
    // Kind must not be sdNone; membership and mark must agree before the call.
    void Add(TQvElement* Element, TQvElement::TSelectedFromDialog Kind);
    // Element must be a member.
    void Remove(TQvElement* Element);
    void Clear();
};

// ---- Move tool ----

// The feature of a pick as the move tool sees it.
struct TMoveFeature {
    TPickObjectResultGroup Group = prNone;
    TVector3D Pos = ZeroVector3D;
    TVector3D Dir = ZeroVector3D;
};

// The matrix that moves the source feature S onto the destination D. Reverse turns D's
// direction around (point or fan placed against point or fan). A direction of zero length
// leaves no axis to turn about: the move is then a plain translation.
TMatrix MoveFeatureMatrix(const TMoveFeature& S, const TMoveFeature& D, bool Reverse);
// "Versetzen TS=prPoint TD=prEdge"
std::string MoveStatusText(TPickObjectResultGroup S, TPickObjectResultGroup D);

// ---- Markers, sizes and the print view ----

// 20 and 150 divided by the view scale; the plain values for a scale that is not positive.
double PickMarkerSize(double ViewScale);
double PickTripodSize(double ViewScale);
// Value of 0..MaxValue onto 0..200, rounded half away from zero.
int MeasurePointSizeOf(int Value, int MaxValue);
// The view rotation of a print direction as a transformation text, "RZ90.000, RY0.000
// RX15.000"; empty for vdirUndefined.
std::string PrintViewRotationText(TViewDir ViewDir, double Rot);

// ---- Builder windows ----

// The element model's tripod mode of selected elements while a builder window is active: the
// window's own mode on activation, the mode before it back on deactivation. A repeated
// activation keeps the mode saved first, so that it cannot be lost.
class TOldTripodMode {
public:
    void Activate(TShowStackKoordinatenKreuz Mode);
    void Deactivate();
    bool Active() const { return FActive; }
    TShowStackKoordinatenKreuz Saved() const { return FSaved; }

private:
    TShowStackKoordinatenKreuz FSaved = skkNormal;
    bool FActive = false;
};

// The workpiece-face window lent to View while it shows (Show true): its draw context and
// redraw. On hide it is taken back unless another view holds it by then.
void LendFaceDataForm(TFaceDataForm* Form, TViewerForm& View, bool Show);
// The faces into View's drawing; nothing without a window or while an external pick draws.
void DrawFaceDataForm(TFaceDataForm* Form, TViewerForm& View);
// In View's measuring mode a click that gives no point of its own measures on the shown faces
// along its ray (they are not drawn into the select buffer); true when it met them.
bool MeasureOnFaceDataAlongRay(TFaceDataForm* Form, TViewerForm& View, const TPickResult& Res,
                               bool Select);

// ---- Iteration guard ----

// Guards a solver run on the GUI thread: a break job ends it after TimeOutMSec, the Stop
// command or the progress window's Cancel ends it at its next step. While a run is active the
// callback lets pending events run now and then so that those commands can act at all.
class TIterationGuard {
public:
    static constexpr int TimeOutMSec = 10000;
    static constexpr int EventIntervalMSec = 50;

    // Scheduler: the one whose job ends the run; View: the progress window's view (headless
    // when null).
    explicit TIterationGuard(TJobScheduler& Scheduler, TProgressView* View = nullptr);
    // The window the next run shows its progress in; null: headless.
    void SetView(TProgressView* View);
    ~TIterationGuard();
    TIterationGuard(const TIterationGuard&) = delete;
    TIterationGuard& operator=(const TIterationGuard&) = delete;

    void IterationBegin(const std::string& StatusText);
    // False when the run must stop.
    bool IterationCallBack(TObject* Sender, int N, int NMax, double Delta, double Value);
    // True when no run is guarded (it has ended or was broken off).
    bool IterationBreak() const { return FBreakJob == nullptr; }
    void IterationEnd(bool Ok, const std::string& Msg);
    // Sender null (the Stop command) or the break job (the time-out).
    void BreakClick(const TJobItem* Sender);

    TJobItem* BreakJob() const { return FBreakJob; }
    TProgress* Progress() const { return FProgress.get(); }
    bool Running() const { return FBreakJob != nullptr; }

    // The status bar: caption and text.
    std::function<void(const std::string& Caption, const std::string& Text)> OnStatusInfo;
    // The solver's step lines; the global logger when unset.
    std::function<void(const std::string& Line)> OnLog;
    // The time-out writes no message under a debugger.
    std::function<bool()> IsDebugging;
    // What a step line names for Sender.
    static std::string SenderDescription(TObject* Sender);

private:
    void Log(const std::string& Line);
    void CloseProgress();
    class TEventlessView;
    TJobScheduler& FScheduler;
    TProgressView* FView;
    // The progress window shown through FView; its own message processing is left out, since
    // the guard lets events run at its own rate.
    std::unique_ptr<TEventlessView> FProgressView;
    TJobItem* FBreakJob = nullptr;
    std::string FStatusText;
    std::unique_ptr<TProgress> FProgress;
    std::int64_t FLastEvents = 0;
    bool FInEvents = false;
};

// ---- The view ----

// The program-wide current and pre-selected elements, always those of the view that selected
// them last.
TQvElement*& QvCurrentElement();
TQvElement*& QvPreSelectedElement();

QV_ENUM(TSelectMode, smSelectObject, smSelectData, smSelectDestData)

// The show-mode menu's tag ("Alle" 0, "Show" 1, "NoShow" 2) as the element model's show filter.
void SetGlobalShowModeOfTag(int Tag);

// The 3D view the builders share: selection and pre-selection of elements and of their pick
// features, the move tool, the hand-over of picks to the dialogs and the iteration guard. The
// builders derive from it; the widgets live in FQvViewer.Gui.
class TQvViewerForm : public TViewerForm, public TQvViewerOptions {
public:
    QV_EXCEPTIONS(TQvViewerForm);
    TQvViewerForm(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount,
                  TJobScheduler& Scheduler);
    ~TQvViewerForm() override;

    // ---- Selection ----
    void SelectElement(TQvElement* Element, bool Quiet);
    void PreSelectElement(TQvElement* Element);
    void SetCurrSelectedData(std::unique_ptr<TPickObjectResult> Data);
    void SetPreSelectedData(std::unique_ptr<TPickObjectResult> Data);
    void TakePreSelectedData();
    void SetSelectMode(TSelectMode Mode) { FSelectMode = Mode; }
    TSelectMode SelectMode() const { return FSelectMode; }
    TQvElement* CurrSelectedQvE() const { return FCurrSelectedQvE; }
    TQvElement* PreSelectedQvE() const { return FPreSelectedQvE; }
    TPickObjectResult* CurrSelectedData() const { return FCurrSelectedData.get(); }
    TPickObjectResult* PreSelectedData() const { return FPreSelectedData.get(); }
    TDialogSelectedList& DialogSelectedList() { return FDialogSelectedList; }
    TTransformSeq& CurrTransformSeq() { return FCurrTransformSeq; }
    TCollisionChecker::TEdgeList& CollEdgeList() { return FCollEdgeList; }
    // A pick of Element, Click for a click (selection), else a move (pre-selection); takes
    // PickData when it keeps it.
    virtual void ElementPicked(TQvElement* Element, std::unique_ptr<TPickObjectResult>& PickData,
                               bool Click);
    virtual void NothingPicked(bool Click);
    // The move tool: the selected feature onto the pre-selected one.
    void MoveSelectedByPicks();

    // ---- Options ----
    void OptionChanged(TQvViewerOption Option) override;
    int MeasurePointSize() const {
        return MeasurePointSizeOf(SizeForMeasurePoints, SizeForMeasurePointsMax);
    }
    void LoadOptions(const TSysRegistry& Reg);
    // After LoadOptions: the window shows the values read.
    std::function<void()> OnOptionsLoaded;
    void SaveOptions(TSysRegistry& Reg) const;

    // ---- Iteration guard ----
    virtual void IterationBegin(const std::string& StatusText) {
        FGuard.IterationBegin(StatusText);
    }
    virtual void IterationEnd(bool Ok, const std::string& Msg) { FGuard.IterationEnd(Ok, Msg); }
    bool IterationCallBack(TObject* Sender, int N, int NMax, double Delta, double Value) {
        return FGuard.IterationCallBack(Sender, N, NMax, Delta, Value);
    }
    bool IterationBreak() const { return FGuard.IterationBreak(); }
    // The main window's Stop command.
    void btnIterationBreakClick() { FGuard.BreakClick(nullptr); }
    TIterationGuard& IterationGuard() { return FGuard; }

    void HandleTicket(TSysTicket& Ticket) override;
    void RefreshView() override;
    // The ticket draw events of the windows that draw into this view, by sender.
    bool HasTicketDrawEvent(const TObject* Sender) const {
        return FTicketDrawEvents.contains(Sender);
    }

    // ---- View ----
    void SetCenterToSelectedObject();
    void SetViewToQvE(TQvElement* Element);
    void SetViewToSelectedObject() { SetViewToQvE(FCurrSelectedQvE); }
    // Container: fitted and zoomed out by half; vdirUndefined only turns the stack tripods of
    // selected elements on.
    void SetPrintView(TQvElement* Container, TViewDir ViewDir, double Rot, int EdgeWidth);
    // The workpiece faces drawn after the elements when transparent, before them when opaque.
    void VisuSettingsChanged();
    // The workpiece-face window whose faces the view draws; set by the shell.
    TFaceDataForm* FaceDataForm = nullptr;
    // The workpiece-face window's pages into this view on show (true), back on hide.
    std::function<void(bool Dock)> OnDockFaceWindow;
    // The global visual settings whose face opacity decides the face priority.
    const TSysVisuSettings* VisuSettings = nullptr;
    // The export of the view through the program's exporter.
    virtual bool ExportData(const std::string& Format, const std::string& Mode, bool AskFN) {
        return FExport.ExportData(Format, Mode, AskFN);
    }
    TQvViewExport& ViewExport() { return FExport; }
    // The export buttons' modes: prototypes by the program-wide switch, library parts in
    // detail mode.
    static bool& VRMLWithPrototypes();
    std::string WrlButtonMode() const { return VRMLWithPrototypes() ? "UseProto" : "Expanded"; }
    std::string StpButtonMode();
    // The print logo: a plain frame with the program's initials.
    static TBitmap24 BigLogo();

    // ---- Drawing ----
    static constexpr TColor SelectionColor = 0x8B8B00;    // RGB(0, 139, 139)
    static constexpr TColor PreSelectionColor = 0xCC3299; // RGB(153, 50, 204)
    void DrawPickTripod(const TPickObjectResult* Data);
    void DrawPickMarker(const TPickObjectResult* Data);
    static void DrawCollisionEdge(const TCollisionChecker::TEdge& Edge);

    // ---- What the shell provides ----
    // The status bar's short and long info; the status fields when unset.
    std::function<void(const std::string& Short, const std::string& Long)> OnStatusInfo;
    std::function<void(bool Enabled)> OnCommentEnabled;
    // The measuring window's next pick. The comment window (CommentForm, a TQvCommentForm)
    // takes its picks itself.
    std::function<void(TQvElement* Element, TPickObjectResult& Data)> OnEnterMeasurePoint;
    // A selection on a strut control in vemStrutStd.
    std::function<void(TQvElement* Element, const TVector3D& Pos)> OnStrutSelection;

protected:
    void OnDraw() override;
    void OnPickResult(const TPickResult& Res, bool Select) override;
    // In the measuring mode a click that gives no point of its own measures on the workpiece
    // along its ray; true when it met the workpiece.
    bool MeasuredOnWorkpiece(const TPickResult& Res, bool Select);
    // The steps of the builders' show and hide beside the viewer's own: the view hears its own
    // "cmd.AfterShow" and "cmd.BeforeHide".
    virtual void BuilderFormShow();
    virtual void BuilderFormHide();
    // The picks of the application group, tried in this order until one takes the object.
    bool PickElement(TObject* Obj, const TPickResult& Res, bool Click);
    bool PickKernelObject(TObject* Obj, const TPickResult& Res, bool Click);
    bool PickMeasureItem(TObject* Obj);
    void EditModeChanged(TViewerEditMode Mode, bool On) override;
    void ShowModeChanged(int Mode) override;
    std::string ApplyUndoEntry(const std::string& Text, const void* Obj) override;

    void ShowStatusInfo(const std::string& Short, const std::string& Long);
    virtual void CurrTransformSeqChanged() {}
    virtual TQvElement* FindElementById(int Id) { return nullptr; }
    virtual TQvElement* RepresentativeElement(TQvElement* Element);
    virtual void AfterElementSelected() {}
    virtual void BeforeElementDeselected(TQvElement* NewElement, bool Quiet) {}
    virtual void StrutDialogElementAdded(TQvElement* Element) {}
    // Applies FCurrTransformSeq to the selected element; only builders that move elements.
    virtual void ApplyCurrTransformSeq() = 0;

private:
    void CurrTransformSeqChange();
    void ForgetElement(TQvElement* Element);
    void ShowStatus(TQvElement* Element);
    void SendPickResPoint();
    void HandleGlobalMeasureTicket(TGlobalMeasureTicket& Ticket);
    void SetTicketDrawEvent(TGlobalMeasureTicket& Ticket, bool On);
    void DrawTFD();

    TTransformSeq FCurrTransformSeq;
    TSelectMode FSelectMode = smSelectObject;
    TQvElement* FCurrSelectedQvE = nullptr;
    std::unique_ptr<TPickObjectResult> FCurrSelectedData;
    TQvElement* FPreSelectedQvE = nullptr;
    std::unique_ptr<TPickObjectResult> FPreSelectedData;
    TDialogSelectedList FDialogSelectedList;
    TCollisionChecker::TEdgeList FCollEdgeList;
    TQvViewExport FExport;
    TIterationGuard FGuard;
    std::map<const TObject*, TSysEvent> FTicketDrawEvents;
};
