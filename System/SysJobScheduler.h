// The program's job scheduler "sApp" and the factory of threaded schedulers.
#pragma once

#include "SysJobScheduler.Base.h"

// The global scheduler, created on first use with the timer tick source.
TJobScheduler& JobScheduler();

void SysJobSchedulerFinalize();
