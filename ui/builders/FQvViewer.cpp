// The builders' common 3D view without its widgets (see FQvViewer.h).
#include "FQvViewer.h"

#include <algorithm>
#include <cmath>

#include "FFaceData.h"
#include "FMeasure.h"
#include "FProgress.h"
#include "OpenBinGL.h"
#include "OpenObject.h"
#include "OpenUtils.h"
#include "QvAdaptation.h"
#include "QvIndicons.h"
#include "SysGeom3D.h"
#include "SysJobScheduler.h"
#include "FQvComment.h"
#include "FQvInfo.h"
#include "QvDocks.h"
#include "QvViewSwitches.h"
#include "occ.classes.h"
#include "occ.tess.base.h"
#include "SysLogger.h"
#include "SysRegistry.h"
#include "SysTicket.h"
#include "QvUtils.h"
#include "SysUiHook.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysWin.Scan.h"
#include "SysWin.Tools.h"

// ---- TDialogSelectedList ----

bool TDialogSelectedList::Contains(const TQvElement* Element) const {
    return std::find(begin(), end(), Element) != end();
}

void TDialogSelectedList::Add(TQvElement* Element, TQvElement::TSelectedFromDialog Kind) {
    QV_ASSERT(Element != nullptr);
    QV_ASSERT(Kind != TQvElement::sdNone);
    const bool member = Contains(Element);
    // List and element have to agree: an element is in the list exactly when its mark differs from
    // sdNone. Adding a member again changes its mark and leaves the list as it is.
    QV_ASSERT(member == (Element->SelectedFromDialog() != TQvElement::sdNone));
    Element->SetSelectedFromDialog(Kind);
    if (!member) {
        push_back(Element);
    }
}

void TDialogSelectedList::Remove(TQvElement* Element) {
    auto it = std::find(begin(), end(), Element);
    // Removing an element that is not in the list is a caller's error; callers that are not sure
    // ask Contains first.
    QV_ASSERT(it != end());
    Element->SetSelectedFromDialog(TQvElement::sdNone);
    erase(it);
}

void TDialogSelectedList::Clear() {
    // The marks live in the elements, so they are reset while the list still knows them.
    for (TQvElement* e : *this) {
        e->SetSelectedFromDialog(TQvElement::sdNone);
    }
    clear();
}

// ---- Move tool ----

namespace {

// Serves three comparisons: lengths of directions, angles in radians, and how far a cosine is from
// 1.
constexpr double MoveEps = 1e-6;

bool HasDir(const TVector3D& V) {
    return VectorLength3D(V) > MoveEps;
}

// The foot of P on the line through A along D.
TVector3D FootOnLine(const TVector3D& A, const TVector3D& D, const TVector3D& P) {
    // D is normalised here and so needs a length; both callers test it with HasDir first.
    return ProjectPointOnLine3D(A, Normalized3D(D), P);
}

TMatrix Translate(const TVector3D& From, const TVector3D& To) {
    return TranslationMatrixV(SubtractVector3D(To, From));
}

// Turns S's direction onto DDir about S.Pos, then puts S.Pos onto DPos.
TMatrix RotateAndMove(const TMoveFeature& S, const TVector3D& DPos, const TVector3D& DDir) {
    if (!HasDir(S.Dir) || !HasDir(DDir)) {
        return Translate(S.Pos, DPos);
    }
    // Rounding can push the cosine of parallel directions just past 1, where the arc cosine is
    // undefined, hence the clamp.
    const double angle = SafeArcCos(ClampToUnitRange(CosAngle3D(DDir, S.Dir)));
    if (std::abs(angle) <= MoveEps) {
        return Translate(S.Pos, DPos);
    }
    // The axis runs from DDir to S.Dir, so turning S onto DDir takes the negative angle. For S.Dir
    // (1,0,0) and DDir (0,1,0) the axis is (0,0,-1), and -90 degrees about it carries x onto y.
    TVector3D axis = CrossProduct3D(DDir, S.Dir);
    // Opposite directions have a zero cross product; a half turn about any perpendicular of DDir
    // then does the job.
    axis = VectorLength3D(axis) > MoveEps ? Normalized3D(axis) : PerpendicularDir3D(DDir);
    // The left factor acts first: S.Pos goes to the origin, is turned there and ends exactly on
    // DPos. Turning before the first shift would swing S.Pos away from its target.
    return MultiplyMatrix(
        MultiplyMatrix(TranslationMatrixV(NegateVector3D(S.Pos)), RotationMatrixRad(axis, -angle)),
        TranslationMatrixV(DPos));
}

} // namespace

// Gives the transformation that carries the source feature S onto the destination D, chosen by the
// pair of groups. Corners are just shifted. Points and fans are also turned to the destination's
// direction when it is a point or fan. Edges line up with edges and slide sideways onto anything
// else. A missing direction falls back to a plain shift from S.Pos to D.Pos.
TMatrix MoveFeatureMatrix(const TMoveFeature& S, const TMoveFeature& D, bool Reverse) {
    // Reverse matters for turning alone; the foot on a line is the same for either sense of D.Dir.
    const TVector3D dDir = Reverse ? NegateVector3D(D.Dir) : D.Dir;
    const auto plain = [&] { return Translate(S.Pos, D.Pos); };
    const auto footOnD = [&] {
        // Takes the shortest way onto the edge. With the edge along x through the origin and S.Pos
        // at (5,3,0) the foot is (5,0,0), so the move is (0,-3,0) and the x position stays.
        return HasDir(D.Dir) ? Translate(S.Pos, FootOnLine(D.Pos, D.Dir, S.Pos)) : plain();
    };
    const auto edgeThroughD = [&] {
        // The edge is shifted across itself until it runs through D.Pos. An edge along x through
        // the origin and a target at (7,2,0) give the foot (7,0,0) and the move (0,2,0).
        return HasDir(S.Dir) ? Translate(FootOnLine(S.Pos, S.Dir, D.Pos), D.Pos) : plain();
    };
    switch (S.Group) {
    case prCorner:
        return D.Group == prEdge ? footOnD() : plain();
    case prPoint:
        if (D.Group == prEdge) {
            return footOnD();
        }
        return D.Group == prCorner ? plain() : RotateAndMove(S, D.Pos, dDir);
    case prEdge:
        if (D.Group != prEdge) {
            return edgeThroughD();
        }
        // Parallel edges, in the same or the opposite sense, are brought together by a shift
        // alone, so the element is not turned round just because the edges run against each other.
        if (HasDir(S.Dir) && HasDir(D.Dir) &&
            std::abs(std::abs(CosAngle3D(S.Dir, D.Dir)) - 1) <= MoveEps) {
            return footOnD();
        }
        return RotateAndMove(S, D.Pos, dDir);
    case prFan:
        if (D.Group == prPoint || D.Group == prFan) {
            return RotateAndMove(S, D.Pos, dDir);
        }
        return plain();
    default:
        return plain();
    }
}

std::string MoveStatusText(TPickObjectResultGroup S, TPickObjectResultGroup D) {
    // Indexed with the group's value, so the names have to follow the order of
    // TPickObjectResultGroup.
    static const char* const Names[] = {"prNone", "prCorner", "prPoint", "prEdge", "prFan"};
    return SafeFormat("Versetzen TS=%s TD=%s", {Names[S], Names[D]});
}

// ---- Markers, sizes and the print view ----

double PickMarkerSize(double ViewScale) {
    // Dividing by the scale keeps the marker about equally large on the screen: 10 at scale 2, 40
    // at scale 0.5. A scale that is not positive yields the plain 20.
    return ViewScale > 0 ? 20 / ViewScale : 20;
}

double PickTripodSize(double ViewScale) {
    return ViewScale > 0 ? 150 / ViewScale : 150;
}

int MeasurePointSizeOf(int Value, int MaxValue) {
    if (MaxValue <= 0) {
        return 0;
    }
    // Maps 0 to MaxValue onto 0 to 200: the value 5 of 9 gives 111.
    return static_cast<int>(std::round(200.0 * Value / MaxValue));
}

// Builds the rotation text for a print view, in degrees with three decimals. vdirZP with Rot 90
// gives "RZ180.000, RY90.000 RX0.000". The two oblique views vdirPP and vdirPM ignore Rot, and a
// direction without a case gives an empty text.
std::string PrintViewRotationText(TViewDir ViewDir, double Rot) {
    double rz = 0, ry = 0, rx = 0;
    switch (ViewDir) {
    case vdirXP:
        rx = Rot;
        break;
    case vdirYP:
        rz = 90;
        rx = Rot;
        break;
    case vdirZP:
        // In the views along Z the extra turn goes into RZ; in the four side views it goes into
        // RX.
        rz = Rot + 90;
        ry = 90;
        break;
    case vdirXM:
        rz = 180;
        rx = Rot;
        break;
    case vdirYM:
        rz = -90;
        rx = Rot;
        break;
    case vdirZM:
        rz = Rot - 90;
        ry = -90;
        break;
    case vdirPP:
        rz = -20;
        ry = 20;
        break;
    case vdirPM:
        rz = 160;
        ry = 20;
        break;
    default:
        return {};
    }
    const auto deg = [](double V) { return SafeFormat("%.3f", {V}); };
    return SafeFormat("RZ%s, RY%s RX%s", {deg(rz), deg(ry), deg(rx)});
}

// ---- Builder windows ----

void TOldTripodMode::Activate(TShowStackKoordinatenKreuz Mode) {
    // The mode is saved on the first call only. Activating again with another mode still lets
    // Deactivate bring back the one from before the first call.
    if (!FActive) {
        FSaved = QvDrawState().SelectionMarkMode;
        FActive = true;
    }
    QvDrawState().SelectionMarkMode = Mode;
}

void TOldTripodMode::Deactivate() {
    if (FActive) {
        QvDrawState().SelectionMarkMode = FSaved;
        FActive = false;
    }
}

void LendFaceDataForm(TFaceDataForm* Form, TViewerForm& View, bool Show) {
    if (!Form) {
        return;
    }
    if (Show) {
        Form->SetDrawContext(View.DrawContext());
        // The callback holds a reference to the view, so the form has to be given back before the
        // view goes; BuilderFormHide does that.
        Form->OnRefreshParent = [&View] { View.RefreshView(); };
    } else if (Form->DrawContext() == View.DrawContext()) {
        // Given back only while the form still draws into this view's context. If another view has
        // borrowed it meanwhile, that view's context and callback stay.
        Form->SetDrawContext(nullptr);
        Form->OnRefreshParent = nullptr;
    }
}

void DrawFaceDataForm(TFaceDataForm* Form, TViewerForm& View) {
    if (!Form || View.DrawKernel().PickingExternal()) {
        return;
    }
    const auto Continue = [&View](TOpenGLObject*) {
        // The faces go on being drawn while the kernel is valid and one of three things holds: the
        // view wants to continue, the time limit has not been reached, or the drawing is not
        // detailed.
        return View.DrawKernel().Valid() &&
               (View.ContinueDrawing() || View.RefreshTime() < View.Params().RefreshLimitMSec ||
                View.DrawKernel().Details() != dcDetailed);
    };
    glxSetWinColor(0xFFFFFF);
    Form->Draw(View.DrawStatus() == dsPicking, Continue);
}

bool MeasureOnFaceDataAlongRay(TFaceDataForm* Form, TViewerForm& View, const TPickResult& Res,
                               bool Select) {
    if (View.ViewerEditMode() != vemMeasure || !Form || !Form->Visible()) {
        return false;
    }
    std::vector<TOccObject*> faces;
    for (TFaceData* fd : Form->FaceDataList()) {
        // The objects still belong to the form's face data; the list serves this one query.
        faces.push_back(&fd->Obj());
    }
    return View.FacePickedAlongRay(faces, View.DrawKernel().GetPickVertex3D(Res), Select);
}

// ---- TIterationGuard ----

class TIterationGuard::TEventlessView : public TProgressView {
public:
    // Without a target the calls go to a plain view of its own, so the methods below need no test
    // for null.
    explicit TEventlessView(TProgressView* Target) : FTarget(Target ? Target : &FOwn) {}
    void Show() override { FTarget->Show(); }
    void Hide() override { FTarget->Hide(); }
    bool Visible() const override { return FTarget->Visible(); }
    void SetCaption(const std::string& Text) override { FTarget->SetCaption(Text); }
    void SetMemoText(const std::string& Text) override { FTarget->SetMemoText(Text); }
    void SetBar(int Position, int Max) override {
        // The position is kept here as well as passed on, so that this view's own bar values match
        // the target's.
        BarPosition = Position;
        BarMax = Max;
        FTarget->SetBar(Position, Max);
    }
    // Left empty so that a progress step handles no events by itself. During a run they are let in
    // by IterationCallBack alone, which limits how often and keeps them from nesting.
    void ProcessMessages() override {}

private:
    TProgressView FOwn;
    TProgressView* FTarget;
};

TIterationGuard::TIterationGuard(TJobScheduler& Scheduler, TProgressView* View)
    : FScheduler(Scheduler), FView(View), FProgressView(std::make_unique<TEventlessView>(View)) {}

void TIterationGuard::SetView(TProgressView* View) {
    // FProgress works on the object in FProgressView; replacing that during a run would leave it
    // with a dangling pointer. FBreakJob stands for a running iteration.
    QV_ASSERT_MSG(!FBreakJob, "the progress window changes between runs only");
    FView = View;
    FProgressView = std::make_unique<TEventlessView>(View);
}

TIterationGuard::~TIterationGuard() {
    if (FBreakJob) {
        // The handler captures this guard, so it is taken off before the job is removed.
        FBreakJob->SetAfterTerminate(nullptr);
        TJobItem::SaveRemove(FBreakJob);
    }
}

void TIterationGuard::Log(const std::string& Line) {
    if (OnLog) {
        OnLog(Line);
    } else {
        GlobalLogger().Add(lcInfo, Line);
    }
}

void TIterationGuard::CloseProgress() {
    if (FProgress) {
        // Hidden explicitly, because the view outlives the TProgress that used it.
        FProgress->View().Hide();
        FProgress.reset();
    }
}

void TIterationGuard::IterationBegin(const std::string& StatusText) {
    if (FBreakJob) {
        // A run that was not ended is closed as aborted, so that its job and progress window do
        // not linger beside the new ones.
        IterationEnd(false, {});
    }
    FStatusText = StatusText;
    TJobItem* job = FScheduler.AddJob([this](TJobItem* J) { BreakClick(J); });
    job->SetAfterTerminate([this](TJobItem* J) {
        // Compared with the current job, so that an older job ending late leaves the new run and
        // its window alone.
        if (FBreakJob == J) {
            FBreakJob = nullptr;
            CloseProgress();
        }
    });
    // The job fires once, after TimeOutMSec, and so acts as the run's time limit.
    job->ExecuteOnce(TimeOutMSec);
    FBreakJob = job;
    // Non-modal: its Cancel acts as the Stop command at the next step.
    FProgress =
        std::make_unique<TProgress>(StatusText, StatusText, 0, 0, false, FProgressView.get());
    // The interval for events is counted from the start of the run, so a short run may finish
    // without handling any.
    FLastEvents = TJobScheduler::GetNowTimeStamp();
}

std::string TIterationGuard::SenderDescription(TObject* Sender) {
    if (!Sender) {
        return {};
    }
    if (auto* connector = dynamic_cast<TQvFrameConnector*>(Sender); connector) {
        TQvElement* parent = connector->Parent();
        // An adaptation describes itself by its variator settings; other parents, and senders that
        // are no connector, give their class name. No sender and a connector without parent give
        // an empty text.
        if (auto* ada = dynamic_cast<TQvAdaptation*>(parent); ada) {
            return ada->VariatorSettings();
        }
        return parent ? parent->ClassName() : std::string();
    }
    return Sender->ClassName();
}

bool TIterationGuard::IterationCallBack(TObject* Sender, int N, int NMax, double Delta,
                                        double Value) {
    // Asked before anything else: false tells the caller to stop, and the step is then neither
    // logged as one nor shown in the progress window.
    if (IterationBreak()) {
        Log("IterationTimer.Expired or IterationBreak");
        return false;
    }
    Log(TranslateFormat(
        "Schritt %d von max. %d Delta=%.6f Zielwert=%.6f (%d ms) %s",
        {N, NMax, Delta, Value, FBreakJob->ElapsedMSec(), SenderDescription(Sender)}));
    if (FProgress) {
        FProgress->SetEstimatedCount(NMax);
        FProgress->Step(N);
    }
    // Without events neither the Stop command nor the break job could ever act.
    const std::int64_t now = TJobScheduler::GetNowTimeStamp();
    // The flag keeps events from nesting if a handler leads to another step, and the interval
    // keeps event handling from slowing the iteration down.
    if (!FInEvents && now - FLastEvents >= EventIntervalMSec) {
        FLastEvents = now;
        FInEvents = true;
        UiHook().ProcessMessages();
        FInEvents = false;
    }
    // Looked at after the events, since a click on Cancel arrives through them. The job is tested
    // again because those same events may already have ended the run.
    if (FProgress && FProgress->Canceled() && FBreakJob) {
        BreakClick(nullptr);
    }
    return true;
}

void TIterationGuard::IterationEnd(bool Ok, const std::string& Msg) {
    if (!FBreakJob) {
        // The stop command, the time limit and the normal end may all arrive here; once the run
        // has been closed, a further call does nothing and reports nothing.
        return;
    }
    // Read before the job is removed below, since the time comes from it.
    const int elapsed = FBreakJob->ElapsedMSec();
    std::string text = Ok ? TranslateFormat("nach %d msec beendet", {elapsed})
                          : TranslateFormat("nach %d msec abgebrochen", {elapsed});
    if (!Msg.empty()) {
        text = SafeFormat("%s - %s", {text, Msg});
    }
    if (OnStatusInfo) {
        OnStatusInfo(FStatusText, text);
    }
    // Without its handler the job's removal cannot run the clean-up a second time; the progress
    // window is closed explicitly below.
    FBreakJob->SetAfterTerminate(nullptr);
    TJobItem::SaveRemove(FBreakJob);
    CloseProgress();
}

void TIterationGuard::BreakClick(const TJobItem* Sender) {
    // No sender means that the user broke off; a job as sender means that the time ran out.
    if (!Sender) {
        IterationEnd(false, TranslateText("Abbruch durch Benutzer"));
        return;
    }
    if (Sender != FBreakJob) {
        // A job left over from an earlier run must not end the present one.
        return;
    }
    const bool debugging = IsDebugging ? IsDebugging() : IsRunningInDebugger();
    if (!debugging) {
        IterationEnd(false, TranslateText("Abbruch durch Zeitüberschreitung"));
    }
    // Under a debugger the job still ends; its after-terminate clears the guard.
}

// ---- TQvViewerForm ----

TQvElement*& QvCurrentElement() {
    // One pointer for the whole program, shared by all views: it names the element that was
    // selected last in any of them.
    static TQvElement* Element = nullptr;
    return Element;
}

TQvElement*& QvPreSelectedElement() {
    static TQvElement* Element = nullptr;
    return Element;
}

TQvViewerForm::TQvViewerForm(std::unique_ptr<TDrawKernel> Kernel, TTickCount TickCount,
                             TJobScheduler& Scheduler)
    : TViewerForm(std::move(Kernel), std::move(TickCount)), FGuard(Scheduler) {
    // Changes to the sequence reach the selected element through this callback; the destructor
    // takes it off again.
    FCurrTransformSeq.OnChange = [this](TTransformSeq&) { CurrTransformSeqChange(); };
    DrawEventHandler().Add(SysEvent(this, &TQvViewerForm::DrawTFD), seHigh);
    AssignLogo(BigLogo());
    FExport.Kernel = &DrawKernel();
    // The failure flag is not used here, because the text itself already says whether the file was
    // written.
    FExport.OnReport = [this](const std::string& Text, bool) { ShowStatusInfo("Export", Text); };
    FGuard.OnStatusInfo = [this](const std::string& Caption, const std::string& Text) {
        ShowStatusInfo(Caption, Text);
    };
}

TQvViewerForm::~TQvViewerForm() {
    DrawEventHandler().Delete(SysEvent(this, &TQvViewerForm::DrawTFD));
    // Windows that switched their drawing on by ticket may not have switched it off, so the rest
    // is unregistered here.
    for (const auto& [sender, event] : FTicketDrawEvents) {
        UnregisterDrawEvent(event);
    }
    FCurrTransformSeq.OnChange = nullptr;
    // Cleared only if it is this view's element; another view may have selected something since.
    if (QvCurrentElement() == FCurrSelectedQvE) {
        QvCurrentElement() = nullptr;
    }
    if (QvPreSelectedElement() == FPreSelectedQvE) {
        QvPreSelectedElement() = nullptr;
    }
    // Resets the marks in the elements, which therefore have to be alive still when the view is
    // destroyed.
    FDialogSelectedList.Clear();
}

void TQvViewerForm::ShowStatusInfo(const std::string& Short, const std::string& Long) {
    if (OnStatusInfo) {
        OnStatusInfo(Short, Long);
    } else {
        SetStatusFeld(xShortInfo, Short);
        SetStatusFeld(xLongInfo, Long);
    }
}

void TQvViewerForm::ShowStatus(TQvElement* Element) {
    // The element must not be null; both callers test it first.
    ShowStatusInfo(Element->TreeInfo(), Element->StatusInfo());
    if (ShowObjectData) {
        TQvInfoForm::Execute(Element);
    }
}

// Makes Element the current one, or none with null. Choosing the same element again skips the
// change itself, but still returns to object selection and drops both picked features. Quiet
// leaves out the two hooks before and after the change, while tags, status and transformation
// sequence are handled as usual.
void TQvViewerForm::SelectElement(TQvElement* Element, bool Quiet) {
    if (Element != FCurrSelectedQvE) {
        if (TQvElement* old = FCurrSelectedQvE) {
            if (!Quiet) {
                // Called while the old element is still selected; the argument is the new one,
                // which may be null.
                BeforeElementDeselected(Element, Quiet);
            }
            // A mark from measuring ends with the selection; marks for struts stay in the list.
            if (old->SelectedFromDialog() == TQvElement::sdMeasure) {
                FDialogSelectedList.Remove(old);
            }
            old->ClrTag(tgTempIsSelected);
            old->SetSelected(false);
            FCurrSelectedQvE = nullptr;
            // Silent, and after the pointer was reset: a change notice here would have
            // CurrTransformSeqChange store the empty sequence in the old element.
            FCurrTransformSeq.ClearSilent();
        }
        QvCurrentElement() = Element;
        if (Element) {
            FCurrSelectedQvE = Element;
            Element->SetTag(tgTempIsSelected);
            Element->SetSelected(true);
            ShowStatus(Element);
            // FCurrSelectedQvE has to be the new element by now, since every change notice writes
            // the text into whatever is selected.
            FCurrTransformSeq.SetText(Element->StackOffsSeq());
            FCurrTransformSeq.Optimize();
            if (OnCommentEnabled) {
                OnCommentEnabled(true);
            }
            if (!Quiet) {
                AfterElementSelected();
            }
        }
    }
    FSelectMode = smSelectObject;
    // The preselection follows the selection, so an element that was merely hovered loses its
    // highlight here.
    PreSelectElement(FCurrSelectedQvE);
    SetCurrSelectedData(nullptr);
    SetPreSelectedData(nullptr);
}

void TQvViewerForm::PreSelectElement(TQvElement* Element) {
    if (Element == FPreSelectedQvE) {
        return;
    }
    // Selection and preselection share one tag, so it must stay on the selected element. With A
    // selected and the pointer going from B to C, B loses the tag and A keeps it.
    if (FPreSelectedQvE && FPreSelectedQvE != FCurrSelectedQvE) {
        FPreSelectedQvE->ClrTag(tgTempIsSelected);
    }
    FPreSelectedQvE = nullptr;
    QvPreSelectedElement() = Element;
    if (Element) {
        FPreSelectedQvE = Element;
        Element->SetTag(tgTempIsSelected);
        ShowStatus(Element);
    }
    RefreshView();
}

void TQvViewerForm::SetCurrSelectedData(std::unique_ptr<TPickObjectResult> Data) {
    FCurrSelectedData = std::move(Data);
    RefreshView();
}

void TQvViewerForm::SetPreSelectedData(std::unique_ptr<TPickObjectResult> Data) {
    FPreSelectedData = std::move(Data);
    RefreshView();
}

void TQvViewerForm::TakePreSelectedData() {
    // The move leaves FPreSelectedData empty, so one pick is not held in both places.
    FCurrSelectedData = std::move(FPreSelectedData);
    RefreshView();
}

void TQvViewerForm::CurrTransformSeqChange() {
    CurrTransformSeqChanged();
    if (FCurrSelectedQvE) {
        // Keeps the element's own sequence equal to the edited one. Without a selection the text
        // goes nowhere.
        FCurrSelectedQvE->SetStackOffsSeq(FCurrTransformSeq.Text());
    }
}

TQvElement* TQvViewerForm::RepresentativeElement(TQvElement* Element) {
    return Element ? Element->FirstTreeParent() : nullptr;
}

void TQvViewerForm::OnPickResult(const TPickResult& Res, bool Select) {
    TViewerForm::OnPickResult(Res, Select);
    if (MeasuredOnWorkpiece(Res, Select)) {
        return;
    }
    if (Res.MainGroup == ngNone) {
        NothingPicked(Select);
        return;
    }
    if (Res.MainGroup != ngAppl || !Res.Addr) {
        return;
    }
    // The first handler that recognises the object takes the hit and the rest are not asked. A hit
    // on none of the three kinds is ignored.
    PickElement(Res.Addr, Res, Select) || PickKernelObject(Res.Addr, Res, Select) ||
        PickMeasureItem(Res.Addr);
}

bool TQvViewerForm::MeasuredOnWorkpiece(const TPickResult& Res, bool Select) {
    if (ViewerEditMode() != vemMeasure) {
        return false;
    }
    // A hit on a part object has been measured by the viewer already; a hit on an element
    // that gives a point of its own is measured there.
    if (Res.MainGroup == ngAppl &&
        (dynamic_cast<TOccTessItem*>(Res.Addr) || dynamic_cast<TOccObject*>(Res.Addr))) {
        // Returning false lets the hit go on to the normal picking below.
        return false;
    }
    // The pick result is made here just to learn its group; PickElement makes its own when the hit
    // goes on to it.
    if (auto* element = Res.MainGroup == ngAppl ? dynamic_cast<TQvElement*>(Res.Addr) : nullptr;
        element && TPickObjectResult::GroupOf(element->CreatePickResult3D(Res).get()) != prNone) {
        return false;
    }
    // Reached also when nothing was hit, so a workpiece face can be measured where the pick itself
    // found no object.
    return MeasureOnFaceDataAlongRay(FaceDataForm, *this, Res, Select);
}

bool TQvViewerForm::PickElement(TObject* Obj, const TPickResult& Res, bool Click) {
    auto* element = dynamic_cast<TQvElement*>(Obj);
    if (!element) {
        return false;
    }
    std::unique_ptr<TPickObjectResult> data = element->CreatePickResult3D(Res);
    if (data) {
        RefinePickObjectResult(*data);
    }
    // Called even without pick data: in object selection the element alone is enough, and the
    // centre stands in for the point.
    ElementPicked(element, data, Click);
    return true;
}

bool TQvViewerForm::PickKernelObject(TObject* Obj, const TPickResult& Res, bool Click) {
    auto* part = dynamic_cast<TOccObject*>(Obj);
    TOccTesselation* tess = nullptr;
    // The hit may be a piece of a tesselation; its owner is then the part object that counts.
    if (!part && TOccTesselation::IsChildObject(Obj, tess) && tess) {
        part = dynamic_cast<TOccObject*>(tess->Owner());
    }
    if (!part) {
        return false;
    }
    // A part object without an element behind it is taken, and nothing happens.
    if (part->Owner()) {
        PickElement(part->Owner(), Res, Click);
    }
    return true;
}

bool TQvViewerForm::PickMeasureItem(TObject* Obj) {
    auto* item = dynamic_cast<TAdaMeasureItem*>(Obj);
    if (!item) {
        return false;
    }
    // The item goes out as a ticket to whoever is measuring; this view's selection does not
    // change.
    TSysTicket::SendAndFree(std::make_unique<TGlobalMeasureTicket>(this, gmPickMeasItem, item));
    return true;
}

void TQvViewerForm::BuilderFormShow() {
    LoadOptions(AppSettings());
    LendFaceDataForm(FaceDataForm, *this, true);
    if (OnDockFaceWindow) {
        OnDockFaceWindow(true);
    }
}

void TQvViewerForm::BuilderFormHide() {
    // Takes the steps of BuilderFormShow back: the window is undocked first and then given back,
    // the reverse of lending and docking.
    SaveOptions(AppSettings());
    if (OnDockFaceWindow) {
        OnDockFaceWindow(false);
    }
    LendFaceDataForm(FaceDataForm, *this, false);
}

// Handles a hit according to FSelectMode. Moving an element takes three clicks: the first selects
// it, the second picks the source feature, the third picks the destination and carries out the
// move. Without Click the hit is merely preselected. PickData is a reference, and after being
// stored in the view it is empty for the caller as well.
void TQvViewerForm::ElementPicked(TQvElement* Element, std::unique_ptr<TPickObjectResult>& PickData,
                                  bool Click) {
    // The events a solver run lets through must not change what the run works on.
    if (FGuard.Running()) {
        return;
    }
    if (PickData) {
        // Done while Element is still the one that was hit; below it is replaced by its
        // representative, whose transformation may differ.
        PickData->SetGlobalDirs(Element->TM());
    }
    const TPickObjectResultGroup group = TPickObjectResult::GroupOf(PickData.get());
    const TViewerEditMode mode = ViewerEditMode();
    switch (FSelectMode) {
    case smSelectObject: {
        Element = RepresentativeElement(Element);
        if (!Element) {
            return;
        }
        if (!Click) {
            PreSelectElement(Element);
            return;
        }
        SelectElement(Element, false);
        // Without a picked feature the element's centre serves as the point.
        SetCenterWithoutMove(group != prNone ? PickData->Pos() : Element->Center());
        if (mode == vemShowNoShow) {
            // Toggles between two modes: smaShow becomes smaNoShow, and any other mode becomes
            // smaShow.
            Element->SetShowMode(Element->ShowMode() != TQvElement::smaShow
                                     ? TQvElement::smaShow
                                     : TQvElement::smaNoShow);
            RefreshView();
        } else if (mode == vemManipulate) {
            // Has to follow SelectElement, which sets the mode back to smSelectObject.
            FSelectMode = smSelectData;
        } else if (mode == vemStrutStd && OnStrutSelection) {
            OnStrutSelection(Element, group != prNone ? PickData->Pos() : Element->Center());
        }
        return;
    }
    case smSelectData: {
        if (group == prNone) {
            // A hit without a feature clears the preselection; the feature clicked before stays,
            // even on a click.
            SetPreSelectedData(nullptr);
            return;
        }
        if (!Click) {
            SetPreSelectedData(std::move(PickData));
            return;
        }
        // PickData is empty from here on, so the code below reads the point from
        // FCurrSelectedData.
        SetCurrSelectedData(std::move(PickData));
        if (mode == vemMeasure) {
            // the measuring window takes the point unless the view's owner does
            if (OnEnterMeasurePoint) {
                OnEnterMeasurePoint(Element, *FCurrSelectedData);
            } else if (MeasureForm()) {
                MeasureForm()->Enter(*FCurrSelectedData);
            }
            RefreshView();
        } else if (auto* comment = dynamic_cast<TQvCommentForm*>(CommentForm);
                   mode == vemComment && comment) {
            // The comment belongs to the selected element and not to the one just hit; with none
            // selected EnterQv does nothing.
            comment->EnterQv(FCurrSelectedQvE, FCurrSelectedData.get());
            RefreshView();
        } else if (mode == vemManipulate) {
            FSelectMode = smSelectDestData;
        } else if (mode == vemGlobalMeasure) {
            SendPickResPoint();
        }
        SetCenterWithoutMove(FCurrSelectedData->Pos());
        Element = RepresentativeElement(Element);
        if (!Element) {
            return;
        }
        if (mode == vemMeasure) {
            // Measuring marks one element at a time, hence the list is emptied first; for struts
            // the elements add up.
            FDialogSelectedList.Clear();
            FDialogSelectedList.Add(Element, TQvElement::sdMeasure);
        } else if (mode == vemStrutUni1 || mode == vemStrutUni2) {
            FDialogSelectedList.Add(Element, mode == vemStrutUni1 ? TQvElement::sdStrutUni1
                                                                  : TQvElement::sdStrutUni2);
            StrutDialogElementAdded(Element);
        }
        return;
    }
    case smSelectDestData:
        if (group == prNone) {
            SetPreSelectedData(nullptr);
            return;
        }
        // Stored before the click is handled, because MoveSelectedByPicks reads the destination
        // from the preselected data.
        SetPreSelectedData(std::move(PickData));
        if (Click) {
            MoveSelectedByPicks();
        }
        return;
    }
}

void TQvViewerForm::NothingPicked(bool Click) {
    if (FGuard.Running()) {
        return;
    }
    switch (FSelectMode) {
    case smSelectObject:
        if (Click) {
            SelectElement(nullptr, false);
            RepresentativeElement(nullptr);
        } else {
            PreSelectElement(nullptr);
        }
        break;
    case smSelectData:
        Click ? SetCurrSelectedData(nullptr) : SetPreSelectedData(nullptr);
        break;
    case smSelectDestData:
        if (Click) {
            // A click beside everything goes back one step: the source feature is dropped and can
            // be picked anew, while the element stays selected.
            SetCurrSelectedData(nullptr);
            FSelectMode = smSelectData;
        } else {
            SetPreSelectedData(nullptr);
        }
        break;
    }
}

void TQvViewerForm::SendPickResPoint() {
    // Needs a current pick; ElementPicked stores one just before calling.
    const TPickObjectResult& d = *FCurrSelectedData;
    TObject* source = d.Source();
    std::string name;
    if (auto* element = dynamic_cast<TQvElement*>(source)) {
        name = element->RefName();
    } else if (source) {
        name = source->ClassName();
    }
    TSysTicket::SendAndFree(TGlobalMeasureTicket::CreatePickResPoint(
        this, nullptr, SafeFormat("%s-%s", {name, d.GroupName()}), d.Pos(), d.Dir()));
    RefreshView();
}

void TQvViewerForm::MoveSelectedByPicks() {
    TQvElement* e = FCurrSelectedQvE;
    if (!e || !FCurrSelectedData || !FPreSelectedData) {
        return;
    }
    const auto onE = [e](const TPickObjectResult& R) { return R.Source() == e; };
    // The two picks may come in either order. If the second alone lies on the selected element
    // they are swapped, so that the source is the element's own feature.
    if (onE(*FPreSelectedData) && !onE(*FCurrSelectedData)) {
        std::swap(FCurrSelectedData, FPreSelectedData);
    }
    // Bound after the swap; references taken earlier would stand for the wrong roles or objects.
    const TPickObjectResult& s = *FCurrSelectedData;
    const TPickObjectResult& d = *FPreSelectedData;
    const auto stacked = [e](const TPickObjectResult& R) {
        auto* el = dynamic_cast<const TQvElement*>(R.Source());
        return el && el->IsStackDescendantOf(e);
    };
    const auto pointOrFan = [](TPickObjectResultGroup G) { return G == prPoint || G == prFan; };
    // If the source lies on an element stacked on the moved one and the destination does not, the
    // two faces are to meet front to front. With D.Dir (0,0,1) the source direction then ends as
    // (0,0,-1).
    const bool reverse =
        stacked(s) && !stacked(d) && pointOrFan(s.Group()) && pointOrFan(d.Group());
    SetStatusFeld(1, MoveStatusText(s.Group(), d.Group()));
    const std::string move = MatrixToTMSText(
        MoveFeatureMatrix({s.Group(), s.Pos(), s.Dir()}, {d.Group(), d.Pos(), d.Dir()}, reverse));
    // No text means nothing to move, so neither an undo entry nor a change of mode follows.
    if (move.empty()) {
        return;
    }
    const std::string old = FCurrTransformSeq.Text();
    // Takes the sequence as it was before the move, the text that ApplyUndoEntry later puts back.
    AddUndoEntry(old, e);
    // The move is appended, so it acts after the transformations already there.
    FCurrTransformSeq.SetText(old + " " + move);
    FCurrTransformSeq.Normalize();
    ApplyCurrTransformSeq();
    // The destination pick becomes the current one; the next click picks a new source, since the
    // mode goes back to smSelectData.
    TakePreSelectedData();
    FSelectMode = smSelectData;
    RefreshView();
}

// Puts back the sequence Text for the element Obj and returns the one it replaces, from which the
// caller can make the opposite entry. Obj has to be an element that still exists.
std::string TQvViewerForm::ApplyUndoEntry(const std::string& Text, const void* Obj) {
    // Selected first, because FCurrTransformSeq holds the sequence of the selected element; read
    // earlier, the result could belong to another one.
    SelectElement(static_cast<TQvElement*>(const_cast<void*>(Obj)), false);
    const std::string result = FCurrTransformSeq.Text();
    FCurrTransformSeq.SetText(Text);
    FCurrTransformSeq.Normalize();
    ApplyCurrTransformSeq();
    // The picks were made at the old position and no longer lie on the element.
    SetCurrSelectedData(nullptr);
    SetPreSelectedData(nullptr);
    // SelectElement has switched to object selection; manipulating goes on with picking a feature
    // of the element just restored.
    if (ViewerEditMode() == vemManipulate) {
        FSelectMode = smSelectData;
    }
    RefreshView();
    return result;
}

void TQvViewerForm::EditModeChanged(TViewerEditMode Mode, bool On) {
    TViewerForm::EditModeChanged(Mode, On);
    switch (Mode) {
    case vemMeasure:
    case vemComment:
    case vemGlobalMeasure:
    case vemStrutUni1:
    case vemStrutUni2:
        if (On) {
            // These modes work on points, so the step of selecting an object first is skipped.
            FSelectMode = smSelectData;
        } else {
            // Also sets the mode back to smSelectObject. Strut marks survive a deselection, hence
            // the Clear that follows.
            SelectElement(nullptr, false);
            FDialogSelectedList.Clear();
        }
        break;
    default:
        break;
    }
}

void SetGlobalShowModeOfTag(int Tag) {
    // Maps the button's tag to the show mode: 0 to 2, 1 to 0, 2 to 1. Other tags change nothing.
    static const int Filter[] = {2, 0, 1};
    if (Tag >= 0 && Tag <= 2) {
        QvDrawState().GlobalShowMode = Filter[Tag];
    }
}

void TQvViewerForm::ShowModeChanged(int Mode) {
    SetGlobalShowModeOfTag(Mode);
}

// Drops every use this view makes of an element that is about to be destroyed. It still calls
// methods of the element to reset tags and marks, so it has to run before the element is gone.
void TQvViewerForm::ForgetElement(TQvElement* Element) {
    if (TQvInfoForm* info = TQvInfoForm::Instance(); info && info->CurrQvE() == Element) {
        TQvInfoForm::Execute(nullptr);
    }
    if (Element == FCurrSelectedQvE) {
        SelectElement(nullptr, false);
        SetCurrSelectedData(nullptr);
    }
    if (Element == FPreSelectedQvE) {
        PreSelectElement(nullptr);
        SetPreSelectedData(nullptr);
    }
    // Asked last and with Contains, because deselecting may have removed the element already and
    // Remove insists on finding it.
    if (FDialogSelectedList.Contains(Element)) {
        FDialogSelectedList.Remove(Element);
    }
}

void TQvViewerForm::HandleGlobalMeasureTicket(TGlobalMeasureTicket& Ticket) {
    switch (Ticket.Cmd()) {
    case gmOn:
        SetViewerEditMode(vemGlobalMeasure);
        RefreshView();
        break;
    case gmOff:
        SetViewerEditMode(vemSelect);
        RefreshView();
        break;
    case gmSetPrintView:
        // No container is given, so centre and scale stay as they are and just the direction is
        // changed.
        SetPrintView(nullptr, Ticket.ViewDir, Ticket.Rot, Ticket.EdgeWidth);
        break;
    case gmDrawOn:
    case gmDrawOff:
        SetTicketDrawEvent(Ticket, Ticket.Cmd() == gmDrawOn);
        RefreshView();
        break;
    case gmRefreshView:
        RefreshView();
        break;
    default:
        // Commands not handled here leave without Done, so the ticket is not marked as taken by
        // this view.
        return;
    }
    Ticket.Done(this);
}

void TQvViewerForm::SetTicketDrawEvent(TGlobalMeasureTicket& Ticket, bool On) {
    // The sender names the event: the window that switches its drawing on switches it off.
    const TObject* sender = Ticket.Sender();
    auto it = FTicketDrawEvents.find(sender);
    // A sender has at most one event: switching on a second time replaces the first instead of
    // drawing twice.
    if (it != FTicketDrawEvents.end()) {
        UnregisterDrawEvent(it->second);
        FTicketDrawEvents.erase(it);
    }
    if (!On || !Ticket.Event()) {
        return;
    }
    // The drawing function and the sender are captured by value, since the ticket does not last as
    // long as the event. The sender's address in the name keeps the events of different windows
    // apart.
    TSysEvent event{[draw = Ticket.Event(), s = Ticket.Sender()] { draw(s); },
                    "TGlobalMeasureTicket.gmDrawOn#" +
                        std::to_string(reinterpret_cast<std::uintptr_t>(sender)),
                    sender};
    // Registered first, because the next line moves the event into the map, where it waits to be
    // unregistered.
    RegisterDrawEvent(event);
    FTicketDrawEvents.emplace(sender, std::move(event));
}

void TQvViewerForm::HandleTicket(TSysTicket& Ticket) {
    if (auto* measure = dynamic_cast<TGlobalMeasureTicket*>(&Ticket)) {
        HandleGlobalMeasureTicket(*measure);
    } else if (SameText(Ticket.Command(), "cmd.ExportData")) {
        // The model is the program's: one shown builder view writes it, and the sender learns
        // that one did.
        if (!Ticket.IsDone()) {
            const std::string& p = Ticket.Params();
            ExportData(ScanString("Format", p, ""), ScanString("Mode", p, ""),
                       ScanBool("AskFN", p, false));
            Ticket.Done(this);
        }
    } else if (SameText(Ticket.Command(), "cmd.DataChanged")) {
        if (VisuSettings && Ticket.Data() &&
            static_cast<const void*>(Ticket.Data()) == static_cast<const void*>(VisuSettings)) {
            // Runs only if the ticket carries the very settings object this view uses; changes to
            // other data are ignored.
            VisuSettingsChanged();
        }
    } else if (SameText(Ticket.Command(), "cmd.CoordSystem.Get")) {
        // With nothing selected the request gets no answer from this view.
        if (FCurrSelectedQvE) {
            TSysTicket::SendAndFree(new TSysStringTicket(
                this, "cmd.CoordSystem.Set", MatrixToTMSText(FCurrSelectedQvE->TM()), nullptr));
        }
    } else if (SameText(Ticket.Command(), "cmd.BeforeDestruction")) {
        if (auto* element = dynamic_cast<TQvElement*>(Ticket.Sender())) {
            ForgetElement(element);
        }
    } else if (Ticket.Sender() == this && SameText(Ticket.Command(), "cmd.AfterShow")) {
        // Just the view's own showing counts; the same command from another sender goes on to the
        // base class.
        BuilderFormShow();
    } else if (Ticket.Sender() == this && SameText(Ticket.Command(), "cmd.BeforeHide")) {
        BuilderFormHide();
    } else {
        TViewerForm::HandleTicket(Ticket);
    }
}

void TQvViewerForm::LoadOptions(const TSysRegistry& Reg) {
    const std::string& section = SectionViewName();
    // The present value is the default for each entry, so a missing key changes nothing.
    ShowQuaderUniColored = Reg.ReadBool(section, "cbShowQuaderUniColored", ShowQuaderUniColored);
    LineWidthForLabels = Reg.ReadInteger(section, "edLineWidthForLabels", LineWidthForLabels);
    FaceCutRadius = Reg.ReadInteger(section, "edFaceCutRadius", FaceCutRadius);
    SizeForMeasurePoints = Reg.ReadInteger(section, "edSizeForMeasurePoints", SizeForMeasurePoints);
    // Set directly, because loading does not go through OptionChanged.
    SetModeColorsGreyed(ShowQuaderUniColored);
    if (OnOptionsLoaded) {
        OnOptionsLoaded();
    }
}

// Writes the four values that LoadOptions reads, under the same keys. ShowObjectData and
// PartialViewPosition are not stored.
void TQvViewerForm::SaveOptions(TSysRegistry& Reg) const {
    const std::string& section = SectionViewName();
    Reg.WriteBool(section, "cbShowQuaderUniColored", ShowQuaderUniColored);
    Reg.WriteInteger(section, "edLineWidthForLabels", LineWidthForLabels);
    Reg.WriteInteger(section, "edFaceCutRadius", FaceCutRadius);
    Reg.WriteInteger(section, "edSizeForMeasurePoints", SizeForMeasurePoints);
}

// ---- Drawing ----

void TQvViewerForm::OnDraw() {
    TOpenObject::SetNextDrawSeqId();
    // Both kinds of picking count, so that code drawing the elements can tell a pass for hits from
    // one for the eye.
    QvDrawState().PickingPass = DrawStatus() == dsPicking || DrawStatus() == dsColorPicking;
    TViewerForm::OnDraw();
    if (DrawTriads() && Params().DrawTriads) {
        // The selected pick gets a tripod for its own sake here, in addition to the marker that
        // depends on its group; the preselected one gets the marker alone.
        DrawPickTripod(FCurrSelectedData.get());
        glxSetWinColor(SelectionColor);
        DrawPickMarker(FCurrSelectedData.get());
        glxSetWinColor(PreSelectionColor);
        DrawPickMarker(FPreSelectedData.get());
    }
    // Collision edges are drawn even when the triads are switched off.
    for (const TCollisionChecker::TEdge& e : FCollEdgeList) {
        DrawCollisionEdge(e);
    }
}

void TQvViewerForm::DrawPickTripod(const TPickObjectResult* Data) {
    if (!Data) {
        return;
    }
    const double size = PickTripodSize(GetViewScale());
    glxPushMatrix();
    glxMultMatrix(Data->TMDir());
    glxAxisTripod(size, size / 6);
    glxPopMatrix();
}

void TQvViewerForm::DrawPickMarker(const TPickObjectResult* Data) {
    if (!Data) {
        return;
    }
    const double size = PickMarkerSize(GetViewScale());
    const auto disc = [&](int Segments) {
        glxPushMatrix();
        glxMultMatrix(Data->TMDir());
        // The number of segments tells the groups apart: 16 for a point looks round, 4 for a fan
        // looks square.
        DrawKernel().glxTube(size, 0, 0, Segments);
        glxPopMatrix();
    };
    switch (Data->Group()) {
    case prCorner:
        glxSphereAt(Data->Pos(), size / 3);
        break;
    case prPoint:
        DrawPickTripod(Data);
        disc(16);
        break;
    case prEdge:
        // An edge is drawn between the first two points of the fan; with fewer there is just the
        // tripod.
        if (Data->Fan().size() >= 2) {
            glxTubeBetween(Data->Fan()[0], Data->Fan()[1], size / 6);
        }
        DrawPickTripod(Data);
        break;
    case prFan:
        disc(4);
        DrawPickTripod(Data);
        break;
    default:
        break;
    }
}

void TQvViewerForm::DrawCollisionEdge(const TCollisionChecker::TEdge& Edge) {
    glxSetWinColor(Edge.Color);
    glxSphereAt(Edge.A3, 1);
    // An edge without length is shown as a single sphere, since a tube between equal points has no
    // direction.
    if (Edge.A3 != Edge.B3) {
        glxTubeBetween(Edge.A3, Edge.B3, 1);
        glxSphereAt(Edge.B3, 1);
    }
}

void TQvViewerForm::RefreshView() {
    // These switches are shared by the whole program, so they are set again for this view before
    // each refresh.
    QvDockDisplaySwitch = true;
    QvAdaRefMarkerSwitch = false;
    QvLabelLineWidth = LineWidthForLabels;
    // The cast makes it a floating division: position 7 of 10 gives 0.7, where whole numbers would
    // give 0 for anything below 10.
    const double fraction = static_cast<double>(PartialViewPosition) / PartialViewMax;
    SetPartialViewBox(fraction, GetViewCenter(), GetViewScale());
    TViewerForm::RefreshView();
}

// ---- View ----

void TQvViewerForm::SetCenterToSelectedObject() {
    if (FCurrSelectedQvE) {
        SetCenterWithoutMove(FCurrSelectedQvE->Center());
    }
}

void TQvViewerForm::SetViewToQvE(TQvElement* Element) {
    if (!Element) {
        return;
    }
    SetCenter(Element->Center());
    SetMaxVisibleSize(Element->MinVector(), Element->MaxVector());
    SetStandardView(StandardViewMode());
}

void TQvViewerForm::SetPrintView(TQvElement* Container, TViewDir ViewDir, double Rot,
                                 int EdgeWidth) {
    if (ViewDir == vdirUndefined) {
        // An undefined direction ends the print view: the selection marks come back, while the
        // view matrix and the detail setting stay as they are.
        QvDrawState().SelectionMarkMode = skkStack;
        return;
    }
    QvDrawState().SelectionMarkMode = skkNone;
    if (Container) {
        SetCenter(Container->Center());
        SetMaxVisibleSize(Container->MinVector(), Container->MaxVector());
        IncViewScale(0.5);
    }
    // The rotation is put into the present view matrix as text, after centre and scale have been
    // set for the container.
    SetViewMatrix(MatrixWithRotationText(ViewMatrix(), PrintViewRotationText(ViewDir, Rot)));
    EdgeButtonClick(1);
    Detail = cbChecked;
    ApplyDetail();
    DrawKernel().SetBWEdgeWidth(EdgeWidth);
    RefreshView();
}

void TQvViewerForm::VisuSettingsChanged() {
    const TSysEvent draw = SysEvent(this, &TQvViewerForm::DrawTFD);
    // The event is taken out and added again, because its place in the drawing order is given when
    // it is added.
    DrawEventHandler().Delete(draw);
    // Without settings, or with an opacity of 1 within the tolerance, the faces count as opaque
    // and get seLow; an opacity of 0.5 gets seHigh.
    const bool transparent = VisuSettings && VisuSettings->FaceOpacity() < 1 - 1e-6;
    DrawEventHandler().Add(draw, transparent ? seHigh : seLow);
    TSysTicket::SendAndFree(new TSysStringTicket(this, "cmd.RefreshView", nullptr));
}

void TQvViewerForm::DrawTFD() {
    DrawFaceDataForm(FaceDataForm, *this);
}

void TQvViewerForm::OptionChanged(TQvViewerOption Option) {
    switch (Option) {
    case voShowObjectData:
        // Hidden only when it was ever shown.
        if (ShowObjectData || TQvInfoForm::Instance()) {
            // With the option on but nothing selected this passes null as well, which hides the
            // window.
            TQvInfoForm::Execute(ShowObjectData ? FCurrSelectedQvE : nullptr);
        }
        break;
    case voShowQuaderUniColored:
        SetModeColorsGreyed(ShowQuaderUniColored);
        RefreshView();
        break;
    case voFaceCutRadius:
        break;
    default:
        // Partial view and label width take effect through RefreshView, which reads the option
        // values anew on each call.
        RefreshView();
        break;
    }
}

bool& TQvViewerForm::VRMLWithPrototypes() {
    // One switch for all views, handed out by reference so that callers can set it.
    static bool On = false;
    return On;
}

std::string TQvViewerForm::StpButtonMode() {
    // ExportData compares the STEP mode with "Library" alone, so "Volume" simply means the other
    // way.
    return DrawKernel().Details() == dcDetailed ? "Library" : "Volume";
}

TBitmap24 TQvViewerForm::BigLogo() {
    TBitmap24 Logo(160, 48);
    Logo.Fill(clWhite);
    // Rectangles are given as left, top, right and bottom, so the frame is 4 wide on every side of
    // the 160 by 48 picture.
    Logo.FillRect({0, 0, 160, 4}, SelectionColor);
    Logo.FillRect({0, 44, 160, 48}, SelectionColor);
    Logo.FillRect({0, 0, 4, 48}, SelectionColor);
    Logo.FillRect({156, 0, 160, 48}, SelectionColor);
    // Two bars, the builder's two kinds of part: frame and console.
    Logo.FillRect({24, 30, 136, 36}, PreSelectionColor);
    // Ends at 30, where the horizontal bar begins, so that the two touch without overlapping.
    Logo.FillRect({74, 12, 86, 30}, PreSelectionColor);
    return Logo;
}
