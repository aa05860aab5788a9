// The start table of the catalogue part kinds (rests, clamps, composed parts) above the solids, run
// after the solids'.
#pragma once

void InitializeCatalogueModules();
void FinalizeCatalogueModules();
bool CatalogueModulesInitialized();
