// The model types' module table, in start order.
#include "ModelTypesModules.h"

#include "AdaMeasureObjects.h"
#include "IAComm.h"
#include "SysModules.h"

namespace {
// Joins the start and stop functions of two modules into one sequence, which the functions below
// drive. The order of the rows is the start order.
const TModuleStep ModelTypesSteps[] = {
    {"AdaMeasureObjects", AdaMeasureObjectsInitialize, AdaMeasureObjectsFinalize},
    {"IAComm", IACommInitialize, IACommFinalize},
};
TModuleSequence& ModelTypesSequence() {
    // Built on the first call, so that all three functions work on the same object.
    static TModuleSequence seq(
        ModelTypesSteps, static_cast<int>(sizeof(ModelTypesSteps) / sizeof(ModelTypesSteps[0])));
    return seq;
}
} // namespace

void InitializeModelTypesModules() {
    ModelTypesSequence().Initialize();
}
void FinalizeModelTypesModules() {
    ModelTypesSequence().Finalize();
}
bool ModelTypesModulesInitialized() {
    return ModelTypesSequence().Initialized();
}
