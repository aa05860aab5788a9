// Tick source of a job scheduler that runs its passes on a thread of its own.
#include "SysJobScheduler.ThreadKernel.h"

#include <chrono>

void TJobSchedulerEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FSignalled = true;
    }
    FCond.notify_all();
}

void TJobSchedulerEvent::Reset() {
    std::lock_guard<std::mutex> lock(FMutex);
    FSignalled = false;
}

bool TJobSchedulerEvent::WaitFor(std::int32_t msec) {
    std::unique_lock<std::mutex> lock(FMutex);
    return FCond.wait_for(lock, std::chrono::milliseconds(msec), [this] { return FSignalled; });
}

TJobSchedulerThread::~TJobSchedulerThread() {
    Terminate();
    if (FThread.joinable()) {
        FThread.join();
    }
}

void TJobSchedulerThread::SetOnExecute(TJobSchedulerKernel::TOnExecute onExecute) {
    std::lock_guard<std::mutex> lock(FCallbackLock);
    FOnExecute = std::move(onExecute);
}

void TJobSchedulerThread::Start() {
    if (!FThread.joinable()) {
        FThread = std::thread([this] { Execute(); });
    }
}

void TJobSchedulerThread::Terminate() {
    FTerminated = true;
    FEvent.Set();
}

std::int32_t TJobSchedulerThread::CallOnExecute() {
    // Held during the pass, so that clearing the callback waits for a running pass.
    std::lock_guard<std::mutex> lock(FCallbackLock);
    if (!FOnExecute) {
        return 100;
    }
    return FOnExecute("TJobSchedulerThread");
}

void TJobSchedulerThread::Execute() {
    while (!FTerminated) {
        std::int32_t wait = 100;
        try {
            wait = CallOnExecute();
        } catch (...) {
            // a pass never ends the thread
        }
        if (FTerminated) {
            break;
        }
        if (FEvent.WaitFor(wait)) {
            FEvent.Reset();
        }
    }
    FFinished = true;
}

TJobSchedulerThreadKernel::TJobSchedulerThreadKernel()
    : FThread(std::make_unique<TJobSchedulerThread>(FEvent)) {}

TJobSchedulerThreadKernel::~TJobSchedulerThreadKernel() {
    FThread.reset();
}

void TJobSchedulerThreadKernel::StartExecute() {
    TJobSchedulerKernel::StartExecute();
    // The platform's time-critical priority needs rights a user process lacks; the thread
    // runs at normal priority and is woken by Refresh.
    FThread->SetOnExecute(FOnExecute);
    FThread->Start();
}

void TJobSchedulerThreadKernel::Refresh() {
    FEvent.Set();
}

void TJobSchedulerThreadKernel::StopExecute() {
    FThread->Terminate();
    if (FThread->IsCurrentThread()) {
        return; // a job stopped its own scheduler: the loop ends after this pass
    }
    for (int i = 0; i < 10 && !FThread->Finished(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FThread->SetOnExecute(nullptr);
}
