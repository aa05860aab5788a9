// The incremental mesher: the five-argument constructor meshes the shape, leaving a
// triangulation on each face that is read back through TBRep_Tool.
#pragma once

#include "ocd.TopoDS.h"

#include "ocd.BRepMesh.gen.h"

void OcdBRepMeshInitialize();
void OcdBRepMeshFinalize();
