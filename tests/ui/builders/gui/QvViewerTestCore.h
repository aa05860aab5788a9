// A builder view for the window tests.
#pragma once

#include <memory>

#include "FViewer.h"

class TJobScheduler;

std::unique_ptr<TViewerForm> MakeTestQvViewer(std::unique_ptr<TDrawKernel> Kernel,
                                              TViewerForm::TTickCount TickCount,
                                              TJobScheduler& Scheduler);
