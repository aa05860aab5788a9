// The kernel bridge core's module table, in start order.
#include "OcdModules.h"

#include "SysModules.h"
#include "SysOcc.h"
#include "occ.kernel.h"
#include "ocd.classes.h"
#include "ocd.exception.h"
#include "ocd.kernel.h"
#include "ocd.sys.h"

namespace {
const TModuleStep OcdSteps[] = {
    {"ocd.sys", OcdSysInitialize, OcdSysFinalize},
    {"occ.kernel", OccKernelInitialize, OccKernelFinalize},
    {"SysOcc", SysOccInitialize, SysOccFinalize},
    {"ocd.exception", OcdExceptionInitialize, OcdExceptionFinalize},
    {"ocd.classes", OcdClassesInitialize, OcdClassesFinalize},
    {"ocd.kernel", OcdKernelInitialize, OcdKernelFinalize},
};
TModuleSequence& OcdSequence() {
    static TModuleSequence seq(OcdSteps, static_cast<int>(sizeof(OcdSteps) / sizeof(OcdSteps[0])));
    return seq;
}
} // namespace

void InitializeOcdModules() {
    OcdSequence().Initialize();
}
void FinalizeOcdModules() {
    OcdSequence().Finalize();
}
bool OcdModulesInitialized() {
    return OcdSequence().Initialized();
}
