// The module table of the catalogue part kinds (rests, clamps, composed parts) above the solids, in
// start order.
#include "CatalogueModules.h"

#include <algorithm>

#include "QvAdapter.h"
#include "QvAdapterPlatten.h"
#include "QvBlech.h"
#include "QvCatalogueConfig.h"
#include "QvKugelAdapter.h"
#include "QvMerovin.h"
#include "QvParts1.h"
#include "QvParts2.h"
#include "QvParts7.h"
#include "QvPassStueck.h"
#include "QvQuaderFortsetzung.h"
#include "QvSpannDruck.h"
#include "QvStruts.h"
#include "QvVJK.h"
#include "SysModules.h"

#include <vector>

namespace {
// Runs the start and end steps of the catalogue part units and keeps the list of part kinds they
// register. InitializeCatalogueModules passes control through the step table, where a unit's start
// routine can call RegisterCatalogueUnit, which adds its kinds to the shared list by way of
// AddCatalogueKind. FinalizeCatalogueModules runs the end steps and then empties that list.
std::vector<const TRttiClass*> Kinds;

const std::vector<TModuleStep>& CatalogueSteps() {
    // The configuration stands first because the units after it build parts from its article
    // tables. Static storage keeps the pointer handed to the sequence valid for the rest of the
    // run.
    static const std::vector<TModuleStep> steps = {
        {"QvCatalogueConfig", QvCatalogueConfigInitialize, QvCatalogueConfigFinalize},
        {"QvParts1", QvParts1Initialize, QvParts1Finalize},
        {"QvParts2", QvParts2Initialize, QvParts2Finalize},
        {"QvAdapter", QvAdapterInitialize, QvAdapterFinalize},
        {"QvSpannDruck", QvSpannDruckInitialize, QvSpannDruckFinalize},
        {"QvPassStueck", QvPassStueckInitialize, QvPassStueckFinalize},
        {"QvParts7", QvParts7Initialize, QvParts7Finalize},
        {"QvBlech", QvBlechInitialize, QvBlechFinalize},
        {"QvKugelAdapter", QvKugelAdapterInitialize, QvKugelAdapterFinalize},
        {"QvStruts", QvStrutsInitialize, QvStrutsFinalize},
        {"QvMerovin", QvMerovinInitialize, QvMerovinFinalize},
        {"QvVJK", QvVJKInitialize, QvVJKFinalize},
        {"QvAdapterPlatten", QvAdapterPlattenInitialize, QvAdapterPlattenFinalize},
        {"QvQuaderFortsetzung", QvQuaderFortsetzungInitialize, QvQuaderFortsetzungFinalize},
    };
    return steps;
}
TModuleSequence& CatalogueSequence() {
    static TModuleSequence seq(CatalogueSteps().data(), static_cast<int>(CatalogueSteps().size()));
    return seq;
}
} // namespace

const std::vector<const TRttiClass*>& CatalogueKinds() {
    return Kinds;
}

void AddCatalogueKind(const TRttiClass* Cls) {
    // Kinds that cannot be created are left out, since users of the list create parts from it. A
    // kind added twice keeps its first place. Cls must not be null.
    if (Cls->CanCreate() && std::find(Kinds.begin(), Kinds.end(), Cls) == Kinds.end()) {
        Kinds.push_back(Cls);
    }
}

void ClearCatalogueKinds() {
    Kinds.clear();
}

void InitializeCatalogueModules() {
    CatalogueSequence().Initialize();
}
void FinalizeCatalogueModules() {
    CatalogueSequence().Finalize();
    // Cleared last, so the end steps can still read the kinds.
    ClearCatalogueKinds();
}
bool CatalogueModulesInitialized() {
    return CatalogueSequence().Initialized();
}
