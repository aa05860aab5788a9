// Iteration over the hits of a line with the faces of a shape, generated from
// ocd.BRepIntCurveSurface.wrap.tsv.
#pragma once

#include "ocd.GeomAdaptor.h"
#include "ocd.IntCurveSurface.h"
#include "ocd.TopoDS.h"
#include "ocd.gp.h"

#include "ocd.BRepIntCurveSurface.gen.h"

void OcdBRepIntCurveSurfaceInitialize();
void OcdBRepIntCurveSurfaceFinalize();
