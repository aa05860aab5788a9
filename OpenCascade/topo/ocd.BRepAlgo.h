// Images of shapes through a modelling step and normal projection onto a shape, generated from
// ocd.BRepAlgo.wrap.tsv.
#pragma once

#include "ocd.Adaptor3d.h"
#include "ocd.TopTools.h"
#include "ocd.TopoDS.h"

#include "ocd.BRepAlgo.gen.h"

void OcdBRepAlgoInitialize();
void OcdBRepAlgoFinalize();
