// Makers of shapes from geometry, their roots, NURBS conversion and sewing.
//
// A member declared again in a derived class binds its own export; both reach the same
// kernel member, but each declaration keeps its own cached result.
#pragma once

#include "ocd.BRepTools.h"
#include "ocd.Geom.h"
#include "ocd.Geom2d.h"
#include "ocd.TopTools.h"

#include "ocd.BRepBuilderAPI.gen.h"

void OcdBRepBuilderAPIInitialize();
void OcdBRepBuilderAPIFinalize();
