// The model types' module table: started after the render kernel's, before the element model's.
#pragma once

void InitializeModelTypesModules();
void FinalizeModelTypesModules();
bool ModelTypesModulesInitialized();
