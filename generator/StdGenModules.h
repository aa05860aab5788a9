// The start table of the standard console generation and the article lookup, run after the
// design model's.
#pragma once

void InitializeStdGenModules();
void FinalizeStdGenModules();
bool StdGenModulesInitialized();
