// Local differential properties of curve and surface handles, generated from
// ocd.GeomLProp.wrap.tsv.
#pragma once

#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.GeomLProp.gen.h"

void OcdGeomLPropInitialize();
void OcdGeomLPropFinalize();
