// The curve and surface wrappers' module table, in start order.
#include "OcdGeomModules.h"

#include "SysModules.h"
#include "ocd.Geom.h"

namespace {
const TModuleStep OcdGeomSteps[] = {
    {"ocd.Geom", OcdGeomInitialize, OcdGeomFinalize},
};
TModuleSequence& OcdGeomSequence() {
    static TModuleSequence seq(OcdGeomSteps,
                               static_cast<int>(sizeof(OcdGeomSteps) / sizeof(OcdGeomSteps[0])));
    return seq;
}
} // namespace

void InitializeOcdGeomModules() {
    OcdGeomSequence().Initialize();
}
void FinalizeOcdGeomModules() {
    OcdGeomSequence().Finalize();
}
