// Class-level curve and surface utilities and conversions to B-splines, generated from
// ocd.GeomLib.wrap.tsv. The in-and-out members change the curve or surface in the caller's own
// handle cell.
#pragma once

#include "ocd.Adaptor3d.h"
#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.GeomLib.gen.h"

void OcdGeomLibInitialize();
void OcdGeomLibFinalize();
