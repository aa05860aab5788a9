// Distances between shapes and extremal distances between two edges.
#pragma once

#include "ocd.TopoDS.h"
#include "ocd.gp.h"

#include "ocd.BRepExtrema.gen.h"

void OcdBRepExtremaInitialize();
void OcdBRepExtremaFinalize();
