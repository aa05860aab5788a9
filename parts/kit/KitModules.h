// The start table of the positioning-kit and machine-base part kinds with the variator solver, run
// after the solids'.
#pragma once

void InitializeKitModules();
void FinalizeKitModules();
bool KitModulesInitialized();
