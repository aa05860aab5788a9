// The curve and surface wrappers' module table, in start order.
#include "OcdGeomModules.h"

#include "SysModules.h"
#include "ocd.Adaptor2d.h"
#include "ocd.Adaptor3d.h"
#include "ocd.Bnd.h"
#include "ocd.Extrema.h"
#include "ocd.GC.h"
#include "ocd.GCPnts.h"
#include "ocd.Geom.h"
#include "ocd.Geom2d.h"
#include "ocd.GeomAPI.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.GeomLProp.h"
#include "ocd.GeomLib.h"
#include "ocd.IntCurveSurface.h"

namespace {
// Starts and stops the curve and surface wrappers through one table, whose rows pair a module's
// name with its start and end routine. Both public functions hand over to a single sequence object
// built on this table, so the position of a row decides when its module starts.
const TModuleStep OcdGeomSteps[] = {
    {"ocd.Geom", OcdGeomInitialize, OcdGeomFinalize},
    {"ocd.Geom2d", OcdGeom2dInitialize, OcdGeom2dFinalize},
    {"ocd.Adaptor2d", OcdAdaptor2dInitialize, OcdAdaptor2dFinalize},
    {"ocd.Adaptor3d", OcdAdaptor3dInitialize, OcdAdaptor3dFinalize},
    {"ocd.GeomAdaptor", OcdGeomAdaptorInitialize, OcdGeomAdaptorFinalize},
    {"ocd.Extrema", OcdExtremaInitialize, OcdExtremaFinalize},
    {"ocd.GeomAPI", OcdGeomAPIInitialize, OcdGeomAPIFinalize},
    {"ocd.GeomLProp", OcdGeomLPropInitialize, OcdGeomLPropFinalize},
    {"ocd.GeomLib", OcdGeomLibInitialize, OcdGeomLibFinalize},
    {"ocd.GC", OcdGCInitialize, OcdGCFinalize},
    {"ocd.IntCurveSurface", OcdIntCurveSurfaceInitialize, OcdIntCurveSurfaceFinalize},
    {"ocd.GCPnts", OcdGCPntsInitialize, OcdGCPntsFinalize},
    {"ocd.Bnd", OcdBndInitialize, OcdBndFinalize},
};
// The local static is built on first use and lives on, so the end call meets the sequence that was
// started. Its length is computed from the table and follows added rows.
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
