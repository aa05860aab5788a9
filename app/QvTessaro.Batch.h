// The program's batch build, started instead of the main window by "/Batch".
#pragma once

#include <string>
#include <vector>

#include "GestalterBatch.h"

// Runs with the modules started and the batch hook installed; returns the exit code.
int RunBatchBuild(const std::vector<std::string>& Params,
                  const GestalterBatch::TBatchOptions& Options, GestalterBatch::TBatchUiHook& Hook);
