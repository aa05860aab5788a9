// Progress of long operations: steps, time estimates, cancelling, and job lists that run on
// the main thread or on a pool of worker threads. The window itself is a view on this.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RtlClasses.h"
#include "SysBase.h"
#include "SysThread.h"

class TProgress;
class TProgressThread;

using TProgressJobList = std::vector<TObject*>;
using TProgressListExecuter = std::function<int(TProgress& Progress, TProgressJobList& List)>;
using TProgressLinearJobExecuter = std::function<int(TProgress& Progress, TObject* Job)>;
using TProgressThreadedJobExecuter = std::function<int(TProgressThread* Thread, TObject* Job)>;
using TProgressNotifyEvent = std::function<void(TProgress& Sender, TObject* Job)>;
using TProgressBeforeTerminateEvent =
    std::function<bool(TProgress& Sender, TProgressJobList& JobList)>;

QV_ENUM(TProgressThreadExecuteState, tesIdle, tesReady, tesBusy, tesDone, tesFailed)

// What the window shows and how it runs modally. The default runs headless: nothing is
// shown and a modal run simply calls its start.
class TProgressView {
public:
    virtual ~TProgressView() = default;
    virtual void Show() { FVisible = true; }
    virtual void Hide() { FVisible = false; }
    virtual bool Visible() const { return FVisible; }
    virtual void SetCaption(const std::string& Text) { Caption = Text; }
    virtual void SetMemoText(const std::string& Text) { MemoText = Text; }
    virtual void SetBar(int Position, int Max) {
        BarPosition = Position;
        BarMax = Max;
    }
    virtual void ProcessMessages();
    // Shows the window modally, calls Start once the loop runs, and returns when EndModal
    // was called (headless: right after Start).
    virtual void RunModal(const std::function<void()>& Start);
    virtual void EndModal() {}

    std::string Caption, MemoText;
    int BarPosition = 0, BarMax = 0;

protected:
    bool FVisible = false;
};

// A worker of a threaded job list. It waits on a condition variable between jobs; nothing
// ever suspends it from outside.
class TProgressThread : public TSysThread {
public:
    explicit TProgressThread(bool HighPrio = false);
    ~TProgressThread() override;

    // Hands over a job and wakes the worker (it must be idle).
    void Activate(const TProgressThreadedJobExecuter& Exec, TObject* Job);
    void Reset();
    // Ends the worker once its job (if any) is done.
    void Shutdown();

    int Count() const { return FCount; }
    TProgressThreadExecuteState State() const { return FState; }
    TObject* Job() const { return FJob; }
    bool Waiting() const { return FWaiting; }
    const std::string& Error() const { return FError; }
    int WaitForSuspensionCount() const { return FWaitForSuspensionCount; }
    int WaitForResumeCount() const { return FWaitForResumeCount; }
    void IncWaitForSuspensionCount() { ++FWaitForSuspensionCount; }
    void IncWaitForResumeCount() { ++FWaitForResumeCount; }
    // Job count, state letter, wait mark and "." (waiting) or "~" (running): "3d.".
    std::string Info() const;
    // Wakes the worker again (in place of resuming a suspended thread).
    void Wake();

protected:
    void Execute() override;

private:
    void SetState(TProgressThreadExecuteState Value);
    void RunJob();

    std::atomic<TProgressThreadExecuteState> FState{tesIdle};
    std::string FError;
    TProgressThreadedJobExecuter FExec;
    std::atomic<TObject*> FJob{nullptr};
    std::atomic<int> FCount{0};
    std::atomic<int> FWaitForSuspensionCount{0};
    std::atomic<int> FWaitForResumeCount{0};
    std::atomic<bool> FWaiting{true};
    std::mutex FLock;
    std::condition_variable FWake;
    bool FSignalled = false;
};

class TProgress {
public:
    QV_EXCEPTIONS(TProgress);
    enum TModalResult { mrNone, mrOk, mrCancel };

    // View is borrowed (the headless default when nullptr); it must outlive the progress.
    TProgress(const std::string& Title, const std::string& SubTitle, int EstimatedCount,
              int RefreshDelay, bool Modal, TProgressView* View = nullptr);
    virtual ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // Position := Value; refreshes at most once per refresh delay; true while not cancelled.
    bool Step(int Value);
    bool Step(int Value, const std::string& SubText);
    bool Step();
    bool Step(const std::string& SubText);
    void StepNotify(TObject*) { Step(); }
    // A new phase of the same work: its steps counted and timed from now, its first shown.
    void StartPhase(int EstimatedCount);
    // The next step is shown whatever the refresh delay (the last of a phase).
    void ShowNextStep() { FLastRefresh = 0; }

    bool Canceled();
    // The user closes the window (Escape, close button).
    void UserClose();
    // Modal: ends the run as cancelled; otherwise hides the window.
    void Cancel();
    // Ends the modal loop (mrOk, or mrCancel when cancelled).
    void Terminate();
    // Asks whether closing is allowed and decides the cancelled flag.
    bool CloseQuery();

    int ShowModal(TProgressJobList& List, const TProgressListExecuter& Execute);
    int ShowModal(TProgressJobList& List, const TProgressLinearJobExecuter& Execute);
    int ShowModal(TProgressJobList& List, const TProgressThreadedJobExecuter& Execute);

    int Count();
    int EstimatedCount() const { return FEstimatedCount; }
    void SetEstimatedCount(int Value) { FEstimatedCount = std::max(FActualCount, Value); }
    int ActualCount() const { return FActualCount; }
    int Value() const { return FValue; }
    int ThreadCount() const { return FThreadCount; }
    void SetThreadCount(int Value);
    int SleepCount() const { return FSleepCount; }
    void SetSleepCount(int Value) { FSleepCount = Value; }
    bool HighPrioThreads() const { return FHighPrioThreads; }
    // Kept for callers; the system decides thread priorities.
    void SetHighPrioThreads(bool Value) { FHighPrioThreads = Value; }
    double ElapsedTime() const { return FElapsedTime; }
    double TimePerStep() const { return FTimePerStep; }
    double EstimatedRemainingTime() const { return FEstimatedRemainingTime; }
    bool IsModal() const { return FModal; }
    TModalResult ModalResult() const { return FModalResult; }
    int Result() const { return FResult; }

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value);
    const std::string& SubTitle() const { return FSubTitle; }
    void SetSubTitle(const std::string& Value);
    const std::string& Text() const { return FText; }
    void SetText(const std::string& Value);
    const std::string& SubText() const { return FSubText; }
    void SetSubText(const std::string& Value);
    // The caption and memo text as shown now.
    std::string CaptionText() const { return ExpandPlaceholders(FTitle); }
    std::string MemoText() const { return ExpandPlaceholders(FText); }

    TProgressNotifyEvent BeforeExecuteStep, AfterExecuteStep;
    TProgressBeforeTerminateEvent BeforeTerminate;
    std::function<void(char Key)> KeyPressHandler;
    // A key of the window: Escape closes, every other key goes to KeyPressHandler.
    void KeyPress(char Key);

    const std::vector<std::unique_ptr<TProgressThread>>& Threads() const { return FThreads; }
    TProgressView& View() { return *FView; }

    // Times in days as the memo shows them.
    static std::string FineTimeText(double Days);
    static std::string CoarseTimeText(double Days);

private:
    std::string ExpandPlaceholders(const std::string& Template) const;
    void UpdateDisplay();
    void ProcessMessages();
    int StartModal(TProgressJobList& List);
    void ExecuteLinear();
    void ExecuteThreaded();
    // Hands finished jobs over to the main thread's callbacks; false when none was waiting.
    bool HandOverFinished(TProgressJobList& Finished, bool CheckCancel);
    static std::uint32_t Ticks();

    bool FCanceled = false;
    std::string FTitle, FSubTitle, FText, FSubText;
    std::uint32_t FRefreshDelay;
    std::uint32_t FLastRefresh = 0;
    int FValue = 0;
    int FEstimatedCount;
    int FActualCount = 0;
    int FSleepCount = 0;
    std::uint32_t FStartTime;
    double FElapsedTime = 0, FTimePerStep = 0, FEstimatedRemainingTime = 0;
    bool FModal;
    TModalResult FModalResult = mrNone;
    TProgressListExecuter FExecuteList;
    TProgressJobList* FList = nullptr;
    int FResult = 0;
    TProgressLinearJobExecuter FExecuteJob;
    TProgressThreadedJobExecuter FExecuteThreadedJob;
    std::vector<std::unique_ptr<TProgressThread>> FThreads;
    int FThreadCount = 0;
    bool FHighPrioThreads = false;
    TProgressView FDefaultView;
    TProgressView* FView;
};
