// The geometry behind topology (TBRep_Tool) and the boundary builder (TBRep_Builder).
//
// The tool's five reference results (Surface, Triangulation, Curve, Polygon3D,
// PolygonOnTriangulation) are one wrapper per member and thread, re-pointed at the handle
// inside the shape's data on every call: use them at once, never keep or free them.
#pragma once

#include "ocd.Geom.h"
#include "ocd.Geom2d.h"
#include "ocd.Poly.h"
#include "ocd.TopoDS.h"

#include "ocd.BRep.gen.h"

void OcdBRepInitialize();
void OcdBRepFinalize();
