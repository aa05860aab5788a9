// The display objects' module table, in start order.
#include "DisplayModules.h"

#include "OpenFlexData.h"
#include "OpenMeshFiles.h"
#include "OpenObject.h"
#include "OpenTmx.h"
#include "SysModules.h"

namespace {
// Ties each display module to its start and stop functions and runs them through one shared
// sequence; the rows stand in start order, so a module that needs another belongs below it.
const TModuleStep DisplaySteps[] = {
    {"OpenTmx", OpenTmxInitialize, OpenTmxFinalize},
    {"OpenFlexData", OpenFlexDataInitialize, OpenFlexDataFinalize},
    {"OpenObject", OpenObjectInitialize, OpenObjectFinalize},
    {"OpenMeshFiles", OpenMeshFilesInitialize, OpenMeshFilesFinalize},
};
TModuleSequence& DisplaySequence() {
    // Built on the first call and kept, so that start, stop and query work on the same state.
    static TModuleSequence seq(DisplaySteps,
                               static_cast<int>(sizeof(DisplaySteps) / sizeof(DisplaySteps[0])));
    return seq;
}
} // namespace

void InitializeDisplayModules() {
    DisplaySequence().Initialize();
}
void FinalizeDisplayModules() {
    DisplaySequence().Finalize();
}
bool DisplayModulesInitialized() {
    return DisplaySequence().Initialized();
}
