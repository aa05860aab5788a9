// The STL reader and writer, generated from ocd.StlAPI.wrap.tsv (GeoBridge5).
//
// Read_ fills the kernel object of a bound shape (one made by TTopoDS_Shape::Create); both
// members report failure as false. ASCIIMode points at the writer's own text-mode flag.
#pragma once

#include "ocd.TopoDS.h"

#include "ocd.StlAPI.gen.h"

void OcdStlAPIInitialize();
void OcdStlAPIFinalize();
