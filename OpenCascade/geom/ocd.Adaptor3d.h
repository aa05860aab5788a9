// The kernel's uniform evaluation of 3D curves and surfaces, their holders and handles, and
// the curve on a surface, generated from ocd.Adaptor3d.wrap.tsv.
//
// The installed kernel has no separate holders: a holder is the reference-counted adaptor
// itself, so Curve, GetCurve and Surface of a holder view the very object, and the handle
// classes take the adaptors' own cells.
#pragma once

#include "ocd.Adaptor2d.h"
#include "ocd.Geom.h"
#include "ocd.collections.h"
#include "ocd.gp.h"
#include "ocd.kernel.h"
#include "ocd.Adaptor3d.gen.h"

void OcdAdaptor3dInitialize();
void OcdAdaptor3dFinalize();
