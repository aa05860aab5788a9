// The start table of the display objects, run after the render kernel's.
#pragma once

void InitializeDisplayModules();
void FinalizeDisplayModules();
bool DisplayModulesInitialized();
