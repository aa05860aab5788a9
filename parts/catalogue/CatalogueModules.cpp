// The module table of the catalogue part kinds (rests, clamps, composed parts) above the solids, in
// start order.
#include "CatalogueModules.h"

#include "QvParts7.h"
#include "QvPassStueck.h"
#include "SysModules.h"

#include <vector>

namespace {
const std::vector<TModuleStep>& CatalogueSteps() {
    static const std::vector<TModuleStep> steps = {
        {"QvPassStueck", QvPassStueckInitialize, QvPassStueckFinalize},
        {"QvParts7", QvParts7Initialize, QvParts7Finalize},
    };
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
