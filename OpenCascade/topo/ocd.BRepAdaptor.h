// Edges and faces as curve and surface adaptors, with their placement applied.
//
// The adaptor of an edge's own curve or face's own surface (Curve, Surface, ChangeSurface) and
// the trimmed and basis adaptors wait for the geometry adaptor wrappers; until then these
// classes stand on TOpenCascadeObject.
#pragma once

#include "ocd.Geom.h"
#include "ocd.TopoDS.h"
#include "ocd.collections.h"
#include "ocd.gp.h"

#include "ocd.BRepAdaptor.gen.h"

void OcdBRepAdaptorInitialize();
void OcdBRepAdaptorFinalize();
