// Curve length and discretisation on 3D and 2D adaptors, generated from ocd.GCPnts.wrap.tsv.
#pragma once

#include "ocd.Adaptor3d.h"
#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.GCPnts.gen.h"

void OcdGCPntsInitialize();
void OcdGCPntsFinalize();
