// The shell utilities' module table: started after the design model's, ended before it.
#pragma once

void InitializeShellCoreModules();
void FinalizeShellCoreModules();
bool ShellCoreModulesInitialized();
