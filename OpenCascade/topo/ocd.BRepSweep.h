// The linear sweep behind the prism maker, generated from ocd.BRepSweep.wrap.tsv.
#pragma once

#include "ocd.TopoDS.h"
#include "ocd.gp.h"

#include "ocd.BRepSweep.gen.h"

void OcdBRepSweepInitialize();
void OcdBRepSweepFinalize();
