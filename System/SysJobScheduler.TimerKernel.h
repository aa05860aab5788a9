// Tick source of a job scheduler on the GUI thread: the user-interface hook's timer.
#pragma once

#include "SysJobScheduler.Base.h"

class TJobSchedulerTimerKernel : public TJobSchedulerKernel {
public:
    ~TJobSchedulerTimerKernel() override;
    const char* ClassName() const override { return "TJobSchedulerTimerKernel"; }
    void StartExecute() override;
    // The timer polls at its fixed interval; nothing to wake.
    void Refresh() override {}
    void StopExecute() override;

private:
    void Tick();

    int FTimer = 0;
    bool FDoStopTimer = false;
    bool FOnTimerBusy = false;
};
