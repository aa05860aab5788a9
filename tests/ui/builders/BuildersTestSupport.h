// Shared pieces of the builder tests: a job clock that moves only when told and a scheduler
// kernel whose passes the test runs itself.
#pragma once

#include "SysJobScheduler.h"
#include "SysRegistry.h"

namespace BuildersTest {

class TStepClock : public TJobClock {
public:
    TJobTimeStamp Now() override { return T; }
    TJobTimeStamp T = 1000000;
};

class TManualKernel : public TJobSchedulerKernel {
public:
    const char* ClassName() const override { return "TManualKernel"; }
    void Refresh() override {}
    void StopExecute() override {}
};

// A running scheduler on a manual kernel.
inline std::unique_ptr<TJobScheduler> ManualScheduler() {
    auto s = std::make_unique<TJobScheduler>("sTest", std::make_unique<TManualKernel>());
    s->Initialize(10);
    s->Execute();
    return s;
}

// The program's scheduler running, for the single windows made on it.
inline void RunProgramScheduler() {
    if (!JobScheduler().IsRunning()) {
        JobScheduler().Initialize(5);
        JobScheduler().Execute();
    }
}

// The settings store as the program has it (the view's settings are read on show), freed and
// put back at the end.
struct TRegistryScope {
    TRegistryScope() : Mode(RegistryMode()) { SetRegistryMode(rkRegistry); }
    ~TRegistryScope() {
        FreeAppSettings();
        SetRegistryMode(Mode);
    }
    TRegistryScope(const TRegistryScope&) = delete;
    TRegistryScope& operator=(const TRegistryScope&) = delete;
    int Mode;
};

} // namespace BuildersTest
