// Edges and faces as curve and surface adaptors, with their placement applied.
#pragma once

#include "ocd.Adaptor3d.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.Geom.h"
#include "ocd.TopoDS.h"
#include "ocd.collections.h"
#include "ocd.gp.h"

#include "ocd.BRepAdaptor.gen.h"

void OcdBRepAdaptorInitialize();
void OcdBRepAdaptorFinalize();
