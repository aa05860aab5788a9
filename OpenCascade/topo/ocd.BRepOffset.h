// Offsets of a whole shape and of one face, edge or vertex, generated from ocd.BRepOffset.wrap.tsv.
#pragma once

#include "ocd.BRepAlgo.h"
#include "ocd.TopTools.h"
#include "ocd.TopoDS.h"

#include "ocd.BRepOffset.gen.h"

void OcdBRepOffsetInitialize();
void OcdBRepOffsetFinalize();
