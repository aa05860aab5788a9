// Tick source of a job scheduler that runs its passes on a thread of its own.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "SysJobScheduler.Base.h"

// A manual-reset event, created not signalled.
class TJobSchedulerEvent {
public:
    void Set();
    void Reset();
    // True when signalled within the wait, false on time-out.
    bool WaitFor(std::int32_t msec);

private:
    std::mutex FMutex;
    std::condition_variable FCond;
    bool FSignalled = false;
};

class TJobSchedulerThread {
public:
    explicit TJobSchedulerThread(TJobSchedulerEvent& event) : FEvent(event) {}
    ~TJobSchedulerThread();
    void SetOnExecute(TJobSchedulerKernel::TOnExecute onExecute);
    void Start();
    void Terminate();
    // True when the loop has ended or never started.
    bool Finished() const { return FFinished.load() || !FThread.joinable(); }
    bool IsCurrentThread() const { return FThread.get_id() == std::this_thread::get_id(); }
    // One call of the callback with the thread as sender; 100 when there is none.
    std::int32_t CallOnExecute();

private:
    void Execute();

    TJobSchedulerEvent& FEvent;
    std::mutex FCallbackLock;
    TJobSchedulerKernel::TOnExecute FOnExecute;
    std::thread FThread;
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FFinished{false};
};

class TJobSchedulerThreadKernel : public TJobSchedulerKernel {
public:
    TJobSchedulerThreadKernel();
    ~TJobSchedulerThreadKernel() override;
    const char* ClassName() const override { return "TJobSchedulerThreadKernel"; }
    void StartExecute() override;
    void Refresh() override;
    void StopExecute() override;

private:
    TJobSchedulerEvent FEvent;
    std::unique_ptr<TJobSchedulerThread> FThread;
};
