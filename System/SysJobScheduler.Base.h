// Job scheduler: delayed, periodical and debounced jobs run by passes of a tick source.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "SysBase.h"
#include "SysKernel.h"
#include "SysLogger.h"

// Milliseconds of a steady clock; 0 means "none".
using TJobTimeStamp = std::int64_t;

// Time source of the schedulers; tests install a fake one.
class TJobClock {
public:
    virtual ~TJobClock() = default;
    virtual TJobTimeStamp Now() = 0;
};

class TJobItem;
class TJobScheduler;

using TJobNotifyEvent = std::function<void(TJobItem*)>;
// The wait may be changed: 0 ends the job, a positive value runs it again after that many ms.
using TJobNotifyEventExtended = std::function<void(TJobItem*, std::int32_t& waitMSec)>;

class TJobItem {
public:
    enum TState { sCreated = 0, sEnabled = 1, sDisabled = 2, sDone = 3 };

    // What the scheduler hands to the constructor of a job class.
    struct TInit {
        std::int32_t Id;
        TJobScheduler* Owner;
        void* Data;
        TJobNotifyEvent OnExecuteStandard;
        TJobNotifyEventExtended OnExecuteExtended;
    };

    explicit TJobItem(const TInit& init);
    virtual ~TJobItem() = default;
    TJobItem(const TJobItem&) = delete;
    TJobItem& operator=(const TJobItem&) = delete;

    virtual std::string ClassName() const { return "TJobItem"; }
    virtual std::string Info() const;
    virtual TJobTimeStamp ExpectedDoneTS() const { return NextExecuteTS(); }

    void ExecuteOnce(std::int32_t waitMSec);
    TJobItem* ExecutePeriodical(std::int32_t waitMSec, bool enabled);
    void Enable() { SetEnabled(true); }
    void Disable() { SetEnabled(false); }
    void Restart(std::int32_t waitMSec);
    void Restart() { Restart(FWaitMSec); }
    void Remove();
    // Clears the variable first, so that no caller sees a job on its way out.
    static void SaveRemove(TJobItem*& job);

    std::int32_t Id() const { return FId; }
    TState State() const { return FState.load(); }
    TJobScheduler* Owner() const { return FOwner; }
    void* Data() const { return FData; }
    const TJobNotifyEvent& OnExecuteStandard() const { return FOnExecuteStandard; }
    const TJobNotifyEventExtended& OnExecuteExtended() const { return FOnExecuteExtended; }
    const TJobNotifyEvent& AfterTerminate() const { return FAfterTerminate; }
    void SetAfterTerminate(TJobNotifyEvent event) { FAfterTerminate = std::move(event); }
    bool Enabled() const { return State() == sEnabled; }
    void SetEnabled(bool value);
    bool Periodical() const { return FPeriodical; }
    std::int32_t WaitMSec() const { return FWaitMSec; }
    bool IsTerminated() const;
    TJobTimeStamp StartExecuteTS() const { return FStartExecuteTS; }
    TJobTimeStamp CurrExecuteTS() const { return FCurrExecuteTS; }
    std::int32_t ElapsedMSec() const;
    TJobTimeStamp NextExecuteTS() const { return FNextExecuteTS.load(); }
    bool IsExecuting() const { return FIsExecuting; }
    std::int32_t ExecuteCount() const { return FExecuteCount; }

private:
    friend class TJobScheduler;
    void Schedule(std::int32_t waitMSec);
    // Runs the callback for the pass that started at passTS.
    void Run(TJobTimeStamp passTS);
    // Marks the job finished without asking the owner (used inside a pass).
    void MarkDone();

    std::int32_t FId;
    TJobScheduler* FOwner;
    void* FData;
    TJobNotifyEvent FOnExecuteStandard;
    TJobNotifyEventExtended FOnExecuteExtended;
    TJobTimeStamp FStartExecuteTS = 0;
    TJobTimeStamp FCurrExecuteTS = 0;
    std::atomic<TJobTimeStamp> FNextExecuteTS{0};
    bool FIsExecuting = false;
    std::int32_t FExecuteCount = 0;
    bool FPeriodical = false;
    std::int32_t FWaitMSec = 0;
    std::atomic<TState> FState{sCreated};
    TJobNotifyEvent FAfterTerminate;
};

// Tick source of a scheduler: calls OnExecute (one pass) now and then.
class TJobSchedulerKernel {
public:
    // Argument: class name of the caller; result: the wait until the next pass in ms.
    using TOnExecute = std::function<std::int32_t(const char* senderClassName)>;

    virtual ~TJobSchedulerKernel() = default;
    virtual const char* ClassName() const = 0;
    void Initialize(std::int32_t interval, TOnExecute onExecute);
    virtual void StartExecute();
    virtual void Refresh() = 0;
    virtual void StopExecute() = 0;
    std::int32_t Interval() const { return FInterval.load(); }
    const TOnExecute& OnExecute() const { return FOnExecute; }

protected:
    TOnExecute FOnExecute;
    std::atomic<std::int32_t> FInterval{0};
};

class TJobScheduler {
public:
    QV_EXCEPTIONS(TJobScheduler);

    TJobScheduler(std::string name, std::unique_ptr<TJobSchedulerKernel> kernel);
    virtual ~TJobScheduler();
    TJobScheduler(const TJobScheduler&) = delete;
    TJobScheduler& operator=(const TJobScheduler&) = delete;

    // A scheduler whose passes run on a thread of its own.
    static std::unique_ptr<TJobScheduler> CreateThreaded(const std::string& name);

    virtual std::string ClassName() const { return "TJobScheduler"; }

    void Initialize(std::int32_t interval);
    void Execute();
    void Finalize();
    void Refresh();

    TJobItem* AddJob(TJobNotifyEvent onExecute) { return AddJob(nullptr, std::move(onExecute)); }
    TJobItem* AddJob(void* data, TJobNotifyEvent onExecute) {
        return AddJob<TJobItem>(data, std::move(onExecute));
    }
    TJobItem* AddJob(TJobNotifyEventExtended onExecute) {
        return AddJob(nullptr, std::move(onExecute));
    }
    TJobItem* AddJob(void* data, TJobNotifyEventExtended onExecute) {
        return AddJob<TJobItem>(data, std::move(onExecute));
    }
    // The job class must be constructible from TJobItem::TInit.
    template <class TJob> TJob* AddJob(void* data, TJobNotifyEvent onExecute) {
        QV_ASSERT(onExecute != nullptr);
        return AddItem<TJob>(data, std::move(onExecute), nullptr);
    }
    template <class TJob> TJob* AddJob(void* data, TJobNotifyEventExtended onExecute) {
        QV_ASSERT(onExecute != nullptr);
        return AddItem<TJob>(data, nullptr, std::move(onExecute));
    }

    void Remove(TJobItem* job) { job->Remove(); }
    void RemoveJobsFor(const void* data);
    bool RestartJobsFor(const void* data);
    void Clear();
    void ForAllItemsDo(const TJobNotifyEvent& action);

    // One execution pass; the kernels call it, headless tests may call it directly.
    std::int32_t ExecutePass(const char* senderClassName);

    TCriticalSection& CSection() { return FCSection; }
    const std::string& Name() const { return FName; }
    std::int32_t ExecCount() const { return FExecCount.load(); }
    // Threshold of the pass's log lines; lcNone writes nothing.
    TLogCategory LogCat() const { return FLogCat; }
    void SetLogCat(TLogCategory cat) { FLogCat = cat; }
    bool IsRunning() const;
    int ItemCount();
    std::string Info();
    TJobSchedulerKernel& Kernel() { return *FKernel; }

    static TJobTimeStamp GetNowTimeStamp();
    static TJobTimeStamp Elapsed(TJobTimeStamp since);
    static std::uint32_t TimeStampToMSec(TJobTimeStamp ts);
    static std::string TimeStampToStr(TJobTimeStamp ts);
    // Installs the clock of all schedulers (null: the steady clock) and resets the base.
    static void SetClock(TJobClock* clock);

private:
    template <class TJob>
    TJob* AddItem(void* data, TJobNotifyEvent standard, TJobNotifyEventExtended extended) {
        std::lock_guard<TCriticalSection> lock(FCSection);
        TJobItem::TInit init{++FMaxJobId, this, data, std::move(standard), std::move(extended)};
        auto job = std::make_unique<TJob>(init);
        TJob* result = job.get();
        FItems.push_back(std::move(job));
        return result;
    }
    void Log(TLogCategory cat, const std::string& text);

    std::string FName;
    std::atomic<std::int32_t> FExecCount{0};
    std::unique_ptr<TJobSchedulerKernel> FKernel;
    std::vector<std::unique_ptr<TJobItem>> FItems;
    TCriticalSection FCSection;
    std::deque<TJobItem*> FExeQueue;
    std::deque<TJobItem*> FDelQueue;
    TLogCategory FLogCat = lcNone;
    std::int32_t FMaxJobId = 0;
};
