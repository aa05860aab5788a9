// The start table of the element model, run after the display objects'.
#pragma once

void InitializeElementModules();
void FinalizeElementModules();
bool ElementModulesInitialized();
