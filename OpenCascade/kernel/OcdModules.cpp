// The kernel bridge core's module table, in start order.
#include "OcdModules.h"

#include "SysModules.h"
#include "SysOcc.h"
#include "occ.kernel.h"
#include "occ.types.h"
#include "ocd.Standard.h"
#include "ocd.TCollection.h"
#include "ocd.classes.h"
#include "ocd.collections.h"
#include "ocd.generics.h"
#include "ocd.gp.h"
#include "ocd.types.h"
#include "ocd.exception.h"
#include "ocd.kernel.h"
#include "ocd.sys.h"

namespace {
// Starts and ends the bridge core in two separate sequences, one for its basic units and one for
// the wrapper units that bind entries. The order of the rows matters: occ.kernel stands before
// SysOcc because the environment check builds folder names from the version and compiler name set
// there. The public functions only pass their call on to one of the two sequences.
const TModuleStep OcdSteps[] = {
    {"ocd.sys", OcdSysInitialize, OcdSysFinalize},
    {"occ.kernel", OccKernelInitialize, OccKernelFinalize},
    {"SysOcc", SysOccInitialize, SysOccFinalize},
    {"ocd.exception", OcdExceptionInitialize, OcdExceptionFinalize},
    {"ocd.classes", OcdClassesInitialize, OcdClassesFinalize},
    {"ocd.kernel", OcdKernelInitialize, OcdKernelFinalize},
    {"occ.types", OccTypesInitialize, OccTypesFinalize},
    {"ocd.types", OcdTypesInitialize, OcdTypesFinalize},
};
// The wrapper units of the bridge core, which bind their entries.
const TModuleStep OcdWrapperSteps[] = {
    {"ocd.TCollection", OcdTCollectionInitialize, OcdTCollectionFinalize},
    {"ocd.Standard", OcdStandardInitialize, OcdStandardFinalize},
    {"ocd.collections", OcdCollectionsInitialize, OcdCollectionsFinalize},
    {"ocd.generics", OcdGenericsInitialize, OcdGenericsFinalize},
    {"ocd.gp", OcdGpInitialize, OcdGpFinalize},
};
// The sequence is built on first use, so it does not depend on the order in which static objects
// of other units are constructed. The row count comes from the table itself, so a new row needs no
// other change.
TModuleSequence& OcdSequence() {
    static TModuleSequence seq(OcdSteps, static_cast<int>(sizeof(OcdSteps) / sizeof(OcdSteps[0])));
    return seq;
}
TModuleSequence& OcdWrapperSequence() {
    static TModuleSequence seq(
        OcdWrapperSteps, static_cast<int>(sizeof(OcdWrapperSteps) / sizeof(OcdWrapperSteps[0])));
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

void InitializeOcdWrapperModules() {
    OcdWrapperSequence().Initialize();
}
void FinalizeOcdWrapperModules() {
    OcdWrapperSequence().Finalize();
}
