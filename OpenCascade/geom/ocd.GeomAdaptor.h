// Adaptors over curve and surface handles and their holders, generated from
// ocd.GeomAdaptor.wrap.tsv. Curve and Surface of an adaptor view the handle inside it.
#pragma once

#include "ocd.Adaptor3d.h"
#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.GeomAdaptor.gen.h"

void OcdGeomAdaptorInitialize();
void OcdGeomAdaptorFinalize();
