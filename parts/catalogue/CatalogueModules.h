// The start table of the catalogue part kinds (rests, clamps, composed parts) above the solids, run
// after the solids'.
#pragma once

#include <vector>

#include "SysClassMgr.h"
#include "SysRtti.h"

void InitializeCatalogueModules();
void FinalizeCatalogueModules();
bool CatalogueModulesInitialized();

// The part kinds the catalogue units registered, in registration order; the reload of element
// lines and the article lookup create them by name.
const std::vector<const TRttiClass*>& CatalogueKinds();
void AddCatalogueKind(const TRttiClass* Cls);
// Registers the unit's name and its kinds with the class registry and the list above.
template <class... T> void RegisterCatalogueUnit(std::string_view Unit) {
    RegisterRttiTypes<T...>();
    (AddCatalogueKind(T::StaticClass()), ...);
    TSysClassMgr<>::RegisterUnit(Unit);
}
// Forgets the kinds, at the end of the units.
void ClearCatalogueKinds();
