// The design model's module table: started after the model types', ended before them.
#pragma once

void InitializeModelModules();
void FinalizeModelModules();
bool ModelModulesInitialized();
