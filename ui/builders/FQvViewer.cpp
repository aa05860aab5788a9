// The builders' common 3D view without its widgets (see FQvViewer.h).
#include "FQvViewer.h"

#include <algorithm>
#include <cmath>

#include "FProgress.h"
#include "QvAdaptation.h"
#include "QvIndicons.h"
#include "SysGeom3D.h"
#include "SysJobScheduler.h"
#include "SysLogger.h"
#include "SysUiHook.h"
#include "SysWin.h"
#include "SysWin.Messages.h"
#include "SysWin.Tools.h"

// ---- TDialogSelectedList ----

bool TDialogSelectedList::Contains(const TQvElement* Element) const {
    return std::find(begin(), end(), Element) != end();
}

void TDialogSelectedList::Add(TQvElement* Element, TQvElement::TSelectedFromDialog Kind) {
    QV_ASSERT(Element != nullptr);
    QV_ASSERT(Kind != TQvElement::sdNone);
    const bool member = Contains(Element);
    QV_ASSERT(member == (Element->SelectedFromDialog() != TQvElement::sdNone));
    Element->SetSelectedFromDialog(Kind);
    if (!member) {
        push_back(Element);
    }
}

void TDialogSelectedList::Remove(TQvElement* Element) {
    auto it = std::find(begin(), end(), Element);
    QV_ASSERT(it != end());
    Element->SetSelectedFromDialog(TQvElement::sdNone);
    erase(it);
}

void TDialogSelectedList::Clear() {
    for (TQvElement* e : *this) {
        e->SetSelectedFromDialog(TQvElement::sdNone);
    }
    clear();
}

// ---- Move tool ----

namespace {

constexpr double MoveEps = 1e-6;

bool HasDir(const TVector3D& V) {
    return VectorLength3D(V) > MoveEps;
}

// The foot of P on the line through A along D.
TVector3D FootOnLine(const TVector3D& A, const TVector3D& D, const TVector3D& P) {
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
    const double angle = SafeArcCos(ClampToUnitRange(CosAngle3D(DDir, S.Dir)));
    if (std::abs(angle) <= MoveEps) {
        return Translate(S.Pos, DPos);
    }
    TVector3D axis = CrossProduct3D(DDir, S.Dir);
    axis = VectorLength3D(axis) > MoveEps ? Normalized3D(axis) : PerpendicularDir3D(DDir);
    return MultiplyMatrix(
        MultiplyMatrix(TranslationMatrixV(NegateVector3D(S.Pos)), RotationMatrixRad(axis, -angle)),
        TranslationMatrixV(DPos));
}

} // namespace

TMatrix MoveFeatureMatrix(const TMoveFeature& S, const TMoveFeature& D, bool Reverse) {
    const TVector3D dDir = Reverse ? NegateVector3D(D.Dir) : D.Dir;
    const auto plain = [&] { return Translate(S.Pos, D.Pos); };
    const auto footOnD = [&] {
        return HasDir(D.Dir) ? Translate(S.Pos, FootOnLine(D.Pos, D.Dir, S.Pos)) : plain();
    };
    const auto edgeThroughD = [&] {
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
    static const char* const Names[] = {"prNone", "prCorner", "prPoint", "prEdge", "prFan"};
    return SafeFormat("Versetzen TS=%s TD=%s", {Names[S], Names[D]});
}

// ---- Markers, sizes and the print view ----

double PickMarkerSize(double ViewScale) {
    return ViewScale > 0 ? 20 / ViewScale : 20;
}

double PickTripodSize(double ViewScale) {
    return ViewScale > 0 ? 150 / ViewScale : 150;
}

int MeasurePointSizeOf(int Value, int MaxValue) {
    if (MaxValue <= 0) {
        return 0;
    }
    return static_cast<int>(std::round(200.0 * Value / MaxValue));
}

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

// ---- TIterationGuard ----

class TIterationGuard::TEventlessView : public TProgressView {
public:
    explicit TEventlessView(TProgressView* Target) : FTarget(Target ? Target : &FOwn) {}
    void Show() override { FTarget->Show(); }
    void Hide() override { FTarget->Hide(); }
    bool Visible() const override { return FTarget->Visible(); }
    void SetCaption(const std::string& Text) override { FTarget->SetCaption(Text); }
    void SetMemoText(const std::string& Text) override { FTarget->SetMemoText(Text); }
    void SetBar(int Position, int Max) override {
        BarPosition = Position;
        BarMax = Max;
        FTarget->SetBar(Position, Max);
    }
    void ProcessMessages() override {}

private:
    TProgressView FOwn;
    TProgressView* FTarget;
};

TIterationGuard::TIterationGuard(TJobScheduler& Scheduler, TProgressView* View)
    : FScheduler(Scheduler), FView(View), FProgressView(std::make_unique<TEventlessView>(View)) {}

TIterationGuard::~TIterationGuard() {
    if (FBreakJob) {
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
        FProgress->View().Hide();
        FProgress.reset();
    }
}

void TIterationGuard::IterationBegin(const std::string& StatusText) {
    if (FBreakJob) {
        IterationEnd(false, {});
    }
    FStatusText = StatusText;
    TJobItem* job = FScheduler.AddJob([this](TJobItem* J) { BreakClick(J); });
    job->SetAfterTerminate([this](TJobItem* J) {
        if (FBreakJob == J) {
            FBreakJob = nullptr;
            CloseProgress();
        }
    });
    job->ExecuteOnce(TimeOutMSec);
    FBreakJob = job;
    // Non-modal: its Cancel acts as the Stop command at the next step.
    FProgress =
        std::make_unique<TProgress>(StatusText, StatusText, 0, 0, false, FProgressView.get());
    FLastEvents = TJobScheduler::GetNowTimeStamp();
}

std::string TIterationGuard::SenderDescription(TObject* Sender) {
    if (!Sender) {
        return {};
    }
    if (auto* connector = dynamic_cast<TQvFrameConnector*>(Sender); connector) {
        TQvElement* parent = connector->Parent();
        if (auto* ada = dynamic_cast<TQvAdaptation*>(parent); ada) {
            return ada->VariatorSettings();
        }
        return parent ? parent->ClassName() : std::string();
    }
    return Sender->ClassName();
}

bool TIterationGuard::IterationCallBack(TObject* Sender, int N, int NMax, double Delta,
                                        double Value) {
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
    if (!FInEvents && now - FLastEvents >= EventIntervalMSec) {
        FLastEvents = now;
        FInEvents = true;
        UiHook().ProcessMessages();
        FInEvents = false;
    }
    if (FProgress && FProgress->Canceled() && FBreakJob) {
        BreakClick(nullptr);
    }
    return true;
}

void TIterationGuard::IterationEnd(bool Ok, const std::string& Msg) {
    if (!FBreakJob) {
        return;
    }
    const int elapsed = FBreakJob->ElapsedMSec();
    std::string text = Ok ? TranslateFormat("nach %d msec beendet", {elapsed})
                          : TranslateFormat("nach %d msec abgebrochen", {elapsed});
    if (!Msg.empty()) {
        text = SafeFormat("%s - %s", {text, Msg});
    }
    if (OnStatusInfo) {
        OnStatusInfo(FStatusText, text);
    }
    FBreakJob->SetAfterTerminate(nullptr);
    TJobItem::SaveRemove(FBreakJob);
    CloseProgress();
}

void TIterationGuard::BreakClick(const TJobItem* Sender) {
    if (!Sender) {
        IterationEnd(false, TranslateText("Abbruch durch Benutzer"));
        return;
    }
    if (Sender != FBreakJob) {
        return;
    }
    const bool debugging = IsDebugging ? IsDebugging() : IsRunningInDebugger();
    if (!debugging) {
        IterationEnd(false, TranslateText("Abbruch durch Zeitüberschreitung"));
    }
    // Under a debugger the job still ends; its after-terminate clears the guard.
}
