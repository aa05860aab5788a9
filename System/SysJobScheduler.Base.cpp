// Job scheduler: delayed, periodical and debounced jobs run by passes of a tick source.
#include "SysJobScheduler.Base.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "SysKernel.h"

namespace {
// Runs delayed and periodical callbacks in passes that a kernel triggers. Enabling a job gives it
// a due time; a pass collects the due jobs under the scheduler's lock, runs them without it, then
// frees the finished ones and returns the wait until the next pass. Removing a job only marks it
// done, so its memory stays valid until a pass frees it. Initialize must come before Execute, and
// both before ExecuteOnce or ExecutePeriodical, which assert a running scheduler. Time stamps come
// from one clock shared by all schedulers.
class TSteadyJobClock : public TJobClock {
public:
    // Offset by one so that a time stamp is never 0 ("none").
    TJobTimeStamp Now() override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
    }
};

TSteadyJobClock GSteadyClock;
std::atomic<TJobClock*> GClock{&GSteadyClock};
// 0 means that no time stamp was read yet; the first reading becomes the zero point of the times
// shown in log lines.
std::atomic<TJobTimeStamp> GBaseTS{0};

TJobTimeStamp NowTS() {
    return TJobScheduler::GetNowTimeStamp();
}

} // namespace

// ---- TJobItem -------------------------------------------------------------------------------

TJobItem::TJobItem(const TInit& init)
    : FId(init.Id), FOwner(init.Owner), FData(init.Data),
      FOnExecuteStandard(init.OnExecuteStandard), FOnExecuteExtended(init.OnExecuteExtended) {
    QV_ASSERT(FId > 0);
    QV_ASSERT(FOnExecuteStandard != nullptr || FOnExecuteExtended != nullptr);
    TJobTimeStamp now = NowTS();
    if (!FOnExecuteExtended) {
        FStartExecuteTS = now;
    }
    // Run asserts a positive value here, so the field needs a time stamp before the first pass.
    FCurrExecuteTS = now;
}

void TJobItem::ExecuteOnce(std::int32_t waitMSec) {
    QV_ASSERT(waitMSec >= 0);
    QV_ASSERT(FOwner->IsRunning());
    QV_ASSERT(State() == sCreated);
    // The mode and the wait are stored before SetEnabled, because a threaded pass may run the job
    // as soon as it is enabled.
    FPeriodical = false;
    FWaitMSec = waitMSec;
    SetEnabled(true);
}

TJobItem* TJobItem::ExecutePeriodical(std::int32_t waitMSec, bool enabled) {
    QV_ASSERT(waitMSec > 0);
    QV_ASSERT(FOwner->IsRunning());
    QV_ASSERT(State() == sCreated);
    FPeriodical = true;
    FWaitMSec = waitMSec;
    // With enabled false the job becomes sDisabled but keeps its wait, so a later Enable starts
    // the first period from that moment.
    SetEnabled(enabled);
    return this;
}

// State changes take the owner's lock: a pass of a threaded scheduler queues and frees jobs
// under it, so a job it may run and free at once is never touched after it was enabled.
void TJobItem::SetEnabled(bool value) {
    if (value) {
        Schedule(FWaitMSec);
        return;
    }
    std::lock_guard<TCriticalSection> lock(FOwner->CSection());
    TState state = State();
    // A job that is sDone keeps that state, so disabling and then enabling cannot bring a removed
    // job back.
    if (state == sCreated || state == sEnabled) {
        FState = sDisabled;
    }
}

void TJobItem::Schedule(std::int32_t waitMSec) {
    TJobScheduler* owner = FOwner;
    std::lock_guard<TCriticalSection> lock(owner->CSection());
    TState state = State();
    // A job already enabled keeps its due time; calling Enable twice does not postpone it.
    if (state != sCreated && state != sDisabled) {
        return;
    }
    FNextExecuteTS = NowTS() + waitMSec;
    FState = sEnabled;
    // Wakes a sleeping tick source: a thread that waits 100 ms would otherwise run a job due in 10
    // ms too late.
    owner->Refresh();
}

void TJobItem::Restart(std::int32_t waitMSec) {
    QV_ASSERT(waitMSec > 0);
    // Schedule ignores an enabled job, so it is disabled first. This gives the debounce:
    // Restart(300) at 1000 and again at 1200 runs the job once at 1500, not at 1300.
    SetEnabled(false);
    Schedule(waitMSec);
}

void TJobItem::Remove() {
    MarkDone();
}

void TJobItem::MarkDone() {
    std::lock_guard<TCriticalSection> lock(FOwner->CSection());
    FState = sDone;
    // The zero also tells Run that the job was removed during its own callback, so that no new due
    // time is set.
    FNextExecuteTS = 0;
}

void TJobItem::SaveRemove(TJobItem*& job) {
    TJobItem* held = job;
    job = nullptr;
    if (held) {
        held->Remove();
    }
}

bool TJobItem::IsTerminated() const {
    bool done = State() == sDone;
    QV_ASSERT((NextExecuteTS() == 0) == done);
    return done;
}

std::int32_t TJobItem::ElapsedMSec() const {
    if (FStartExecuteTS == 0) {
        return 0;
    }
    TJobTimeStamp elapsed = NowTS() - FStartExecuteTS;
    QV_ASSERT(elapsed >= 0);
    // A span that does not fit 32 bits, about 24.8 days, is reported as 0 instead of wrapping to a
    // negative number.
    if (elapsed < 0 || elapsed > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(elapsed);
}

std::string TJobItem::Info() const {
    std::string text = ClassName() + "." + std::to_string(FId) +
                       ": WaitMSec=" + std::to_string(FWaitMSec) +
                       " Periodical=" + (FPeriodical ? "1" : "0") +
                       " NextTS=" + TJobScheduler::TimeStampToStr(NextExecuteTS()) +
                       " Count=" + std::to_string(FExecuteCount);
    if (FExecuteCount > 0) {
        text += " Start=" + TJobScheduler::TimeStampToStr(FStartExecuteTS) +
                " CurrTS=" + TJobScheduler::TimeStampToStr(FCurrExecuteTS) +
                " ElapsedMSec=" + std::to_string(ElapsedMSec());
    }
    return text;
}

void TJobItem::Run(TJobTimeStamp passTS) {
    // A one-shot job starts with a wait of 0 and so ends after this run, unless an extended
    // callback sets a positive wait.
    std::int32_t wait = FPeriodical ? FWaitMSec : 0;
    QV_ASSERT(FCurrExecuteTS > 0);
    FCurrExecuteTS = passTS;
    // A raising callback must not leave the job marked as executing.
    struct TExecutingFlag {
        bool& Flag;
        explicit TExecutingFlag(bool& flag) : Flag(flag) { Flag = true; }
        ~TExecutingFlag() { Flag = false; }
    } executing(FIsExecuting);
    if (FOnExecuteExtended) {
        FOnExecuteExtended(this, wait);
    } else if (FOnExecuteStandard) {
        FOnExecuteStandard(this);
    } else {
        wait = 0;
    }
    ++FExecuteCount;
    if (NextExecuteTS() != 0) {
        // Counted from the start of the pass, not the end of the callback: with passTS 1000 and a
        // wait of 250 the next run is due at 1250, even if the callback took 40 ms.
        FNextExecuteTS = wait == 0 ? 0 : passTS + wait;
    }
}

// ---- TJobSchedulerKernel --------------------------------------------------------------------

void TJobSchedulerKernel::Initialize(std::int32_t interval, TOnExecute onExecute) {
    FInterval = interval;
    FOnExecute = std::move(onExecute);
}

void TJobSchedulerKernel::StartExecute() {
    QV_ASSERT(Interval() > 0);
}

// ---- TJobScheduler --------------------------------------------------------------------------

TJobScheduler::TJobScheduler(std::string name, std::unique_ptr<TJobSchedulerKernel> kernel)
    : FName(std::move(name)), FKernel(std::move(kernel)) {
    QV_ASSERT(FKernel != nullptr);
}

TJobScheduler::~TJobScheduler() {
    // A tick source still running would start a pass on freed jobs.
    FKernel->StopExecute();
    // Both queues hold plain pointers to jobs owned by FItems, so they are emptied before the jobs
    // are freed.
    FExeQueue.clear();
    FDelQueue.clear();
    FItems.clear();
    FKernel.reset();
}

void TJobScheduler::Initialize(std::int32_t interval) {
    // The callback captures this scheduler, so the kernel must not call it after the scheduler is
    // gone; the destructor stops the kernel first for that reason.
    FKernel->Initialize(interval, [this](const char* sender) { return ExecutePass(sender); });
}

void TJobScheduler::Execute() {
    FKernel->StartExecute();
    ++FExecCount;
}

void TJobScheduler::Finalize() {
    FKernel->StopExecute();
}

void TJobScheduler::Refresh() {
    FKernel->Refresh();
}

void TJobScheduler::RemoveJobsFor(const void* data) {
    // Jobs added without data carry null, so a null argument would remove all of them.
    QV_ASSERT(data != nullptr);
    // Remove takes the same lock again on this thread, so TCriticalSection has to be recursive.
    // The same holds for RestartJobsFor and Clear.
    std::lock_guard<TCriticalSection> lock(FCSection);
    for (auto& job : FItems) {
        if (job->Data() == data) {
            job->Remove();
        }
    }
}

bool TJobScheduler::RestartJobsFor(const void* data) {
    std::lock_guard<TCriticalSection> lock(FCSection);
    bool found = false;
    for (auto& job : FItems) {
        if (job->Data() == data) {
            // Uses the job's stored wait, which must be positive; a job started by ExecuteOnce(0)
            // would fail the assertion in Restart.
            job->Restart();
            found = true;
        }
    }
    return found;
}

void TJobScheduler::Clear() {
    std::lock_guard<TCriticalSection> lock(FCSection);
    for (auto& job : FItems) {
        // Jobs are only marked here; ItemCount falls when the next pass frees them.
        job->Remove();
    }
}

void TJobScheduler::ForAllItemsDo(const TJobNotifyEvent& action) {
    std::lock_guard<TCriticalSection> lock(FCSection);
    for (auto& job : FItems) {
        // The action runs under the lock and must not add jobs, since a growing FItems would
        // invalidate the running loop.
        action(job.get());
    }
}

bool TJobScheduler::IsRunning() const {
    // Execute raises the count itself, so jobs can be started before the first pass has run.
    return FKernel->Interval() != 0 && FExecCount != 0;
}

int TJobScheduler::ItemCount() {
    std::lock_guard<TCriticalSection> lock(FCSection);
    return static_cast<int>(FItems.size());
}

std::string TJobScheduler::Info() {
    return FName + " [" + ClassName() + "|" + FKernel->ClassName() +
           "]: NJobs=" + std::to_string(ItemCount());
}

void TJobScheduler::Log(TLogCategory cat, const std::string& text) {
    if (FLogCat != lcNone && cat >= FLogCat) {
        GlobalLogger().Add(cat, text);
    }
}

std::int32_t TJobScheduler::ExecutePass(const char* senderClassName) {
    ++FExecCount;
    const TJobTimeStamp t0 = NowTS();
    // A pass asks for the next one after 100 ms at the latest, even with no job waiting. With t0
    // 1000, a job due at 1030 and an end at 1012 the result is 18.
    TJobTimeStamp deadline = t0 + 100;
    {
        // The lock covers only the collecting. Callbacks run without it, so other threads can add
        // or remove jobs meanwhile. The queues themselves are used unlocked, which relies on
        // passes not overlapping.
        std::lock_guard<TCriticalSection> lock(FCSection);
        for (auto& job : FItems) {
            switch (job->State()) {
            case TJobItem::sDone:
                FDelQueue.push_back(job.get());
                break;
            case TJobItem::sEnabled:
                if (job->NextExecuteTS() <= t0) {
                    FExeQueue.push_back(job.get());
                } else {
                    deadline = std::min(deadline, job->NextExecuteTS());
                }
                break;
            default:
                break;
            }
        }
    }
    Log(lcInfo, "");
    Log(lcInfo, FName + ".begin Sender=" + (senderClassName ? senderClassName : "nil") +
                    " JobsToExecute=" + std::to_string(FExeQueue.size()));

    std::string failedPeriodical;
    while (!FExeQueue.empty()) {
        TJobItem* job = FExeQueue.front();
        FExeQueue.pop_front();
        // An earlier job of this pass may have removed or disabled this one.
        if (job->State() == TJobItem::sDone) {
            FDelQueue.push_back(job);
            continue;
        }
        if (job->State() != TJobItem::sEnabled) {
            continue;
        }
        Log(lcInfo, "Job=" + job->Info() +
                        " Delay=" + std::to_string(NowTS() - job->NextExecuteTS()) + " msec");
        TJobTimeStamp next = 0;
        std::string failure;
        try {
            // Jobs of one pass get the same time stamp, so a slow job does not shift the periods
            // of those after it.
            job->Run(t0);
            next = job->NextExecuteTS();
        } catch (const std::exception& e) {
            failure = ExceptionClassName(e) + "=" + e.what();
        } catch (...) {
            failure = "Exception=unknown";
        }
        if (!failure.empty()) {
            Log(lcError, "Job=" + job->Info() + ";canceled;" + failure);
            // Failures are logged for every kind of job, but only the first one of a periodical
            // job on the main thread is also raised after the pass.
            if (job->Periodical() && IsMainThread() && failedPeriodical.empty()) {
                failedPeriodical = "Job=" + job->Info() + ";canceled;" + failure;
            }
            next = 0;
        }
        if (next == 0) {
            job->MarkDone();
            FDelQueue.push_back(job);
        } else {
            deadline = std::min(deadline, next);
        }
    }

    while (!FDelQueue.empty()) {
        TJobItem* job = FDelQueue.front();
        FDelQueue.pop_front();
        // Called before the job is freed and without the lock, so the handler can still read the
        // job and use the scheduler.
        if (job->AfterTerminate()) {
            try {
                job->AfterTerminate()(job);
            } catch (const std::exception& e) {
                Log(lcError, "Job=" + job->Info() + ";AfterTerminate;" + ExceptionClassName(e) +
                                 "=" + e.what());
            }
        }
        std::lock_guard<TCriticalSection> lock(FCSection);
        auto it = std::find_if(FItems.begin(), FItems.end(),
                               [job](const auto& item) { return item.get() == job; });
        if (it != FItems.end()) {
            FItems.erase(it);
        }
    }

    const TJobTimeStamp end = NowTS();
    // When the callbacks ran past the deadline the difference is negative; 0 then asks for the
    // next pass at once.
    auto result = static_cast<std::int32_t>(std::max<TJobTimeStamp>(0, deadline - end));
    Log(lcInfo, FName + ".end ExecTime=" + std::to_string(end - t0) +
                    "ms WaitNextMSec=" + std::to_string(result) + "ms");
    Log(lcInfo, "");
    // Reported only now: the pass is complete, so a raising report loses no queued job and
    // the failed job is already gone.
    if (!failedPeriodical.empty()) {
        AssertionHandlerMayReturn(failedPeriodical, __FILE__, __LINE__);
    }
    return result;
}

// ---- time stamps ----------------------------------------------------------------------------

TJobTimeStamp TJobScheduler::GetNowTimeStamp() {
    TJobTimeStamp now = GClock.load()->Now();
    TJobTimeStamp expected = 0;
    // Takes effect only while the base is still 0, so concurrent first readings agree on one base.
    GBaseTS.compare_exchange_strong(expected, now);
    return now;
}

TJobTimeStamp TJobScheduler::Elapsed(TJobTimeStamp since) {
    QV_ASSERT(since > 0);
    return GetNowTimeStamp() - since;
}

std::uint32_t TJobScheduler::TimeStampToMSec(TJobTimeStamp ts) {
    TJobTimeStamp base = GBaseTS.load();
    if (ts == 0 || ts < base) {
        return 0;
    }
    return static_cast<std::uint32_t>(ts - base);
}

std::string TJobScheduler::TimeStampToStr(TJobTimeStamp ts) {
    if (ts == 0) {
        return std::string();
    }
    return std::to_string(TimeStampToMSec(ts));
}

void TJobScheduler::SetClock(TJobClock* clock) {
    // The clock is not owned; it must live until another one is installed.
    GClock = clock ? clock : &GSteadyClock;
    GBaseTS = 0;
}
