// The incremental mesher: the five-argument constructor meshes the shape, leaving a
#include "ocd.BRepMesh.h"

#include "ocd.BRepMesh.gen.inc"

void OcdBRepMeshInitialize() {
    OcdBRepMeshBindClasses();
}
void OcdBRepMeshFinalize() {
    OcdBRepMeshUnbindClasses();
}
