// Progress of long operations: steps, time estimates, cancelling, and job lists that run on
// the main thread or on a pool of worker threads. The window itself is a view on this.
#include "FProgress.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "SysUiHook.h"
#include "SysWin.Messages.h"
#include "SysWin.h"

namespace {

// Runs the jobs of a list one after another, or hands them to worker threads that a loop polls,
// and turns the steps done into time estimates and display texts. Step is the hub: it sees a
// cancel, computes the times and refreshes the view at limited intervals. A worker and the loop
// talk through the worker's state and its waiting flag: Activate sets a job and wakes it, Execute
// runs the job and waits again, and the loop collects the result. The job callbacks before and
// after a step run on the loop's thread, not on the workers. Durations are kept in days, and this
// constant converts the clock's milliseconds.
constexpr double kMsPerDay = 86400000.0;

void ReplaceFirst(std::string& S, const std::string& Placeholder, const std::string& Value) {
    // Only the first occurrence is replaced, but inserted text can hold placeholders for later
    // calls.
    const auto at = S.find(Placeholder);
    if (at != std::string::npos) {
        S.replace(at, Placeholder.size(), Value);
    }
}

// "2m 05s" below ten minutes, else "1h 07m" (hours of the day).
std::string ClockText(double Days, bool WithHours) {
    const std::int64_t ms = std::llround(Days * kMsPerDay);
    const std::int64_t h = ms / 3600000 % 24, m = ms / 60000 % 60, s = ms / 1000 % 60;
    if (WithHours) {
        return SafeFormat("%dh %.2dm", {h, m});
    }
    return SafeFormat("%dm %.2ds", {m, s});
}

} // namespace

void TProgressView::ProcessMessages() {
    UiHook().ProcessMessages();
}

// This base view has no window loop: Start runs on the calling thread, and the call returns when
// the work ends. The visible mark is also cleared when Start throws.
void TProgressView::RunModal(const std::function<void()>& Start) {
    FVisible = true;
    try {
        Start();
    } catch (...) {
        FVisible = false;
        throw;
    }
    FVisible = false;
}

// ---- worker ----------------------------------------------------------------------------------

TProgressThread::TProgressThread(bool) {}

// The thread uses this object's members, so it must have ended before they are destroyed.
TProgressThread::~TProgressThread() {
    Shutdown();
    WaitFor();
}

void TProgressThread::SetState(TProgressThreadExecuteState Value) {
    if (FState == Value) {
        return;
    }
    FState = Value;
    if (Value == tesReady) {
        // Both counters say how many polls a worker has spent in a state: the loop adds to them,
        // and a new state starts them at 1 or clears them.
        FWaitForResumeCount = 1;
    } else if (Value == tesDone || Value == tesFailed) {
        FWaitForSuspensionCount = 1;
    } else {
        FWaitForResumeCount = 0;
        FWaitForSuspensionCount = 0;
    }
}

void TProgressThread::Reset() {
    FExec = nullptr;
    FJob = nullptr;
    // FError stays, so the text of a failed job can still be read until the next Activate.
    SetState(tesIdle);
}

void TProgressThread::Activate(const TProgressThreadedJobExecuter& Exec, TObject* Job) {
    Reset();
    FExec = Exec;
    FJob = Job;
    FError.clear();
    // Set after the callback and the job, because Execute starts a job as soon as it wakes and
    // finds this state.
    SetState(tesReady);
    ++FCount;
    // Must come before Wake. Cleared afterwards, it could overwrite the true that Execute sets
    // after a very short job, and the loop would wait for this worker for ever.
    FWaiting = false;
    Wake();
}

void TProgressThread::Wake() {
    std::lock_guard<std::mutex> lock(FLock);
    // The flag stays set until the worker reads it, so a wake-up sent while the worker is not yet
    // waiting is not lost.
    FSignalled = true;
    FWake.notify_all();
}

void TProgressThread::Shutdown() {
    // The end mark is set before the wake-up, so the woken worker sees it. A running job is not
    // interrupted; the worker ends after it.
    Terminate();
    Wake();
}

void TProgressThread::Execute() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(FLock);
            // The condition also catches wake-ups without a signal. The lock is left before the
            // job runs, so Wake does not have to wait for the job.
            FWake.wait(lock, [this] { return FSignalled; });
            FSignalled = false;
        }
        // Checked before the state, so a job that was set but not begun is dropped at shutdown.
        if (Terminated()) {
            return;
        }
        if (FState != tesReady || !FExec) {
            continue; // a repeated wake-up
        }
        RunJob();
        // Set only after the job's final state, since the loop takes a result only from a waiting
        // worker.
        FWaiting = true;
    }
}

void TProgressThread::RunJob() {
    SetState(tesBusy);
    try {
        FExec(this, FJob);
    } catch (const std::exception& e) {
        // Any failure stays with its job: an exception leaving the thread would end the
        // program.
        FError = e.what();
        SetState(tesFailed);
        return;
    } catch (...) {
        FError = "unknown exception";
        SetState(tesFailed);
        return;
    }
    SetState(tesDone);
}

std::string TProgressThread::Info() const {
    // The state's number picks the letter, so the letters must stay in the order of the
    // enumeration. A count of 3, state number 2 and a worker not waiting give "3b~".
    static const char kLetters[] = "irbdf";
    std::string mark;
    if (FWaitForResumeCount > 9) {
        mark = SafeFormat("(§%d)", {FWaitForResumeCount.load()});
    } else if (FWaitForSuspensionCount > 9) {
        mark = SafeFormat("(!%d)", {FWaitForSuspensionCount.load()});
    }
    return SafeFormat("%d%s%s%s", {FCount.load(), std::string(1, kLetters[FState.load()]), mark,
                                   FWaiting ? "." : "~"});
}

// ---- progress --------------------------------------------------------------------------------

std::uint32_t TProgress::Ticks() {
    using namespace std::chrono;
    // never 0, which marks "not refreshed yet"
    return static_cast<std::uint32_t>(
               duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) |
           1u;
}

// Texts without a "$" get default placeholders: title "Import" and subtitle "File" become "Import:
// File 3 von 10" at step 3 of 10. A delay of 0 or less means 400 ms. A view passed in is borrowed
// and must outlive this object.
TProgress::TProgress(const std::string& Title, const std::string& SubTitle, int EstimatedCount,
                     int RefreshDelay, bool Modal, TProgressView* View)
    : FTitle(Title.find('$') == std::string::npos ? Title + ": $s1" : Title),
      FSubTitle(SubTitle.find('$') == std::string::npos
                    ? SubTitle + " " + TranslateText("$i von $n")
                    : SubTitle),
      FText(TranslateText("Restdauer: $rt von $tt")),
      FRefreshDelay(RefreshDelay > 0 ? static_cast<std::uint32_t>(RefreshDelay) : 400),
      FEstimatedCount(EstimatedCount), FStartTime(Ticks()), FModal(Modal),
      FView(View ? View : &FDefaultView) {
    if (!FModal) {
        FView->Show();
    }
    UpdateDisplay();
}

TProgress::~TProgress() {
    for (auto& worker : FThreads) {
        // All workers are told to stop before the first join, so they finish side by side and not
        // one after the other.
        worker->Shutdown();
    }
    FThreads.clear(); // each worker is joined before it is freed
    // The window a progress showed goes with it; a borrowed view would stay on screen.
    if (!FModal && FView->Visible()) {
        FView->Hide();
    }
}

// Examples: 0.25 s gives "250ms", 2.5 s gives "2.5s", 125 s gives "2m 05s", and from 600 s on
// hours are shown, as in "0h 10m".
std::string TProgress::FineTimeText(double Days) {
    const double seconds = Days * 86400;
    if (seconds < 1) {
        return SafeFormat("%0.0fms", {seconds * 1000});
    }
    if (seconds < 10) {
        return SafeFormat("%0.1fs", {seconds});
    }
    return ClockText(Days, seconds >= 600);
}

std::string TProgress::CoarseTimeText(double Days) {
    const double seconds = Days * 86400;
    if (seconds < 60) {
        return SafeFormat("%0.0fs", {seconds});
    }
    return ClockText(Days, seconds >= 600);
}

std::string TProgress::ExpandPlaceholders(const std::string& Template) const {
    std::string s = Template;
    // The subtitle goes in first because it usually holds "$i" and "$n" itself, which the calls
    // below then fill.
    ReplaceFirst(s, "$s1", FSubTitle);
    ReplaceFirst(s, "$s2", FSubText);
    ReplaceFirst(s, "$i", IntToStr(FValue));
    ReplaceFirst(s, "$n", IntToStr(std::max(FEstimatedCount, FActualCount)));
    ReplaceFirst(s, "$st", FineTimeText(FTimePerStep));
    ReplaceFirst(s, "$et", CoarseTimeText(FElapsedTime));
    ReplaceFirst(s, "$rt", CoarseTimeText(FEstimatedRemainingTime));
    ReplaceFirst(s, "$tt", CoarseTimeText(FElapsedTime + FEstimatedRemainingTime));
    if (s.find("$mt") != std::string::npos) {
        std::string infos;
        for (const auto& worker : FThreads) {
            infos += (infos.empty() ? "" : ",") + worker->Info();
        }
        ReplaceFirst(s, "$mt", infos);
    }
    // Done last, so tabs in the inserted texts are replaced as well.
    std::replace(s.begin(), s.end(), '\t', ' ');
    return s;
}

void TProgress::UpdateDisplay() {
    FView->SetCaption(CaptionText());
    FView->SetMemoText(MemoText());
}

void TProgress::ProcessMessages() {
    FView->ProcessMessages();
}

// Also gives the bar its new maximum. The larger number counts, so a list longer than the estimate
// raises the total.
int TProgress::Count() {
    const int count = std::max(FEstimatedCount, FActualCount);
    FView->SetBar(FView->BarPosition, count);
    return count;
}

// Set this before ShowModal, which starts the workers.
void TProgress::SetThreadCount(int Value) {
    FThreadCount = Value;
    if (Value > 0) {
        SetText(SafeFormat("%s Thread=($mt)", {FText}));
    }
}

void TProgress::SetTitle(const std::string& Value) {
    FTitle = Value;
    UpdateDisplay();
}
void TProgress::SetSubTitle(const std::string& Value) {
    FSubTitle = Value;
    UpdateDisplay();
}
void TProgress::SetText(const std::string& Value) {
    FText = Value;
    UpdateDisplay();
}
void TProgress::SetSubText(const std::string& Value) {
    FSubText = Value;
    UpdateDisplay();
}

bool TProgress::Step(int Value) {
    FValue = Value;
    // Taken once for the result: a cancel that arrives while messages are processed below is
    // reported by the next step.
    const bool canceled = Canceled();
    const std::uint32_t now = Ticks();
    // The unsigned difference stays right when the 32-bit clock wraps once: start 4294967001 and
    // now 705 give 1000 ms.
    FElapsedTime = static_cast<std::uint32_t>(now - FStartTime) / kMsPerDay;
    const int count = Count();
    if (count != 0 && FValue >= 1) {
        FTimePerStep = FElapsedTime / FValue;
        // With step 4 of 10 after 8 s, a step takes 2 s and 12 s remain. Past the estimated total
        // the rest stays 0.
        FEstimatedRemainingTime = std::max(count - FValue, 0) * FTimePerStep;
    } else {
        FTimePerStep = 0;
        FEstimatedRemainingTime = 0;
    }
    // A stored 0 forces a refresh at the first step; after that, quick steps do not each redraw
    // the view.
    if (FLastRefresh == 0 || now - FLastRefresh >= FRefreshDelay) {
        FView->SetBar(FValue, count);
        UpdateDisplay();
        ProcessMessages();
        FLastRefresh = now;
    }
    if (FModal) {
        // Runs at every step, even between refreshes, so a modal window still reacts to the user.
        ProcessMessages();
    }
    return !canceled;
}

// Count and clock start again, and the next Step refreshes at once. An earlier cancel stays in
// force.
void TProgress::StartPhase(int EstimatedCount) {
    FStartTime = Ticks();
    FValue = 0;
    FActualCount = 0;
    FEstimatedCount = EstimatedCount;
    FLastRefresh = 0;
}

bool TProgress::Step(int Value, const std::string& SubText) {
    FSubText = SubText;
    return Step(Value);
}

bool TProgress::Step() {
    return Step(FValue + 1);
}

bool TProgress::Step(const std::string& SubText) {
    FSubText = SubText;
    return Step();
}

bool TProgress::CloseQuery() {
    if (FModal && FModalResult != mrCancel) {
        return true;
    }
    // The user is asked only while the view is visible and nothing is cancelled yet; otherwise the
    // close counts as a cancel without a question.
    if (FView->Visible() && !FCanceled) {
        FCanceled = UiHook().AskYesNo(TranslateText("Wirklich abbrechen ?"), "");
    } else {
        FCanceled = true;
    }
    return FCanceled;
}

// For a modal progress the question is asked here, at the next poll after UserClose has set
// mrCancel. A "no" resets the result, so the jobs go on and the question does not come back. After
// a "yes" FCanceled keeps CloseQuery from asking again. Once Terminate has set mrOk, this returns
// false.
bool TProgress::Canceled() {
    if (FModalResult == mrOk) {
        return false;
    }
    if (FModal && FModalResult != mrNone && !CloseQuery()) {
        FModalResult = mrNone;
    }
    return FCanceled;
}

void TProgress::UserClose() {
    if (FModal) {
        FModalResult = mrCancel;
    } else if (CloseQuery()) {
        FView->Hide();
    }
}

void TProgress::KeyPress(char Key) {
    if (Key == 27) {
        UserClose();
    } else if (KeyPressHandler) {
        KeyPressHandler(Key);
    }
}

void TProgress::Cancel() {
    if (FModal) {
        FModalResult = mrCancel;
    } else {
        FView->Hide();
    }
    // Setting the mark directly cancels without a question.
    FCanceled = true;
}

void TProgress::Terminate() {
    if (FModal) {
        FModalResult = FCanceled ? mrCancel : mrOk;
        FView->EndModal();
    }
}

int TProgress::ShowModal(TProgressJobList& List, const TProgressListExecuter& Execute) {
    FExecuteList = Execute;
    // Only the address is kept, so the caller's list must live until this call returns.
    FList = &List;
    FModal = true;
    FView->RunModal([this] { FResult = FExecuteList(*this, *FList); });
    return FResult;
}

int TProgress::ShowModal(TProgressJobList& List, const TProgressLinearJobExecuter& Execute) {
    FExecuteJob = Execute;
    FExecuteThreadedJob = nullptr;
    return StartModal(List);
}

int TProgress::ShowModal(TProgressJobList& List, const TProgressThreadedJobExecuter& Execute) {
    FExecuteJob = nullptr;
    FExecuteThreadedJob = Execute;
    QV_ASSERT_MSG(FThreadCount >= 0, "TProgress.ThreadCount");
    // With a thread count of 0 no worker is made, and StartModal runs the same callback in
    // ExecuteLinear.
    for (int i = 0; i < FThreadCount; ++i) {
        auto worker = std::make_unique<TProgressThread>(FHighPrioThreads);
        worker->Start();
        FThreads.push_back(std::move(worker));
    }
    return StartModal(List);
}

int TProgress::StartModal(TProgressJobList& List) {
    FList = &List;
    FModal = true;
    FView->RunModal([this] {
        if (!FThreads.empty()) {
            ExecuteThreaded();
        } else {
            ExecuteLinear();
        }
    });
    return FResult;
}

void TProgress::ExecuteLinear() {
    FResult = 0;
    for (;;) {
        const std::size_t n = FList->size();
        // Each round adds its jobs: 10 and then 5 give a total of 15.
        FActualCount += static_cast<int>(n);
        for (std::size_t index = 0;; ++index) {
            // Callbacks must not change the list's length during a round; BeforeTerminate is the
            // place to refill it.
            QV_ASSERT_MSG(FList->size() == n, "TProgress.ExecuteLinear: job list changed");
            // The end is tested first, so no step is counted after the last job. Step comes before
            // the job, so the display shows the number of the job now starting.
            if (index >= n || Canceled() || !Step()) {
                break;
            }
            TObject* job = (*FList)[index];
            if (BeforeExecuteStep) {
                BeforeExecuteStep(*this, job);
            }
            if (FExecuteJob) {
                FExecuteJob(*this, job);
            } else if (FExecuteThreadedJob) {
                // No worker exists here, so the callback must cope with a null thread.
                FExecuteThreadedJob(nullptr, job);
            }
            if (AfterExecuteStep) {
                AfterExecuteStep(*this, job);
            }
            ++FResult;
        }
        // Returning true asks for another round over the list, which must then hold jobs; a cancel
        // skips the question.
        if (!Canceled() && BeforeTerminate && BeforeTerminate(*this, *FList)) {
            QV_ASSERT_MSG(!FList->empty(), "TProgress.BeforeTerminate: empty job list");
            continue;
        }
        break;
    }
    SetText(TranslateText("Dauer: gesamt $et / pro Schritt $st"));
    Terminate();
}

bool TProgress::HandOverFinished(TProgressJobList& Finished, bool CheckCancel) {
    const bool any = !Finished.empty() && !(CheckCancel && Canceled());
    while (!Finished.empty() && !(CheckCancel && Canceled())) {
        // The job leaves the list only after its callback, and Step follows, so with threads the
        // display counts finished jobs, not started ones. If Step brings a cancel, the rest stays
        // for the last call in ExecuteThreaded, which ignores it.
        TObject* job = Finished.front();
        if (AfterExecuteStep) {
            AfterExecuteStep(*this, job);
        }
        ++FResult;
        Finished.erase(Finished.begin());
        Step();
    }
    return any;
}

// Each pass visits every worker, collects results, starts the next jobs and hands finished ones
// over. It ends after a cancel, or after a pass in which no worker ran or was started and
// BeforeTerminate asks for no further round.
void TProgress::ExecuteThreaded() {
    QV_ASSERT_MSG(FExecuteThreadedJob && !FThreads.empty(), "TProgress.ExecuteThreaded");
    TProgressJobList finished;
    std::size_t next = 0;
    FResult = 0;
    FActualCount += static_cast<int>(FList->size());
    auto collect = [&finished](TProgressThread& worker) {
        const TProgressThreadExecuteState state = worker.State();
        // Only a waiting worker may be reset, because until then its thread may still be using the
        // callback and the job. A failed job is handed over like a finished one.
        if (worker.Waiting() && (state == tesDone || state == tesFailed)) {
            finished.push_back(worker.Job());
            worker.Reset();
        }
    };
    for (;;) {
        const std::size_t m = FList->size();
        bool busy = false;
        for (auto& worker : FThreads) {
            const bool mayStart = next < m && !Canceled();
            if (worker->Waiting()) {
                collect(*worker);
                // A worker emptied just above is idle now, so it gets its next job in the same
                // pass.
                if (worker->State() == tesIdle && mayStart) {
                    TObject* job = (*FList)[next++];
                    if (BeforeExecuteStep) {
                        BeforeExecuteStep(*this, job);
                    }
                    worker->Activate(FExecuteThreadedJob, job);
                    busy = true;
                }
            } else {
                const TProgressThreadExecuteState state = worker->State();
                if (state == tesDone || state == tesFailed) {
                    worker->IncWaitForSuspensionCount();
                } else if (state == tesReady) {
                    // The count starts at 1 with tesReady, so after 99 more passes it reaches 100
                    // and the worker is woken again. Execute ignores a wake-up when no job is
                    // ready.
                    worker->IncWaitForResumeCount();
                }
                // A wake-up that went astray is repeated now and then; with a condition
                // variable a finished worker always comes back to wait.
                if (worker->WaitForResumeCount() % 100 == 0 && worker->WaitForResumeCount()) {
                    worker->Wake();
                }
                busy = true;
            }
        }
        // Pauses only when nothing was handed over. A sleep count of 2 means 200 ms, 0 only gives
        // up the time slice, and a negative one polls without a pause.
        if (!HandOverFinished(finished, true) && FSleepCount >= 0) {
            if (FSleepCount == 0) {
                std::this_thread::yield();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(FSleepCount * 100));
            }
        }
        if (Canceled()) {
            break;
        }
        if (busy) {
            continue;
        }
        // Reached only when no worker has a job, so the list can be refilled here.
        if (BeforeTerminate && BeforeTerminate(*this, *FList)) {
            QV_ASSERT_MSG(!FList->empty(), "TProgress.BeforeTerminate: empty job list");
            FActualCount += static_cast<int>(FList->size());
            next = 0;
            continue;
        }
        break;
    }
    SetText(TranslateText("parallele Abläufe beenden.."));
    // Shows the text now, because no messages are processed during the waits below.
    ProcessMessages();
    for (auto& worker : FThreads) {
        worker->Shutdown();
    }
    // At 3 s per step this allows 15 checks one second apart, and at least 5 for short steps. It
    // only limits this polling; WaitFor below still waits for each worker to end.
    const auto checks = RoundHalfAway(std::max(FTimePerStep * 86400, 1.0) * 5);
    for (std::int64_t i = 0; i < checks; ++i) {
        if (std::none_of(FThreads.begin(), FThreads.end(),
                         [](const auto& w) { return w->State() == tesBusy; })) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    // Every worker has ended before its jobs and callback go away.
    for (auto& worker : FThreads) {
        worker->WaitFor();
        // Takes jobs that finished during the shutdown. A job set but never begun is still
        // tesReady, so it is neither handed over nor counted.
        collect(*worker);
    }
    HandOverFinished(finished, false);
    SetText(TranslateText("Dauer: gesamt $et / pro Schritt $st (Threads=$mt)"));
    Terminate();
}
