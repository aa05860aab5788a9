// The builders' common 3D view without its widgets: the elements collected by dialogs, the move
// tool's transformation, the pick marker sizes, the print-view rotation and the guard that
// stops long solver runs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "AdaMeasureObjects.h"
#include "QvBase.h"
#include "SysMath.h"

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
