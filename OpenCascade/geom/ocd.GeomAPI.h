// Projection, intersection and approximation on curve and surface handles, generated from
// ocd.GeomAPI.wrap.tsv; the intersectors' results are read through lazy lists.
#pragma once

#include "ocd.Extrema.h"
#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.GeomAPI.gen.h"

void OcdGeomAPIInitialize();
void OcdGeomAPIFinalize();
