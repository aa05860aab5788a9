// Axis-aligned bounding boxes in 3D and 2D, generated from ocd.Bnd.wrap.tsv.
#pragma once

#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.Bnd.gen.h"

void OcdBndInitialize();
void OcdBndFinalize();
