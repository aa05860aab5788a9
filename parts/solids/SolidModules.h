// The start table of the solids and basic part kinds, run after the element model's.
#pragma once

void InitializeSolidModules();
void FinalizeSolidModules();
bool SolidModulesInitialized();
