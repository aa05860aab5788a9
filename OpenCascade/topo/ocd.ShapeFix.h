// The fixers of wires and edges on their common base, with their handles, generated from
// ocd.ShapeFix.wrap.tsv. The mode accessors hand out the address of the fixer's own field:
// writing through it sets the mode.
#pragma once

#include "ocd.ShapeBuild.h"
#include "ocd.Geom.h"
#include "ocd.ShapeAnalysis.h"
#include "ocd.ShapeExtend.h"
#include "ocd.TopoDS.h"

#include "ocd.ShapeFix.gen.h"

void OcdShapeFixInitialize();
void OcdShapeFixFinalize();
