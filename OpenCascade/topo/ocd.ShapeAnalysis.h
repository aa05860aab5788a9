// Surface, wire-order and wire analysis with their handles, generated from
// ocd.ShapeAnalysis.wrap.tsv. The mode accessors hand out the address of the kernel's own field.
#pragma once

#include "ocd.Bnd.h"
#include "ocd.Geom.h"
#include "ocd.GeomAdaptor.h"
#include "ocd.ShapeExtend.h"
#include "ocd.TopoDS.h"
#include "ocd.gp.h"

#include "ocd.ShapeAnalysis.gen.h"

void OcdShapeAnalysisInitialize();
void OcdShapeAnalysisFinalize();
