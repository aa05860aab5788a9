// The main window's plausibility checks: jobs queued by the editors and run when the user
// pauses, the status collected from every module's messages, the status lamp and the deferred
// activation of an adaptation.
#include <algorithm>

#include "GestalterMain.h"
#include "SysHelper.h"
#include "SysLogger.h"
#include "SysWin.Messages.h"

namespace {
const char* const ChecksLogName = "TGestalterMF";
constexpr int StatusPanel = 3;
constexpr int UserIdleMs = 500;
constexpr int LEDTimerMs = 1000;
constexpr int AdaptTimerMs = 250;
// Lamp timer ticks after a change: lit, dark, lit, dark, lit, dark, lit.
constexpr int BlinkTicks = 7;

// Statuses other than none, go and warning all count as errors, so a newly added status is logged
// as one unless it gets its own case.
TLogCategory CategoryOf(TStatus S) {
    switch (S) {
    case statNone:
        return lcNone;
    case statGo:
        return lcHint;
    case statWarning:
        return lcWarn;
    default:
        return lcError;
    }
}

// For statNone the result is false and Lamp stays unset, so callers may read it only after true.
bool LampOf(TStatus S, TLamp& Lamp) {
    switch (S) {
    case statNone:
        return false;
    case statGo:
        Lamp = TLamp::Green;
        return true;
    case statWarning:
        Lamp = TLamp::Yellow;
        return true;
    default:
        Lamp = TLamp::Red;
        return true;
    }
}
} // namespace

void TGestalterMF::TTimer::Start(int IntervalMs, std::function<void()> OnTimer) {
    // Stopping first means a repeated Start begins the interval anew and one object never has two
    // timers running.
    Stop();
    FId = UiHook().StartTimer(IntervalMs, std::move(OnTimer));
}

void TGestalterMF::TTimer::Stop() {
    if (FId != 0) {
        UiHook().StopTimer(FId);
        FId = 0;
    }
}

std::unique_ptr<TUserIdle> TGestalterMF::CreateUserIdle() {
    auto idle = std::make_unique<TUserIdle>();
    idle->SetIdleTimeBeforeEvent(UserIdleMs);
    idle->OnIdleEvent = [this](TUserIdle*) { OnUserIdle(); };
    return idle;
}

void TGestalterMF::StartChecks() {
    // The flag opens CheckPlausi and its timer, which do nothing before this call; changes made
    // while the window is being set up therefore neither mark the project nor queue checks.
    FStartStatus = statGo;
    FChecksStarted = true;
    FLEDTimer.Start(LEDTimerMs, [this] { LEDTimerTimer(); });
}

// ---- jobs --------------------------------------------------------------------------------------

void TGestalterMF::Check(TCheckJob Job1, TCheckJob Job2, TCheckJob Job3) {
    // Jobs are only collected as bits here; the work is done in OnUserIdle. Queuing a job twice
    // before the pause therefore runs it once.
    for (TCheckJob job : {Job1, Job2, Job3}) {
        switch (job) {
        case cjNone:
            continue;
        case cjToStatus:
        case cjNotToStatus:
            // The two routing jobs exclude each other: both bits are cleared and the one asked for
            // is set below, so the last call wins.
            FCheckJobs &= std::uint16_t(~(JobBit(cjToStatus) | JobBit(cjNotToStatus)));
            break;
        case cjToInfo:
        case cjNotToInfo:
            FCheckJobs &= std::uint16_t(~(JobBit(cjToInfo) | JobBit(cjNotToInfo)));
            break;
        default:
            break;
        }
        GlobalLogger().Info("%s.%s: Job=%s", {ChecksLogName, "Check", CheckJobName(job)});
        FCheckJobs |= JobBit(job);
    }
    FUserIdle->Activate();
    GlobalLogger().Info("%s.%s: UserIdle.Activate", {ChecksLogName, "Check"});
}

void TGestalterMF::OnUserIdle() {
    // Returning before Deactivate keeps the queued bits and leaves the idle watch active until
    // there is a model to check.
    if (!HasCurrentBaseModel()) {
        return;
    }
    FUserIdle->Deactivate();
    GlobalLogger().Info("%s.%s.Deactivate", {ChecksLogName, "OnUserIdle"});
    try {
        // The order is fixed here and does not depend on the order of queuing: the display is
        // cleared first, so that the checks after it write onto an empty one.
        RunJob(cjReset);
        const std::uint16_t checks =
            JobBit(cjRahmenMasse) | JobBit(cjRahmenQuader) | JobBit(cjKoordinaten) | JobBit(cjAda);
        // The initialising jobs run only ahead of a real check. Without one, a queued cjInit or
        // cjInitGo keeps its bit for a later pass.
        if (FCheckJobs & checks) {
            RunJob(cjInit);
            // A stop status lets cjInitGo through only together with its matching check: statStopR
            // needs cjRahmenMasse queued, statStopK needs cjKoordinaten. Otherwise the bit waits.
            const bool go = FStartStatus == statWarning || FStartStatus == statBuilderError ||
                            (FStartStatus == statStopR && IsCheckJobSet(cjRahmenMasse)) ||
                            (FStartStatus == statStopK && IsCheckJobSet(cjKoordinaten));
            if (go) {
                RunJob(cjInitGo);
            }
        }
        RunJob(cjRahmenMasse);
        RunJob(cjRahmenQuader);
        RunJob(cjKoordinaten);
        RunJob(cjAda);
        // Reached only when no job raised. Forgetting the last error lets the same text bring up a
        // box again if it returns after a good pass.
        FLastCheckError.clear();
        ArmStatusLamp();
    } catch (const std::exception& e) {
        ShowCheckError(e);
    }
}

// The bit stays set when the job raises, so the next pass runs it again.
bool TGestalterMF::RunJob(TCheckJob Job) {
    if (!IsCheckJobSet(Job)) {
        return false;
    }
    switch (Job) {
    case cjReset:
    case cjInit:
    case cjInitGo:
        ResetCheckDisplay();
        // Only a status of none is lifted to go, and not by cjInit; a warning or error already
        // held stays as it is.
        if (Job != cjInit && FStartStatus == statNone) {
            FStartStatus = statGo;
        }
        break;
    case cjRahmenMasse:
        Toolbox().CheckFrameDimensions();
        break;
    case cjRahmenQuader:
        Toolbox().CheckFrameCuboids();
        break;
    case cjKoordinaten:
        AdaTable().AnalyseCoordinates();
        break;
    case cjAda:
        ConsoleEditor().CheckAdaptations();
        break;
    default:
        // The routing jobs such as cjToStatus are flags that SetSignal reads, not work to run, so
        // they must not be passed here.
        QV_ASSERT_MSG(false, "TGestalterMF.RunJob: " + CheckJobName(Job));
    }
    FCheckJobs &= std::uint16_t(~JobBit(Job));
    return true;
}

// A build's faults are not checked again by the jobs: while they hold the lamp, the status
// bar keeps naming the worst of them.
void TGestalterMF::ResetCheckDisplay() {
    FView.SetStatusBarColor(clBtnFace);
    if (Toolbox().ReportPageVisible()) {
        Toolbox().HighlightReportTab(!Toolbox().InfoListEmpty());
    }
    FView.SetStatusPanel(StatusPanel, "");
    // Has to come last, since the lines above have just cleared the colour and the panel it may
    // fill again.
    ShowBuildFault();
}

void TGestalterMF::ShowBuildFault() {
    // Both are tested because SetStartStatus keeps the worst reason when it sets a value above
    // statGo: after a build fault, a status set to statWarning leaves the old reason stored but no
    // longer shown.
    if (FWorstReasonStatus == statBuilderError && FStartStatus == statBuilderError) {
        FView.SetStatusBarColor(clRed);
        FView.SetStatusPanel(StatusPanel, FWorstReason);
    }
}

// A job failing at every pause would otherwise bring up the same box each time.
void TGestalterMF::ShowCheckError(const std::exception& E) {
    const std::string text = ExceptionToText(E);
    // Only the last text is remembered: failures A, A, B, A in successive passes show a box for
    // the first, third and fourth.
    if (text == FLastCheckError) {
        GlobalLogger().Warn("%s.%s: again %s", {ChecksLogName, "OnUserIdle", text});
        return;
    }
    FLastCheckError = text;
    GlobalLogger().Error("%s.%s: %s", {ChecksLogName, "OnUserIdle", text});
    ShowError(text);
}

void TGestalterMF::CheckPlausi(int Delay) {
    if (!FChecksStarted) {
        return;
    }
    // The project is marked at once, while the check waits. Each call restarts the timer, so a run
    // of quick changes ends in one check after the last.
    MarkProjectModified();
    FPlausiTimer.Start(Delay, [this] { PlausiTimerTimer(); });
}

void TGestalterMF::PlausiTimerTimer() {
    FPlausiTimer.Stop();
    if (!FChecksStarted) {
        return;
    }
    // The calls add up: cjNotToInfo below replaces the cjToInfo set here, which leaves cjInitGo,
    // cjToStatus, cjNotToInfo and the two frame checks queued.
    Check(cjInitGo, cjToStatus, cjToInfo);
    Check(cjToStatus);
    Check(cjNotToInfo);
    Check(cjRahmenMasse);
    Check(cjRahmenQuader);
}

// ---- status and lamp ---------------------------------------------------------------------------

void TGestalterMF::SetSignal(TStatus Status, const std::string& Section,
                             const std::string& Message) {
    const TLogCategory cat = CategoryOf(Status);
    if (cat != lcNone) {
        GlobalLogger().Add(cat, "%s.%s: Status=%s Section=\"%s\" Message=\"%s\"",
                           {ChecksLogName, "SetSignal", StatusName(Status), Section, Message});
    }
    // Reasons are collected even when the signal is too low to change the lamp. The same section
    // and message is listed once, however often a check repeats it.
    if (Status > statGo) {
        const std::string reason = Section.empty() ? Message : Section + ": " + Message;
        if (std::find(FStatusReasons.begin(), FStatusReasons.end(), reason) ==
            FStatusReasons.end()) {
            FStatusReasons.push_back(reason);
        }
        // Equal severity replaces the earlier reason, so of two warnings the later one is kept;
        // the status bar text leaves out the section that the hint shows.
        if (Status >= FWorstReasonStatus) {
            FWorstReasonStatus = Status;
            FWorstReason = Message;
        }
        ShowStatusReasons();
    }
    // Signals can only raise the status or keep it; lowering it is left to SetStartStatus.
    if (Status >= FStartStatus) {
        FStartStatus = Status;
        if (Status > statGo) {
            // a build's fault has no check job that routes it, and is no less the lamp's reason
            if (IsCheckJobSet(cjToStatus) || Status == statBuilderError) {
                FView.SetStatusBarColor(Status == statWarning ? StatusWarningColor : clRed);
                FView.SetStatusPanel(StatusPanel, Message);
            }
            InfoWindow().TakeBackFromReportPage();
        }
    }
    // Outside the conditions, so the info list receives each signal, including those that change
    // neither lamp nor status bar.
    Toolbox().AddInfo(Section, Message);
}

void TGestalterMF::SetStartStatus(TStatus Value) {
    FStartStatus = Value;
    // A return to go or none drops the collected reasons, or the hint would go on naming faults
    // that no longer hold the lamp. A higher value leaves them in place.
    if (Value <= statGo) {
        FStatusReasons.clear();
        FWorstReasonStatus = statGo;
        FWorstReason.clear();
        ShowStatusReasons();
    }
}

// The lamp's hint names what holds it; a long list ends with the number of the rest.
void TGestalterMF::ShowStatusReasons() {
    constexpr size_t MaxLines = 12;
    std::string hint = TranslateText(GestalterControlInfo(SignalPanel).Hint);
    for (size_t i = 0; i < FStatusReasons.size() && i < MaxLines; ++i) {
        hint += "\n" + FStatusReasons[i];
    }
    // With 15 reasons the hint shows the first 12 and then a line counting the other 3.
    if (FStatusReasons.size() > MaxLines) {
        hint += "\n" + TranslateFormat("... und %d weitere (Report)",
                                       {static_cast<int>(FStatusReasons.size() - MaxLines)});
    }
    FView.SetHint(SignalPanel, hint);
}

void TGestalterMF::BuildAfterShow(TQvBuilderCommand Cmd) {
    const std::string text = TranslateText("Das Beispiel wird aufgebaut ...");
    FView.ShowLamp(TLamp::Yellow, true);
    FView.SetHint(SignalPanel, text);
    FView.SetStatusPanel(StatusPanel, text);
    // a zero timer: what the show has left to draw comes first; a design opened meanwhile is
    // not the sample's to build
    FStartBuild.Start(0, [this, Cmd, shown = GetShownProjectFileName()] {
        // The timer would go on ticking, so it is stopped before the build to make this run once.
        FStartBuild.Stop();
        FView.ShowLamp(TLamp::Yellow, false);
        FView.SetStatusPanel(StatusPanel, "");
        ShowStatusReasons();
        if (GetShownProjectFileName() == shown) {
            ExecuteStart(Cmd);
            FView.ResetModified(true);
        }
        // Called even when another design was opened meanwhile and nothing was built, so a
        // listener learns that the wait is over, not that a build took place.
        if (OnStartBuilt) {
            OnStartBuilt();
        }
    });
}

void TGestalterMF::ArmStatusLamp() {
    // Compares with the status last shown by the lamp timer, so a pass that ends in the same
    // status does not start the blinking again.
    if (FStartStatus != FLEDStatus) {
        FLEDOn = FView.LampBlinking() ? BlinkTicks : 1;
    }
}

void TGestalterMF::LEDTimerTimer() {
    // Once a second the log goes to its file, so that a crash leaves its last lines there.
    GlobalLogger().Flush();
    if (FLEDOn < 1) {
        return;
    }
    // The old colour is put out before the new one is lit; for statNone, which has no lamp, this
    // is what leaves all three dark.
    if (FLEDStatus != FStartStatus) {
        for (TLamp lamp : {TLamp::Green, TLamp::Yellow, TLamp::Red}) {
            FView.ShowLamp(lamp, false);
        }
    }
    FLEDStatus = FStartStatus;
    TLamp lamp;
    if (LampOf(FLEDStatus, lamp)) {
        // Odd counts are lit. Counting from 7 down to 1 ends on a lit tick, as does the single
        // tick without blinking, so the lamp stays on once the count reaches 0.
        FView.ShowLamp(lamp, FLEDOn % 2 == 1);
    }
    --FLEDOn;
}

// ---- adaptation activation ---------------------------------------------------------------------

void TGestalterMF::StartAdaptTimer(TBaseModel::TAdaptation* Ada, bool Delayed) {
    FAdaptTimerAda = Ada;
    FAdaptTimerAsk = Delayed;
    // A delayed call restarts the timer, so when the selection moves quickly only the last
    // adaptation is activated. A direct call also cancels a pending delayed one, because
    // AdaptTimerTimer stops the timer first.
    if (Delayed) {
        FAdaptTimer.Start(AdaptTimerMs, [this] { AdaptTimerTimer(); });
    } else {
        AdaptTimerTimer();
        UiHook().ProcessMessages();
    }
}

void TGestalterMF::AdaptTimerTimer() {
    FAdaptTimer.Stop();
    TBaseModel* model = CurrentBaseModel();
    if (!model) {
        return;
    }
    TBaseModel::TAdaptation* ada = FAdaptTimerAda;
    const bool freestyle = ada == &model->FreeStyleAda();
    // The freestyle adaptation is recognised by its address in the current model and bypasses the
    // table's check, so changed stays false for it.
    const bool changed = !freestyle && AdaTable().CheckAndChangeAda(ada, FAdaptTimerAsk);
    // The adaptation may be null, as in the template mode, so a change alone does not open the
    // tab.
    if (TBaseModel::TAdaptation::AnlageOf(ada) != anUndefined || (changed && ada)) {
        Toolbox().ShowAdaptationTab(changed || freestyle);
        ConsoleEditor().Activate(ada);
        FView.EnableWindow();
    } else {
        Toolbox().HideAdaptationTab();
    }
}
