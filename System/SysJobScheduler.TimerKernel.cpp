// Tick source of a job scheduler on the GUI thread: the user-interface hook's timer.
#include "SysJobScheduler.TimerKernel.h"

#include "SysUiHook.h"

TJobSchedulerTimerKernel::~TJobSchedulerTimerKernel() {
    StopExecute();
}

void TJobSchedulerTimerKernel::StartExecute() {
    TJobSchedulerKernel::StartExecute();
    FDoStopTimer = false;
    if (FTimer != 0) {
        return;
    }
    FTimer = UiHook().StartTimer(Interval(), [this] { Tick(); });
}

void TJobSchedulerTimerKernel::StopExecute() {
    FDoStopTimer = true;
    // During a pass the timer is stopped when the pass ends.
    if (FTimer != 0 && !FOnTimerBusy) {
        // The hook in use now: the one that started the timer may be gone at program end
        // (its timers went with it).
        UiHook().StopTimer(FTimer);
        FTimer = 0;
    }
}

void TJobSchedulerTimerKernel::Tick() {
    // A tick while a pass runs (a job processing messages) starts no second pass.
    if (FOnTimerBusy || !FOnExecute) {
        return;
    }
    FOnTimerBusy = true;
    struct TBusy {
        TJobSchedulerTimerKernel& K;
        ~TBusy() {
            K.FOnTimerBusy = false;
            if (K.FDoStopTimer) {
                K.StopExecute();
            }
        }
    } busy{*this};
    FOnExecute(ClassName());
}
