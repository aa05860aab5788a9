// The module table of the catalogue part kinds (rests, clamps, composed parts) above the solids, in
// start order.
#include "CatalogueModules.h"

#include "SysModules.h"

#include <vector>

namespace {
const std::vector<TModuleStep>& CatalogueSteps() {
    static const std::vector<TModuleStep> steps = {};
    return steps;
}
TModuleSequence& CatalogueSequence() {
    static TModuleSequence seq(CatalogueSteps().data(), static_cast<int>(CatalogueSteps().size()));
    return seq;
}
} // namespace

void InitializeCatalogueModules() {
    CatalogueSequence().Initialize();
}
void FinalizeCatalogueModules() {
    CatalogueSequence().Finalize();
}
bool CatalogueModulesInitialized() {
    return CatalogueSequence().Initialized();
}
