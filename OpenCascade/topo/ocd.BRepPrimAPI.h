// Makers of primitive solids (boxes, half-spaces, cones, cylinders, spheres, prisms), generated
// from ocd.BRepPrimAPI.wrap.tsv. Results are cached children of the maker: copy what you keep.
#pragma once

#include "ocd.BRepBuilderAPI.h"
#include "ocd.BRepPrim.h"
#include "ocd.BRepSweep.h"
#include "ocd.TopTools.h"
#include "ocd.TopoDS.h"
#include "ocd.gp.h"

#include "ocd.BRepPrimAPI.gen.h"

void OcdBRepPrimAPIInitialize();
void OcdBRepPrimAPIFinalize();
