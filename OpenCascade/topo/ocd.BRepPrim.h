// Low-level builders of primitives, generated from ocd.BRepPrim.wrap.tsv: the wedge and the
// solids of revolution, whose faces, wires, edges and vertices are named by their role.
#pragma once

#include "ocd.BRep.h"
#include "ocd.TopoDS.h"
#include "ocd.gp.h"

#include "ocd.BRepPrim.gen.h"

void OcdBRepPrimInitialize();
void OcdBRepPrimFinalize();
