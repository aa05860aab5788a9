// The kernel's 2D curves in a surface's parameter plane and their handles, generated from
// ocd.Geom2d.wrap.tsv. A 2D curve crosses to the rest of the system as a THandle_Geom2d_Curve;
// the line has no handle class of its own.
#pragma once

#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.Geom2d.gen.h"

void OcdGeom2dInitialize();
void OcdGeom2dFinalize();
