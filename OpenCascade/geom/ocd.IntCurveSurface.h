// The record of one curve-surface intersection point, generated from
// ocd.IntCurveSurface.wrap.tsv.
#pragma once

#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.IntCurveSurface.gen.h"

void OcdIntCurveSurfaceInitialize();
void OcdIntCurveSurfaceFinalize();
