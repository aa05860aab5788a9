// Local fillet and chamfer makers over edges of a shape, generated from
// ocd.BRepFilletAPI.wrap.tsv. Edge and list results are cached children, re-pointed on every
// call: use them at once, never keep them.
#pragma once

#include "ocd.BRepBuilderAPI.h"
#include "ocd.Geom.h"
#include "ocd.Law.h"
#include "ocd.TopTools.h"
#include "ocd.TopoDS.h"

#include "ocd.BRepFilletAPI.gen.h"

void OcdBRepFilletAPIInitialize();
void OcdBRepFilletAPIFinalize();
