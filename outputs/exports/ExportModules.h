// The start table of the model exports, run after the design model's.
#pragma once

void InitializeExportModules();
void FinalizeExportModules();
bool ExportModulesInitialized();
