// Offset and thick-solid makers and the loft through sections, generated from
// ocd.BRepOffsetAPI.wrap.tsv.
#pragma once

#include "ocd.BRepBuilderAPI.h"
#include "ocd.BRepOffset.h"
#include "ocd.TopTools.h"
#include "ocd.TopoDS.h"

#include "ocd.BRepOffsetAPI.gen.h"

void OcdBRepOffsetAPIInitialize();
void OcdBRepOffsetAPIFinalize();
