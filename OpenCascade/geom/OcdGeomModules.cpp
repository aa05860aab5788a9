// The curve and surface wrappers' module table, in start order.
#include "OcdGeomModules.h"

#include "SysModules.h"
#include "ocd.Geom.h"
#include "ocd.Geom2d.h"

namespace {
const TModuleStep OcdGeomSteps[] = {
    {"ocd.Geom", OcdGeomInitialize, OcdGeomFinalize},
    {"ocd.Geom2d", OcdGeom2dInitialize, OcdGeom2dFinalize},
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
