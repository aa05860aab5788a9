// Boolean operations on shapes: common, cut, fuse and section.
//
// Common, cut and fuse made from two shapes are computed by their constructor; a section
// only when PerformNow is true, else at Build.
#pragma once

#include "ocd.BOPAlgo.h"
#include "ocd.BRepBuilderAPI.h"
#include "ocd.Geom.h"

#include "ocd.BRepAlgoAPI.gen.h"

void OcdBRepAlgoAPIInitialize();
void OcdBRepAlgoAPIFinalize();
