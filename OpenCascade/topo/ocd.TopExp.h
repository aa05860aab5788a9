// Exploration of a shape's sub-shapes, generated from ocd.TopExp.wrap.tsv: the explorer, and
// TTopExp's class-level functions that fill the caller's maps and vertices.
//
// Create_FirstVertex and Create_LastVertex give new vertices that the caller owns, unlike the
// casts of TTopoDS, which only view their argument.
#pragma once

#include "ocd.TopTools.h"
#include "ocd.TopoDS.h"

#include "ocd.TopExp.gen.h"

void OcdTopExpInitialize();
void OcdTopExpFinalize();
