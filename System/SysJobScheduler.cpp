// The program's job scheduler "sApp" and the factory of threaded schedulers.
#include "SysJobScheduler.h"

#include "SysJobScheduler.ThreadKernel.h"
#include "SysJobScheduler.TimerKernel.h"

namespace {
// Owns the program's global scheduler, built with the timer kernel on the first call and freed by
// SysJobSchedulerFinalize. A later call of JobScheduler builds a fresh one, without the earlier
// jobs or settings.
std::unique_ptr<TJobScheduler> GScheduler;
}

std::unique_ptr<TJobScheduler> TJobScheduler::CreateThreaded(const std::string& name) {
    return std::make_unique<TJobScheduler>(name, std::make_unique<TJobSchedulerThreadKernel>());
}

TJobScheduler& JobScheduler() {
    if (!GScheduler) {
        GScheduler =
            std::make_unique<TJobScheduler>("sApp", std::make_unique<TJobSchedulerTimerKernel>());
    }
    return *GScheduler;
}

void SysJobSchedulerFinalize() {
    GScheduler.reset();
}
